// Complex functions and stack arithmetic: kinds of results, overflow to reals, powers, roots, moduli.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "foundation/objects/int_arith.h"
#include "foundation/objects/real_utils.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/stack_fixture.h"
#include "numeric/evaluator/stack_matrix.h"

namespace numerictest {
namespace {

using StackArith = StackTest;

// A scalar operand pushed as the given kind.
struct Operand {
  unsigned char type;
  double re;
  double im = 0;
  void Push() const {
    if (type == kStackInt) PushInt(static_cast<int32_t>(re));
    else if (type == kStackReal) PushReal(re);
    else {
      const cx z = {re, im};
      const unsigned char header[4] = {kStackComplex, 0, 0, 0};
      PushBytes(header, 16, &z);
    }
  }
};

Operand I(double x) { return {kStackInt, x}; }
Operand R(double x) { return {kStackReal, x}; }
Operand C(double re, double im) { return {kStackComplex, re, im}; }

struct BinaryCase {
  const char* what;
  Operand a, b;
  void (*op)();
  Operand expected;
  double tolerance = 0;
};

TEST_F(StackArith, BinaryOperationsChooseTheResultKind) {
  const BinaryCase cases[] = {
      {"int overflow", I(2147483647), I(1), AddStack, R(2147483648.0)},
      {"int sum", I(-5), I(3), AddStack, I(-2)},
      {"int + real", I(1), R(0.5), AddStack, R(1.5)},
      {"real + complex", R(1), C(2, 3), AddStack, C(3, 3)},
      {"40000 * 40000", I(40000), I(40000), MultStack, I(1600000000)},
      {"50000 * 50000", I(50000), I(50000), MultStack, R(2500000000.0)},
      {"small product", I(-300), I(100), MultStack, I(-30000)},
      {"complex product", C(0, 1), C(0, 1), MultStack, R(-1)},
      {"7 / 2", I(7), I(2), DivStack, R(3.5)},
      {"-6 / 3", I(-6), I(3), DivStack, I(-2)},
      {"1 / 0", I(1), I(0), DivStack, R(oInfinity)},
      {"-1 / 0", I(-1), I(0), DivStack, R(oNegInfinity)},
      {"0 / 0", I(0), I(0), DivStack, R(oNAN)},
      {"INT_MIN / -1", I(INT32_MIN), I(-1), DivStack, R(2147483648.0)},
      {"complex quotient", C(0, 2), C(0, 1), DivStack, R(2), 1e-15},
      {"2 ^ 3", I(2), I(3), PowStack, I(8)},
      {"2 ^ -1", I(2), I(-1), PowStack, R(0.5)},
      {"0 ^ 0", I(0), I(0), PowStack, I(1)},
      {"-2 ^ 3.0", I(-2), R(3.0), PowStack, R(-8)},
      {"-8 ^ (1/3)", I(-8), R(0.3333333333333333), PowStack, R(-2), 1e-14},
      {"-4 ^ 0.5", I(-4), R(0.5), PowStack, C(1.2246467991473532e-16, 2), 1e-15},
      {"-2 ^ 1e10", I(-2), R(1e10), PowStack, R(oNAN)},
      {"-0.5 ^ inf", R(-0.5), R(oInfinity), PowStack, R(0)},
      {"-2 ^ inf", I(-2), R(oInfinity), PowStack, R(oInfinity)},
      // An exponent that is no short rational gives the principal value |b|^e (cos e pi + i sin e pi)
      // (reference values from mpmath at 30 digits).
      {"-2 ^ pi", I(-2), R(oPi), PowStack, C(-7.966178303885687, -3.797398698989753), 1e-14},
      {"-2.7 ^ pi", R(-2.7), R(oPi), PowStack, C(-20.45058013555931, -9.748590031242289), 4e-14},
      {"-1.1938 ^ 8.34", R(-1.1938), R(8.34), PowStack, C(2.110738186596456, 3.839418508197233), 1e-14},
      {"-0.6598 ^ 0.18529", R(-0.6598), R(0.18529), PowStack, C(0.7733657504677086, 0.5090155536986586), 1e-15},
      // Exponents whose numerator over 5040 passes 32 bits still choose the sign from p/q.
      {"-1.000001 ^ (2000000/3)", R(-1.000001), R(2000000.0 / 3), PowStack,
       R(std::pow(1.000001, 2000000.0 / 3)), 1e-15},
      {"-1.000001 ^ -500000.5", R(-1.000001), R(-500000.5), PowStack,
       C(std::pow(1.000001, -500000.5) * std::cos(-500000.5 * oPi),
         std::pow(1.000001, -500000.5) * std::sin(-500000.5 * oPi)), 1e-15},
      {"10 ^ 400", I(10), I(400), PowStack, R(oInfinity)},
      {"10 ^ -400.5", I(10), R(-400.5), PowStack, I(0)},
      {"2 ^ INT_MIN", I(2), I(INT32_MIN), PowStack, I(0)},
      {"1 ^ INT_MIN", I(1), I(INT32_MIN), PowStack, R(1)},
      {"i ^ 2", C(0, 1), I(2), PowStack, R(-1)},
      {"e ^ (i pi)", R(oE), C(0, oPi), PowStack, C(-1, 1.2246467991473532e-16), 1e-15},
  };
  for (const BinaryCase& c : cases) {
    StartOver();
    c.a.Push();
    c.b.Push();
    c.op();
    ASSERT_EQ(Depth(), 1) << c.what;
    EXPECT_EQ(TopType(), c.expected.type) << c.what;
    const cx z = PopComplex();
    ExpectNear(z, {c.expected.re, c.expected.im}, c.tolerance, c.what);
  }
}

TEST_F(StackArith, NegativeBaseWithOddOverEvenExponentIsComplex) {
  PushInt(-2);
  PushReal(0.3);
  PowStack();
  EXPECT_EQ(TopType(), kStackComplex);
}

TEST_F(StackArith, UnaryOperations) {
  struct Case { const char* what; Operand a; void (*op)(); Operand expected; } cases[] = {
      {"sqrt -9", I(-9), SqrtStack, C(0, 3)},
      {"sqrt 2.25", R(2.25), SqrtStack, R(1.5)},
      {"sqrt NaN", R(oNAN), SqrtStack, R(oNAN)},
      {"sqrt -4+0i", C(-4, 0), SqrtStack, C(0, 2)},
      {"|3+4i|", C(3, 4), AbsStack, R(5)},
      {"|-3|", I(-3), AbsStack, R(3)},
      {"-INT_MIN", I(INT32_MIN), NegStack, R(2147483648.0)},
      {"-(1-2i)", C(1, -2), NegStack, C(-1, 2)},
      {"1 / 4", I(4), RecipStack, R(0.25)},
      {"1 / i", C(0, 1), RecipStack, C(0, -1)},
  };
  for (const auto& c : cases) {
    StartOver();
    c.a.Push();
    c.op();
    EXPECT_EQ(TopType(), c.expected.type) << c.what;
    ExpectNear(PopComplex(), {c.expected.re, c.expected.im}, 0, c.what);
  }
}

TEST_F(StackArith, ComplexFunctions) {
  const cx root = cSqrt({-4, 0});
  EXPECT_EQ(root.re, 0);
  EXPECT_EQ(root.im, 2);  // the principal root, not -2i
  EXPECT_NEAR(cSqrt({-4, 1e-300}).im, 2, 1e-15);
  EXPECT_NEAR(cSqrt({-4, -1e-300}).im, -2, 1e-15);
  const cx big = cSqrt({1e300, 1e300});  // no overflow in the squares
  EXPECT_NEAR(big.re / 1.0986841134678100e150, 1, 1e-15);
  const cx one = cSqrt1PMXSq({0, 0}, 0);
  EXPECT_EQ(one.re, 1);
  const cx i = cSqrt1PMXSq({0, 0}, 3);
  EXPECT_EQ(i.im, 1);
  EXPECT_EQ(cAbs({3, 4}), 5);
  const cx q = cDiv({1, 1}, {1, -1});
  EXPECT_NEAR(q.re, 0, 1e-16);
  EXPECT_NEAR(q.im, 1, 1e-16);
  const cx l = cLog({-1, 0});
  EXPECT_NEAR(l.im, oPi, 1e-15);
  EXPECT_TRUE(std::isnan(cExp({1000, 0}).re));
  const cx tiny = cExp({-1000, 1});  // an underflow: 0, not NaN
  EXPECT_EQ(tiny.re, 0);
  EXPECT_EQ(tiny.im, 0);
}

TEST_F(StackArith, IntegerOverflowHelpers) {
  int32_t r = 0;
  EXPECT_FALSE(intAdd(2147483646, 1, &r));
  EXPECT_EQ(r, 2147483647);
  EXPECT_FALSE(intMult(INT32_MIN, 1, &r));
  const int32_t a = 5, b = 6;
  unsigned char sum[4];
  EXPECT_TRUE(AddValue(kStackInt, reinterpret_cast<const unsigned char*>(&a), kStackInt,
                       reinterpret_cast<const unsigned char*>(&b), kStackInt, sum));
  EXPECT_EQ(ReadInt(sum), 11);
}

TEST_F(StackArith, MatrixOperands) {
  PushMatrix(2, 2, {1, 2, 3, 4}, true);
  PushInt(10);
  AddStack();  // 10 on the diagonal only
  EXPECT_EQ(TopType(), kStackReal);
  EXPECT_EQ(TopReals(), (std::vector<double>{11, 2, 3, 14}));
  PushMatrix(1, 2, {1, 2});
  EXPECT_EQ(ErrorOf([] { AddStack(); }), kErrAddShape);
  StartOver();

  PushMatrix(2, 2, {1, 2, 3, 4});
  PushInt(0);
  PowStack();
  EXPECT_EQ(TopType(), kStackInt);
  EXPECT_EQ(PopInt(), 1);

  PushMatrix(2, 2, {1, 1, 0, 1}, true);
  PushInt(3);
  PowStack();
  EXPECT_EQ(TopReals(), (std::vector<double>{1, 3, 0, 1}));
  PopBytes();

  PushMatrix(2, 2, {2, 0, 0, 4});
  PushInt(-1);
  PowStack();
  EXPECT_EQ(TopReals(), (std::vector<double>{0.5, 0, 0, 0.25}));
  PopBytes();

  PushMatrix(1, 2, {3, 4});
  AbsStack();
  EXPECT_EQ(PopReal(), 5);
  PushComplexMatrix(1, 2, {{0, 3}, {4, 0}});
  AbsStack();
  EXPECT_EQ(PopReal(), 5);

  PushMatrix(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(ErrorOf([] { RecipStack(); }), kErrNotSquare);
  EXPECT_EQ(ErrorOf([] { AbsStack(); }), kErrNotSquare);
  StartOver();

  PushMatrix(2, 2, {1, 2, 3, 4});
  NegStack();
  EXPECT_EQ(TopReals(), (std::vector<double>{-1, -2, -3, -4}));
  PushMatrix(2, 2, {1, 0, 0, 1});
  DivStack();  // the divisor's inverse on the left
  EXPECT_EQ(TopReals(), (std::vector<double>{-1, -2, -3, -4}));
}

// Fills the stack with integer vectors until exactly `left` bytes are free.
void FillStackLeaving(long left) {
  for (long rest = cStackLevel - cStack - left; rest > 0;) {
    long chunk = std::min(rest, 1024L);
    if (rest - chunk == 4) chunk -= 8;  // no entry is 4 bytes long
    const unsigned char header[4] = {kStackInt, static_cast<unsigned char>((chunk - 4) / 4), 0, 0};
    PushBytes(header, chunk - 4, nullptr);
    rest -= chunk;
  }
}

// base ^ n as the top entry's header and element bytes.
std::vector<unsigned char> PowerBytes(const Operand& base, int32_t n) {
  base.Push();
  PushInt(n);
  PowStack();
  const unsigned char* e = GetEntry(0);
  return {e, e + ValLength(e)};
}

// A scalar base ^ integer is computed off the stack unless the stack is nearly full (68 free
// bytes still hold every step on the stack); both ways must give the same kind and the same
// bits, through integer overflow and complex squares.
TEST_F(StackArith, ScalarIntegerPowersMatchTheStackSteps) {
  const Operand bases[] = {I(2), I(-3), I(7), I(46341), I(0), R(0.1), R(-1.7), R(1e200), R(oNAN),
                           C(0, 1), C(1, 1), C(0.5, -2)};
  const int32_t exponents[] = {-5, -1, 1, 2, 3, 5, 11, 12, 16, 17, 30, 31, 40, 1000, 2147483647};
  for (const Operand& base : bases)
    for (const int32_t n : exponents) {
      StartOver();
      const std::vector<unsigned char> free = PowerBytes(base, n);
      StartOver();
      FillStackLeaving(68 + 4 + ScalarLength(base.type));  // 68 bytes free once the base is pushed
      const std::vector<unsigned char> nearlyFull = PowerBytes(base, n);
      EXPECT_EQ(free, nearlyFull) << "base " << base.re << " + " << base.im << "i ^ " << n;
    }
}

// Units in the last place between two doubles of the same sign.
int64_t UlpsApart(double a, double b) {
  int64_t x, y;
  std::memcpy(&x, &a, 8);
  std::memcpy(&y, &b, 8);
  return x > y ? x - y : y - x;
}

// Real bases to integer powers are multiplied out for small exponents: bit for bit the library's
// power wherever it is exact or special (zeros, infinities, NaN, overflow, underflow), and within
// one unit in the last place elsewhere; real results through the stack are the same bits.
TEST_F(StackArith, RealIntegerPowersStayWithinAUnitOfTheLibrarys) {
  const double bases[] = {1.5, -0.75, 3, -3, 0.1, -1.7, 2.718281828459045, 1.0000001, 46341.5, 1e-5, 1e100,
                          -1e200, 0.0, -0.0, oInfinity, -oInfinity, oNAN, 5e-324, -1};
  const int32_t exponents[] = {1, -1, 2, -2, 3, -3, 4, 5, -5, 7, 17, -17, 30, 33, 64, -64, 65, 1000, -1000,
                               2147483647, -2147483647};
  for (double b : bases)
    for (int32_t n : exponents) {
      const double ours = RealIntegerPower(b, n);
      const double library = std::pow(b, n);
      // Exact: a power of a short binary fraction whose digits all fit.
      const bool exact = std::isfinite(library) && library != 0 && std::fabs(std::ldexp(library, 300)) > 1 &&
                         std::pow(static_cast<long double>(b), n) == library;
      if (exact || !std::isfinite(library) || library == 0 || std::isnan(ours))
        EXPECT_EQ(UlpsApart(ours, library), 0) << b << " ^ " << n;
      else
        EXPECT_LE(UlpsApart(ours, library), 1) << b << " ^ " << n;
      StartOver();
      R(b).Push();
      PushInt(n);
      PowStack();
      EXPECT_EQ(UlpsApart(PopReal(), ours), 0) << "on the stack: " << b << " ^ " << n;
    }
}

}  // namespace
}  // namespace numerictest
