// Gamma, factorials, Bessel and Airy functions against reference values, and their rules for
// orders, signs and special points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/real_utils.h"
#include "numeric/bessel.h"
#include "numeric/complex.h"
#include "numeric/elementary_functions.h"
#include "numeric/gamma.h"
#include "numeric/value_stack.h"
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
// x about their phase |x|^(3/2); fractional orders by continued fractions to about 1e-10 (the
// sums of their recurrences carry the error further).
double Allowed(const Reference& r) {
  const double scale = Scale(r);
  const bool whole = std::floor(r.order) == r.order;
  switch (r.kind) {
    case 'g': return 2e-14 * scale * std::max(1.0, std::hypot(r.x, r.y) / 10);
    case 'A': case 'B': return 1e-14 * scale * std::max(1.0, std::pow(-std::min(r.x, 0.0), 1.5) / 20);
    case 'G': return 1e-14 * scale;
    case 'J': case 'Y': return whole ? 1e-14 * scale : 5e-7 * scale + 2e-8;
    default: return whole ? 1e-14 * scale : 2e-6 * scale;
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
