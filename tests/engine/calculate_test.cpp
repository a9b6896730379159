// Calculate: values, the operand-by-operand fallback, equations, and what stays symbolic.
#include "engine/commands/calculate.h"
#include "engine/simplify_fixture.h"

namespace enginetest {
namespace {

class CalculateTest : public SimplifyTest {
 protected:
  static std::string Calc(Obj** e) { return Outcome([&] { return Calculate(e); }); }
};

TEST_F(CalculateTest, Values) {
  EXPECT_EQ(Calc(Sum({I(2), I(3)})), "5");
  EXPECT_EQ(Calc(Div(I(1), I(3))), "0.33333333333333331");
  EXPECT_EQ(Calc(Pow(I(2), Rl(0.5))), "1.4142135623730951");
  EXPECT_EQ(Calc(Sqrt(Neg(I(4)))), "2*i");
  EXPECT_EQ(Calc(Div(I(0), I(0))), "?");
}

// Constant sub-expressions whose value is finite stay finite, whatever their intermediates.
TEST_F(CalculateTest, NoIntermediateOverflowOrLostDigits) {
  auto z = [] { return Sum({Rl(1e200), Prod({Rl(1e200), P(kPredefI)})}); };
  EXPECT_EQ(Calc(Div(I(1), z())), "5.0000000000000006e-201 - (5.0000000000000006e-201*i)");
  EXPECT_EQ(Calc(nAbs(z())), "1.414213562373095e+200");
  EXPECT_EQ(Calc(nFFcall(P(kPredefSin + 16), z())), "0.78539816339744828 + 461.55673936964905*i");  // arcsin
  EXPECT_EQ(Calc(Pow(Neg(I(8)), Div(I(2), I(3)))), "4");
}

TEST_F(CalculateTest, FallsBackToOperands) {
  EXPECT_EQ(Calc(Sum({V("x"), Prod({I(2), I(3)})})), "x + 6");
  EXPECT_EQ(Calc(nEqual(V("y"), Div(I(4), I(2)))), "y = 2");
  EXPECT_EQ(Calc(nFFcall(V("F"), Sum({I(2), I(3)}))), "F(5)");
  // An undeclared name keeps its place instead of turning the whole into '?'.
  EXPECT_EQ(Calc(Sum({NewSym("q"), Prod({I(2), I(3)})})), "q + 6");
}

TEST_F(CalculateTest, CalculateItSimplifies) {
  Obj** r = CalculateIt(Sum({V("x"), V("x"), Prod({I(2), I(3)})}));
  EXPECT_EQ(Show(r), "2*x + 6");
  DisposeObj(r);
}

}  // namespace
}  // namespace enginetest
