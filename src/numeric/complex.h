// Complex arithmetic on `cx` values: the four operations, reciprocal, logarithm, exponential and roots.
#pragma once

#include "foundation/cx.h"

inline cx RealToComplex(double x) { return {x, 0}; }
cx cAdd(cx a, cx b);
cx cSub(cx a, cx b);
cx cMult(cx a, cx b);
// Unscaled: a zero divisor gives infinities and NaNs.
cx cDiv(cx a, cx b);
cx cRecip(cx a);
// Yields after computing.
cx cLog(cx a);
// The modulus is NaN when the library reports an error for exp other than an underflow to 0;
// yields after computing.
cx cExp(cx a);
// The principal square root, without overflow; a negative real gives the upper root (0, +w).
cx cSqrt(cx a);
// flags 0: sqrt(z^2 + 1); 1: sqrt(1 - z^2); 2: sqrt(z^2 - 1); 3: sqrt(-z^2 - 1).
cx cSqrt1PMXSq(cx z, int flags);
double cAbs(cx a);
