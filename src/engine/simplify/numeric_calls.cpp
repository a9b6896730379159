// Popped values and their exact forms.
#include "engine/simplify/numeric_calls.h"

#include "engine/simplify/number_guess.h"
#include "numeric/evaluator/value_stack.h"

// Pops a calculated value, and the flag set by the pop then picks the real or complex guesser.
cx PopValue(bool* isComplex) {
  *isComplex = TopType() == kStackComplex;
  if (*isComplex) return PopComplex();
  return cx{PopReal(), 0};
}

Obj** GuessValue(cx value, bool isComplex) {
  // Passing false leaves out guesses with pi squared, powers of e and cube roots.
  return isComplex ? GuessRoundComplex(value) : GuessRoundNumber(value.re, false);
}
