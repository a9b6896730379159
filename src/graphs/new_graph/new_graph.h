// New graphs from the selection, and one more plot, axis, grid or tag added to a graph.
#pragma once

#include "foundation/objects/obj.h"

enum : short {
  kErrNoGraphToAddTo = 13357,
  kErrImplicitNeedsEquation = 13358,
};

// The command: major 2 a new graph of the minor kind, 3 .. 10 and 95 an addition to the nearest
// graph (see graph_kinds.h).
void DoNewGraphStuff(int major, int minor);
