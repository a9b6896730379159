// Truncated power series about 0 with exact rational coefficients, for the Taylor polynomials of
// expressions built from one variable, integers, + − × ÷, integer powers, exp, sin, cos and tan.
#pragma once

#include <vector>

#include "foundation/objects/obj.h"

// An exact rational of 128-bit parts in lowest terms, denominator positive.
struct SeriesRational {
  __int128 n = 0;
  __int128 d = 1;
};

// The first `terms` Taylor coefficients of f about 0 in x, computed by series arithmetic; false
// (out untouched) when f holds anything else (another name, a real, a function without a rule
// here, an exp, sin, cos or tan whose argument is not 0 at 0, a denominator 0 at 0) or when a part
// would pass 128 bits. Nothing is consumed.
bool TaylorSeriesAtZero(Obj** f, Obj** x, int terms, std::vector<SeriesRational>* out);
