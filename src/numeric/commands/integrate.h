// Numeric definite integrals: adaptive three-point Gauss-Legendre with node reuse, infinite
// ranges mapped by x = 1/t, nested integrals through the evaluator.
#pragma once

#include "foundation/objects/obj.h"

enum : short {
  kErrNoIntegrationVariable = 13229,
};

// The integration settings of the active notebook.
struct IntegrationSettings {
  int32_t maxDepth = 43;
  int32_t minDepth = 1;
  double tolerance[3] = {1e-8, 1e-4, 0.01};  // outermost, inside one integrand, deeper
};

// Most integrand evaluations one integral spends before its unfinished intervals fail; an
// integral inside another integrand gets the smaller budget.
constexpr long kIntegralBudget = 400000;
constexpr long kNestedIntegralBudget = 20000;

// The x of a trailing d x (a declared variable) in an integrand; null when there is none.
Obj** FindIntegralVar(Obj** integrand);
// Pushes the value of the definite integral node 'j' (integrand, lower, upper); 13229 without an
// integration variable, 13244 without limits. A NaN limit gives NaN.
void CalcIntegral(Obj** integral);
