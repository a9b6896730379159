// Curve plots in the depth sort of 3-D graphs: one element per segment of the curve cache.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// Twice the cache's points: refining may add more.
int64_t CountCurveElements(Obj** plot);
// Samples and refines the curve, then appends segment k as element k.
void FillCurveElements(Obj** plot);
// Draws segment code in the curve's colour and line style.
void DrawCurveElement(Obj** plot, int32_t code);
