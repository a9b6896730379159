// Depth-sort entries shared by the plots drawn one element per cached point (scatter and field
// plots): element i is point i, at the point's depth, drawn by the kind's own point drawer.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// The number of points the plot's cache holds.
int64_t CountPointElements(Obj** plot);
// Prepares the plot with prep, then appends one element per cached point: code i at the depth
// of point i.
void FillPointElements(Obj** plot, void (*prep)(Obj**));
