// Whether two graphs, or two plots of one kind, have the same settings beside their operands.
#pragma once

#include "foundation/objects/obj.h"

// Graphs: their pop-up choices, the details, knife and animation-row flags, the resolution, the
// frame's right and bottom and, for 3-D graphs, the view within 0.0001. Plots: the choices of
// their leading pop-ups. Other records have no such settings: true.
bool SameGraphSettings(Obj** a, Obj** b);
