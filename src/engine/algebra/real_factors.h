// Factoring over the reals: conjugate non-real roots paired back into real quadratic factors.
#pragma once

#include "foundation/objects/obj.h"

// The factored form of expr (consumed), a polynomial in the current polynomial variable with
// numeric coefficients, as FactorPoly gives it (the leading coefficient first), but with every
// pair of conjugate non-real roots multiplied back into one real quadratic x² + p·x + q. Roots
// written with i or decimals are taken by their values, polished against the whole polynomial
// (a cluster of nearby ones is one repeated root); a factor built from such values is exact when
// nearby fractions give one that divides the polynomial exactly, or a fraction or quadratic surd
// equals the value, else it holds decimals. Null when a non-real root has no conjugate partner.
// Polynomials with other coefficients come back from FactorPoly as they are.
Obj** RealFactorPoly(Obj** expr);
