// Gamma, factorials, Bessel and Airy functions against reference values, and their rules for
// orders, signs and special points.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "foundation/objects/real_utils.h"
#include "numeric/functions/bessel.h"
#include "numeric/functions/complex.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/functions/gamma.h"
#include "numeric/evaluator/value_stack.h"
#include "stack_fixture.h"

namespace {

struct Reference {
  char kind;
  double order, x, y, re, im;
};

constexpr Reference kReference[] = {
#include "gamma_bessel_airy_reference.inc"
};

cx Compute(const Reference& r) {
  switch (r.kind) {
    case 'G': return {Gamma(r.x), 0};
    case 'g': return cGamma({r.x, r.y});
    case 'J': return {GenBesselJ(r.order, r.x), 0};
    case 'Y': return {GenBesselY(r.order, r.x), 0};
    case 'I': return {GenBesselI(r.order, r.x), 0};
    case 'K': return {GenBesselK(r.order, r.x), 0};
    case 'A': return {AiryAi(r.x), 0};
    default: return {AiryBi(r.x), 0};
  }
}

// The size a value's error is measured against: the value, or where an oscillating function
// passes through zero the envelope of its oscillation, since an argument known to one unit in
// the last place moves the value by that much.
double Scale(const Reference& r) {
  const double mag = std::hypot(r.re, r.im), t = std::fabs(r.x);
  if ((r.kind == 'J' || r.kind == 'Y') && t > std::fabs(r.order)) return std::max(mag, std::sqrt(2 / (oPi * t)));
  if ((r.kind == 'A' || r.kind == 'B') && r.x < 0) return std::max(mag, 1 / (std::sqrt(oPi) * std::pow(t, 0.25)));
  return mag;
}

// Integer orders, Airy functions and real Gamma to a few units in the last place, or as their
// conditioning allows: complex Gamma about |z psi(z)| units, the Airy functions at large negative
// x about their phase |x|^(3/2); fractional orders to 1e-13.
double Allowed(const Reference& r) {
  const double scale = Scale(r);
  const bool whole = std::floor(r.order) == r.order;
  switch (r.kind) {
    case 'g': return 2e-14 * scale * std::max(1.0, std::hypot(r.x, r.y) / 10);
    case 'A': case 'B': return 1e-14 * scale * std::max(1.0, std::pow(-std::min(r.x, 0.0), 1.5) / 20);
    default: return (whole ? 1e-14 : 1e-13) * scale;
  }
}

TEST(SpecialFunctions, MatchReferenceValues) {
  int failures = 0;
  for (const Reference& r : kReference) {
    const cx z = Compute(r);
    const double err = std::hypot(z.re - r.re, z.im - r.im);
    if (!(err <= Allowed(r)) && ++failures < 40)
      ADD_FAILURE() << r.kind << " order " << r.order << " at " << r.x << "+" << r.y << "i: " << z.re << "+"
                    << z.im << "i, expected " << r.re << "+" << r.im << "i (relative error " << err / std::hypot(r.re, r.im) << ")";
  }
}

}  // namespace

// Identities at seeded random points: the Wronskians of J, Y and of I, K of integer order, and
// Gamma's recurrence in complex arithmetic. J of an order a little above x is the least accurate
// (a few times 1e-14).
TEST(SpecialFunctions, SatisfyTheirIdentitiesAtRandomPoints) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> arg(0.2, 60), re(-12, 25), im(-8, 8);
  std::uniform_int_distribution<int> order(0, 30);
  for (int k = 0; k < 2000; ++k) {
    const int n = order(rng);
    const double x = arg(rng);
    const double jn = GenBesselJ(n, x), j1 = GenBesselJ(n + 1, x), yn = GenBesselY(n, x), y1 = GenBesselY(n + 1, x);
    const double w = j1 * yn - jn * y1;  // 2 / (pi x)
    EXPECT_NEAR(w, 2 / (oPi * x), 1e-13 * (std::fabs(j1 * yn) + std::fabs(jn * y1))) << "J, Y order " << n << " at " << x;
    const double in = GenBesselI(n, x), i1 = GenBesselI(n + 1, x), kn = GenBesselK(n, x), k1 = GenBesselK(n + 1, x);
    EXPECT_NEAR((in * k1 + i1 * kn) * x, 1, 1e-14) << "I, K order " << n << " at " << x;  // 1 / x
    const cx z = {re(rng), im(rng)};
    const cx lhs = cGamma({z.re + 1, z.im}), rhs = cMult(z, cGamma(z));  // Gamma(z + 1) = z Gamma(z)
    EXPECT_NEAR(std::hypot(lhs.re - rhs.re, lhs.im - rhs.im) / cAbs(lhs), 0, 3e-14 * std::max(1.0, cAbs(z) / 5))
        << "Gamma at " << z.re << "+" << z.im << "i";
  }
}
