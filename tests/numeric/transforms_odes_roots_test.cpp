// Fourier transforms of tables, the ODE solver, and root finding on brackets, curves and pairs
// of functions.
#include <cmath>

#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "numeric/eval_fixture.h"
#include "numeric/commands/fourier.h"
#include "numeric/commands/ode.h"
#include "numeric/commands/roots.h"

namespace numerictest {
namespace {

std::vector<cx> Reals(std::initializer_list<double> xs) {
  std::vector<cx> v;
  for (double x : xs) v.push_back({x, 0});
  return v;
}

TEST(Fourier, SignScalingPaddingAndAbscissae) {
  FftTable impulse = TransformTable(Reals({1, 0, 0, 0, 0, 0, 0, 0}), 0.5, false);
  EXPECT_FALSE(impulse.complex);
  // The abscissa step of the result is 1 / (N * step) = 1 / (8 * 0.5) = 0.25. The forward sum is
  // divided by N, so an impulse of 1 gives 1/8 in every place.
  EXPECT_EQ(impulse.step, 0.25);
  ASSERT_EQ(impulse.values.size(), 8u);
  for (cx v : impulse.values) EXPECT_DOUBLE_EQ(v.re, 0.125);
  // The table is padded to a power of two, 5 values to 8. A single value still gives a table of
  // two.
  EXPECT_EQ(TransformTable(Reals({1, 2, 3, 4, 5}), 1, false).values.size(), 8u);
  EXPECT_EQ(TransformTable(Reals({7}), 1, false).values.size(), 2u);
  // 0, 1, 0, -1 is sin(2 pi j / 4): with the + sign, +0.5i at k = 1 and -0.5i at k = 3.
  FftTable s = TransformTable(Reals({0, 1, 0, -1}), 1, false);
  ASSERT_TRUE(s.complex);
  // The terms for k = 1 are 1 * i and -1 * -i, so the sum 2i divided by 4 is 0.5i.
  EXPECT_NEAR(s.values[1].im, 0.5, 1e-15);
  EXPECT_NEAR(s.values[3].im, -0.5, 1e-15);
  EXPECT_NEAR(s.values[0].re, 0, 1e-15);
}

TEST(Fourier, InverseRestoresTheValuesAndLongTablesAreRefused) {
  std::vector<cx> h;
  for (int j = 0; j < 64; ++j) h.push_back({std::cos(0.3 * j * j), std::sin(1.7 * j)});
  const FftTable forward = TransformTable(h, 0.1, false);
  // The step comes back as well: 1 / (64 * 0.1) = 0.15625 going forward, then 1 / (64 * 0.15625) =
  // 0.1. Since the forward pass divides by N, the inverse must not.
  const FftTable back = TransformTable(forward.values, forward.step, true);
  EXPECT_NEAR(back.step, 0.1, 1e-15);
  for (int j = 0; j < 64; ++j) {
    EXPECT_NEAR(back.values[j].re, h[j].re, 1e-12);
    EXPECT_NEAR(back.values[j].im, h[j].im, 1e-12);
  }
  // A direct sum for one coefficient: H_k = (1/N) sum h_j e^(+2 pi i jk/N).
  cx sum = {0, 0};
  for (int j = 0; j < 64; ++j) {
    const double a = 2 * oPi * j * 5 / 64;
    sum.re += h[j].re * std::cos(a) - h[j].im * std::sin(a);
    sum.im += h[j].re * std::sin(a) + h[j].im * std::cos(a);
  }
  // The round trip above would also succeed with the opposite sign or with the scaling moved to
  // the inverse. Comparing one coefficient, k = 5, with the direct sum pins down both conventions.
  EXPECT_NEAR(forward.values[5].re, sum.re / 64, 1e-13);
  EXPECT_NEAR(forward.values[5].im, sum.im / 64, 1e-13);
  // One value more than the limit is enough to be refused.
  const std::vector<cx> tooLong(kMaxFftLength + 1, cx{1, 0});
  EXPECT_EQ(oCatchError([&] { TransformTable(tooLong, 1, false); }), kErrTableTooLong);
}

class Odes : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    x_ = DeclareIn(MainTheory, "x");
    y_ = DeclareIn(MainTheory, "y");
    z_ = DeclareIn(MainTheory, "z");
    d_ = GeneratePreDef(MainTheory, kPredefD);
  }
  // d v / d x = rhs
  Obj** Equation(Obj** v, Obj** x, Obj** rhs) {
    // The derivative is an ordinary quotient of products, (d * v) / (d * x), built with the
    // predefined d. This is the left side that CommonOdeVariable accepts.
    return Expr(nEqual(nDiv(nTimes(R(d_), R(v)), nTimes(R(d_), R(x))), rhs));
  }
  Obj** x_ = nullptr;
  Obj** y_ = nullptr;
  Obj** z_ = nullptr;
  Obj** d_ = nullptr;
};

