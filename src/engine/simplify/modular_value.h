// A quick, exact proof that a rational expression is not zero: its value modulo a large prime at
// a fixed point, each variable given a value of its own.
#pragma once

struct Obj;

// True only when e is certainly not zero: e is built of integers, variables, sums, products,
// negations, quotients and integer powers, and its value at the point is a non-zero residue.
// False says nothing (another kind of node, a denominator vanishing at the point, or a zero
// value); the caller then decides by its own means. e is not consumed.
bool ProvablyNonZero(Obj** e);
