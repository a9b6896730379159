// The numeric commands' calls through their service record, each raising 13373 when its hook is
// not filled, and the placing of a new statement after another.
#pragma once

#include <vector>

#include "foundation/objects/cx.h"

struct Obj;

bool ReadTableValues(Obj** table, double* step, bool* isComplex, std::vector<cx>* values);
Obj** MakeTable(double start, double step, const std::vector<cx>& values, bool isComplex);
Obj** NearestGraph();
void GraphLimits(Obj** graph, double* vmin, double* vmax);
// Places s after anchor (one outline level deeper with `deeper`) and drops its layout; s is freed
// when it cannot be placed.
void PlaceAfter(Obj** s, Obj** anchor, bool deeper);
