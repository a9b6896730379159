// Factorials and the Gamma function, real and complex, for the evaluator.
#pragma once

#include <cstdint>

#include "foundation/objects/cx.h"

// Replaces the top entry n (popped as an integer) by n!: exact up to 12!, a real product up to
// 1754!, +infinity beyond; negative n gives +infinity when odd and -infinity when even.
void FactorialInt();
// n! as a real by the same rules (the exact values below 13! as reals).
double FactorialReal(int32_t n);
// Gamma to about 1e-15 relative (a complex one to about 1e-14 where it is well conditioned); at
// the poles 0, -1, -2, ... the infinity of the factorial rule.
double Gamma(double x);
cx cGamma(cx z);
// Replaces the top entry v by v!: integers through FactorialInt, reals and complex numbers as
// Gamma(v + 1).
void FactStack();
