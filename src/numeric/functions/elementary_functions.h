// Real and complex formulas of the scalar predefined functions that the C library covers.
#pragma once

#include "foundation/objects/cx.h"

enum : short {
  kErrNotNumeric = 13181,  // a predefined id without a numeric formula here
};

// The real formula of a scalar predefined function; NaN outside its real domain. 13181 for an id
// without one.
double EvRealFunction(int id, double x);
// The real formula of id when it is a single C library function (sin, exp, ...), so that a
// compiled program can call it directly; null for the others.
using RealFormula = double (*)(double);
RealFormula LibraryRealFormula(int id);
// The complex formula; 13181 for an id without one.
cx EvComplexFunction(int id, cx z);
