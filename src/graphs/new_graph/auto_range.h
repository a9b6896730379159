// Automatic graph ranges: the first plot sampled at typical parameter values, each axis range
// chosen to cover the points with outliers damped, and the ends written back rounded.
#pragma once

#include "foundation/objects/obj.h"

// Chooses and sets the graph's axis ranges from its first curve, surface, contour or scatter
// plot; an evaluation error is shown in a dialog and the ranges stay as they were.
void SetAutoGraphRange(Obj** graph);
// One axis range from n values (reordered): outliers damped by a harmonic mean, a range without
// width widened.
void AnalyzeOne(double* values, int n, double* lo, double* hi);
// The x and y (and z) ranges of a graph set to the ends, each rounded to a step of about a
// thirtieth of its width.
void ResetLimits2(Obj** graph, Obj** xs, Obj** xe, Obj** ys, Obj** ye);
void ResetLimits3(Obj** graph, Obj** xs, Obj** xe, Obj** ys, Obj** ye, Obj** zs, Obj** ze);
// A range statement's ends replaced by start and end (owned), rounded.
void checknSetRange(Obj** start, Obj** end, Obj** range);
// A number rounded to the nearest multiple of step (halves away from zero); the operands of a sum
// rounded in place; anything else returned as it is.
Obj** DoRoundify(Obj** expr, double step);
