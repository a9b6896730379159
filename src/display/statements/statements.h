// Statement rows of a notebook: containers, assumptions and conclusions with their icon, error
// message, steps and hatching, page breaks, comments, tables, graphs and wordy statements, and the
// row decoration after a statement's icon.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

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
// The width a statement's sentence wraps at: inside a graph its frame width less an icon and
// eight points, else the notebook's page width.
int32_t TargetWidth(Obj** statement);

// Registers the statement handlers.
void InstallStatementHandlers();
