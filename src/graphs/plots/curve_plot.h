// Curve plots 'L': the record, adaptive sampling into the curve cache, and drawing as segments.
//
// A curve is sampled at 4 x 2^r points (2 when it is linear in its parameter), then corners
// sharper than 90 / 2^r degrees are refined (not while an EPS file is made, makeEPSFile), on integer pixels and 16-bit positions, down to
// adjacent positions; points without a value leave gaps whose edges are hunted down alike.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphics/ports/colors.h"

enum : short {
  kErrLinearDependentVar = 13302,
  kErrLinearNoCoordinate = 13303,
};

// A new curve plot of vector over range (both owned), its cache sized from the resolution r.
Obj** NewCurvePlot(Obj** vector, Obj** range, int r);
// The resolution exponent of the graph holding obj; 8 outside any graph.
int GetGraphResolution(Obj** obj);

// Samples and refines vector over range into *cch (which may be replaced); without refine only
// the cache's own points are evaluated (axes and grid lines, which are straight).
void PrepCurve(Obj*** cch, Obj** vector, Obj** range, bool refine = true);
// PrepCurve of a curve plot's own vector and range into its cache.
void PrepCurveOf(Obj** plot);
// PrepCurve, then the segments drawn in the colour and line style.
void PlotCurve(Obj*** cch, Obj** vector, Obj** range, const oColor* colour, int style);
// Line styles of the line-style pop-up (menu 198) that gStartCurve draws.
constexpr int kLineStyleThin = 1, kLineStyleMedium = 2, kLineStyleDotted = 3, kLineStyleDashed = 4;
constexpr int kLineStyleThick = 8, kLineStylePoints = 9;
// A curve plot: one curve, a family over a second range, or (style kLineStylePoints) points.
void PlotCurvePlot(Obj** plot);
// A curve plot's line style (1 .. 9) and colour, from its pop-ups.
int CurveStyleOf(Obj** plot);
const oColor& CurveColourOf(Obj** plot);
void ResolveCurvePlot(Obj** plot, int step);
// Starts a line on DrawPort with the width and pattern of a line style 1 .. 9.
void gStartCurve(const oColor* colour, int style);
// Start and end of the last range sampled or drawn.
void StealMinMax(double* start, double* end);