TEST_F(Odes, RungeKuttaAndEulerOnExponentialGrowth) {
  std::vector<OdeEquation> eqs;
  // This call returns the shared independent variable and fills eqs in the order of the equations.
  // The initial values can therefore be set only afterwards, and before SolveOde.
  Obj** x = CommonOdeVariable({Equation(y_, x_, R(y_))}, &eqs);
  ASSERT_NE(x, nullptr);
  eqs[0].initial = 1;
  OdeRange range;  // 0 .. 1, 11 points, increment 0.1
  int32_t rows = 0;
  SolveOde(x, eqs, range, &rows);
  EXPECT_EQ(rows, 11);
  // The expected numbers are those of the method, not of e = 2.71828183: a fourth-order step of
  // 0.1 multiplies y by about 1.10517083, ten times over. Euler's factor is 1.1, and 1.1^10 =
  // 2.5937424601, so a mix-up of the methods shows.
  EXPECT_NEAR(eqs[0].values[10], 2.7182797441, 1e-10);
  range.method = kEuler;
  SolveOde(x, eqs, range, &rows);
  EXPECT_NEAR(eqs[0].values[10], 2.5937424601, 1e-10);
  range.points = 1;
  SolveOde(x, eqs, range, &rows);
  // One point means the initial value and no step. The equality also shows that rows from the
  // earlier runs are replaced, not appended to.
  EXPECT_EQ(eqs[0].values, std::vector<double>{1});
  EXPECT_EQ(ErrorOf(Expr(R(y_))), kErrNoVariableValue);  // no trial value is left behind
}

TEST_F(Odes, APairGivesSineAndCosine) {
  std::vector<OdeEquation> eqs;
  // With y' = z, z' = -y and the start values 0 and 1, y is the sine and z the cosine. Each right
  // side needs the other unknown, so both must have trial values at every stage.
  Obj** x = CommonOdeVariable({Equation(y_, x_, R(z_)), Equation(z_, x_, nNegate(R(y_)))}, &eqs);
  eqs[0].initial = 0;
  eqs[1].initial = 1;
  // 301 points at a spacing of 0.01 put row 300 at x = 3.
  OdeRange range{0, 3, 0.01, 301, kRungeKutta};
  int32_t rows = 0;
  SolveOde(x, eqs, range, &rows);
  EXPECT_NEAR(eqs[0].values[300], std::sin(3.0), 1e-9);
  EXPECT_NEAR(eqs[1].values[300], std::cos(3.0), 1e-9);
}

TEST_F(Odes, RangesAndLeftSidesAreValidated) {
  OdeRange range;
  range.increment = 0.1;
  // Both ends count as points: 1 / 0.1 + 1 = 11. In the other direction, 5 points leave 4
  // intervals of 0.25.
  EXPECT_EQ(OdePointsFor(range), 11);
  range.points = 5;
  EXPECT_EQ(OdeIncrementFor(range), 0.25);
  // A NaN increment needs its own case because a comparison such as increment == 0 is false for
  // it.
  for (OdeRange bad : {OdeRange{0, 1, 0.1, 0, kRungeKutta}, OdeRange{0, 1, 0, 5, kRungeKutta},
                       OdeRange{0, 1, oNAN, 5, kEuler}, OdeRange{0, 1, 0.1, -3, kEuler}})
    EXPECT_EQ(oCatchError([&] { ValidateOdeRange(bad); }), kErrOdeBadPoints);
  std::vector<OdeEquation> eqs;
  auto error = [&](std::vector<Obj**> equations) {
    const short e = oCatchError([&] { CommonOdeVariable(equations, &eqs); });
    // The error state is reset after every case so that the next one starts without it.
    ResetErrorNObj();
    return e;
  };
  EXPECT_EQ(error({Expr(nEqual(nSquare(R(y_)), R(x_)))}), kErrOdeBadLeftSide);
  EXPECT_EQ(error({Expr(nPlus(R(y_), N(1)))}), kErrOdeNotEquation);
  // Two equations against different independent variables.
  EXPECT_EQ(error({Equation(y_, x_, R(z_)), Equation(z_, y_, R(y_))}), kErrOdeBadLeftSide);
  // An error while integrating keeps the rows already stored and clears every trial value.
  Obj** w = DeclareIn(MainTheory, "w");
  // No value is given to w, so the right side fails at its first evaluation. By then the row of
  // initial values is stored, hence a count of 1. Starting rows at -1 shows that the solver wrote
  // it.
  Obj** eq = Equation(y_, x_, nTimes(R(y_), R(w)));
  CommonOdeVariable({eq}, &eqs);
  int32_t rows = -1;
  // The nested SubObj calls walk from the equation to its left side, then to the denominator d *
  // x, then to the x in it.
  EXPECT_EQ(oCatchError([&] { SolveOde(SubObj(SubObj(SubObj(eq, 0), 1), 1), eqs, OdeRange{}, &rows); }),
            kErrNoVariableValue);
  ResetErrorNObj();
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(ErrorOf(Expr(R(x_))), kErrNoVariableValue);
  EXPECT_EQ(ErrorOf(Expr(R(y_))), kErrNoVariableValue);
}

