// Numbers written on graphs: axis tick labels and contour labels share one writer.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/zone.h"

// The text of v with digits significant digits: digit groups of three separated by blanks, the
// locale's decimal character, "x10" before an exponent (kept in *exponent, empty when none);
// 0xB0 for an infinity, '?' for NaN.
std::string ValueText(double v, int digits, std::string* exponent);
// The text of a tick value of a logarithmic axis: as ValueText, but a power of ten that would be
// written with an exponent, or with four zeros or more, is "10" with the exponent alone, and an
// exponent has no plus sign or leading zeros (1x10+05 is 10 with 5 raised; 2x10-05, 2x10 with -5).
std::string LogValueText(double v, int digits, std::string* exponent);
// Writes v in the tiny graph font at (x, y); hx and hy (-1, 0 or 1) choose the zone's anchor. A
// label that would cross the graph's frame is moved inside it. With logarithmic, v is written as
// LogValueText writes it.
// Answers the zone the label took.
oZone DrawValue(double v, int32_t x, int32_t y, int hx, int hy, int digits, bool logarithmic = false);
// The zone DrawValue would take, drawing nothing.
oZone ValueZone(double v, int32_t x, int32_t y, int hx, int hy, int digits, bool logarithmic = false);
// Moves a label's zone inside the graph's frame (gLimits.vbounds) where it would cross it; a zone
// wider than the frame keeps its left edge inside.
void KeepLabelInside(oZone* zone);
// Moves zone so that (x, y) lies at its left, centre or right (hx = -1, 0, 1) and its top, middle
// or bottom (hy = -1, 0, 1).
void LocateALabel(oZone* zone, int32_t x, int32_t y, int hx, int hy);
