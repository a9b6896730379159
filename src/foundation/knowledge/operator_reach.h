// Whether an operator factor of a product (a derivative, a summation, the differential d) may be
// separated from a later factor: the factor must not depend on what the operator acts on.
#pragma once

#include "foundation/objects/obj.h"

constexpr short kErrSplitsOperator = 13173;

// True when x does not depend on the variable v.
bool isindofv(Obj** v, Obj** x);
// True when the operator factor f may pass over the factor x.
bool isindofd(Obj** f, Obj** x);
// Raises 13173 when taking factors start..end-1 out of product x would separate an operator
// factor (algebraic class 4) among them from a later factor that it acts on.
void CheckOperatorSplit(Obj** x, int start, int end);
