// Structural equivalence of object trees: mathematical equality (Equivalent) and "nothing
// changed" (IsSameThing), with the two small users IsAddInverse and SubstAll.
#pragma once

#include "foundation/obj.h"

bool Equivalent(Obj** a, Obj** b);
bool IsSameThing(Obj** a, Obj** b);
// Both sums of equally many terms where, position by position, exactly one of the two terms is
// a negation of the other.
bool IsAddInverse(Obj** a, Obj** b);
// Replaces every sub-tree of e equivalent to pattern by a copy of replacement; consumes e.
Obj** SubstAll(Obj** e, Obj** pattern, Obj** replacement);