TEST(Brackets, FalsePositionWithItsSafeguards) {
  const RealFunction f = [](double x) { return x * x - 2; };
  double root = 0, value = 1;
  // The middle argument is the trial point between the two ends. Here f is -2, 0.25 and 7, so the
  // sign changes and the trial value lies between the end values. The result is 1 for a root found
  // and 0 for none.
  EXPECT_EQ(FindBracketedRoot(0, 1.5, 3, f, &root, &value), 1);
  EXPECT_NEAR(root, 1.414213562373095, 1e-15);
  EXPECT_LT(std::fabs(value), 1e-15);
  // The trial point is itself the root, so it comes back exactly, with the value 0.
  EXPECT_EQ(FindBracketedRoot(0, 0.5, 2, [](double x) { return x - 0.5; }, &root, &value), 1);
  EXPECT_EQ(root, 0.5);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(FindBracketedRoot(1, 1, 1 + 1e-14, f, &root, &value), 0);  // too narrow
  // A trial value outside the end values fails the bracket.
  EXPECT_EQ(FindBracketedRoot(-2, 0, 2, [](double x) { return x * x - 1; }, &root, &value), 0);
  // The sweep finds a root the whole-range brackets miss (equal signs at both ends).
  EXPECT_TRUE(FindRootInRange(0, 3, [](double x) { return (x - 1) * (x - 1) - 0.25; }, &root, &value));
  // Both 0.5 and 1.5 are roots in the range, and either one is accepted.
  EXPECT_NEAR(std::fabs(root - 1), 0.5, 1e-12);
  EXPECT_FALSE(FindRootInRange(0, 3, [](double x) { return x * x + 1; }, &root, &value));
}

using Roots = EvalTest;

TEST_F(Roots, CurvesAndPairsLeaveNoTrialValues) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** y = DeclareIn(MainTheory, "y");
  // A range is an equation that names the variable on the left and its interval on the right.
  Obj** rangeX = Expr(nEqual(R(x), nRange(N(0), N(3))));
  Obj** rangeY = Expr(nEqual(R(y), nRange(N(-2), N(4))));
  Obj** curve = Expr(nMinus(nSquare(R(x)), N(2)));
  Obj** noRoot = Expr(nPlus(nSquare(R(x)), N(1)));
  Obj** f = Expr(nMinus(nPlus(R(x), R(y)), N(3)));
  Obj** g = Expr(nMinus(nMinus(R(x), R(y)), N(1)));
  // This is zero only at x = 100, far beyond the x range of 0 to 3, so its root lies outside the
  // window.
  Obj** far = Expr(nMinus(R(x), N(100)));
  double root = 0, value = 0;
  FindCurveRoot(rangeX, curve, &root, &value);
  EXPECT_NEAR(root, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(ErrorOf(Expr(R(x))), kErrNoVariableValue);
  EXPECT_EQ(oCatchError([&] { FindCurveRoot(rangeX, noRoot, &root, &value); }), kErrNoRoot);
  // The trial value of x has to be cleared when the search fails too, not only after a success.
  EXPECT_EQ(ErrorOf(Expr(R(x))), kErrNoVariableValue);
  // An equation x^2 = 2 as a function of x.
  EXPECT_EQ(FindBracketedRoot(0, 1.5, 3, Expr(R(x)), Expr(nEqual(nSquare(R(x)), N(2))), &root, &value), 1);
  EXPECT_NEAR(root, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(ErrorOf(Expr(R(x))), kErrNoVariableValue);
  double rx = 0, ry = 0;
  FindContourRoot(rangeX, rangeY, f, g, &rx, &ry);  // starts at y = 1, already the root's y
  EXPECT_NEAR(rx, 2, 1e-12);
  EXPECT_NEAR(ry, 1, 1e-12);
  Obj** circle = Expr(nMinus(nPlus(nSquare(R(x)), nSquare(R(y))), N(4)));
  Obj** diagonal = Expr(nMinus(R(x), R(y)));
  // The circle of radius 2 meets the diagonal at plus and minus (sqrt 2, sqrt 2), and the x range
  // from 0 to 3 admits only the positive point. The system is not linear, so the tolerance is
  // wider than above.
  FindContourRoot(rangeX, rangeY, circle, diagonal, &rx, &ry);
  EXPECT_NEAR(rx, std::sqrt(2.0), 1e-10);
  EXPECT_NEAR(ry, std::sqrt(2.0), 1e-10);
  // A Newton step out of the window.
  EXPECT_EQ(oCatchError([&] { FindContourRoot(rangeX, rangeY, far, g, &rx, &ry); }), kErrNoRoot);
  ResetErrorNObj();
  EXPECT_EQ(ErrorOf(Expr(R(x))), kErrNoVariableValue);
  EXPECT_EQ(ErrorOf(Expr(R(y))), kErrNoVariableValue);
}

}  // namespace
}  // namespace numerictest
