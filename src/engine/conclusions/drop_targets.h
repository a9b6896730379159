// Finding what a dragged selection is over: the statement under the point, and the innermost or
// outermost fitting part of its expression, from the absolute zones the display reports.
#pragma once

#include "foundation/objects/zone.h"

struct Obj;

// True when h's absolute zone holds pt (false without the display's zone hook).
bool ZoneHolds(Obj** h, const oPoint& pt);
// The first visible assumption or conclusion under pt in theory or its visible sub-theories.
Obj** DropStatement(Obj** theory, const oPoint& pt);
// The innermost visible part of obj under pt (obj itself when no operand holds it).
Obj** PointedSubexpr(Obj** obj, const oPoint& pt);
// A new region of h's zone made the drop highlight.
void HighlightObject(Obj** h);
