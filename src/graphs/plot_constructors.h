// Constructors of axes, grids and tags, whose own files are not in yet; each raises kErrNotAvailable
// until the kind's file defines it.
#pragma once

#include "foundation/obj.h"

Obj** NewAxis(Obj** point, Obj** range, Obj** label, int r);
Obj** NewGrid(Obj** point, Obj** lineRange, Obj** gridRange, Obj** increment);
Obj** NewTagPlot(Obj** location, Obj** stem, int r);
