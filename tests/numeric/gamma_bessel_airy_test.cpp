// Gamma, factorials, Bessel and Airy functions against reference values, and their rules for
// orders, signs and special points.
#include <gtest/gtest.h>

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

// The accuracy each method reaches: the six-term Lanczos series about 1e-10 relative (its error
// grows slowly with x); the fixed approximations of orders 0 and 1 about 1e-7 relative to the
// function's scale, which the recurrences and the fractional-order fractions (tolerance 1e-10)
// carry over.
double Allowed(const Reference& r) {
  const double mag = std::hypot(r.re, r.im);
  switch (r.kind) {
    case 'G': case 'g': return 2e-10 * mag;
    case 'J': case 'Y': case 'A': case 'B': return 5e-7 * mag + 2e-8;
    default: return 2e-6 * mag;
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
