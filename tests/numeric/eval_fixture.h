// A notebook with the evaluator started: declarations, definitions and expressions to evaluate.
#pragma once

#include <vector>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_fixture.h"
#include "foundation/objects/real_utils.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/value_stack.h"

namespace numerictest {

class EvalTest : public notebooktest::NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    InitNumeric();
    ReCompile = ReMiniCompile = false;
  }
  void TearDown() override {
    for (Obj** h : detached_) DisposeObj(h);
    ExitNumeric();
    ResetErrorNObj();
    NotebookTest::TearDown();
  }

  // A reference to a declaration.
  static Obj** R(Obj** decl) { return MakeVarRef(decl); }
  static Obj** W(char letter) { return NewWild(letter); }
  static Obj** N(double x) { return x == static_cast<int32_t>(x) ? NewInt(static_cast<int32_t>(x)) : NewReal(x); }
  // lhs = rhs in the main theory, marked as a definition; compiled.
  static Obj** Define(Obj** lhs, Obj** rhs) {
    Obj** s = Assume(MainTheory, NewBin('=', lhs, rhs));
    StateOf(s).flags |= kConclusionDefinition;
    Compile(MainTheory);
    return s;
  }
  // An expression placed in the notebook (so that it belongs to a theory), ready to evaluate.
  static Obj** Expr(Obj** e) {
    Obj** s = Assume(MainTheory, e);
    Compile(MainTheory);
    return SubObj(s, 0);
  }
  // A detached node freed at the end of the test.
  Obj** Keep(Obj** h) { return detached_.emplace_back(h); }

  // The value of e and the kind of its entry; the stack holds exactly that one entry.
  static cx Value(Obj** e, unsigned char* type = nullptr) {
    cx z = {oNAN, oNAN};
    const short error = oCatchError([&] {
      StartCalc(true);
      CalcObj(e);
      EXPECT_EQ(ValLength(cStackLevel), cStackEnd - cStackLevel) << "one entry expected";
      if (type) *type = TopType();
      z = PopComplex();
    });
    EXPECT_EQ(error, 0);
    return z;
  }
  static short ErrorOf(Obj** e) {
    const short error = oCatchError([&] { CalcToReal(e); });
    ResetErrorNObj();
    return error;
  }

  std::vector<Obj**> detached_;
};

}  // namespace numerictest
