// Exact rationals, checked integer arithmetic, special reals and the digits of a range.
#include "foundation/objects/rationals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "foundation/objects/int_arith.h"
#include "foundation/objects/real_utils.h"

// Found by argument lookup, so they live beside rt.
static bool operator==(rt a, rt b) { return a.n == b.n && a.d == b.d; }
// Lets failure messages show a fraction such as {-2, 3} instead of raw bytes.
static std::ostream& operator<<(std::ostream& os, rt a) {
  return os << "{" << a.n << ", " << a.d << "}";
}

namespace {

TEST(Rationals, NormalizeTable) {
  struct Case {
    rt in, out;
  } cases[] = {
      {{4, -6}, {-2, 3}},   {{0, 7}, {0, 1}},     {{0, -7}, {0, 1}},        {{-5, 0}, {-1, 0}},
      {{5, 0}, {1, 0}},     {{0, 0}, {0, 0}},     {{7, 3}, {7, 3}},         {{-12, -18}, {2, 3}},
      {{INT32_MIN, 2}, {-1073741824, 1}},         {{2, INT32_MIN}, {-1, 1073741824}},
  };
  for (const Case& c : cases) {
    rt r = c.in;
    ASSERT_TRUE(raNormalize(&r)) << c.in;
    EXPECT_EQ(r, c.out) << c.in;
  }
}

// The reduction agrees with std::gcd over powers of two, odd and even mixes, and the extremes.
TEST(Rationals, NormalizeDividesByTheGreatestCommonDivisor) {
  // 1836311903 and 1134903170 are neighbouring Fibonacci numbers, the slowest case for Euclid's
  // algorithm, with a divisor of 1. A mixed pair such as 196608/96 has divisor 96 and gives
  // 2048/1.
  const int64_t values[] = {1, 2, 3, 6, 12, 18, 64, 96, 1024, 1000000007, 65536LL * 3, 2147483647,
                            1073741824, 1836311903, 1134903170, 2147483646};
  for (int64_t n : values)
    for (int64_t d : values) {
      if (d == 1) continue;
      // Worked out in 64 bits, independently of the 32-bit code being tested.
      const int64_t g = std::gcd(n, d);
      for (int32_t sign : {1, -1}) {
        rt r{static_cast<int32_t>(sign * n), static_cast<int32_t>(d)};
        ASSERT_TRUE(raNormalize(&r));
        EXPECT_EQ(r, (rt{static_cast<int32_t>(sign * (n / g)), static_cast<int32_t>(d / g)})) << n << "/" << d;
      }
    }
}

TEST(Rationals, NormalizeReportsTheMostNegativeValueAsOverflow) {
  for (rt in : {rt{INT32_MIN, 1}, rt{INT32_MIN, -1}, rt{1, INT32_MIN}, rt{INT32_MIN, 0}}) {
    rt r = in;
    // 2^31, the negation of INT32_MIN, does not fit in 32 bits. INT32_MIN/2 in the table above
    // succeeds because the reduction halves it first.
    EXPECT_EQ(raNormalize(&r), in.d == 0) << in;  // with d = 0 only the sign is kept
  }
}

TEST(Rationals, ArithmeticAndOverflow) {
  rt r;
  ASSERT_TRUE(raAdd({1, 2}, {1, 3}, &r));
  EXPECT_EQ(r, (rt{5, 6}));
  ASSERT_TRUE(raSub({1, 2}, {1, 3}, &r));
  EXPECT_EQ(r, (rt{1, 6}));
  ASSERT_TRUE(raMult({2, 3}, {-3, 4}, &r));
  EXPECT_EQ(r, (rt{-1, 2}));
  ASSERT_TRUE(raDiv({1, 2}, {-1, 4}, &r));
  EXPECT_EQ(r, (rt{-2, 1}));
  // Dividing by zero is not reported as overflow: it succeeds and gives 1/0, the form that keeps a
  // sign over a zero denominator.
  ASSERT_TRUE(raDiv({1, 2}, {0, 1}, &r));
  EXPECT_EQ(r, (rt{1, 0}));
  EXPECT_EQ(raRecip({-2, 3}), (rt{-3, 2}));

  EXPECT_FALSE(raAdd({2147483640, 1}, {7, 1}, &r));  // exactly 2^31 - 1 counts as overflow
  EXPECT_FALSE(raAdd({2147483640, 1}, {8, 1}, &r));
  EXPECT_FALSE(raAdd({-2147483647, 1}, {-2, 1}, &r));
  EXPECT_FALSE(raMult({65536, 1}, {65536, 1}, &r));
  // The denominators share no factor, so the sum needs 65536 * 65537 = 4295032832, beyond 32 bits.
  EXPECT_FALSE(raAdd({1, 65536}, {1, 65537}, &r));
  EXPECT_FALSE(raSub({0, 1}, {INT32_MIN, 1}, &r));
}

TEST(IntegerArithmetic, ChecksAndGcd) {
  int32_t r = 0;
  // The largest value counts as overflow, yet the sum is still stored in r.
  EXPECT_FALSE(intAdd(2147483646, 1, &r));
  EXPECT_EQ(r, 2147483647);
  EXPECT_TRUE(intAdd(-5, 3, &r));
  EXPECT_EQ(r, -2);
  EXPECT_FALSE(intMult(INT32_MIN, 1, &r));
  // 46341 * 46340 = 2147441940 still fits, while 46341 squared is 2147488281 and does not.
  EXPECT_TRUE(intMult(-46341, 46340, &r));
  EXPECT_FALSE(intMult(46341, 46341, &r));
  EXPECT_EQ(intGCD(-12, 18), 6);
  EXPECT_EQ(intGCD(12, 0), 0);
  EXPECT_EQ(intGCD(0, 5), 5);
  // INT32_MIN has no positive counterpart in 32 bits, so it comes back unchanged and callers can
  // get a negative result.
  EXPECT_EQ(iabs(INT32_MIN), INT32_MIN);
  EXPECT_EQ(cabs(-4), 4);
}

TEST(SpecialReals, BitPatternsAndTests) {
  EXPECT_EQ(std::bit_cast<uint64_t>(oNAN), 0x7FF8064000000000u);
  EXPECT_TRUE(oIsNAN(oNAN));
  EXPECT_FALSE(oIsInfinity(oNAN));
  // oIsWicked covers NaN and the infinities, but not large finite values such as 1e308.
  EXPECT_TRUE(oIsWicked(oNAN));
  EXPECT_TRUE(oIsWicked(oNegInfinity));
  EXPECT_TRUE(oIsInfinity(oInfinity));
  EXPECT_FALSE(oIsWicked(1e308));
}

TEST(SpecialReals, NudgingMovesOutwardAndLeavesZero) {
  double x = 0;
  oNextHigherReal(&x);
  // From zero the step goes to 2.3e-308, just above the smallest normal double, about 2.225e-308.
  EXPECT_EQ(x, 2.3e-308);
  x = 0;
  oNextLowerReal(&x);
  EXPECT_EQ(x, -2.3e-308);
  x = -10;
  oNextHigherReal(&x);
  // EXPECT_DOUBLE_EQ allows four units in the last place, about 7e-15 near 10, so a missing nudge
  // of 1e-12 would be noticed.
  EXPECT_DOUBLE_EQ(x, -10 + 1e-12);
  x = 10;
  oNextLowerReal(&x);
  EXPECT_DOUBLE_EQ(x, 10 - 1e-12);
}

TEST(SpecialReals, DigitsForARange) {
  struct Case {
    double step, a, b;
    int digits;
  } cases[] = {{1, 0, 10, 1},   {0.001, 0, 10, 4}, {0, 0, 10, 1},    {0, 0, 0, 1},
               {1e-30, 0, 1, 15}, {1, 0, 0, 1},    {0.5, -1, 1, 1}};
  for (const Case& c : cases) {
    // A finer step needs more digits: 0.001 over 0 to 10 gives 4. A zero step or an empty range
    // gives 1, and 1e-30 stops at 15, about what a double can hold.
    EXPECT_EQ(NDigits(c.step, c.a, c.b), c.digits) << c.step << " " << c.a << " " << c.b;
  }
}

}  // namespace
