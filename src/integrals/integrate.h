// Symbolic integration: the simplification of integral nodes, the per-type handlers of
// IntegralMsg, the unevaluated integral, and the expansion of integrals of quotients.
//
// An integral node 'j' has one operand (indefinite: the integrand ending in d and the variable, or
// in a product d·x), three (a definite integral: integrand, lower and upper limit) or two (one
// limit). Handlers take ownership of var (null while the integrand still carries its
// differential) and f, and store the antiderivative in *result.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

enum : short {
  kAlertNoVariable = 13229,
  kErrConstantVariable = 13231,
};

extern ObjMsgTable<void(Obj**, Obj**, Obj***)> IntegralMsg;
// Some part of the current integral was left unevaluated.
extern bool wedidntdoit;

// The simplification of an integral node (consumed).
Obj** sIntegralNode(Obj** j);
// The antiderivative of f with respect to var (both consumed; var null: f carries d and x).
Obj** Integrate(Obj** var, Obj** f);
// r + an arbitrary constant when casing is on and no caller holds them back (r consumed).
Obj** WithArbitraryConstant(Obj** r);
// How many constants WithArbitraryConstant was asked for while HoldArbitraryConstants held them
// back (a sum of terms that each took their differential adds one if any was asked for).
extern int ConstantsAskedWhileHeld;
// The unevaluated integral of f (both consumed).
Obj** cantdoit(Obj** var, Obj** f);
// The derivative of u (not consumed) in var, simplified; null when it is zero.
Obj** GetFactor(Obj** u, Obj** var);
// a when k is 1 (k disposed of), else a / k.
Obj** DivOnFactor(Obj** a, Obj** k);
// Alert 13229 naming f, then the unevaluated integral.
void NoWRTError(Obj** var, Obj** f, Obj*** result);
// The expansion of an indefinite integral of a quotient (consumed), or j itself.
Obj** ExpandIntegrate(Obj** j);
// The integral of (p·x + q) / (a·x² + b·x + c) given as polynomial forms in x (all consumed).
Obj** integratequadradic(Obj** var, Obj** remainder, Obj** denominator);
