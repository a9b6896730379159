// The engine's side of numeric shortcuts: reading a value off the value stack and turning it back
// into an exact form.
#pragma once

#include "foundation/objects/cx.h"

struct Obj;

// Pops the top value: a complex number when its entry is complex, else a real (imaginary 0).
cx PopValue(bool* isComplex);
// The exact form of a popped value (GuessRoundComplex or GuessRoundNumber(v, 0)); null when none.
Obj** GuessValue(cx value, bool isComplex);
