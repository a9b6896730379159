// Scatter plots 'S': a point expression over one or more ranges in whole steps, each point drawn
// as a marker whose size is an expression in points.
//
// Each cached point holds the evaluated locus, and in its first 16-bit word (tipx) the marker
// size in device units.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphics/ports/colors.h"

// Pop-up 1 holds the marker (menu 204), pop-up 2 the colour (menu 210).
constexpr int kMarkerMenu = 204;
// The filled markers of that menu (the outline shapes are 1 to 6).
constexpr int32_t kFilledCircle = 17, kFilledSquare = 21;

// A new scatter plot of locus over ranges with marker size (all owned), its cache sized from the
// resolution exponent r.
Obj** NewScatPlot(Obj** locus, Obj** ranges, Obj** size, int r);
// Evaluates every point and its marker size into the plot's cache.
void PrepScatPlot(Obj** plot);
// Draws the marker of point i.
void DrawMarker(Obj** plot, int32_t i);
// PrepScatPlot, then every marker in order.
void PlotScatPlot(Obj** plot);
// A curve plot drawn as points (line style 9): a temporary scatter plot of small filled squares
// in colour at 80 x 2^r + 1 evenly spaced values of the curve's (first) range.
void PlotCurvePoints(Obj** curve, const oColor& colour);
