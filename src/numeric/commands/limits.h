// Numeric limits: the evaluator's handler of the limit node, estimating the limit by sampling
// the expression at points closing in on the target.
#pragma once

struct Obj;

// Pushes the limit of a node 'l' (variable, target, expression; the side word after the slots:
// 0 or ' ' both sides, '+' from above, '-' from below) as a real; NaN when it cannot be estimated.
void caLimit(Obj** node);
// One-sided limit of f at a (possibly infinite), starting at offset h, from side s ('+' or '-').
double ComputeLimit(Obj** v, double a, double h, Obj** f, char s);
// The two-sided limit from the one-sided ones.
double ReconcileLimits(Obj** v, Obj** f, double a, double left, double right);
