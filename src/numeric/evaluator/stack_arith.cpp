// Arithmetic on the value stack, choosing the result kind from the operand kinds.
#include "numeric/evaluator/stack_arith.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "foundation/objects/errors.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/stack_matrix.h"
#include "numeric/evaluator/value_stack.h"

namespace {

unsigned char Wider(unsigned char a, unsigned char b) { return a > b ? a : b; }

cx ElementAsComplex(unsigned char type, const unsigned char* p) {
  switch (type) {
    case kStackInt: return {static_cast<double>(ReadInt(p)), 0};
    case kStackReal: return {ReadReal(p), 0};
    case kStackComplex: return ReadComplex(p);
    default: oAssertionFailure("AddValue");
  }
}

void AddMatrices() {
  StackMatrix a, b;
  SetStackMatrix(&a, 1);
  SetStackMatrix(&b, 0);
  if (a.rows == 1 && a.cols == 1) SquareStackMatrix(&a, b.rows);
  else if (b.rows == 1 && b.cols == 1) SquareStackMatrix(&b, a.rows);
  if (a.rows != b.rows || a.cols != b.cols) oError(kErrAddShape);
  const unsigned char type = Wider(kStackReal, Wider(a.type, b.type));
  MatrixBlock block(type, a.rows, a.cols);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.cols; ++j) {
      if (type == kStackReal) {
        SetSMReal(block.view(), i, j, GetSMReal(a, i, j) + GetSMReal(b, i, j));
      } else {
        const cx s = cAdd(GetSMComplex(a, i, j), GetSMComplex(b, i, j));
        SetSMComplex(block.view(), i, j, s.re, s.im);
      }
    }
  block.Replace(2);
  oTakeABreath();
}

// The rational p/q (q > 0) that a real exponent stands for when its base is negative, or q = 0
// when the exponent is no rational with a small denominator (the power is then the principal
// complex value). The exponent is
// at most 1e9 in magnitude, so its numerator over 5040 is exact in 64 bits.
struct Fraction {
  int64_t p;
  int64_t q;
};

Fraction ExponentFraction(double e) {
  const double r = std::floor(e + 0.5);
  if (std::fabs((r - e) / r) < 1.0000000000000001e-11) return {static_cast<int64_t>(r), 1};
  const double t = std::floor(5040 * e + 0.5);
  if (!(std::fabs((t - 5040 * e) / t) < 1.0000000000000001e-11)) return {0, 0};
  const auto p = static_cast<int64_t>(t);
  const int64_t common = std::gcd(p, int64_t{5040});
  return {p / common, 5040 / common};
}

// b ^ (p/q) for b > 0, in extended precision from the exact fraction, so that (-8)^(2/3) is 4
// to the last digit; the library's error indicator reports as pow's would.
double RationalPower(double b, Fraction f) {
  const long double v = std::pow(static_cast<long double>(b), static_cast<long double>(f.p) / f.q);
  const double r = static_cast<double>(v);
  if (std::isinf(r) || (r == 0 && v != 0)) errno = ERANGE;
  return r;
}

unsigned char Result(unsigned char type, double x, cx* r) {
  *r = {x, 0};
  return type;
}

}  // namespace

unsigned char RealPower(double b, double e, cx* r) {
  int sign = 1;
  Fraction f = {0, 0};
  if (b < 0) {
    if (std::isinf(e)) return Result(kStackReal, b > -1 ? 0.0 : oInfinity, r);
    if (std::isnan(e) || std::fabs(e) > 1e9) return Result(kStackReal, oNAN, r);
    if (e == 0) return Result(kStackInt, 1, r);
    f = ExponentFraction(e);
    sign = f.q == 0 || (f.p % 2 != 0 && f.q % 2 == 0) ? 0 : f.p % 2 == 0 ? 1 : -1;
    b = -b;
  }
  errno = 0;
  const double v = f.q > 0 ? RationalPower(b, f) : std::pow(b, e);
  if (errno == ERANGE) {
    if (std::isnan(b) || std::isnan(e)) return Result(kStackReal, oNAN, r);
    if ((e > 0) == (b > 1)) return Result(kStackReal, oInfinity, r);
    return Result(kStackInt, 0, r);
  }
  if (errno) return Result(kStackReal, oNAN, r);
  if (sign == 1) return Result(kStackReal, v, r);
  if (sign == -1) return Result(kStackReal, -v, r);
  *r = {v * std::cos(e * oPi), v * std::sin(e * oPi)};
  return kStackComplex;
}


