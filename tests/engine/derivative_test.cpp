// Differentiation: the forms each rule builds, unworked derivatives, errors, and derivatives of
// random expressions checked against difference quotients.
#include <random>

#include "algebra_fixture.h"
#include "engine/calculus/derivative.h"
#include "numeric/evaluator/value_stack.h"

namespace enginetest {
namespace {

// Fixture for differentiation tests. Each test starts with the predefined functions generated and
// compiled, and the helpers build operators and operands as new trees. Rule shows what
// DoDerivative alone produces, so tests can pin the raw form before any simplification.
class Derivatives : public AlgebraTest {
 protected:
  void SetUp() override {
    AlgebraTest::SetUp();
    // Predefined ids the tests build through P or nFcall, such as 48, 50 and 51 in the indexed
    // function rows. They are generated before the Compile call below; a test that needs another
    // id generates it and compiles again, as the Newton test does with 169.
    for (int id : {32, 307, 291, 48, 49, 50, 51, 257, 258, 260, 261, 262, 273, 274, 276, 277, 278, 288, 289, 290,
                   292, 293, 294, 304, 305, 306, 308, 309, 310})
      GeneratePreDef(MainTheory, id);
    Compile(MainTheory);
  }
  static Obj** Dx() { return NewUn('p', X()); }
  static Obj** d() { return P(kPredefD); }
  static Obj** Fn(int id, Obj** u) { return nFcall(id, u); }
  // The unsimplified derivative D·f.
  static std::string Rule(Obj** D, Obj** f) { return Outcome([&] { return DoDerivative(nTimes(D, f)); }); }
};

// Expected strings keep each rule's raw pieces: for x^2 the exponent stays 2 - 1 and the trailing
// 1 is the derivative of x itself. In the product row, a and b each get a term, while F and the x
// after it stay together under one unworked d.
TEST_F(Derivatives, EachRuleBuildsItsForm) {
  const struct {
    // D and f are builders rather than trees, so each row creates its operands only when the loop
    // reaches it.
    const char* name;
    std::function<Obj**()> D, f;
    const char* expected;
  } cases[] = {
      {"dx/dx", Dx, X, "1"},
      {"d(constant k)", Dx, [] { return V("k"); }, "0"},
      {"d x stays", d, X, "d*x"},
      {"dy/dx may depend on x", Dx, [] { return V("y"); }, "(p(x))*y"},
      {"number", Dx, [] { return I(7); }, "0"},
      {"placeholder", Dx, NewUnk, "?"},
      {"x^2 unsimplified", Dx, [] { return Xp(2); }, "2*(x^(2 - 1))*1"},
      {"e^x has no ln", d, [] { return Pow(P(kPredefE), X()); }, "(e^x)*(d*x)"},
      {"2^x has ln 2", Dx, [] { return Pow(I(2), X()); }, "(2^x)*ln(2)*1"},
      {"constant^constant", Dx, [] { return Pow(I(2), I(3)); }, "0"},
      {"sum", Dx, [] { return Sum({X(), I(3)}); }, "1 + 0"},
      {"negation", Dx, [] { return Neg(X()); }, "-1"},
      {"sqrt", Dx, [] { return Sqrt(X()); }, "(1/2)*(1/sqrt(x))"},
      {"parentheses dropped, not worked", Dx, [] { return Par(X()); }, "(p(x))*x"},
      {"sin", Dx, [] { return Fn(kPredefSin, X()); }, "cos(x)*1"},
      {"product stops at the function F",
       d, [] { return Prod({V("a"), V("b"), V("F"), X()}); }, "(d*a)*b*F*x + a*(d*b)*F*x + a*b*(d*(F*x))"},
      {"operator first: D·f itself", d, [] { return Prod({V("F"), X()}); }, "d*(F*x)"},
      {"indefinite integral", d, [] { return NewUn('j', Prod({X(), P(kPredefD), X()})); }, "x*d*x"},
      {"definite integral stays", d,
       [] { return Nary('j', {Prod({X(), P(kPredefD), X()}), I(0), I(1)}); }, "d*(j(x*d*x, 0, 1))"},
      {"summation operator", Dx, [] { return NewUn('s', nRange(V("k"), I(3))); }, "0"},
      {"J_n", Dx, [] { return nFFcall(nIndex(P(48), V("k")), X()); },
       "(1/2)*(J_(k - 1)(x) - J_(k + 1)(x))*1"},
      {"I_n", Dx, [] { return nFFcall(nIndex(P(50), V("k")), X()); },
       "(1/2)*(I_(k - 1)(x) + I_(k + 1)(x))*1"},
      {"K_n", Dx, [] { return nFFcall(nIndex(P(51), V("k")), X()); },
       "-((1/2)*(K_(k - 1)(x) + K_(k + 1)(x))*1)"},
      {"log to a variable base", Dx, [] { return nFFcall(nIndex(P(kPredefLog), X()), V("y")); },
       "((p(x))*y)/(y*ln(x)) - ((log_x(y)*1)/(x*ln(x)))"},
      {"undeclared type (a list)", Dx, [] { return nList(X(), I(1)); }, "(p(x))*[x,1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Rule(c.D(), c.f()), c.expected) << c.name;
}

// The scripted answer 1 responds to alert 803. The exact comparison of host.shown also fails if
// the alert appears twice or another one joins it.
TEST_F(Derivatives, RelationShowsAlertAndStaysUnderTheOperator) {
  host.answer(803, 1);
  EXPECT_EQ(Rule(Dx(), nEqual(X(), I(1))), "(p(x))*(x = 1)");
  EXPECT_EQ(host.shown, std::vector<short>{803});
}

TEST_F(Derivatives, PartialOfANonVariableIsRefused) {
  EXPECT_EQ(Rule(NewUn('p', I(3)), X()), "error 13211");
  EXPECT_EQ(Rule(NewUn('p', V("A")), X()), "error 13211");
}

TEST_F(Derivatives, SimplifierWorksOperatorsOut) {
  EXPECT_EQ(Simp(Prod({Dx(), Xp(3)})), "3*(x^2)");
  EXPECT_EQ(Simp(Prod({Dx(), Fn(kPredefLn, X())})), "1/x");
}

// Random expressions in x: the simplified derivative agrees with a central difference.
Obj** RandomExpr(std::mt19937& gen, int depth) {
  // At depth 0 only cases 0 to 2 can be drawn. These are leaves, and every other case recurses
  // with depth - 1, so the recursion ends.
  std::uniform_int_distribution<int> pick(0, depth > 0 ? 9 : 2);
  switch (pick(gen)) {
    case 0: return MakeVarRef(NameLookup(MainTheory, "x"));
    case 1: return NewInt(std::uniform_int_distribution<int>(1, 4)(gen));
    case 2: return MakeVarRef(NameLookup(MainTheory, "y"));
    case 3: return Sum({RandomExpr(gen, depth - 1), RandomExpr(gen, depth - 1)});
    case 4: return Prod({RandomExpr(gen, depth - 1), RandomExpr(gen, depth - 1)});
    // For real operands the denominator is at least 3, so the quotient has no poles to upset the
    // comparison.
    case 5: return Div(RandomExpr(gen, depth - 1), Sum({I(3), Pow(RandomExpr(gen, depth - 1), I(2))}));
    case 6: return Pow(RandomExpr(gen, depth - 1), I(std::uniform_int_distribution<int>(2, 3)(gen)));
    case 7: return nFcall(kPredefSin + std::uniform_int_distribution<int>(0, 1)(gen), RandomExpr(gen, depth - 1));
    // Dividing the exponent by 4 slows the growth of nested exponentials.
    case 8: return nFcall(kPredefExp, Div(RandomExpr(gen, depth - 1), I(4)));
    // The radicand is at least 2 for real operands, which keeps the root real and away from zero,
    // where its slope is unbounded.
    default: return Sqrt(Sum({I(2), Pow(RandomExpr(gen, depth - 1), I(2))}));
  }
}

TEST_F(Derivatives, AgreeWithDifferenceQuotients) {
  // The fixed seed repeats the same expressions on every run of one build; another standard
  // library may map the generator's output differently.
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> at(-1.5, 1.5);
  for (int trial = 0; trial < 150; ++trial) {
    Obj** f = RandomExpr(gen, 3);
    Obj** df = nullptr;
    // The product receives a copy because f is still evaluated and printed below, then disposed of
    // separately.
    ASSERT_EQ(oCatchError([&] { df = DoAutoSimplify(Prod({Dx(), DupObj(f)})); }), 0) << Show(f);
    for (int k = 0; k < 3; ++k) {
      const double x = at(gen), h = 1e-5;
      const cx up = ValueAt(f, x + h), down = ValueAt(f, x - h), exact = ValueAt(df, x);
      const double quotient = (up.re - down.re) / (2 * h);
      // The tolerance is absolute near zero and relative for steep slopes: a quotient of 0 allows
      // 1e-4, a quotient of 99 allows 1e-2.
      EXPECT_NEAR(exact.re, quotient, 1e-4 * (1 + std::abs(quotient))) << Show(f) << " -> " << Show(df) << " at " << x;
    }
    DisposeObj(f);
    DisposeObj(df);
  }
}

TEST_F(Derivatives, NumericPartialUsesDifferentialAndKeepsTheVariable) {
  // ∂/∂x x^3 at x = 2 (a temporary value that must survive the evaluation).
  Obj** x = X();
  SetTempValue(x, 2.0);
  Obj** e = Prod({Dx(), Xp(3)});
  double v = 0;
  // The expected value is 3*2^2 = 12.
  ASSERT_EQ(oCatchError([&] { v = CalcToReal(e); }), 0);
  EXPECT_NEAR(v, 12.0, 1e-6);
  EXPECT_DOUBLE_EQ(CalcToReal(x), 2.0);
  ResetTempValue(x);
  DisposeObj(e);
  DisposeObj(x);
}

TEST_F(Derivatives, NewtonsMethodStepsWithTheSymbolicDerivative) {
  // x^3 - 2 from 1: two exact Newton steps give 4/3, then 91/72.
  GeneratePreDef(MainTheory, 169);
  Compile(MainTheory);
  Obj** f = Sum({Xp(3), Neg(I(2))});
  Obj** x = X();
  Obj** df = DerivativeBy(f, x);
  ASSERT_NE(df, nullptr);
  EXPECT_EQ(ValueAt(df, 2.0).re, 12.0);
  // The list holds the expression, the start 1 and the step count 2. First step: 1 - (-1)/3 = 4/3.
  // Second: 4/3 - (10/27)/(16/3) = 96/72 - 5/72 = 91/72.
  Obj** newton = nFcall(169, nList(f, I(1), I(2)));
  double v = 0;
  ASSERT_EQ(oCatchError([&] { v = CalcToReal(newton); }), 0);
  EXPECT_NEAR(v, 91.0 / 72, 1e-15);
  EXPECT_EQ(oCatchError([&] { CalcToReal(x); }), kErrNoVariableValue);  // no trial value is left
  ResetErrorNObj();
  // f became part of the list inside newton, so it gets no DisposeObj of its own.
  DisposeObj(newton);
  DisposeObj(df);
  DisposeObj(x);
}

}  // namespace
}  // namespace enginetest
