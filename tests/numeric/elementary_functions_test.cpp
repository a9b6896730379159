// The elementary functions against high-precision reference values over the whole range, and the
// complex operations and powers they rest on.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/objects/real_utils.h"
#include "numeric/functions/complex.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/stack_fixture.h"

namespace numerictest {
namespace {

struct Reference {
  int id;
  double re, im;          // the argument
  double valueRe, valueIm;  // the value, rounded to doubles
};

constexpr Reference kReferences[] = {
#include "numeric/elementary_reference.inc"
};

// As the evaluator does it: a real argument tries the real formula first, and a NaN there
// means the value is complex.
cx Evaluate(int id, cx z) {
  if (z.im == 0) {
    const double y = EvRealFunction(id, z.re);
    if (!std::isnan(y)) return {y, 0};
  }
  return EvComplexFunction(id, z);
}

// Within 1e-13 of the reference part, or beside a part that is 0, within 1e-13 of the other;
// infinities and NaN exactly.
bool Close(double got, double want, double scale) {
  if (std::isinf(want)) return got == want;
  if (std::isnan(want)) return std::isnan(got);
  const double tolerance = 1e-13 * (want != 0 ? std::fabs(want) : scale) + 1e-300;
  return std::fabs(got - want) <= tolerance;
}

using ElementaryFunctions = StackTest;

TEST_F(ElementaryFunctions, MatchHighPrecisionValuesFromTinyToHugeAndBesideEveryCut) {
  int failures = 0;
  for (const Reference& r : kReferences) {
    const cx got = Evaluate(r.id, {r.re, r.im});
    const double scale = std::fmax(std::fabs(r.valueRe), std::fabs(r.valueIm));
    if (Close(got.re, r.valueRe, scale) && Close(got.im, r.valueIm, scale)) continue;
    ADD_FAILURE() << "function " << r.id << " at " << r.re << (r.im < 0 ? " - " : " + ") << std::fabs(r.im)
                  << "i: " << got.re << ", " << got.im << " instead of " << r.valueRe << ", " << r.valueIm;
    if (++failures > 40) break;
  }
}

TEST_F(ElementaryFunctions, ComplexOperationsNeitherOverflowNorUnderflowInBetween) {
  EXPECT_DOUBLE_EQ(cAbs({1e200, 1e200}), std::sqrt(2.0) * 1e200);
  EXPECT_DOUBLE_EQ(cAbs({3e-200, 4e-200}), 5e-200);
  EXPECT_TRUE(std::isnan(cAbs({oInfinity, oNAN})));
  struct Case { cx a, b, quotient; } cases[] = {
      {{1, 0}, {1e200, 1e200}, {5e-201, -5e-201}},
      {{1e200, 1e200}, {1e200, -1e200}, {0, 1}},
      {{1, 0}, {1e-200, 1e-200}, {5e199, -5e199}},
      {{1e308, 1e308}, {1e308, 1e308}, {1, 0}},
      {{1, 2}, {oInfinity, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    const cx q = cDiv(c.a, c.b);
    EXPECT_NEAR(q.re, c.quotient.re, 1e-15 * std::fabs(c.quotient.re)) << c.a.re << " / " << c.b.re;
    EXPECT_NEAR(q.im, c.quotient.im, 1e-15 * std::fabs(c.quotient.im)) << c.a.re << " / " << c.b.re;
  }
  const cx r = cRecip({1e200, 1e200});
  EXPECT_DOUBLE_EQ(r.re, 5e-201);
  EXPECT_DOUBLE_EQ(r.im, -5e-201);
  const cx zero = cDiv({1, 0}, {0, 0});  // a zero divisor still gives what IEEE arithmetic gives
  EXPECT_FALSE(std::isfinite(zero.re));
  const cx l = cLog({1e200, 1e200});
  EXPECT_DOUBLE_EQ(l.re, 200 * std::log(10.0) + 0.5 * std::log(2.0));
  EXPECT_DOUBLE_EQ(l.im, oPi / 4);
  EXPECT_DOUBLE_EQ(cLog({1, 1e-10}).re, 5e-21);  // no cancellation near the unit circle
  const cx root = cSqrt({1.7e308, 1e300});
  EXPECT_DOUBLE_EQ(root.re, std::sqrt(1.7e308));
}

TEST_F(ElementaryFunctions, PowersLoseNoMoreThanAFewUnitsInTheLastPlace) {
  struct Case { const char* what; double base; double exponent; bool intExponent; double expected; double tolerance; } cases[] = {
      {"(-8)^(2/3)", -8, 2.0 / 3, false, 4, 0},
      {"(-8)^(1/3)", -8, 1.0 / 3, false, -2, 0},
      {"(-32)^(3/5)", -32, 0.6, false, -8, 0},
      {"1.0000001^1000000", 1.0000001, 1000000, true, 1.1051709126143208, 1e-14},
      {"3^100", 3, 100, true, 5.153775207320113e47, 4e-16},
      {"0.999^-100000", 0.999, -100000, true, 2.82603412513705e43, 1e-14},
  };
  for (const Case& c : cases) {
    if (c.base == std::floor(c.base)) PushInt(static_cast<int32_t>(c.base));
    else PushReal(c.base);
    if (c.intExponent) PushInt(static_cast<int32_t>(c.exponent));
    else PushReal(c.exponent);
    PowStack();
    const double v = PopReal();
    if (c.tolerance == 0) EXPECT_EQ(v, c.expected) << c.what;
    else EXPECT_NEAR(v, c.expected, c.tolerance * std::fabs(c.expected)) << c.what;
  }
}

}  // namespace
}  // namespace numerictest
