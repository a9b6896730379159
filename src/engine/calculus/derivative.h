// Symbolic differentiation: the derivative operators d and ∂/∂x applied to an expression, one
// handler per node type, and the numeric partial derivative by a central difference.
#pragma once

#include "foundation/objects/obj.h"

struct OwnedObj;

// The derivative handlers by node type: D and f owned by the handler until it builds its result.
extern ObjMsgTable<void(OwnedObj&, OwnedObj&, Obj***)> DerivativeMsg;

enum : short {
  // The variable of a partial derivative is not a declared scalar variable.
  kErrDerivativeVariable = 13211,
  // A relation cannot be differentiated (shown, not raised).
  kErrDerivativeOfRelation = 13220,
};

// The derivative of the two-operand product D·f (operator first); consumes it. A derivative no
// rule works out comes back as D·f.
Obj** DoDerivative(Obj** product);
// Pushes (f(x0 + h/2) - f(x0 - h/2)) / h for the operands after i of product, where operand i is
// the 'p' node partial of variable x; x's own temporary value is left as it was.
void EvPartial(Obj** product, int i, Obj** partial);
// A new tree: the simplified derivative of f with respect to the variable x; null when it cannot
// be formed (Newton's method then takes a difference).
Obj** DerivativeBy(Obj** f, Obj** x);
// Registers the derivative handlers and enters DoDerivative and EvPartial into the service tables.
void InitDerivatives();
