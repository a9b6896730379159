// Leaves of expressions: symbols and variable references with accents, numbers, placeholders and
// wildcards.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

// Copies name to out (room for the name) and cuts a final accent suffix ("DOT", "BAR", ...):
// accent is its number 1..11, or -1 when the name carries none.
void CutOffSuffix(const char* name, char* out, int* accent);
// Draws a name (suffix already cut) at tWhere, dx right of its left edge, and its accent.
void dSymVar2(const char* name, int32_t dx, int accent);
void sNumIntReal(const char* text);
void dNumIntReal(const char* text);
void DrawWildCard(const char* text, const oZone* zone, int level);
void InstallLeafHandlers();
// The text a number leaf shows ('n' its text, 'i' and 'r' formatted).
std::string LeafNumberText(Obj** number);
// Lays a declaration's name out at a level into height, width and axis (the name-size cache),
// without disturbing a layout in progress.
void MeasureDeclName(Obj** name, int level, int* height, int* width, int* axis);
