// Numeric root finding: safeguarded false position on brackets for one function, Newton's method
// with forward differences for two.
#pragma once

#include <functional>

#include "foundation/objects/obj.h"

enum : short {
  kErrNoRootPlot = 13285,
  kErrNoRoot = 13286,
  kErrRootPlotsDiffer = 13287,
};

using RealFunction = std::function<double(double)>;

// A root of f in the bracket [a, b] starting from the trial point x0: 1 with the root (or the
// better end of the last bracket) and f there; 0 when the bracket is too narrow or a trial point
// leaves the bracket or its end values.
int FindBracketedRoot(double a, double x0, double b, const RealFunction& f, double* root, double* froot);
// The same for fn (an expression, or an equation as left side - right side) as a function of the
// variable var, which has no trial value left afterwards.
int FindBracketedRoot(double a, double x0, double b, Obj** var, Obj** fn, double* root, double* froot);
// Three brackets over [lo, hi], then a sweep of 32 smaller ones; false when all fail.
bool FindRootInRange(double lo, double hi, const RealFunction& f, double* root, double* froot);

// The root of expr (an expression, or an equation as left side - right side) over the range
// statement var = lo .. hi. 13286 when none is found. The range variable's trial value is
// cleared on every path.
void FindCurveRoot(Obj** rangeStatement, Obj** expr, double* root, double* value);
// A common zero of F and G over the window of two range statements, by Newton's method from
// the centre. 13286 when a step leaves the window or 92 steps do not converge. The trial values
// are cleared on every path.
void FindContourRoot(Obj** xRange, Obj** yRange, Obj** f, Obj** g, double* x, double* y);
