// The engine's numeric shortcuts: evaluating constant sub-expressions on the value stack and
// turning the values back into exact forms.
//
// Every shortcut runs inside its own error frame; an evaluation error is dropped and the caller
// keeps the symbolic form.
#pragma once

#include <cstdint>

#include "foundation/cx.h"

struct Obj;

// Starts an evaluation: the value stack emptied; thruVars whether variables' values are used.
void EngineStartCalc(int thruVars);
// Pushes the value of h (kErrNotAvailable while no evaluator is installed).
void EngineCalcObj(Obj** h);
// The value of h as an integer.
int32_t EngineCalcToInt(Obj** h);
// Pops the top value: a complex number when its entry is complex, else a real (imaginary 0).
cx PopValue(bool* isComplex);
// The exact form of a popped value (GuessRoundComplex or GuessRoundNumber(v, 0)); null when none.
Obj** GuessValue(cx value, bool isComplex);