namespace {

void PowReal() {
  const double e = PopReal();
  const double b = PopReal();
  cx r;
  const unsigned char type = RealPower(b, e, &r);
  if (type == kStackInt) return PushInt(static_cast<int32_t>(r.re));
  if (type == kStackReal) return PushReal(r.re);
  PushComplex(r);
}

// A scalar entry's value: its kind and the number, an integer held exactly in re.
struct Scalar {
  unsigned char type;
  cx z;
};

Scalar PopScalar() {
  const unsigned char type = TopType();
  if (type == kStackInt) return {type, {static_cast<double>(PopInt()), 0}};
  if (type == kStackReal) return {type, {PopReal(), 0}};
  return {kStackComplex, PopComplex()};
}

void PushScalar(const Scalar& s) {
  if (s.type == kStackInt) return PushInt(static_cast<int32_t>(s.z.re));
  if (s.type == kStackReal) return PushReal(s.z.re);
  PushComplex(s.z);
}

// a x b of two scalars: integers while exact in 32 bits, reals, else complex (real when the
// imaginary part is 0).
Scalar MultScalars(const Scalar& a, const Scalar& b) {
  if (a.type == kStackInt && b.type == kStackInt) {
    const auto x = static_cast<int32_t>(a.z.re);
    const auto y = static_cast<int32_t>(b.z.re);
    if (x > -32768 && x < 32768 && y > -32768 && y < 32768) return {kStackInt, {static_cast<double>(x * y), 0}};
    const double p = static_cast<double>(x) * y;
    if (p >= -2147483648.0 && p < 2147483648.0) return {kStackInt, {static_cast<double>(static_cast<int32_t>(p)), 0}};
    return {kStackReal, {p, 0}};
  }
  if (a.type <= kStackReal && b.type <= kStackReal) return {kStackReal, {a.z.re * b.z.re, 0}};
  const cx p = cMult(a.z, b.z);
  return {p.im == 0 ? kStackReal : kStackComplex, p};
}

// Free bytes above which squaring and multiplying on the stack cannot fill it: the accumulator
// and two copies of a complex base, each a 4-byte header and 16 element bytes, plus the 10 bytes
// every push keeps free.
constexpr long kScalarPowerRoom = 3 * (4 + 16) + 10;

// base ^ n for an integer n >= 0 by squaring and multiplying on the stack. A scalar base takes
// the same steps in registers, with the same products; only when the stack is nearly full do
// the steps run on the stack, so that they raise 13248 just where the stack would.
void PowSteps(int32_t n) {
  if (TopScalar() && cStackLevel - cStack > kScalarPowerRoom) {
    Scalar base = PopScalar();
    Scalar power = {kStackInt, {1, 0}};
    for (;;) {
      if (n & 1) power = MultScalars(power, base);
      n /= 2;
      if (n == 0) break;
      base = MultScalars(base, base);
    }
    return PushScalar(power);
  }
  PushInt(1);
  for (;;) {
    if (n & 1) {
      OverStack();
      MultStack();
    }
    n /= 2;
    if (n == 0) break;
    SwapStack();
    DupStack();
    MultStack();
    SwapStack();
  }
  DropStack(1, 1);
}

}  // namespace

double RealIntegerPower(double b, int32_t n) {
  if (n == 2) return b * b;
  if (n == -1) return 1 / b;
  const uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  // Without extended products (long double as double) only the library's power stays this close.
  constexpr bool kExtended = std::numeric_limits<long double>::digits >= 64;
  if (!kExtended || m > static_cast<uint32_t>(kMultipliedPowers)) return std::pow(b, n);
  // With 64-bit products the relative error stays under m units of 2^-64, far below half a unit
  // of the double result, so the one rounding at the end decides it.
  long double power = 1, square = b;
  for (uint32_t k = m;;) {
    if (k & 1) power *= square;
    k >>= 1;
    if (k == 0) break;
    square *= square;
  }
  return static_cast<double>(n < 0 ? 1 / power : power);
}

namespace {

// base ^ n for n != 0 (n > INT32_MIN). Integers stay exact while they fit; a real power of an
// integer or real base is RealIntegerPower's, rounded once where double products would lose a
// digit at every step (and the reciprocal of a negative power one more).
void PowInteger(int32_t n) {
  const bool realBase = TopScalar() && TopType() != kStackComplex;
  const double base = !realBase ? 0 : TopType() == kStackInt ? ReadInt(EntryElement(GetEntry(0), 0))
                                                              : ReadReal(EntryElement(GetEntry(0), 0));
  // A real base stays real at every step, so its steps are skipped (unless the stack is so full
  // that they would raise).
  const bool stepsNeeded = !realBase || TopType() != kStackReal || cStackLevel - cStack <= kScalarPowerRoom;
  if (stepsNeeded) {
    if (n < 0) RecipStack();
    PowSteps(n < 0 ? -n : n);
  }
  if (realBase && TopType() == kStackReal) {
    PopReal();
    PushReal(RealIntegerPower(base, n));
  }
}

// The determinant of a square matrix, or the norm of a vector, on top.
void MatrixAbs() {
  unsigned char* e = GetEntry(0);
  if (IsVectorEntry(e)) {
    const long n = ElementCount(e);
    PushInt(0);
    for (long k = 0; k < n; ++k) {
      PushElement(GetEntry(1), 0, static_cast<int>(k));
      DupStack();
      AdjointStack();
      MultStack();
      AddStack();
    }
    DropStack(1, 1);
    return SqrtStack();
  }
  if (e[3] != 0 || e[1] != e[2]) oError(kErrNotSquare);
  MakeMatrixReal();
  unsigned char indx[kMaxStackDimension + 1];
  LUDecompStack(indx, true);
}

}  // namespace

