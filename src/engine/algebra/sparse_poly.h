// Sparse polynomials with integer coefficients over scalar variables: products of sums of
// monomials multiplied out exactly, and determinants of matrices of them eliminated exactly, each
// written back as one sum for a single simplification.
#pragma once

#include "foundation/objects/obj.h"

// The product of the operands of the product node p (not consumed) multiplied out, as an
// unsimplified sum of monomials; null when an operand is not a sum of terms c·v1^k1·…·vm^km
// (c an integer, v a scalar variable that is no predefined name, k a non-negative integer), when
// no operand is a sum, when more than eight variables or a degree past 255 occur, or when a
// coefficient would reach 2^53 (the simplifier then works with reals whose sums are no longer
// exact).
Obj** MultiplySparse(Obj** p);
// The expression e (not consumed) multiplied out as one sum, unsimplified: e a tree of sums,
// negations, products and powers with non-negative integer exponents over the monomials above,
// with a product of a sum or a power of a sum in it; a power of a sum of n terms only to exponents
// up to 49 with n·n times the exponent at most 75. Null for any other expression, and when a
// degree or a coefficient would pass the bounds above.
Obj** MultiplyOut(Obj** e);
// The determinant of the square matrix m (not consumed) whose elements all are such sums, by
// fraction-free elimination with exact divisions, expanded and simplified; null when an element
// is of another kind, or a coefficient or a degree would pass the bounds above.
Obj** PolynomialDeterminant(Obj** m);
// Whether the sum s (not consumed) is a polynomial in the very form a simplified sum of monomials
// takes: integer coefficients (reals past 32 bits) and monomials as the simplifier writes them, in
// its order, no two alike. Such a sum needs no simplification pass.
bool IsWrittenPolynomial(Obj** s);
