// Integrals the way a user works them out (Simplify, then Expand on what is left): generated
// integrands whose every answer must differentiate back, and repeated use of the integrator.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "end_to_end.h"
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
    EXPECT_GE(tally.solved, run.solvedAtLeast) << name;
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
                  Div(Sum({X(), I(1)}), Sum({Xp(2), Prod({I(2), X()}), I(2)})), Div(I(1), Prod({X(), Lin(1)}))}) {
    Tally tally;
    Check(f, &tally);
    for (const std::string& w : tally.wrong) ADD_FAILURE() << w;
    EXPECT_EQ(tally.solved, 1);
  }
}

}  // namespace
}  // namespace integraltest
