// The determinant of a matrix of polynomials in any number of scalar atoms, by expansion in minors.
#pragma once

#include "foundation/objects/obj.h"

// The determinant of the square matrix m (not consumed), expanded and simplified, worked out by
// Laplace expansion along the rows with each minor computed once (by its set of columns): exact and
// without fractions. Every element must be a polynomial with integer coefficients in scalar atoms:
// variables, and any other scalar expression that is not a sum, negation, product or integer
// power, which counts as one atom (sin(x), a quotient). Null when an element is of another kind,
// when the matrix is larger than 12 x 12, or when a coefficient would reach 2^53 or the
// determinant would pass 200,000 terms.
Obj** MinorDeterminant(Obj** m);
