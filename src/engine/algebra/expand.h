// Expansion: products multiplied out over sums, integer powers unrolled, powers, roots and
// absolute values distributed, quotients split, sums and products over ranges spelled out, and
// vector and matrix operators on explicit matrices worked out. Every entry consumes its argument.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// The expansion handlers by node type (one level); the default expands the operands only.
extern ObjMsgTable<Obj**(Obj**)> ExpandMsg;

// Whether handlers expand their operands first.
extern uint8_t ExpandRecursive;
// ExpandOne calls since the last full expansion began.
extern int32_t ExpandRecursiveCounter;
// The remembered answer to the big-expansion question (0: ask).
extern uint8_t ExpandBigThings;
// Whether products of polynomials in scalar variables are multiplied out at once (1, the
// default) or pair by pair (0); both give the same simplified sum.
extern uint8_t ExpandSparseProducts;

// Full, recursive expansion (step id 2); what the forward call Expand reaches.
Obj** ExpandFully(Obj** expr);
// One-level expansion (step id 5).
Obj** ExpandShallow(Obj** expr);
// One dispatch through the user's expand rules and the handler table.
Obj** ExpandOne(Obj** expr);
// Replaces every term t of the n-ary node sum by op(t, copy of x) (xOnRight) or op(copy of x, t).
void DistOverAssoc(unsigned char op, Obj** x, Obj** sum, bool xOnRight);
// Derivative operators acting on nothing become 0.
Obj** destroyderivatives(Obj** expr);
// A square or n-th root distributed over the factors of its radicand.
Obj** ExpandRootsOfProduct(Obj** root);
// base^n multiplied out, after asking when the result would be large; power and base not consumed.
Obj** UnravelPower(Obj** power, Obj** base, int n);
// A sum (op '+') or product (op '*') of body over an integer range, or null; nothing consumed.
Obj** ExpIteration(Obj** body, Obj** range, unsigned char op);

// The commands Expand fully and Expand.
void DoSuperExpand();
void DoExpand();
