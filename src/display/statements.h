// Statement rows of a notebook: assumptions and conclusions with their icon, error message and
// hatching, page breaks, the main theory, and the row decoration after a statement's icon.
#pragma once

#include <cstdint>

#include "foundation/obj.h"

class oGraphPort;

// Error colours of a conclusion: dark red for 13278, bright red for any other error.
constexpr short kErrDarkRedConclusion = 13278;
struct oColor;
const oColor& ConclusionErrorColor(short error);

// A table's or graph's width: (w + 34) rounded down to a multiple of 32.
int32_t RoundedBlockWidth(int32_t width);
// The number of dots a collapsed row shows: its hidden outline kids + 3 (0 without a container).
int CollapsedDots(Obj** statement);
// The trailing decoration of a statement row; rule 1 also draws the background line.
void dPropDots(Obj** statement, unsigned char rule);
// 45-degree hatching of a zone (marks a conclusion waiting to be recomputed).
void CrossHatchZone(const oZone* zone);
// The statement icon of a type (18 kinds, id0 of the 8/16/32-pixel triple), 0 when none.
int32_t StatementIconId(Obj** statement);
// Draws a statement's icon in the square of side dIconSize at left, top.
void DrawPropIcon(Obj** statement, int32_t left, int32_t top);

// Registers the statement handlers.
void InstallStatementHandlers();