bool AddValue(unsigned char typeA, const unsigned char* a, unsigned char typeB, const unsigned char* b,
              unsigned char typeR, unsigned char* r) {
  if (typeA > kStackComplex || typeB > kStackComplex) oAssertionFailure("AddValue");
  if (typeR == kStackInt) {
    const int32_t x = ReadInt(a);
    const int32_t y = ReadInt(b);
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
    WriteInt(r, sum);
    return !((x < 0 && y < 0 && sum >= 0) || (x > 0 && y > 0 && sum <= 0));
  }
  if (typeA != kStackComplex && typeB != kStackComplex) {
    WriteReal(r, ElementAsComplex(typeA, a).re + ElementAsComplex(typeB, b).re);
    return true;
  }
  WriteComplex(r, cAdd(ElementAsComplex(typeA, a), ElementAsComplex(typeB, b)));
  return true;
}

void AddStack() {
  const unsigned char* b = GetEntry(0);
  const unsigned char* a = GetEntry(1);
  if (!IsScalarEntry(a) || !IsScalarEntry(b)) return AddMatrices();
  unsigned char type = Wider(a[0], b[0]);
  unsigned char result[16];
  if (!AddValue(a[0], a + 4, b[0], b + 4, type, result)) {
    type = kStackReal;
    AddValue(a[0], a + 4, b[0], b + 4, type, result);
  }
  PopBytes();
  PopBytes();
  const unsigned char header[4] = {type, 0, 0, 0};
  PushBytes(header, ScalarLength(type), result);
}

void MultStack() {
  if (!TopScalar() || !IsScalarEntry(GetEntry(1))) return CalcMatrixMultiply();
  const Scalar b = PopScalar();
  const Scalar a = PopScalar();
  PushScalar(MultScalars(a, b));
}

void DivStack() {
  if (TopScalar() && IsScalarEntry(GetEntry(1))) {
    if (BothInt()) {
      const int32_t d = PopInt();
      const int32_t n = PopInt();
      if (d == 0) return PushReal(n == 0 ? oNAN : n > 0 ? oInfinity : oNegInfinity);
      if (n == INT32_MIN && d == -1) return PushReal(2147483648.0);
      const int32_t q = n / d;
      if (q * d == n) return PushInt(q);
      return PushReal(static_cast<double>(n) / d);
    }
    if (BothFloat()) {
      const double d = PopReal();
      return PushReal(PopReal() / d);
    }
  }
  RecipStack();
  MultStack();
}

void RecipStack() {
  if (!TopScalar()) {
    const unsigned char* e = GetEntry(0);
    if (e[3] != 0 || e[2] == 0 || e[1] != e[2]) oError(kErrNotSquare);
    MakeMatrixReal();
    unsigned char indx[kMaxStackDimension + 1];
    if (!LUDecompStack(indx, false)) oError(kErrSingular);
    return LUBackSubStack(indx);
  }
  if (TopType() == kStackComplex) return PushComplex(cRecip(PopComplex()));
  PushReal(1 / PopReal());
}

void PowStack() {
  if (TopType() == kStackInt && TopScalar()) {
    int32_t n = PopInt();
    if (n == INT32_MIN) {
      PushReal(n);  // no positive counterpart in 32 bits: computed in reals
    } else {
      if (n == 0) {
        DropStack(0, 1);
        return PushInt(1);
      }
      return PowInteger(n);
    }
  }
  if (BothFloat()) return PowReal();
  const cx e = PopComplex();
  const cx b = PopComplex();
  PushComplex(cExp(cMult(e, cLog(b))));
}

void NegStack() {
  unsigned char* e = GetEntry(0);
  const long n = ElementCount(e);
  if (e[0] == kStackInt) {
    for (long k = 0; k < n; ++k)
      if (ReadInt(EntryElement(e, k)) == INT32_MIN) {  // its negation needs a real
        if (IsScalarEntry(e)) {
          PopBytes();
          return PushReal(2147483648.0);
        }
        MakeMatrixReal();
        e = GetEntry(0);
        break;
      }
  }
  for (long k = 0; k < n; ++k) {
    unsigned char* p = EntryElement(e, k);
    switch (e[0]) {
      case kStackInt: WriteInt(p, -ReadInt(p)); break;
      case kStackReal: WriteReal(p, -ReadReal(p)); break;
      default: {
        const cx z = ReadComplex(p);
        WriteComplex(p, {-z.re, -z.im});
      }
    }
  }
}

void SqrtStack() {
  if (TopType() == kStackComplex && TopScalar()) {
    PushComplex(cSqrt(PopComplex()));
  } else {
    const double x = PopReal();
    if (std::isnan(x)) PushReal(x);
    else if (x < 0) PushComplex({0, std::sqrt(-x)});
    else PushReal(std::sqrt(x));
  }
  oTakeABreath();
}

void AbsStack() {
  if (!TopScalar()) return MatrixAbs();
  if (TopType() == kStackComplex) {
    const cx z = PopComplex();
    return PushReal(cAbs(z));
  }
  PushReal(std::fabs(PopReal()));
}
