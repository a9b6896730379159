// Which integration technique can go on with an integral Simplify left: by parts for a polynomial
// times an exponential, trigonometric or logarithmic factor, by substitution for a composite
// beside its inner derivative.
#pragma once

#include "foundation/objects/obj.h"

enum : short {
  kInfoTryByParts = 13460,
  kInfoTrySubstitution = 13461,
};

// The note for the integral node j (not changed): kInfoTryByParts, kInfoTrySubstitution, or 0
// when its integrand has neither shape. Asks nothing; an error on the way means no note.
short IntegralTechniqueNote(Obj** j);

// The first integral node in h (h itself, or depth first), or null.
Obj** FirstIntegralIn(Obj** h);
// Whether h holds an integral node anywhere (an integral left unevaluated).
inline bool HoldsIntegral(Obj** h) { return FirstIntegralIn(h) != nullptr; }
