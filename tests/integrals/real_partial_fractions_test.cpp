// Partial fractions in real form, on the user's path (Simplify, then Expand) with every question
// answered Go Ahead: irreducible quadratics kept whole and integrated to logarithms and
// arctangents, never a logarithm of a non-real number's modulus.
#include <cstdio>
#include <random>
#include <string>

#include "end_to_end.h"
#include "engine/algebra/factor_poly.h"
#include "foundation/interaction/dialog_runner.h"
#include "generated_integrands.h"

namespace integraltest {
namespace {

using namespace enginetest;

// Answers every "Large Result" question (dialog 820: a big expansion, partial fractions, the
// cubic or quartic formula) with Go Ahead, as a user would.
class GoAheadHost : public oDialogHost {
 public:
  short nextItemHit(oOpenDialog& dialog) override {
    if (dialog.id() == 820) {
      ++asked;
      return 1;
    }
    problems += "dialog " + std::to_string(dialog.id()) + "; ";
    return dialog.cancelItem > 0 ? dialog.cancelItem : 1;
  }
  int asked = 0;
  std::string problems;
};

// The end-to-end fixture with no remembered answers: each question reaches the host.
class RealFractions : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    for (int k = 0; k < 4; ++k) {
      remembered_[k] = *kAnswers[k];
      *kAnswers[k] = 0;
    }
  }
  void TearDown() override {
    for (int k = 0; k < 4; ++k) *kAnswers[k] = remembered_[k];
    EXPECT_EQ(goAhead.problems, "");
    EndToEnd::TearDown();
  }
  static inline uint8_t* const kAnswers[4] = {&ExpandBigThings, &AlwaysPartialFractions, &UseCubicFormula, &UseQuarticFormula};
  uint8_t remembered_[4] = {};
  GoAheadHost goAhead;
  DialogHostScope answering{&goAhead};

  // Whether h holds a logarithm (of an absolute value or not) of something with i in it.
  static bool LogOfNonReal(Obj** h, bool inLog = false) {
    if (inLog && PredefID(h) == kPredefI) return true;
    if (IsLeaf(h)) return false;
    const bool log = (*h)->type == ';' && (*h)->count == 2 && PredefID(SubObj(h, 0)) == kPredefLn;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i) && LogOfNonReal(SubObj(h, i), inLog || (log && i == 1))) return true;
    return false;
  }
  static std::string Answer(const char* text) {
    Worked w = Solve(Int(Typed(text)));
    OwnedObj answer{w.answer};
    return w.answer ? Show(w.answer) : w.error;
  }
};

// Exact coefficients where the roots are rational or quadratic surds; the reduction for a power
// of a quadratic; decimals only where the roots are known only numerically.
TEST_F(RealFractions, IrreducibleQuadraticsGiveLogarithmsAndArctangents) {
  Load();
  const struct {
    const char* integrand;
    const char* answer;
  } cases[] = {
      {"x^4/((x^2 + 1)*(x^2 + 4))", "(1/3)*arctan(x) - ((8/3)*arctan((1/2)*x)) + x"},
      {"x^4/(x^4 + 5*x^2 + 4)", "(1/3)*arctan(x) - ((8/3)*arctan((1/2)*x)) + x"},
      {"1/(x^3 + 1)", "(1/3)*sqrt(3)*arctan((1/3)*sqrt(3)*(2*x - 1)) + (1/6)*ln(((x + 1)^2)/(x^2 - x + 1))"},
      {"1/((x^2 + 1)^2)", "x/(2*(x^2 + 1)) + (1/2)*arctan(x)"},
      {"(x + 3)/((x^2 + 2*x + 5)^2*(x - 1))",
       "1/(4*(x^2 + 2*x + 5)) - ((1/16)*arctan((1/4)*(2*x + 2))) - ((1/32)*ln(x^2 + 2*x + 5)) + (1/16)*ln(|x - 1|)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Answer(c.integrand), c.answer) << c.integrand;
  for (const char* text : {"1/(x^4 + 1)", "1/(x^5 + x + 1)", "(x^2 + 1)/(x^6 + 2*x^3 + 7)", "1/(x^3 - 2)"}) {
    Obj** f = Typed(text);
    Worked w = Solve(Int(DupObj(f)));
    OwnedObj answer{w.answer};
    ASSERT_NE(w.answer, nullptr) << text << ": " << w.error;
    EXPECT_FALSE(LogOfNonReal(w.answer)) << text << ": " << Show(w.answer);
    Tally tally;
    Check(f, &tally, {-2.31, -0.73, 0.37, 1.17, 2.63}, 1e-10);
    for (const std::string& s : tally.wrong) ADD_FAILURE() << s;
    EXPECT_EQ(tally.solved, 1) << text;
  }
  EXPECT_GT(goAhead.asked, 0);
}

// Expand on a simplified quotient keeps real quadratic denominators whole; four factors ask first.
TEST_F(RealFractions, ExpandKeepsRealQuadratics) {
  for (const char* text : {"1/((x^2 + 1)*(x^2 + 4))", "x/((x - 1)*(x^2 + 1))", "(x^3 + 2)/((x^2 + 1)^2*(x - 1))",
                           "1/((x - 1)*(x + 2)*(x^2 + 1)*(x^2 + 3))"}) {
    OwnedObj f{DoAutoSimplify(Typed(text))};
    Obj** r = nullptr;
    ASSERT_EQ(oCatchError([&] { r = DoAutoSimplify(ExpandFully(DupObj(f.h))); }), 0) << text;
    OwnedObj expanded{r};
    EXPECT_EQ((*r)->type, '+') << text << ": " << Show(r);
    EXPECT_FALSE(LogOfNonReal(r, true)) << text << ": " << Show(r);  // no i anywhere
    EXPECT_TRUE(SameValue(r, f.h)) << text << ": " << Show(r);
  }
  EXPECT_EQ(goAhead.asked, 1);
}

// Generated rational functions with irreducible quadratic factors and their squares, typed
// factored or multiplied out: every answer differentiates back at seeded random real points, and
// none takes the logarithm of a non-real number.
TEST_F(RealFractions, GeneratedQuotientsDifferentiateBack) {
  Load();
  integrands::Generator generate(20261216);
  std::mt19937 rng(68);
  std::uniform_real_distribution<double> point(-6, 6);
  Tally tally;
  int logs = 0;
  for (int k = 0; k < 150; ++k) {
    const std::string text = generate.Next(integrands::Kind::RealQuadratics);
    Obj** f = Typed(text);
    ASSERT_NE(f, nullptr) << text;
    std::vector<double> at(5);
    for (double& x : at) x = point(rng);
    {
      Worked w = Solve(Int(DupObj(f)));
      OwnedObj answer{w.answer};
      if (w.answer && LogOfNonReal(w.answer) && ++logs < 10) ADD_FAILURE() << text << " gave " << Show(w.answer);
    }
    Check(f, &tally, at, 1e-10);
  }
  std::printf("%d solved, %d unevaluated, %d questions answered\n", tally.solved, tally.unevaluated, goAhead.asked);
  for (const std::string& w : tally.wrong) ADD_FAILURE() << w;
  for (const std::string& w : tally.complex) ADD_FAILURE() << w;
  EXPECT_EQ(tally.unevaluated, 0);
  EXPECT_GT(goAhead.asked, 0);
}

}  // namespace
}  // namespace integraltest
