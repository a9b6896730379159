// Finding the graph the user means, and cursor feedback over a graph.
#pragma once

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

// The graph holding or nearest to the selection; null when nothing is selected or none is near.
Obj** GetSelectedGraph();
// The first graph of a theory in document order, nested theories searched where they stand.
Obj** GetAnyGraph(Obj** theory);
// GetSelectedGraph, else the first graph of the main theory.
Obj** GetNearestGraph();

// Help numbers and cursor indices of the cursor protocol over a graph.
enum : int {
  kCursorCross = 6,
  kCursorKnife = 7,
  kCursorKnifeStays = 8,
};
// Cursor feedback at point p over a graph laid out at tWhere: the cursor index, the help number
// and the zone in which the answer holds. True in the image (and over the statements of the
// details panel: *statement is then the statement under the point).
bool CursorGraph(Obj** graph, oPoint p, int* cursor, long* help, oZone* zone, Obj*** statement);
