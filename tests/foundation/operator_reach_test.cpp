// Taking factors out of a product keeps an operator factor (d, a derivative) with the factors it
// acts on (13173).
#include <gtest/gtest.h>

#include "foundation/objects/constructors.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/operator_reach.h"
#include "foundation/interaction/selection.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

class OperatorReach : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    x = DeclareIn(MainTheory, "x");
    y = DeclareIn(MainTheory, "y");
    f = DeclareIn(MainTheory, "f");
    d = GeneratePreDef(MainTheory, kPredefD);
    // y is independent of x; nothing else is.
    InsertObj(MainTheory, (*MainTheory)->count, NewIndep(nList(NewSym("x"), NewSym("y")), 1));
    Compile(MainTheory);
    SetTheory(MainTheory);
    // The engine's class of a derivative node is the operator class.
    gEngineServices.GetClass = [](Obj** h) { return (*h)->type == 'p' ? 4 : AlgebraicClassOfRef(h); };
  }
  static int AlgebraicClassOfRef(Obj** h) { return (*h)->type == 'v' ? DeclKind(GetVarDef(h)) : kKindVariable; }

  // The product of the factors, inside a statement.
  Obj** Product(std::initializer_list<Obj**> factors) {
    Obj** p = NewNary('*', static_cast<int32_t>(factors.size()));
    int i = 0;
    for (Obj** factor : factors) SetObj(p, i++, factor);
    Assume(MainTheory, p);
    return p;
  }
  Obj** R(Obj** decl) { return MakeVarRef(decl); }
  // ExtrSel with check of factors start..end-1: the error raised, or 0 (the copy is disposed of).
  static short Extract(Obj** product, int start, int end, bool check = true) {
    return oCatchError([&] { DisposeObj(ExtrSel(product, SelRange(start, end), check)); });
  }

  Obj** x = nullptr;
  Obj** y = nullptr;
  Obj** f = nullptr;
  Obj** d = nullptr;
};

TEST_F(OperatorReach, ADifferentialStaysWithItsVariable) {
  Obj** p = Product({R(f), R(d), R(x)});
  EXPECT_EQ(Extract(p, 0, 2), kErrSplitsOperator);  // f d, leaving x
  EXPECT_EQ(Extract(p, 1, 2), kErrSplitsOperator);  // d alone
  EXPECT_EQ(Extract(p, 1, 2, false), 0);            // without the check
  EXPECT_EQ(Extract(p, 1, 3), 0);                   // d x: nothing left after it
  EXPECT_EQ(Extract(p, 0, 1), 0);                   // f: no operator selected

  // A number after the differential does not depend on anything.
  Obj** q = Product({R(d), R(x), NewInt(2)});
  EXPECT_EQ(Extract(q, 0, 2), 0);
}

TEST_F(OperatorReach, ADerivativePassesOverWhatIsIndependentOfItsVariable) {
  Obj** p = Product({NewUn('p', R(x)), R(y), R(f)});
  EXPECT_EQ(Extract(p, 0, 2), kErrSplitsOperator);  // f depends on x
  Obj** q = Product({NewUn('p', R(x)), R(f), R(y)});
  EXPECT_EQ(Extract(q, 0, 2), 0);  // y is independent of x
  Obj** three = NewInt(3);
  Obj** undeclared = NewSym("u");
  EXPECT_TRUE(isindofd(SubObj(q, 0), three));
  EXPECT_FALSE(isindofv(SubObj(SubObj(q, 0), 0), undeclared));  // an undeclared name may depend on it
  DisposeObj(three);
  DisposeObj(undeclared);
}

}  // namespace
