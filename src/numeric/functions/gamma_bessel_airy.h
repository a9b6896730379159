// Gamma, the Bessel functions of order 0 and the Airy functions as predefined functions by id.
#pragma once

#include "foundation/objects/cx.h"

enum : int {
  kPredefGamma = 35,
  kPredefBesselJ = 48,  // J, Y, I, K of order 0 follow: 48 .. 51
  kPredefBesselK = 51,
};

// The real formula of ids 35 and 48 .. 53; 13181 for any other id.
double EvSpecialRealFunction(int id, double x);
// Their complex formula: Gamma of a complex number; (NaN, NaN) for the Bessel and Airy ids.
cx EvSpecialComplexFunction(int id, cx z);
