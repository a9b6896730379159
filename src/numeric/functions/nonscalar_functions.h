// Predefined functions of lists, vectors and matrices: coordinate conversions, dimensions,
// remainder, minimum and maximum, Beta, Newton's method and random numbers.
#pragma once

#include "foundation/objects/obj.h"

enum : short {
  kErrNoNewtonVariable = 13222,
};

// Most steps of Newton's method a call may ask for.
constexpr int32_t kMaxNewtonSteps = 100000;

// Pushes the value of the call (slot 1 its argument) of predefined id 128 .. 191; 13181 for an
// id without a function.
void EvNonScalar(Obj** call, int id);
// The rows and columns h's value would have; -1 x -1 when unknown.
void GetMatDims(Obj** h, int* rows, int* cols);
// The smallest (id 161) or largest value among the operands of list (searched through
// matrices) and start; a single value that is not a list counts as a one-element list.
double MinMax(Obj** list, int id, double start);
// The next number of the program's fixed pseudo-random sequence, scaled to [lo, hi).
double ProduceRandom(double lo, double hi);
// The declared variable that stops h's evaluation, or null.
Obj** GetIndepVariable(Obj** h);
