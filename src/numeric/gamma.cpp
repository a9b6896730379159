// Factorials and the Gamma function: a factorial table, a Lanczos series (gamma = 5, six terms)
// and the reflection formula below 1.
#include "numeric/gamma.h"

#include <cmath>

#include "foundation/real_utils.h"
#include "numeric/complex.h"
#include "numeric/value_stack.h"

namespace {

constexpr int32_t kFactTable[13] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800, 39916800, 479001600};
constexpr double kSeriesBase = 1.000000000178;
constexpr double kLanczos[6] = {76.180091729406, -86.505320327112, 24.01409822223,
                                -1.23173951614,  0.00120858003,    -5.36382e-6};
constexpr double kSqrt2Pi = 2.5066282746310007;
constexpr double kShift = 5.5;
// Above this every factorial overflows; no product is formed.
constexpr int32_t kLargestProduct = 1754;

double LanczosGamma(double x) {
  const double y = x - 1;
  const double t = y + kShift;
  double ser = kSeriesBase;
  for (int j = 0; j < 6; ++j) ser += kLanczos[j] / (y + j + 1);
  return std::exp((y + 0.5) * std::log(t) - t + std::log(kSqrt2Pi * ser));
}

cx LanczosGamma(cx z) {
  const cx y = cSub(z, {1, 0});
  const cx t = cAdd(y, {kShift, 0});
  cx ser = {kSeriesBase, 0};
  for (int j = 0; j < 6; ++j) ser = cAdd(ser, cDiv({kLanczos[j], 0}, cAdd(y, {double(j + 1), 0})));
  const cx l = cSub(cMult(cAdd(y, {0.5, 0}), cLog(t)), t);
  return cExp(cAdd(l, cLog(cMult({kSqrt2Pi, 0}, ser))));
}

cx cSin(cx z) { return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)}; }

}  // namespace

double FactorialReal(int32_t n) {
  if (n < 0) return n % 2 ? oInfinity : -oInfinity;
  if (n <= 12) return kFactTable[n];
  if (n > kLargestProduct) return oInfinity;
  double p = kFactTable[12];
  for (int32_t k = 13; k <= n; ++k) p *= k;
  return p;
}

void FactorialInt() {
  const int32_t n = PopInt();
  if (n >= 0 && n <= 12) return PushInt(kFactTable[n]);
  PushReal(FactorialReal(n));
}

double Gamma(double x) {
  if (x < 1) {
    const double z = 1 - x;
    return oPi * z / (LanczosGamma(1 + z) * std::sin(oPi * z));
  }
  return LanczosGamma(x);
}

cx cGamma(cx z) {
  if (z.re < 1) {
    const cx w = cSub({1, 0}, z);
    const cx pw = {oPi * w.re, oPi * w.im};
    return cDiv(pw, cMult(LanczosGamma(cAdd({1, 0}, w)), cSin(pw)));
  }
  return LanczosGamma(z);
}

void FactStack() {
  MustBeScalar();
  switch (TopType()) {
    case kStackInt: return FactorialInt();
    case kStackReal: return PushReal(Gamma(PopReal() + 1));
    default: return PushComplex(cGamma(cAdd(PopComplex(), {1, 0})));
  }
}
