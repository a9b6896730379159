// A press in a graph statement: the buttons, the grow box, the 3-D orientation handle, and in a
// 2-D plot area scrolling by drag (live or with a ghost) or the armed zoom box; in a 3-D plot area
// rotation or the armed knife.
#pragma once

#include <string>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

// Installed as the display's press handler of graphs (left and right button); false when the
// press fell outside the graph's frame and buttons.
bool ClickGraph(Obj** graph, oPoint* press);
// Whether a drag from `from` to p, begun at downTicks, has become significant: more than 6 pixels
// (|dx| + |dy|) or more than 15 ticks.
bool SignificantDrag(const oPoint& p, const oPoint& from, long downTicks, long now);
// The size label of a length in device units at the view's scale: points, inches and
// hundredths, millimetres, filled into the text of string 297.
std::string SizeLabel(int32_t length, int32_t scale);
// Fills ^1 .. ^9 of a text with args (a placeholder beyond them is kept as written).
std::string FillPositional(const std::string& text, const std::string* args, int n);
// The x and y ranges shifted by dh and dv (each end: old end + real), when apply.
void do2dGraphInc(Obj** graph, double dh, double dv, bool apply);
// The resize of a graph's frame by its grow box to the corner c (device units, absolute), with
// the plot frame kept at least 10 pixels: the corner actually reached.
oPoint ClampResizeCorner(const oZone& vb, const oZone& gb, oPoint c);
