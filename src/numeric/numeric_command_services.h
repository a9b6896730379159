// What the numeric commands need of table and graph statements; an empty entry the command needs
// raises 13373.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/cx.h"

struct Obj;

struct oNumericCommandServices {
  // Of a one-dimensional table statement: the step between abscissae, the complex flag and the
  // values; false when the statement is not one.
  bool (*ReadTable)(Obj** table, double* step, bool* isComplex, std::vector<cx>* values) = nullptr;
  // A new one-dimensional table statement (NewR1Table: the real parts; NewC1Table: complex
  // values); its first operand is the empty placeholder of its heading.
  Obj** (*NewTable)(double start, double step, const std::vector<cx>& values, bool isComplex) = nullptr;
  // The graph statement nearest to the selection, null when there is none.
  Obj** (*GetNearestGraph)() = nullptr;
  // Sets up the graph's window and gives its vertical ends (SetLimits).
  void (*SetLimits)(Obj** graph, double* vmin, double* vmax) = nullptr;
  // The number of points in a curve plot's cached curve, 0 when it has none (null: none).
  int32_t (*CurvePointCount)(Obj** plot) = nullptr;
  // Redraws the whole active notebook (null: nothing).
  void (*DeDrawNotebook)() = nullptr;
};

extern oNumericCommandServices gNumericCommandServices;
