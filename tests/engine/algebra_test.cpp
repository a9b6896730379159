// Expand, Collect, Factor, polynomial forms and partial fractions, wildcard matching and the class,
// linearity and constancy tests: forms from tables of cases, values checked numerically.
#include <random>

#include "algebra_fixture.h"
#include "engine/rules/algebraic_class.h"
#include "engine/algebra/collect.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/algebra/factor_poly.h"
#include "engine/rules/wildcards.h"

namespace enginetest {
namespace {

using Worker = Obj** (*)(Obj**);

struct Case {
  const char* name;
  std::function<Obj**()> build;
  Worker worker;
  const char* expected;
  bool numeric = true;  // false where matrices or symbols without values are involved
};

class AlgebraCases : public AlgebraTest {
 protected:
  // Runs the worker on a copy, checks the form and that the value did not change.
  void Check(const Case& c) {
    Obj** input = c.build();
    Obj** copy = DupObj(input);
    Obj** result = nullptr;
    const short err = oCatchError([&] { result = c.worker(copy); });
    ASSERT_EQ(err, 0) << c.name;
    EXPECT_EQ(Show(result), c.expected) << c.name;
    if (c.numeric) {
      EXPECT_TRUE(SameValue(input, result)) << c.name << ": " << Show(result);
    }
    DisposeObj(input);
    DisposeObj(result);
  }
};

TEST_F(AlgebraCases, ExpandFactorCollectKeepValueAndForm) {
  const Case cases[] = {
      {"(a+b)^2", [] { return Pow(Sum({V("a"), V("b")}), I(2)); }, ExpandFully, "a^2 + b^2 + 2*a*b"},
      {"(x+1)^3", [] { return Pow(Lin(1), I(3)); }, ExpandFully, "x^3 + 3*(x^2) + 3*x + 1"},
      {"1/((x-1)(x+1))", [] { return Div(I(1), Prod({Lin(-1), Lin(1)})); }, ExpandFully,
       "-(1/(2*(x + 1))) + 1/(2*(x - 1))"},
      {"(x^2-1)/(x-1)", [] { return Div(Sum({Xp(2), Neg(I(1))}), Lin(-1)); }, ExpandFully, "x + 1"},
      {"360", [] { return I(360); }, Factor, "(2^3)*(3^2)*5"},
      {"-12", [] { return Neg(I(12)); }, Factor, "(-1)*(2^2)*3"},
      {"32771*32779", [] { return I(1074200609); }, Factor, "32771*32779"},
      {"2147483647", [] { return I(2147483647); }, Factor, "2147483647"},
      {"12.0", [] { return Rl(12.0); }, Factor, "(2^2)*3.0"},
      {"0.75", [] { return Rl(0.75); }, Factor, "3/(2^2)"},
      {"2x^2+4x+2", [] { return Sum({Prod({I(2), Xp(2)}), Prod({I(4), X()}), I(2)}); }, Factor, "2*((x + 1)^2)"},
      {"x^2y^2", [] { return Prod({Xp(2), Pow(V("y"), I(2))}); }, Factor, "(x*y)^2"},
      {"6x+9y", [] { return Sum({Prod({I(6), X()}), Prod({I(9), V("y")})}); }, Collect, "3*(2*x + 3*y)"},
      {"x^3", [] { return Xp(3); }, Collect, "x*x*x"},
      {"x^-2", [] { return Pow(X(), Neg(I(2))); }, Collect, "(x^(-1))*(x^(-1))"},
      {"x^20", [] { return Xp(20); }, Collect, "x^20"},
      {"x^2+2x+1+x", [] { return Sum({Xp(2), Prod({I(2), X()}), I(1), X()}); }, Collect, "x^2 + 3*x + 1"},
      {"(x-y)a+(y-x)b", [] { return Simplify(Sum({Prod({Sum({X(), Neg(V("y"))}), V("a")}), Prod({Sum({V("y"), Neg(X())}), V("b")})})); },
       Collect, "(a - b)*(x - y)", false},
      {"Ax+Ay", [] { return Sum({Prod({V("A"), X()}), Prod({V("A"), V("y")})}); }, Collect, "A*(x + y)", false},
      {"xA+yA", [] { return Sum({Prod({X(), V("A")}), Prod({V("y"), V("A")})}); }, Collect, "(x + y)*A", false},
      {"x^(a+b)", [] { return Pow(X(), Sum({V("a"), V("b")})); }, Collect, "(x^a)*(x^b)", false},
      {"x^2-1/4 nicely", [] { return Sum({Xp(2), Neg(Div(I(1), I(4)))}); }, FactorNice, "(1/4)*(2*x + 1)*(2*x - 1)"},
      {"x^2+1 over the reals", [] { return Sum({Xp(2), I(1)}); }, FactorOverReal, "x^2 + 1"},
      {"x^2+1", [] { return Sum({Xp(2), I(1)}); }, Factor, "(x + i)*(x - i)"},
      {"x^3-x", [] { return Sum({Xp(3), Neg(X())}); }, Factor, "x*(x + 1)*(x - 1)"},
      {"x^4-5x^2+4", [] { return Sum({Xp(4), Neg(Prod({I(5), Xp(2)})), I(4)}); }, Factor, "(x + 2)*(x - 2)*(x + 1)*(x - 1)"},
      {"x^(1/2)y^(1/2)", [] { return Prod({Pow(X(), Div(I(1), I(2))), Pow(V("y"), Div(I(1), I(2)))}); }, Factor, "sqrt(x*y)"},
      {"x^a y^a", [] { return Prod({Pow(X(), V("a")), Pow(V("y"), V("a"))}); }, Factor, "(x*y)^a", false},
      {"x^2y^2A", [] { return Prod({Xp(2), Pow(V("y"), I(2)), V("A")}); }, Factor, "((x*y)^2)*A", false},
      {"(AB)^-1", [] { return Pow(Prod({V("A"), V("B")}), Neg(I(1))); }, ExpandFully, "(B^(-1))*(A^(-1))", false},
      {"(AB)^2", [] { return Pow(Prod({V("A"), V("B")}), I(2)); }, ExpandFully, "A*B*A*B", false},
      {"(ab)^c", [] { return Pow(Prod({V("a"), V("b")}), V("c")); }, ExpandFully, "(a^c)*(b^c)", false},
      {"1/(x^2(x+1))", [] { return Div(I(1), Prod({Xp(2), Lin(1)})); }, ExpandFully, "-(1/x) + 1/(x + 1) + 1/(x^2)"},
      {"(x^3+1)/(x+2)", [] { return Div(Sum({Xp(3), I(1)}), Lin(2)); }, ExpandFully, "-(7*(1/(x + 2))) + x^2 - (2*x) + 4"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(AlgebraTest, ExpandWithoutAutomaticSimplificationKeepsTheOrderOfProducts) {
  AutoSimplifyMode = 0;
  EXPECT_EQ(Outcome([&] { return ExpandFully(Pow(Sum({V("a"), V("b")}), I(2))); }), "a*a + a*b + b*a + b*b");
  EXPECT_EQ(Outcome([&] { return ExpandShallow(Pow(Neg(Sum({V("a"), V("b")})), I(2))); }), "((-1)^2)*((a + b)^2)");
  AutoSimplifyMode = 1;
}

TEST_F(AlgebraTest, FactorEdgesAndBigReals) {
  EXPECT_EQ(Outcome([] { return Factor(I(0)); }), "0");
  EXPECT_EQ(Outcome([] { return Factor(I(1)); }), "1");
  EXPECT_EQ(Outcome([] { return Factor(I(INT32_MIN)); }), "(-1)*(2^31)");
  // Beyond 2^53 an integral real is not exact any more and stays as it is.
  EXPECT_EQ(Outcome([] { return Factor(Rl(1e19)); }), "1e+19");
}

TEST_F(AlgebraTest, RepeatedFactorsComeFromTheDerivative) {
  // (x-1)^3 (x+2)^2 expanded: x^5 + x^4 - 5x^3 - x^2 + 8x - 4.
  Obj** p = Sum({Xp(5), Xp(4), Neg(Prod({I(5), Xp(3)})), Neg(Xp(2)), Prod({I(8), X()}), Neg(I(4))});
  Obj** f = Factor(DupObj(p));
  EXPECT_TRUE(SameValue(p, f));
  const std::string s = Show(f);
  EXPECT_NE(s.find("^3"), std::string::npos) << s;
  EXPECT_NE(s.find("^2"), std::string::npos) << s;
  DisposeObj(p);
  DisposeObj(f);
}

TEST_F(AlgebraTest, QuinticRootsAreNumericWithRealRootsExactlyReal) {
  Obj** p = Sum({Xp(5), X(), I(3)});
  Obj** f = Factor(DupObj(p));
  ASSERT_EQ((*f)->type, '*');
  EXPECT_EQ((*f)->count, 5) << Show(f);
  EXPECT_TRUE(SameValue(p, f));
  int real = 0;
  for (int i = 0; i < (*f)->count; ++i) real += Show(SubObj(f, i)).find('i') == std::string::npos;
  EXPECT_EQ(real, 1) << Show(f);
  DisposeObj(p);
  DisposeObj(f);
}

TEST_F(AlgebraTest, CubicAsksForTheFormula) {
  // x^3 + 2x + 5 has no root among ±1, ±2: declining leaves it whole, 2 solves numerically.
  const auto cubic = [] { return Sum({Xp(3), Prod({I(2), X()}), I(5)}); };
  host.answer(820, 2);
  EXPECT_EQ(Outcome([&] { return Factor(cubic()); }), "x^3 + 2*x + 5");
  host.answer(820, 3);
  Obj** p = cubic();
  Obj** f = Factor(DupObj(p));
  EXPECT_EQ((*f)->type, '*') << Show(f);
  EXPECT_TRUE(SameValue(p, f));
  DisposeObj(p);
  DisposeObj(f);
  host.answer(820, 1);
  p = cubic();
  f = Factor(DupObj(p));
  EXPECT_TRUE(SameValue(p, f)) << Show(f);
  DisposeObj(p);
  DisposeObj(f);
}

TEST_F(AlgebraTest, BigExpansionAsksAndStaysAPowerWhenDeclined) {
  const auto ab = [](int n) { return Pow(Sum({V("a"), V("b")}), I(n)); };
  // 2^2 * 18 = 72 terms: no question.
  Obj** r = ExpandFully(ab(18));
  EXPECT_EQ((*r)->type, '+');
  DisposeObj(r);
  host.answer(820, 2);
  EXPECT_EQ(Outcome([&] { return ExpandFully(ab(19)); }), "(a + b)^19");
}

TEST_F(AlgebraTest, ExpandSumsOverRangesAndMatrices) {
  // Σ_{k=3}^{1} x is empty; Σ_{k=1}^{3} x·k = 6x.
  Obj** k = V("c");
  Obj** empty = Prod({Nary('s', {DupObj(k), I(3), I(1)}), X()});
  EXPECT_EQ(Outcome([&] { return ExpandFully(empty); }), "0");
  Obj** sum = Prod({Nary('s', {DupObj(k), I(1), I(3)}), X(), DupObj(k)});
  EXPECT_EQ(Outcome([&] { return ExpandFully(sum); }), "6*x");
  // An upper bound without a value: the body repeated that many times when it does not
  // depend on the index.
  Obj** symbolic = Prod({Nary('s', {DupObj(k), I(1), V("a")}), V("k")});
  EXPECT_EQ(Outcome([&] { return ExpandFully(symbolic); }), "k*a");
  Obj** dependent = Prod({Nary('s', {DupObj(k), I(1), V("a")}), DupObj(k)});
  EXPECT_EQ(Outcome([&] { return ExpandFully(dependent); }), "(s(c, 1, a))*c");
  DisposeObj(k);
  // A 2x2 matrix plus a scalar: the scalar on the diagonal only.
  Obj** m = NewMatrix(2, 2);
  for (int i = 0; i < 4; ++i) SetObj(m, i, I(i + 1));
  EXPECT_EQ(Outcome([&] { return ExpandFully(Sum({m, X()})); }), "[x + 1,2;3,x + 4]");
  Obj** wide = NewMatrix(2, 3);
  for (int i = 0; i < 6; ++i) SetObj(wide, i, I(i));
  EXPECT_EQ(Outcome([&] { return ExpandFully(nAbs(wide)); }), "error 13234");
  // The determinant, and the inverse of a negative power.
  const auto square = [] {
    Obj** m = NewMatrix(2, 2);
    for (int i = 0; i < 4; ++i) SetObj(m, i, I(i + 1));
    return m;
  };
  EXPECT_EQ(Outcome([&] { return ExpandFully(nAbs(square())); }), "-2");
  EXPECT_EQ(Outcome([&] { return ExpandFully(Pow(square(), Neg(I(1)))); }), "[-2,1;3/2,-(1/2)]");
  EXPECT_EQ(Outcome([&] { return ExpandFully(Pow(square(), Neg(I(2)))); }), "[11/2,-(5/2);-(15/4),7/4]");
}

TEST_F(AlgebraTest, ExpandRestoresTheRecursionFlagOnError) {
  Obj** wide = NewMatrix(2, 3);
  for (int i = 0; i < 6; ++i) SetObj(wide, i, I(i));
  EXPECT_EQ(Outcome([&] { return ExpandShallow(nAbs(wide)); }), "error 13234");
  EXPECT_EQ(ExpandRecursive, 1);
}

TEST_F(AlgebraTest, PartialFractionsRefuseImproperAndHugeDenominators) {
  PolynomialVarScope scope;
  Obj** n = Xp(2);
  Obj** d = Prod({Lin(-1), Lin(1)});
  EXPECT_EQ(PartialFractions(n, d), nullptr);
  DisposeObj(n);
  DisposeObj(d);
  // A multiplicity beyond the decomposition's fields gives no result instead of a wrong system.
  n = I(1);
  d = Prod({Pow(Lin(-1), I(300)), Lin(1)});
  EXPECT_EQ(PartialFractions(n, d), nullptr);
  DisposeObj(n);
  DisposeObj(d);
}

TEST_F(AlgebraTest, PolynomialFormAndDivision) {
  PolynomialVarScope scope;
  Obj** p = Sum({Prod({I(3), Xp(2)}), I(1)});
  ASSERT_TRUE(ChoosePolynomialVar(p));
  Obj** form = FormPoly(p);
  EXPECT_EQ(Show(form), "1*(x^0) + 0*(x^1) + (3*1)*(x^2)");
  Obj** written = CleanupPoly(form);
  EXPECT_EQ(Show(written), "3*1*(x^2) + 0*x + 1");
  DisposeObj(written);
  Obj** q = nullptr;
  Obj** r = nullptr;
  DividePoly(I(1), X(), &q, &r);
  EXPECT_EQ((*q)->count, 0);
  Obj** rest = CleanupPoly(r);
  EXPECT_EQ(Show(rest), "1");
  DisposeObj(rest);
  DisposeObj(q);
  AutoSimplifyMode = 0;
  DividePoly(Sum({Xp(2), Neg(I(1))}), Lin(-1), &q, &r);
  Obj** quotient = Simplify(CleanupPoly(q));
  Obj** remainder = Simplify(CleanupPoly(r));
  EXPECT_EQ(Show(quotient), "x + 1");
  EXPECT_EQ(Show(remainder), "0");
  DisposeObj(quotient);
  DisposeObj(remainder);
  AutoSimplifyMode = 1;
}

TEST_F(AlgebraTest, PropertyExpandFactorCollectKeepTheValue) {
  // Standing answers: numeric roots, partial fractions and big expansions without asking.
  UseCubicFormula = UseQuarticFormula = 2;
  AlwaysPartialFractions = ExpandBigThings = 1;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coef(-4, 4), deg(1, 3);
  // Products of random linear and quadratic factors, expanded, factored and collected.
  for (int round = 0; round < 2500; ++round) {
    const int n = deg(rng);
    Obj** p = NewNary('*', n);
    for (int i = 0; i < n; ++i) {
      const int a = coef(rng), b = coef(rng);
      SetObj(p, i, Sum({Xp(i % 2 + 1), Prod({I(a == 0 ? 1 : a < 0 ? -a : a), X()}), b < 0 ? Neg(I(-b)) : I(b)}));
    }
    Obj** e = Run(ExpandFully, DupObj(p));
    EXPECT_TRUE(SameValue(p, e)) << Show(p) << " -> " << Show(e);
    Obj** f = Run(Factor, DupObj(e));
    EXPECT_TRUE(SameValue(p, f)) << Show(e) << " -> " << Show(f);
    Obj** c = Run(Collect, DupObj(e));
    EXPECT_TRUE(SameValue(p, c)) << Show(e) << " -> " << Show(c);
    Obj** r = Div(I(1), DupObj(p));
    Obj** q = Run(ExpandFully, DupObj(r));
    EXPECT_TRUE(SameValue(r, q)) << Show(p) << " -> " << Show(q);
    // The partial fractions collected back, and a quotient of polynomials factored.
    Obj** back = Run(Collect, DupObj(q));
    EXPECT_TRUE(SameValue(r, back)) << Show(q) << " -> " << Show(back);
    Obj** ratio = Div(Sum({Xp(2), I(round % 5 + 1)}), DupObj(e));
    Obj** fr = Run(Factor, DupObj(ratio));
    EXPECT_TRUE(SameValue(ratio, fr)) << Show(ratio) << " -> " << Show(fr);
    for (Obj** h : {p, e, f, c, q, r, back, ratio, fr}) DisposeObj(h);
  }
  UseCubicFormula = UseQuarticFormula = AlwaysPartialFractions = ExpandBigThings = 0;
}

TEST_F(AlgebraTest, WildcardsBindByClassAndOutOfOrder) {
  const auto match = [](Obj** e, Obj** pattern) {
    const bool m = EqWild(e, pattern);
    DisposeObj(e);
    DisposeObj(pattern);
    return m;
  };
  EXPECT_TRUE(match(I(3), W('a')));
  EXPECT_TRUE(match(P(kPredefPi), W('a')));
  EXPECT_TRUE(match(I(5), W('i')));
  EXPECT_FALSE(match(Rl(2.5), W('i')));
  EXPECT_TRUE(match(X(), W('s')));
  EXPECT_FALSE(match(V("A"), W('s')));
  // a·x + b against 3 + 2·x.
  EXPECT_TRUE(match(Sum({I(3), Prod({I(2), X()})}), Sum({Prod({W('a'), X()}), W('b')})));
  EXPECT_EQ(Show(WildArgs[0]), "2");
  EXPECT_EQ(Show(WildArgs[1]), "3");
  // A free wildcard gathers the operands nothing else takes: b = 3 + 5.
  EXPECT_TRUE(match(Sum({I(3), Prod({I(2), X()}), I(5)}), Sum({Prod({W('a'), X()}), W('b')})));
  EXPECT_EQ(Show(WildArgs[1]), "3 + 5");
  EXPECT_TRUE(match(nFcall(kPredefSin, Prod({I(2), V("y"), X()})), nFcall(kPredefSin, Prod({W('p'), X()}))));
  EXPECT_EQ(Show(WildArgs['p' - 'a']), "2*y");
  EXPECT_TRUE(match(Sum({V("y"), V("y")}), Sum({W('p'), W('p')})));
  EXPECT_EQ(WildArgs[0], nullptr) << "each match starts from an empty table";
  EXPECT_FALSE(match(Sum({V("y"), V("z")}), Sum({W('p'), W('p')})));
  // Left-overs at the top level are put back by plugging in; inside a call they fail the match.
  EXPECT_TRUE(match(Sum({X(), I(2), V("y")}), Sum({X(), W('i')})));
  EXPECT_EQ(Show(PlugInWildcards(Sum({W('i'), I(1)}))), "2 + 1 + y");
  EXPECT_FALSE(match(nFcall(kPredefSin, Sum({X(), I(2), V("y")})), nFcall(kPredefSin, Sum({X(), W('i')}))));
  // A group (a = 2 + 3) in a match that fails afterwards (y left over inside the call) keeps no
  // binding that was freed: the failed match leaves a clean table, and the next one binds afresh.
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(match(nFcall(kPredefSin, Sum({I(2), I(3), X(), V("y")})), nFcall(kPredefSin, Sum({W('a'), X()}))));
    EXPECT_EQ(WildArgs[0], nullptr);
    EXPECT_TRUE(match(Sum({I(3), Prod({I(2), X()}), I(5)}), Sum({Prod({W('a'), X()}), W('b')})));
    EXPECT_EQ(Show(WildArgs[1]), "3 + 5");
  }
  // Matrices do not commute; scalars do.
  EXPECT_FALSE(match(Prod({V("B"), V("A")}), Prod({V("A"), V("B")})));
  EXPECT_TRUE(match(Prod({V("y"), X()}), Prod({X(), V("y")})));
}

TEST_F(AlgebraTest, ClassLinearityAndConstancy) {
  Obj** d = P(kPredefD);
  const auto cls = [](Obj** h) {
    const int c = GetClass(h);
    DisposeObj(h);
    return c;
  };
  EXPECT_EQ(cls(Prod({I(3), X()})), 2);
  EXPECT_EQ(cls(Prod({V("A"), V("B")})), 3);
  EXPECT_EQ(cls(Prod({DupObj(d), X()})), 2);
  EXPECT_EQ(cls(Prod({X(), DupObj(d)})), 4);
  // A list is not in the class table of its own: it answers the general class.
  EXPECT_EQ(cls(Nary(',', {X(), V("y")})), 4);
  Obj** x = X();
  EXPECT_FALSE(CommutesWith(d, x));
  const auto linear = [&](Obj** h) {
    const bool l = IsLinear(h, x);
    DisposeObj(h);
    return l;
  };
  EXPECT_TRUE(linear(Sum({Prod({I(2), X()}), I(3)})));
  EXPECT_TRUE(linear(Div(X(), I(2))));
  EXPECT_TRUE(linear(Pow(X(), I(1))));
  EXPECT_TRUE(linear(Pow(X(), I(0))));
  EXPECT_FALSE(linear(Prod({X(), X()})));
  EXPECT_FALSE(linear(Div(I(2), X())));
  EXPECT_FALSE(linear(nFcall(kPredefSin, X())));
  Obj** undeclared = NewSym("q");
  EXPECT_EQ(Outcome([&] { return IsLinear(undeclared, x) ? nOne() : nZero(); }), "error 13200");
  EXPECT_TRUE(IsConstant(undeclared, x));
  DisposeObj(undeclared);
  DisposeObj(x);
  DisposeObj(d);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(AlgebraTest, OnlyTheDifferentialOfAVariableIsRecordedAsOne) {
  // The knowledge tables ask the engine: d*F names a function, which has no differential.
  struct Case {
    Obj** lhs;
    short reason;
  } cases[] = {{Prod({P(kPredefD), X()}), 0}, {Prod({P(kPredefD), V("F")}), kErrNotADifferential}};
  for (const Case& c : cases) {
    Obj** s = NewAssum(nEqual(c.lhs, I(1)));
    AppendProp(s, MainTheory);
    EXPECT_EQ(RecordDefinition(s, nullptr, 'd'), c.reason) << Show(c.lhs);
  }
}

TEST_F(AlgebraTest, HighDegreeFactoringKeepsEveryFactor) {
  UseCubicFormula = UseQuarticFormula = 2;
  Obj** p = Sum({Xp(20), Neg(I(1))});
  Obj** f = Run(Factor, DupObj(p));
  EXPECT_TRUE(SameValue(p, f)) << Show(f);
  DisposeObj(p);
  DisposeObj(f);
  UseCubicFormula = UseQuarticFormula = 0;
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

class KnowledgeTests : public AlgebraTest {
 protected:
  static void Independent(const char* a, const char* b) {
    InsertObj(MainTheory, (*MainTheory)->count, NewIndep(nList(NewSym(a), NewSym(b)), 1));
    Compile(MainTheory);
  }
  static bool Constant(Obj** h) {
    Obj** x = X();
    const bool c = IsConstant(h, x);
    DisposeObj(x);
    DisposeObj(h);
    return c;
  }
  static int Class(Obj** h) {
    const int c = GetClass(h);
    DisposeObj(h);
    return c;
  }
  static Obj** Integral(Obj** integrand, Obj** lo, Obj** hi) { return Nary('j', {integrand, lo, hi}); }
};

TEST_F(KnowledgeTests, ClassesOfVectorOperatorsAndIntegrals) {
  EXPECT_EQ(Class(nAbs(V("A"))), 2);
  EXPECT_EQ(Class(NewBin('d', V("A"), V("B"))), 2);
  EXPECT_EQ(Class(NewBin('c', V("A"), V("B"))), 3);
  EXPECT_EQ(Class(Integral(Prod({X(), V("y"), P(kPredefD), X()}), I(0), I(1))), 2);
  EXPECT_EQ(Class(Integral(Prod({X(), P(kPredefD), X()}), I(0), I(1))), 1);
}

TEST_F(KnowledgeTests, ConstancyThroughIndependenceAndCommutingMatrices) {
  EXPECT_FALSE(Constant(Sum({Prod({I(3), V("y")}), I(2)})));
  Obj** a = V("A");
  Obj** b = V("B");
  EXPECT_FALSE(CommutesWith(a, b));
  Independent("x", "y");
  Independent("A", "B");
  EXPECT_TRUE(Constant(Sum({Prod({I(3), V("y")}), I(2)})));
  EXPECT_TRUE(CommutesWith(a, b));
  DisposeObj(a);
  DisposeObj(b);
}

TEST_F(KnowledgeTests, ConstancyThroughDefinitionsEndsOnACycle) {
  Define(V("y"), Xp(2));
  EXPECT_FALSE(Constant(Sum({Prod({I(3), V("y")}), I(2)})));
  Define(V("z"), V("a"));
  Define(V("a"), V("z"));
  EXPECT_FALSE(Constant(V("z")));
  // The guard holds for one test only: a later test of another definition is not disturbed.
  Define(V("b"), I(3));
  EXPECT_TRUE(Constant(V("b")));
  EXPECT_TRUE(Constant(V("b")));
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(AlgebraTest, FourDenominatorFactorsAskBeforePartialFractions) {
  const auto quotient = [] { return Div(I(1), Prod({X(), Lin(1), Lin(2), Lin(3)})); };
  host.answer(820, 2);
  EXPECT_EQ(Outcome([&] { return ExpandFully(quotient()); }), "1/(x^4 + 6*(x^3) + 11*(x^2) + 6*x)");
  host.answer(820, 1);
  Obj** q = quotient();
  Obj** r = Run(ExpandFully, DupObj(q));
  EXPECT_EQ((*r)->type, '+') << Show(r);
  EXPECT_EQ((*r)->count, 4) << Show(r);
  EXPECT_TRUE(SameValue(q, r)) << Show(r);
  DisposeObj(q);
  DisposeObj(r);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// Random trees of sums, products, quotients, powers, roots, absolute values, calls and matrices.
// Trees from a fixed seed. The order of the draws is spelt out (a quotient's denominator and a
// power's exponent first): the order in which a call's arguments are evaluated differs between
// compilers.
class RandomTrees : public AlgebraTest {
 protected:
  Obj** Tree(std::mt19937& rng, int depth) {
    std::uniform_int_distribution<int> pick(0, depth <= 0 ? 5 : 14);
    switch (pick(rng)) {
      case 0: return I(static_cast<int>(rng() % 13));
      case 1: return Rl(static_cast<double>(rng() % 1000) / 8.0);
      case 2: return X();
      case 3: return V("y");
      case 4: return V("A");
      case 5: return Neg(I(static_cast<int>(rng() % 5)));
      case 6: return Sum({Tree(rng, depth - 1), Tree(rng, depth - 1), Tree(rng, depth - 1)});
      case 7: return Prod({Tree(rng, depth - 1), Tree(rng, depth - 1)});
      case 8: {
        Obj** denominator = Tree(rng, depth - 1);
        return Div(Tree(rng, depth - 1), denominator);
      }
      case 9: {
        Obj** exponent = rng() % 3 ? I(static_cast<int>(rng() % 6)) : Neg(I(static_cast<int>(rng() % 3)));
        return Pow(Tree(rng, depth - 1), exponent);
      }
      case 10: return Sqrt(Tree(rng, depth - 1));
      case 11: return nAbs(Tree(rng, depth - 1));
      case 12: return nFcall(kPredefSin, Tree(rng, depth - 1));
      case 13: {
        Obj** m = NewMatrix(2, 2);
        for (int i = 0; i < 4; ++i) SetObj(m, i, Tree(rng, depth - 2));
        return m;
      }
      default: return Neg(Tree(rng, depth - 1));
    }
  }
};

TEST_F(RandomTrees, EveryCommandEndsInAResultOrANumberedError) {
  UseCubicFormula = UseQuarticFormula = 2;
  AlwaysPartialFractions = ExpandBigThings = 1;
  std::mt19937 rng(11);
  const Worker workers[] = {ExpandFully, ExpandShallow, Collect, Factor, FactorNice, FactorOverReal, FactorInsideRoot};
  for (int round = 0; round < 400; ++round) {
    Obj** e = Tree(rng, 4);
    for (Worker w : workers) {
      Obj** copy = DupObj(e);
      Obj** r = nullptr;
      const short err = oCatchError([&] { r = w(copy); });
      if (err) {
        ResetErrorNObj();
        EXPECT_GE(err, 13000) << Show(e);
      } else {
        DisposeObj(r);
      }
    }
    DisposeObj(e);
  }
  UseCubicFormula = UseQuarticFormula = AlwaysPartialFractions = ExpandBigThings = 0;
}

}  // namespace
}  // namespace enginetest
