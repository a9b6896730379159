// Collect: common factors pulled out of a sum, non-commuting factors peeled from both ends, the
// rest written as a polynomial; scalar factors of products as single rational powers.
#pragma once

#include "foundation/objects/obj.h"

// The collect handlers by node type; the default leaves the node as it is.
extern ObjMsgTable<Obj**(Obj**)> CollectMsg;

// Worker of step id 6; consumes expr.
Obj** Collect(Obj** expr);
void DoCollect();
// Splits the terms of a sum, negation or matrix (changed in place) into the product of their
// common factors (*common, new) and the node with every term divided by it.
void CommonFactors(Obj** sum, Obj*** common);
// Integer and real leaves of expr rewritten as products of prime powers; returns the new expr.
Obj** breakupints(Obj** expr);
