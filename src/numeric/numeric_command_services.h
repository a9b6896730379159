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
  // Filled by InstallTableServices with ReadNumericTable (notebook/tables/table_records.cpp).
  bool (*ReadTable)(Obj** table, double* step, bool* isComplex, std::vector<cx>* values) = nullptr;
  // A new one-dimensional table statement (NewR1Table: the real parts; NewC1Table: complex
  // values); its first operand is the empty placeholder of its heading.
  // Filled by InstallTableServices with NewNumericTable (notebook/tables/table_records.cpp).
  Obj** (*NewTable)(double start, double step, const std::vector<cx>& values, bool isComplex) = nullptr;
  // The graph statement nearest to the selection, null when there is none.
  // Filled by InstallGraphs (graphs/install.cpp).
  Obj** (*GetNearestGraph)() = nullptr;
  // Sets up the graph's window and gives its vertical ends (SetLimits).
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*SetLimits)(Obj** graph, double* vmin, double* vmax) = nullptr;
  // The number of points in a curve plot's cached curve, 0 when it has none (null: none).
  // Filled by InstallGraphs (graphs/install.cpp).
  int32_t (*CurvePointCount)(Obj** plot) = nullptr;
  // Redraws the whole active notebook (null: nothing).
  // Filled by InstallDisplay (display/install.cpp).
  void (*DeDrawNotebook)() = nullptr;
};

extern oNumericCommandServices gNumericCommandServices;
