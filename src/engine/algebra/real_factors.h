// Factoring over the reals: conjugate non-real roots paired back into real quadratic factors.
#pragma once

#include "foundation/objects/obj.h"

// The factored form of expr (consumed), a polynomial in the current polynomial variable with
// numeric coefficients, as FactorPoly gives it (the leading coefficient first), but with every
// pair of conjugate non-real roots multiplied back into one real quadratic x² + p·x + q, and
// every root or coefficient written with i, or known only as a decimal, replaced by its polished
// numeric value, exact where that is a fraction or a quadratic surd. Null when a non-real root
// has no conjugate partner. Polynomials with other coefficients come back from FactorPoly as
// they are.
Obj** RealFactorPoly(Obj** expr);
