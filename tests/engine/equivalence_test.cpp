// Structural equivalence in its modes, IsAddInverse and SubstAll, and the variable a look-up takes as
// the same.
#include <gtest/gtest.h>

#include "automatic_definitions_scope.h"
#include "engine/install.h"
#include "engine/rules/equivalence.h"
#include "engine_fixture.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined_table.h"

namespace enginetest {
namespace {

using EquivalenceTest = EngineTest;

// Builds a real node by hand, its payload sized for one double, so that a case can hold an exact
// value such as 1e-300.
Obj** Real(double x) {
  Obj** r = NewObj('r', sizeof(double));
  ObjReal(r) = x;
  return r;
}
Obj** Paren(Obj** x) { return NewUn('(', x); }

TEST_F(EquivalenceTest, ModesTable) {
  // Each row owns two separately built trees, so a match cannot come from comparing a handle with
  // itself. The two flags are the answers expected of Equivalent and IsSameThing, which differ for
  // 2 and 2.0 and for two empty boxes.
  struct Case {
    const char* what;
    Obj** a;
    Obj** b;
    bool equivalent;
    bool same;
  };
  const Case cases[] = {
      {"(x) and x", Paren(Sym("x")), Sym("x"), true, true},
      {"((x)) and x", Paren(Paren(Sym("x"))), Sym("x"), true, true},
      {"2 and 2.0", Int(2), Real(2.0), false, true},
      {"2.5000000000001 and 2.5", Real(2.5000000000001), Real(2.5), true, true},
      {"0.0 and 1e-300", Real(0.0), Real(1e-300), false, false},
      {"two empty boxes", NewUnk(), NewUnk(), false, true},
      {"x + y and y + x", nPlus(Sym("x"), Sym("y")), nPlus(Sym("y"), Sym("x")), false, false},
      {"number text 12 and integer 12", NewNum("12"), Int(12), true, true},
      {"infinite number texts", NewNum("1\x90" "999"), NewNum("1\x90" "999"), true, true},
      {"different infinite texts", NewNum("1\x90" "999"), NewNum("2\x90" "999"), false, false},
      {"binary operator f", NewBin('f', Sym("a"), Sym("b")), NewBin('f', Sym("a"), Sym("b")), true, true},
      {"integral of 0, auto-casing off", NewUn('j', Int(0)), NewUn('j', Int(0)), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Equivalent(c.a, c.b), c.equivalent) << c.what;
    EXPECT_EQ(IsSameThing(c.a, c.b), c.same) << c.what;
    DisposeObj(c.a);
    DisposeObj(c.b);
  }
  // With auto-casing on, integrals of 0 are arbitrary constants: never equivalent, still the same.
  AutoCasingMode = 1;
  Obj** a = NewUn('j', Int(0));
  Obj** b = NewUn('j', Int(0));
  EXPECT_FALSE(Equivalent(a, b));
  EXPECT_TRUE(IsSameThing(a, b));
  // The mode is global, so it is put back before the test ends.
  AutoCasingMode = 0;
  DisposeObj(a);
  DisposeObj(b);
}

TEST_F(EquivalenceTest, VariableReferencesCompareDeclarations) {
  Obj** t1 = NewTheory();
  Obj** t2 = NewTheory();
  InsertObj(MainTheory, (*MainTheory)->count, t1);
  InsertObj(MainTheory, (*MainTheory)->count, t2);
  Obj** x1 = NewVarDef(Sym("x"), 2);
  Obj** x2 = NewVarDef(Sym("x"), 2);
  Obj** x3 = NewVarDef(Sym("x"), 2);
  InsertObj(t1, FirstProp(t1), x1);
  InsertObj(t2, FirstProp(t2), x2);
  // Goes in at the front of t1, ahead of x1, so that one theory declares x twice.
  InsertObj(t1, FirstProp(t1), x3);
  Obj** r1 = MakeVarRef(x1);
  Obj** r2 = MakeVarRef(x2);
  Obj** r3 = MakeVarRef(x3);
  EXPECT_TRUE(Equivalent(r1, r2)) << "same name and kind in different theories";
  EXPECT_FALSE(Equivalent(r1, r3)) << "two declarations in one theory";
  // Only the references are disposed here; the declarations now belong to the theories.
  for (Obj** r : {r1, r2, r3}) DisposeObj(r);
}

// Equivalent references are not the same variable to a look-up: with automatic definitions on, a
// case that declares x again finds no definition in x = 1 outside it, which stays unmarked; the
// outer x finds it.
TEST_F(EquivalenceTest, ALookUpTakesOnlyAFactAboutItsOwnDeclaration) {
  const AutomaticDefinitionsScope automaticDefinitions;
  InstallEngineServices();
  Obj** outer = NewVarDef(Sym("x"), kKindVariable);
  // Put at the front, so the declaration precedes the statement x = 1 that is about it.
  InsertObj(MainTheory, FirstProp(MainTheory), outer);
  Obj** definition = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** inCase = NewTheory();
  InsertObj(MainTheory, (*MainTheory)->count, inCase);
  Obj** inner = NewVarDef(Sym("x"), kKindVariable);
  InsertObj(inCase, FirstProp(inCase), inner);
  host.answer(803, 1);  // x is declared twice along one chain
  Compile(MainTheory);
  // Looks a declaration up from inside the given theory through a temporary reference. The result
  // stays null if no value is found; otherwise it points into the defining statement, so it is
  // still usable after the reference is disposed.
  auto lookUp = [](Obj** theory, Obj** decl) {
    SetTheory(theory);
    Obj** ref = MakeVarRef(decl);
    Obj** expr = nullptr;
    GetVarValue(ref, &expr, nullptr, nullptr, nullptr, nullptr, true, false);
    DisposeObj(ref);
    return expr;
  };
  // The inner look-up has to come first: the outer one marks the definition, after which the check
  // for an unmarked statement could no longer hold.
  EXPECT_EQ(lookUp(inCase, inner), nullptr);
  EXPECT_FALSE(HasDefinitionBit(definition));
  // The value found is the 1 itself: child 0 of the statement is the equation, and child 1 of that
  // is its right side.
  EXPECT_EQ(lookUp(MainTheory, outer), SubObj(SubObj(definition, 0), 1));
  EXPECT_TRUE(HasDefinitionBit(definition));
  // The look-ups leave their theory set; this undoes it before the fixture disposes the main
  // theory.
  ResetTheory();
}

TEST_F(EquivalenceTest, AddInverseAndSubstAll) {
  // The trees are a - b, -a + b and b - a. The last two have the same value, but only -a + b has
  // its terms in the order of a - b, and only that one counts as the inverse: terms are matched by
  // position.
  Obj** amb = nPlus(Sym("a"), nNegate(Sym("b")));
  Obj** mapb = nPlus(nNegate(Sym("a")), Sym("b"));
  Obj** bma = nPlus(Sym("b"), nNegate(Sym("a")));
  EXPECT_TRUE(IsAddInverse(amb, mapb));
  EXPECT_FALSE(IsAddInverse(amb, bma));
  for (Obj** h : {amb, mapb, bma}) DisposeObj(h);

  Obj** x = Sym("x");
  Obj** three = Int(3);
  // SubstAll takes over the sum, so just its result is disposed below. x and three stay with the
  // caller, so the two places where 3 now stands, in 3 + 3^2, must not share the handle three.
  Obj** e = SubstAll(nPlus(Sym("x"), nSquare(Sym("x"))), x, three);
  Obj** expected = nPlus(Int(3), nSquare(Int(3)));
  EXPECT_TRUE(Equivalent(e, expected));
  for (Obj** h : {x, three, e, expected}) DisposeObj(h);
}

}  // namespace
}  // namespace enginetest
