// Range changes under the mouse: new range ends from pixel motions, the zoom box of a 2-D graph,
// and zooming out (or in with Alt) with its animated outlines.
#pragma once

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class oPane;

// The end (0 start, 1 end) of axis range k of a graph; null when the range is not var = a .. b.
Obj** GraphRangeEnd(Obj** graph, int k, int end);
// A new end: a copy of end plus delta, simplified and expanded.
Obj** ShiftedEnd(Obj** end, double delta);
// The range expanded around its centre: doubled, or halved when zoomIn; the new ends (owned).
void expandRange(Obj** graph, int k, bool zoomIn, Obj*** start, Obj*** end);
// The zoom-out button: ranges doubled (halved with Alt) after an animation of the plot frame.
void ZoomOut(Obj** graph);
// Six outlines stepping from b to a (reverse: from a outwards), 1 tick apart.
void ZIOAnimate(const oZone& a, const oZone& b, bool reverse, oPane* pane);
// The zoom box: a rectangle dragged in the plot area becomes the new x and y ranges.
void ZoomDrag(const oPoint& p, Obj** graph, oPane* pane);
// The zoom box's ranges: rectangle in pixels of the current limits; nothing for a rectangle at
// most 4 points each way.
void ApplyZoomBox(Obj** graph, const oZone& box);
