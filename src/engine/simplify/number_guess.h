// Exact forms of decimal numbers (fractions, quadratic surds, multiples of pi and e, roots), and
// the UnCalculate command that puts them in place of the decimals of an expression.
#pragma once

#include <cstdint>

#include "foundation/objects/cx.h"
#include "foundation/objects/rationals.h"

struct Obj;

// Magnitude below which UnCalculate counts a number as zero.
extern double tolerance;
// Where the periodic part of the last continued fraction starts, its period and where the run ended.
extern int32_t repstart, repperiod, repend;

// The number a - √b (minus set) or a + √b.
struct Radicalish {
  rt a;
  rt b;
  bool minus;
};

// The step worker of UnCalculate (step id 14): numbers of expr replaced by exact forms; consumes expr.
Obj** UnCalculate(Obj** expr);
Obj** UnCalcObj(Obj** expr);
// An exact form of v; full adds pi squared, e to a rational power and cube roots. Null when none.
Obj** GuessRoundNumber(double v, bool full);
Obj** GuessRoundComplex(cx z);
// A fraction or quadratic surd equal to v, or null.
Obj** GetRationalGuess(double v, int flag = 0);
// Applies continued-fraction terms[repstart-1] .. terms[0] to the surd; false on overflow.
bool IterateNonPer(Radicalish* surd, const int32_t* terms);
Obj** fNewRational(rt r);
// √x, or y^(1/4) when x is already √y (x consumed).
Obj** mySqrt(Obj** x);
