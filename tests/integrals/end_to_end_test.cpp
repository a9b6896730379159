// Integrals the way a user works them out (Simplify, then Expand on what is left): generated
// integrands whose every answer must differentiate back, and repeated use of the integrator.
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "end_to_end.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/conclusions/modes.h"
#include "foundation/shell_services.h"
#include "generated_integrands.h"

namespace integraltest {
namespace {

using namespace enginetest;

// Wrong answers and errors fail; an integral left unevaluated is counted. The floors catch a
// change that leaves much more unevaluated than now (rational functions go through Expand's
// partial fractions, the table forms through the handlers, products mostly need parts).
TEST_F(EndToEnd, GeneratedIntegrandsDifferentiateBack) {
  Load();
  using integrands::Kind;
  integrands::Generator generate(20261215);
  const struct {
    Kind kind;
    int count;
    int solvedAtLeast;
  } runs[] = {{Kind::Rational, 500, 400}, {Kind::TableForms, 400, 400}, {Kind::PolynomialTimesForm, 400, 60}};
  for (const auto& run : runs) {
    Tally tally;
    for (int k = 0; k < run.count; ++k) {
      const std::string text = generate.Next(run.kind);
      Obj** f = Typed(text);
      ASSERT_NE(f, nullptr) << text;
      Check(f, &tally);
    }
    const char* name = integrands::KindName(run.kind);
    std::printf("%s: %d solved, %d unevaluated, %d without a point of the domain\n", name, tally.solved,
                tally.unevaluated, tally.unchecked);
    for (const std::string& w : tally.wrong) ADD_FAILURE() << name << ": " << w;
    for (const std::string& w : tally.complex) ADD_FAILURE() << name << ": " << w;
    EXPECT_GE(tally.solved + tally.unchecked, run.solvedAtLeast) << name;
    EXPECT_EQ(tally.series, 0) << name << ": an answer holds the placeholder";
  }
}

// The integrator used many times in a row, then on other integrands: what one use leaves behind
// (bindings of the table's letters, the last untried integral) must not hurt the next.
TEST_F(EndToEnd, RepeatedUseLeavesNothingBehind) {
  Load();
  for (int k = 0; k < 100; ++k) {
    Worked w = Solve(Int(Prod({Xp(3), Pow(P(kPredefE), Xp(2))})));
    DisposeObj(w.answer);
    ASSERT_TRUE(w.error.empty()) << w.error;
  }
  for (Obj** f : {Prod({Fn(kPredefSin, X()), Pow(Fn(kPredefSin + 1, X()), I(2))}),
                  Div(Sum({X(), I(1)}), Sum({Xp(2), Prod({I(2), X()}), I(2)})), Div(I(1), Prod({X(), Lin(1)})),
                  Pow(Fn(kPredefSin + 5, X()), I(4)),  // sec(x)^4
                  Prod({Pow(Fn(kPredefSin, X()), I(5)), Pow(Fn(kPredefSin + 1, X()), I(5))})}) {
    Tally tally;
    Check(f, &tally);
    for (const std::string& w : tally.wrong) ADD_FAILURE() << w;
    EXPECT_EQ(tally.solved, 1);
  }
}

// A stop asked for at any point of rebuilding the working copy or of an integral (the breaths
// that freeing a tree takes) leaves no freed tree behind: later integrals still come out right,
// and the sanitizer pass sees no handle freed twice.
TEST_F(EndToEnd, AStopAtAnyPointLeavesTheTablesWhole) {
  Load();
  static int breathsLeft = 0;
  for (int k : {1, 2, 5, 20, 80, 300, 1200}) {
    breathsLeft = k;
    gShellHooks.takeABreath = [] {
      if (--breathsLeft == 0) oError(kErrUserAbort);
    };
    oCatchError([] { BuildWorkingCopy(); });
    ResetErrorNObj();
    breathsLeft = k;
    Worked w = Solve(Int(Div(Sum({X(), I(1)}), Prod({X(), Lin(1), Lin(2)}))));
    DisposeObj(w.answer);
    {
      // The alert about |x + k| comes only when the stop comes after it.
      ScriptedDialogHost alerts;
      DialogHostScope scope{&alerts};
      alerts.answer(803, 1);
      breathsLeft = k;
      w = Solve(Int(nAbs(Lin(k))));
      DisposeObj(w.answer);
    }
    gShellHooks.takeABreath = nullptr;
    Tally tally;
    Check(Div(Sum({X(), I(1)}), Sum({Xp(2), Prod({I(2), X()}), I(2)})), &tally);
    Check(Pow(Fn(kPredefSin + 5, X()), I(4)), &tally);
    for (const std::string& wrong : tally.wrong) ADD_FAILURE() << "after a stop at breath " << k << ": " << wrong;
    EXPECT_EQ(tally.solved, 2) << "after a stop at breath " << k;
  }
}

// Rules whose written answer holds only where a condition on their constants does are not used
// outside it, and the answers of the factored roots hold where both factors are negative too.
TEST_F(EndToEnd, AnswersHoldOnTheWholeRealDomain) {
  Load();
  const struct {
    const char* integrand;
    bool answered;
  } cases[] = {
      {"1/(cosh(x) - 3*sinh(x))", false},          // 831 needs b^2 < 1
      {"1/(cosh(x) - 1/2*sinh(x))", true},
      {"1/(2*cosh(x) - 3*sinh(x))", false},        // 833 needs a > |b|
      {"1/((-3)*cosh(x) - 2*sinh(x))", false},
      {"1/((-2)*cosh(x) + sinh(x))", false},       // 835 needs a^2 < 1
      {"sqrt(x^2 - 2)/x", true},                   // 1095, not 1085 with a = -2
      {"1/sqrt((2*x + 3)*(11*x + 13))", true},     // 1261 to 1272 below both roots as well
      {"x/sqrt((2*x + 3)*(11*x + 13))", true},
      {"1/sqrt((x + 3)*(x + 1))", true},
      {"1/((2*x + 3)*sqrt((2*x + 3)*(5*x + 7)))", true},
      {"1/((x + 3)*sqrt((x + 3)*(x + 7)))", true},
  };
  for (const auto& c : cases) CheckTyped(c.integrand, c.answered);
}

// The rules write a denominator b + g with the coefficient 1 (1/(b + sinh(a*x))): one typed with a
// coefficient is worked out over that coefficient, and the recursions of the reduction rules end in
// integrals the table answers (1304 down to n = 1 and m = 1).
TEST_F(EndToEnd, RegroupedIntegrandsReachTheirRules) {
  Load();
  const struct {
    const char* integrand;
    bool answered;
  } cases[] = {
      {"1/(3 + 5*sinh(2*x))", true},       {"1/(3 - 5*sinh(2*x))", true},
      {"1/(3 + 5*sinh(2*x))^2", true},     {"7/(2*sinh(x) + 4)", true},
      {"x/(3 + 5*e^(2*x))", false},        {"1/((x^2 + 2)*x^5)", true},
      {"1/((x^2 + 2)^4*x^5)", true},       {"1/((x^2 + 3)*x^7)", true},
  };
  for (const auto& c : cases) CheckTyped(c.integrand, c.answered);
}

// The parentheses a notebook keeps where they were typed: around the base of a power that is a sum
// and around a quotient exponent.
Obj** AsTyped(Obj** h) {
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, AsTyped(TakeObj(h, i)));
  if ((*h)->type == '^')
    for (int i : {0, 1})
      if (const unsigned char t = (*SubObj(h, i))->type; (i == 0 && (t == '+' || t == '-')) || (i == 1 && t == '/'))
        SetObj(h, i, NewUn('(', TakeObj(h, i)));
  return h;
}

// Powers of one base that Simplify folds to a whole power ((4 - x^2)^(9/2)/sqrt(4 - x^2) is
// (4 - x^2)^4) integrate as that power typed directly does, and the answer differentiates back.
TEST_F(EndToEnd, FoldedPowersIntegrateAsTheWholePowerTyped) {
  Load();
  std::mt19937 random(20261216);
  const char* bases[] = {"x^2 + 1", "4 - x^2", "2*x + 3", "x^2 + 2*x + 5", "9 - 4*x^2", "x^3 + 1"};
  // Each shape: the product's text for base b and whole power n.
  const std::function<std::string(const std::string&, int)> shapes[] = {
      [](const std::string& b, int n) { return "(" + b + ")^(" + std::to_string(2 * n - 1) + "/2)*sqrt(" + b + ")"; },
      [](const std::string& b, int n) { return "(" + b + ")^(" + std::to_string(2 * n + 1) + "/2)/sqrt(" + b + ")"; },
      [](const std::string& b, int n) {
        return "(" + b + ")^(" + std::to_string(3 * n - 1) + "/3)*(" + b + ")^(1/3)";
      },
      [](const std::string& b, int n) { return "sqrt(" + b + ")*(" + b + ")^(" + std::to_string(n) + "/2)*sqrt(" + b + ")^" + std::to_string(n - 1); },
  };
  for (int k = 0; k < 32; ++k) {
    const std::string base = bases[random() % std::size(bases)];
    const int n = 1 + static_cast<int>(random() % 4);
    const std::string text = shapes[random() % std::size(shapes)](base, n);
    const std::string whole = "(" + base + ")^" + std::to_string(n);
    const bool parens = k % 2 == 1;
    Obj** typed = Typed(text);
    ASSERT_NE(typed, nullptr) << text;
    OwnedObj product{parens ? AsTyped(typed) : typed}, power{parens ? AsTyped(Typed(whole)) : Typed(whole)};
    OwnedObj folded{DoAutoSimplify(DupObj(product.h))}, direct{DoAutoSimplify(DupObj(power.h))};
    ASSERT_EQ(Show(folded.h), Show(direct.h)) << text;
    // The integral of the product as typed, simplified whole, against that of the power.
    Worked a = Solve(Int(DupObj(product.h))), b = Solve(Int(DupObj(power.h)));
    OwnedObj fromFolded{a.answer}, fromDirect{b.answer};
    ASSERT_TRUE(a.error.empty() && b.error.empty()) << text << ": " << a.error << b.error;
    EXPECT_FALSE(HasIntegral(fromFolded.h)) << text << " gave " << Show(fromFolded.h);
    EXPECT_EQ(Show(fromFolded.h), Show(fromDirect.h)) << text;
    Tally tally;
    Check(DupObj(folded.h), &tally);
    for (const std::string& w : tally.wrong) ADD_FAILURE() << text << ": " << w;
    EXPECT_EQ(tally.solved + tally.unchecked, 1) << text;
  }
}

// An answer that divides by a product of declared constants keeps the signs its other factors
// have: the simplifier folds sqrt(u^2) to u, so sqrt(u^2*w^2) would be |u*w| beside a/w.
TEST_F(EndToEnd, ConstantsOfEitherSignKeepTheAnswerRight) {
  Load();
  for (const char* name : {"u", "w"}) DeclareIn(MainTheory, name, kKindConstant);
  Compile(MainTheory);
  const auto square = [](const char* name) { return Pow(V(name), I(2)); };
  Obj** f = Div(I(1), Sum({Prod({square("u"), Pow(Fn(kPredefSin, X()), I(2))}),
                           Prod({square("w"), Pow(Fn(kPredefSin + 1, X()), I(2))})}));
  OwnedObj integrand{f};
  Worked w = Solve(Int(DupObj(f)));
  OwnedObj answer{w.answer};
  ASSERT_TRUE(w.error.empty()) << w.error;
  ASSERT_FALSE(HasIntegral(answer.h)) << Show(answer.h);
  OwnedObj derivative{DoAutoSimplify(nTimes(NewUn('p', X()), DupObj(answer.h)))};
  for (const auto& [u, v] : {std::pair{0.8, 1.3}, {0.8, -1.3}, {-0.8, 1.3}}) {
    OwnedObj ur{V("u")}, wr{V("w")};
    SetTempValue(ur.h, u);
    SetTempValue(wr.h, v);
    for (double x : {0.3, 1.1}) {
      const cx want = ValueAt(f, x), got = ValueAt(derivative.h, x);
      EXPECT_NEAR(got.re, want.re, 1e-7 * (1 + std::fabs(want.re))) << Show(answer.h) << " at u = " << u << ", w = " << v;
    }
    ResetTempValue(ur.h);
    ResetTempValue(wr.h);
  }
}

// A power of a quadratic with constants for coefficients: the partial-fraction system with those
// letters grows past any use, so Expand stops it after bounded work and the integral is left as it
// stands (without the bound this runs for minutes).
TEST_F(EndToEnd, ParametricPowersOfQuadraticsEndInBoundedWork) {
  Load();
  for (const char* name : {"u", "w", "aa", "bb", "cc"}) DeclareIn(MainTheory, name, kKindConstant);
  Compile(MainTheory);
  Obj** quadratic = Sum({V("aa"), Prod({I(2), V("bb"), X()}), Prod({V("cc"), Pow(X(), I(2))})});
  Obj** f = Div(Sum({V("u"), Prod({V("w"), X()})}), Pow(quadratic, I(4)));
  Worked w = Solve(Int(f));
  OwnedObj answer{w.answer};
  EXPECT_TRUE(w.error.empty()) << w.error;
}

// A table answer that leaves integrals of its own (x^n e^x by reduction) has them worked out with
// the one constant of the integral asked for, and it differentiates back.
TEST_F(EndToEnd, AReductionFormulaEndsInOneConstant) {
  Load();
  ModeScope casing(AutoCasingMode, 1);
  for (const int n : {2, 3}) {
    Obj** f = Prod({Xp(n), Pow(P(kPredefE), X())});
    Worked w = Solve(Int(DupObj(f)));
    OwnedObj answer{w.answer};
    ASSERT_TRUE(w.error.empty()) << w.error;
    const std::string shown = Show(answer.h);
    size_t constants = 0;
    for (size_t at = shown.find("r_"); at != std::string::npos; at = shown.find("r_", at + 1)) ++constants;
    EXPECT_EQ(constants, 1u) << shown;
    EXPECT_FALSE(HasIntegral(answer.h)) << shown;
    Tally tally;
    Check(f, &tally);
    for (const std::string& wrong : tally.wrong) ADD_FAILURE() << wrong;
    EXPECT_EQ(tally.solved, 1) << shown;
  }
}

}  // namespace
}  // namespace integraltest
