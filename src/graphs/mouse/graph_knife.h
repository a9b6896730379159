// The knife of 3-D graphs: a drag over a surface or contour plot picks a block of its cells, and
// the graph's three ranges are cut down to the part of space those cells take up.
#pragma once

#include <functional>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class oPane;

enum : short { kErrKnifeMissed = 13309 };

// A block of sheet cells: columns left .. right - 1, rows top .. bottom - 1.
struct CellZone {
  int left, top, right, bottom;
};

// A press with the knife armed in a 3-D graph: finds the nearest cell under p over every sheet
// and tracks the block dragged out from it. Misses count: every eighth in a row beeps, the
// thirty-first shows 13309 once; a hit starts the count again.
void KnifeDrag(const oPoint& p, Obj** graph, oPane* pane);
// The cell of a sheet under p on the grid of every step-th point, over the current limits:
// false when none; else its row and column and its depth (larger is farther).
bool FindCell(Obj** sheet, const oPoint& p, int step, int* row, int* col, int32_t* depth);
// Inverts exactly the cells in one block and not the other, so that a highlight of `from`
// becomes one of `to`.
void InvertZoneChange(const CellZone& from, const CellZone& to, const std::function<void(int row, int col)>& invert);
// The range values of fixed-point cube coordinates low .. high; ends that meet are pulled apart
// (toward 0, else to -1 .. 1).
void CalcMinMax(double* min, double* max, double centre, double ratio, int low, int high);
// expr plus the difference between value and expr's value (owned): a symbolic end keeps its form.
Obj** symbolicDiff(Obj** expr, double value);
