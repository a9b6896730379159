// The numeric shortcuts over the evaluator hook and the value stack.
#include "engine/numeric_calls.h"

#include "engine/forward_calls.h"
#include "engine/number_guess.h"
#include "foundation/declaration_services.h"
#include "foundation/numbers.h"
#include "numeric/value_stack.h"

// Evaluates expressions on the shared value stack: EngineStartCalc creates the stack if needed and
// empties it, EngineCalcObj pushes a value, and a pop must follow before GuessValue can look for
// an exact form.
void EngineStartCalc(int) {
  if (!cStack) InitNumStack();
  cStackLevel = cStackEnd;
}

void EngineCalcObj(Obj** h) {
  if (!gEngineServices.CalcObj) ErrorNObj(kErrNotAvailable, h);
  gEngineServices.CalcObj(h);
}

int32_t EngineCalcToInt(Obj** h) {
  EngineCalcObj(h);
  return PopInt();
}

cx PopValue(bool* isComplex) {
  *isComplex = TopType() == kStackComplex;
  // The type is read before popping, because it decides which pop fits the entry.
  if (*isComplex) return PopComplex();
  return cx{PopReal(), 0};
}

Obj** GuessValue(cx value, bool isComplex) {
  return isComplex ? GuessRoundComplex(value) : GuessRoundNumber(value.re, false);
}
