// The algebra fixture with the integrator installed and the predefined functions of the rule
// table declared, so that building the table's working copy asks nothing.
#pragma once

#include "engine/algebra_fixture.h"
#include "engine/rules/forward_calls.h"
#include "engine/forward_services.h"
#include "foundation/notebook_services.h"
#include "integrals/integral_table.h"
#include "integrals/integrate.h"
#include "integrals/install.h"

namespace integraltest {

// The predefined functions the rule table names.
inline constexpr int kTablePredefs[] = {32,  307, 257, 258, 260, 261, 262, 273, 274, 275, 276, 277,
                                        278, 288, 289, 290, 292, 293, 294, 304, 305, 306, 309, 310};

class IntegralTest : public enginetest::AlgebraTest {
 protected:
  void SetUp() override {
    AlgebraTest::SetUp();
    InstallIntegrator();
    for (int id : kTablePredefs) GeneratePreDef(MainTheory, id);
    for (const char* name : {"h", "r"}) DeclareIn(MainTheory, name, kKindConstant);
    Compile(MainTheory);
    // The constants of one test are numbered as a notebook numbers them: r_0, r_1, ...
    arbitraryConstants = ArbitraryConstants{"r", "n", "c", 0};
    gNotebookServices.ArbitraryConstantPrefs = [] { return &arbitraryConstants; };
  }
  void TearDown() override {
    FreeIntegralTables();
    gNotebookServices.ArbitraryConstantPrefs = nullptr;
    gEngineForward.sIntegral = nullptr;
    gEngineForward.ExpandIntegrate = nullptr;
    AlgebraTest::TearDown();
  }

  static inline ArbitraryConstants arbitraryConstants{};

  static Obj** d() { return P(kPredefD); }
  // The text of h (not consumed) with each wildcard shown as its letter.
  static std::string ShowWild(Obj** h) {
    Obj** copy = DupObj(h);
    copy = Lettered(copy);
    std::string s = enginetest::Show(copy);
    DisposeObj(copy);
    return s;
  }
  static Obj** Lettered(Obj** h) {
    if ((*h)->type == '`') {
      const char name[2] = {ObjWild(h), 0};
      DisposeObj(h);
      return NewSym(name);
    }
    if (IsLeaf(h)) return h;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i)) SetObj(h, i, Lettered(TakeObj(h, i)));
    return h;
  }
  // ∫ f d x, indefinite.
  static Obj** Int(Obj** f) { return NewUn('j', enginetest::Prod({f, d(), X()})); }
  static Obj** Fn(int id, Obj** u) { return nFcall(id, u); }
  // Loads the tables before the first integral that needs them.
  static void Load() {
    LoadIntegralTables();
    BuildWorkingCopy();
  }
};

}  // namespace integraltest
