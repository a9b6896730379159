// Real and complex formulas of the scalar predefined functions that the C library covers.
#pragma once

#include "foundation/cx.h"

enum : short {
  kErrNotNumeric = 13181,  // a predefined id without a numeric formula here
};

// The real formula of a scalar predefined function; NaN outside its real domain. 13181 for an id
// without one.
double EvRealFunction(int id, double x);
// The complex formula; 13181 for an id without one.
cx EvComplexFunction(int id, cx z);
