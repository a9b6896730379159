// Factor: integers and integral reals as prime powers, sums as common factors times factored
// polynomials, products and quotients in compact power form; Factor Nice, Factor over the Reals,
// Factor Inside Root; the tests for complex numbers written with decimals.
#pragma once

#include "foundation/objects/obj.h"

// Workers of steps 7, 18, 21 and 19; each consumes expr.
Obj** Factor(Obj** expr);
Obj** FactorNice(Obj** expr);
Obj** FactorOverReal(Obj** expr);
Obj** FactorInsideRoot(Obj** expr);
void DoFactor();
void DoFactorNice();
void DoFactorOverReal();
// Prime-power products of an integer leaf and of a real leaf (consumed). Integers are divided
// exactly up to their square root; reals only when integral and within 2^53 of zero.
Obj** FactorInt(Obj** leaf);
Obj** FactorReal(Obj** leaf);
// Made only of sums, negations, quotients, two-factor products and the imaginary unit, with at
// least one real leaf.
bool IsComplexNumber(Obj** v);
// The imaginary unit stands where a + b·i has it.
bool isstrictcomplex(Obj** v);
