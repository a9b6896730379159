// Arithmetic on the value stack: sums, products, quotients, powers, negation, reciprocals, roots, moduli.
//
// Each operation replaces its operands (the second entry is the left operand, the top the right)
// by one result. Integers stay integers while the result is exact and fits in 32 bits; anything
// complex is done in complex arithmetic; vectors and matrices go to the matrix operations.
#pragma once

#include <cstdint>

#include "foundation/objects/cx.h"

enum : short {
  kErrAddShape = 13240,
};

// Writes a + b of kinds typeA, typeB into r in kind typeR; false on 32-bit integer overflow.
bool AddValue(unsigned char typeA, const unsigned char* a, unsigned char typeB, const unsigned char* b,
              unsigned char typeR, unsigned char* r);
// A 1 x 1 operand added to a matrix acts as that number times the identity; 13240 for shapes that differ.
void AddStack();
void MultStack();
// A matrix divisor D gives D^-1 x N.
void DivStack();
// base (second) ^ exponent (top).
void PowStack();
// b ^ e of two reals as PowStack computes it: the kind of the result ('1' for the exact 0 and 1
// it gives, '2', or '3' for a complex power of a negative base: an exponent p/q with p odd and q
// even, or one that is no short rational, gives the principal value) and its value in r.
unsigned char RealPower(double b, double e, cx* r);
// b ^ n of a real base and an integer exponent n != 0 (n > INT32_MIN), as PowStack gives a real
// result: a square is one product; other exponents up to kMultipliedPowers in magnitude are
// multiplied out in extended precision and rounded once (within a unit in the last place of
// the library's power, and exact where the power is representable); larger ones are the library's.
double RealIntegerPower(double b, int32_t n);
constexpr int32_t kMultipliedPowers = 64;
void NegStack();
// 1 / x; a square matrix's inverse (13234 when not square, 13236 when singular).
void RecipStack();
void SqrtStack();
// |x|: the modulus of a number, the norm of a vector, the determinant of a square matrix.
void AbsStack();
