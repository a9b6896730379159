// Complex arithmetic on `cx` values: the four operations, reciprocal, logarithm, exponential and roots.
#pragma once

#include "foundation/objects/cx.h"

inline cx RealToComplex(double x) { return {x, 0}; }
cx cAdd(cx a, cx b);
cx cSub(cx a, cx b);
cx cMult(cx a, cx b);
// Scaled, so that no intermediate overflows or underflows; a zero divisor gives infinities and
// NaNs, a finite number over an infinite one 0.
cx cDiv(cx a, cx b);
cx cRecip(cx a);
// The principal logarithm, accurate near |a| = 1 and without overflow; yields after computing.
cx cLog(cx a);
// NaN when the result overflows (exp of the real part alone may overflow while the result does
// not); an underflow is 0. Yields after computing.
cx cExp(cx a);
// The principal square root, without overflow; a negative real gives the upper root (0, +w).
cx cSqrt(cx a);
// flags 0: sqrt(z^2 + 1); 1: sqrt(1 - z^2); 2: sqrt(z^2 - 1); 3: sqrt(-z^2 - 1).
cx cSqrt1PMXSq(cx z, int flags);
// The modulus without overflow or underflow; NaN when a part is NaN.
double cAbs(cx a);
