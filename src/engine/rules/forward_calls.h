// The simplifier's call into the integrator above it, through the record of forward_services.h,
// and the predicates of the derivative operator.
//
// An empty entry means the integrator is not there: sIntegral raises kErrNotAvailable naming the
// expression, so a command says plainly what is missing.
#pragma once

#include "foundation/objects/errors.h"

struct Obj;

Obj** sIntegral(Obj** integral);

// A 'p' node or a reference to the differential d (predefined 16).
bool IsDerivative(Obj** h);
// A derivative node 'p' in an operator form ('u' or 'v'), which keeps its own operand in slot 1.
bool IsOperatorForm(Obj** h);
// The product d·x of the differential and a declared variable of class below 5.
bool IsDifferential(Obj** h);
// The integration variable of an integrand: the x of a trailing d·x; null when there is none.
Obj** GetIntegralVar(Obj** h);
