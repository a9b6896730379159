// Drawing of 3-D graphs by the painter's algorithm: every drawable piece of every plot becomes an
// element with a depth; elements are sorted farthest first and drawn in that order.
//
// Each plot kind takes part through three entries of its row in the plot-kind table
// (plot_kinds.h): CountElements estimates its element count, FillElements samples the plot in
// 3-D and appends its elements with Fill1Element, DrawElement draws one of them by its code.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "graphics/ports/colors.h"

enum : short { kErrElementsFull = 999 };  // internal: the element array is full, filling restarts

struct DepthElement {
  Obj** plot;
  int32_t code;   // which piece of the plot, by kind
  int32_t depth;  // SFixed-scaled; larger is farther
};

// Set while a graph is drawn for export: no progress bar.
extern bool gInhibitBarGraph;

// Gathers, sorts and draws a 3-D graph's elements; errors pass to the caller's frame.
void SortNDrawGraph(Obj** graph);
// Appends one element; raises kErrElementsFull when the array is full (caught by SortNDrawGraph).
void Fill1Element(Obj** plot, int32_t code, int32_t depth);
// Samples a curve (PrepCurve, refined only when refine) and appends its segments, code | k.
void FillCurve(Obj** plot, Obj*** cch, Obj** vector, Obj** range, int32_t code, bool refine);
// Sorts elements lo .. hi - 1 farthest first: a quicksort on the middle element whose equal
// depths go to the part drawn first when met at an odd i + j, so the drawing order is fixed.
void SortElements(DepthElement* elements, int32_t lo, int32_t hi);
// Draws segment k of a curve cache (points k and k + 1) when both ends are visible.
void DrawLineSeg(Obj** cch, int32_t k, const oColor* colour, int style);
