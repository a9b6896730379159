// A notebook stand-in for engine tests: an active main theory, the engine started, a scripted
// dialog host, and builders of statements and small workers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/undo.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
 protected:
  std::optional<AskNamesOnlyIn> noQuestions_;

  void SetUp() override {
    gManipHostServices = {};
    // The names these tests use are never declared: their commands' compiles ask about none.
    ReCompile = ReMiniCompile = false;
    noQuestions_.emplace(std::vector<Obj**>{});
    InitManips();
    ActiveNotebook = reinterpret_cast<Notebook*>(&notebookToken);
    MainTheory = NewMainTheory(ActiveNotebook);
    ZeroTheSel();
    ResetUndo();
  }
  void TearDown() override {
    EXPECT_EQ(host.problems, "");
    EXPECT_TRUE(host.scriptDone()) << "dialogs left unanswered";
    ZeroTheSel();
    ResetUndo();
    ForgetReplayQueue(ActiveNotebook);
    ForgetApplyStatement(MainTheory);
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ActiveNotebook = nullptr;
    ExitManips();
    // Later tests of other fixtures see no host stand-in of this one.
    gManipHostServices = {};
    noQuestions_.reset();
    ReCompile = ReMiniCompile = false;
  }

  // An assumption holding expr appended to container at level.
  static Obj** Assume(Obj** container, Obj** expr, int level = 0) {
    Obj** a = NewAssum(expr);
    InsertObj(container, (*container)->count, a);
    (*a)->level = static_cast<uint8_t>(level);
    return a;
  }
  // A conclusion appended to container that depends on each premise in turn.
  static Obj** Conclude(Obj** container, std::initializer_list<Obj**> premises) {
    Obj** c = Assume(container, NewSym("c"));
    TxConclusion(c, nullptr);
    for (Obj** p : premises) AppendConting(c, p);
    return c;
  }
  static Obj** Eq(Obj** a, Obj** b) { return nEqual(a, b); }
  static Obj** Sym(const char* name) { return NewSym(name); }
  static Obj** Int(int n) { return NewInt(n); }
  static Obj** Stmt(int k) { return SubObj(MainTheory, FirstProp(MainTheory) + k); }
  static int Statements() { return (*MainTheory)->count - FirstProp(MainTheory); }

  // Adds the integer operands of a sum; anything else is returned unchanged.
  static Obj** FoldInts(Obj** part) {
    if ((*part)->type != '+') return part;
    int sum = 0;
    for (int i = 0; i < (*part)->count; ++i) {
      if ((*SubObj(part, i))->type != 'i') return part;
      sum += static_cast<int>(ObjInt(SubObj(part, i)));
    }
    DisposeObj(part);
    return NewInt(sum);
  }
  static Obj** Identity(Obj** part) { return part; }
  static Obj** Fails(Obj** part) {
    DisposeObj(part);
    oError(13136);
  }

  int notebookToken = 0;
  ScriptedDialogHost host;
  DialogHostScope scope{&host};
};

}  // namespace enginetest
