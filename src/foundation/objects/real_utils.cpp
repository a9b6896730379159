// Tests of special IEEE values, nudging of reals and the digits a range needs.
#include "foundation/objects/real_utils.h"

#include <cmath>

namespace {

constexpr uint64_t kExponentBits = 0x7FF0000000000000;
constexpr uint64_t kFractionBits = 0x000FFFFFFFFFFFFF;

uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }

}  // namespace

bool oIsNAN(double x) {
  return (bitsOf(x) & kExponentBits) == kExponentBits && (bitsOf(x) & kFractionBits) != 0;
}

bool oIsInfinity(double x) {
  return (bitsOf(x) & kExponentBits) == kExponentBits && (bitsOf(x) & kFractionBits) == 0;
}

bool oIsWicked(double x) { return (bitsOf(x) & kExponentBits) == kExponentBits; }

void oNextHigherReal(double* x) { *x = *x == 0 ? 2.3e-308 : std::fma(std::fabs(*x), 1e-13, *x); }

void oNextLowerReal(double* x) { *x = *x == 0 ? -2.3e-308 : std::fma(-std::fabs(*x), 1e-13, *x); }

int NDigits(double step, double a, double b) {
  const double q = step / (std::fabs(a) + std::fabs(b));
  int e = 3;
  // A step of 0 over an empty range gives not-a-number: treated like infinity.
  if (q != 0 && !oIsWicked(q)) std::frexp(q, &e);
  const int n = ((1 - e) * 77) >> 8;
  return n < 1 ? 1 : n > 15 ? 15 : n;
}
