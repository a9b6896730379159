// The simplifier fixture with the algebra commands registered, a scripted dialog host and the
// numeric value of an expression at given values of x and y.
#pragma once

#include <cmath>

#include "engine/commands/algebra_commands.h"
#include "engine/conclusions/conclusions.h"
#include "engine/rules/forward_calls.h"
#include "engine/install.h"
#include "engine/algebra/polynomials.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/selection.h"
#include "simplify_fixture.h"

namespace enginetest {

class AlgebraTest : public SimplifyTest {
 protected:
  void SetUp() override {
    SimplifyTest::SetUp();
    InstallEngineServices();
    InitAlgebraCommands();
  }
  void TearDown() override {
    ResetPolynomialVar();
    EXPECT_EQ(host.problems, "");
    EXPECT_TRUE(host.scriptDone()) << "dialogs left unanswered";
    SimplifyTest::TearDown();
  }

  static Obj** X() { return V("x"); }
  static Obj** Xp(int n) { return Pow(X(), I(n)); }
  // x + a
  static Obj** Lin(int a) { return Sum({X(), a < 0 ? Neg(I(-a)) : I(a)}); }

  // The worker's result, or the unknown box after an error (reported as a failure).
  static Obj** Run(Obj** (*worker)(Obj**), Obj** e) {
    Obj** r = nullptr;
    const short err = oCatchError([&] { r = worker(e); });
    EXPECT_EQ(err, 0);
    return err ? NewUnk() : r;
  }

  // The complex value of h (not consumed) at x = vx, y = vy, a = 0.3, b = -1.1.
  static cx ValueAt(Obj** h, double vx, double vy = 0.7) {
    const char* names[] = {"x", "y", "a", "b"};
    const double values[] = {vx, vy, 0.3, -1.1};
    Obj** refs[4];
    for (int i = 0; i < 4; ++i) {
      refs[i] = V(names[i]);
      SetTempValue(refs[i], values[i]);
    }
    cx v{NAN, NAN};
    oCatchError([&] { v = CalcToComplex(h); });
    for (Obj** r : refs) {
      ResetTempValue(r);
      DisposeObj(r);
    }
    return v;
  }
  // Whether a and b (neither consumed) agree at a few points.
  static bool SameValue(Obj** a, Obj** b) {
    for (double x : {-1.3, 0.37, 2.1}) {
      const cx u = ValueAt(a, x), w = ValueAt(b, x);
      const double scale = 1 + std::hypot(u.re, u.im);
      if (!(std::hypot(u.re - w.re, u.im - w.im) <= 1e-9 * scale)) return false;
    }
    return true;
  }

  ScriptedDialogHost host;
  DialogHostScope scope{&host};
};

// Base's set-up with a notebook made active for commands (selection cleared before and after).
template <class Base>
class ActiveNotebookOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ActiveNotebook = reinterpret_cast<Notebook*>(&token_);
    SlotWord(MainTheory, kMainTheoryNotebookSlot) = reinterpret_cast<intptr_t>(ActiveNotebook);
    ZeroTheSel();
  }
  void TearDown() override {
    ZeroTheSel();
    ForgetReplayQueue(ActiveNotebook);
    SlotWord(MainTheory, kMainTheoryNotebookSlot) = 0;
    ActiveNotebook = nullptr;
    Base::TearDown();
  }

  int token_ = 0;
};

// A notebook made active for commands, with premises added to the main theory.
class AlgebraCommandTest : public ActiveNotebookOn<AlgebraTest> {
 protected:
  // y = rhs as a premise whose right side is selected.
  static Obj** SelectedPremise(Obj** rhs) {
    Obj** a = NewAssum(nEqual(V("y"), rhs));
    InsertObj(MainTheory, (*MainTheory)->count, a);
    Select(SubObj(SubObj(a, 0), 1), kSelWhole);
    return a;
  }
  static Obj** Last() { return SubObj(MainTheory, (*MainTheory)->count - 1); }
  static void Edit(Obj** premise, Obj** rhs) {
    SetObj(SubObj(premise, 0), 1, rhs);
    ChangeObj(SubObj(premise, 0));
  }
};

}  // namespace enginetest
