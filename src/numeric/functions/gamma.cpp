// Factorials and the Gamma function: a factorial table, Boost.Math's Gamma of a real, and
// Stirling's series with an upward shift and the reflection formula for a complex Gamma.
#include "numeric/functions/gamma.h"

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <complex>

#include "foundation/objects/real_utils.h"
#include "numeric/functions/boost_math_errors.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/value_stack.h"

namespace {

using Complex = std::complex<double>;

constexpr int32_t kFactTable[13] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800, 39916800, 479001600};
// Above this every factorial overflows; no product is formed.
constexpr int32_t kLargestProduct = 1754;

// Stirling's series is summed once |w| reaches this; its first omitted term is then below 1e-20.
constexpr double kStirlingFrom = 15;
// B_2k / (2k (2k - 1)) for k = 1 .. 8.
constexpr double kStirling[8] = {1.0 / 12,   -1.0 / 360,         1.0 / 1260,       -1.0 / 1680,
                                 1.0 / 1188, -691.0 / 360360.0, 1.0 / 156,        -3617.0 / 122400.0};
constexpr double kHalfLog2Pi = 0.91893853320467274178;

// ln Gamma(w) for |w| >= kStirlingFrom and Re w > 0.
Complex StirlingLogGamma(Complex w) {
  const Complex r = 1.0 / w, r2 = r * r;
  Complex s = 0;
  for (int k = 7; k >= 0; --k) s = s * r2 + kStirling[k];
  return (w - 0.5) * std::log(w) - w + kHalfLog2Pi + s * r;
}

// Gamma(z) for Re z >= 1/2: shifted up until Stirling's series holds, Gamma(z) = Gamma(z + m) / (z (z + 1) ... (z + m - 1)).
Complex RightHalfGamma(Complex z) {
  Complex w = z, product = 1;
  while (std::abs(w) < kStirlingFrom) {
    product *= w;
    w += 1.0;
  }
  return std::exp(StirlingLogGamma(w)) / product;
}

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
  // At a pole the sign of (x - 1)! for a negative integer: +infinity when x - 1 is odd.
  if (x <= 0 && std::floor(x) == x) return std::fmod(x, 2.0) == 0 ? oInfinity : -oInfinity;
  return boost::math::tgamma(x, QuietBoostMath());
}

cx cGamma(cx z) {
  const Complex c(z.re, z.im);
  Complex g;
  if (z.re < 0.5) {  // Gamma(z) = pi / (sin(pi z) Gamma(1 - z)), the sine's argument reduced exactly
    const Complex reduced(z.re - 2 * std::nearbyint(z.re / 2), z.im);
    g = oPi / (std::sin(oPi * reduced) * RightHalfGamma(1.0 - c));
  } else {
    g = RightHalfGamma(c);
  }
  return {g.real(), g.imag()};
}

void FactStack() {
  MustBeScalar();
  switch (TopType()) {
    case kStackInt: return FactorialInt();
    case kStackReal: return PushReal(Gamma(PopReal() + 1));
    default: return PushComplex(cGamma(cAdd(PopComplex(), {1, 0})));
  }
}
