// Calls from the simplifier into engine parts built in other files (rules, derivatives, integrals,
// expansion), through the record of forward_services.h that those parts fill.
//
// An empty entry means the part is not there: user rules then match nothing, and the rewriting
// entries raise kErrNotAvailable naming the expression, so a command says plainly what is missing.
#pragma once

#include "foundation/objects/errors.h"

struct Obj;

Obj** LookupTransformation(Obj** expr, int kind);
// False when LookupTransformation(expr, kind) is known to be null for every expr: no lookup is
// installed, or the user rules' lookup has no rule of the kind.
bool AnyTransformation(int kind);
Obj** sDerivative(Obj** product);
Obj** sIntegral(Obj** integral);
Obj** Expand(Obj** expr);

// A 'p' node or a reference to the differential d (predefined 16).
bool IsDerivative(Obj** h);
// The product d·x of the differential and a declared variable of class below 5.
bool IsDifferential(Obj** h);
// The integration variable of an integrand: the x of a trailing d·x; null when there is none.
Obj** GetIntegralVar(Obj** h);
