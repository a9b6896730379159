// What the foundation needs of the numeric evaluator, filled while its value stack exists.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;

// The numeric evaluator, filled by the numeric layer while its value stack exists.
struct oEvaluatorServices {
  // False when defining var by a fact of kind rel would make its value depend on itself (null:
  // true).
  // Filled by InstallNumeric with NotRecursive (numeric/evaluator/evaluator.cpp).
  bool (*NotRecursive)(Obj** var, char rel) = nullptr;
  // Pushes the value of h on the value stack (null: nothing).
  // Filled by InstallNumeric with CalcObj (numeric/evaluator/evaluator.cpp).
  void (*CalcObj)(Obj** h) = nullptr;
  // The real value of h, NaN when it has none (null: the value of a number).
  // Filled by InstallNumeric with CalcRealOrNaN (numeric/evaluator/evaluator.cpp).
  double (*CalcReal)(Obj** h) = nullptr;
  // Pushes a real on the value stack (null: nothing).
  // Filled by InstallNumeric with PushReal (numeric/evaluator/value_stack.cpp).
  void (*PushReal)(double x) = nullptr;
};

extern oEvaluatorServices gEvaluatorServices;
