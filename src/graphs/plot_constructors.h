// Constructors of the plot kinds whose own files are not in yet; each raises kErrNotAvailable
// until the kind's file defines it.
#pragma once

#include "foundation/obj.h"

Obj** NewContourPlot(Obj** vector, Obj** range1, Obj** range2, Obj** expr, int r, int earlier);
Obj** NewScatPlot(Obj** locus, Obj** ranges, Obj** size, int r);
Obj** NewFieldP(Obj** location, Obj** vector, Obj** ranges, int r, int fieldCount, bool threeD);
Obj** NewAxis(Obj** point, Obj** range, Obj** label, int r);
Obj** NewGrid(Obj** point, Obj** lineRange, Obj** gridRange, Obj** increment);
Obj** NewTagPlot(Obj** location, Obj** stem, int r);
