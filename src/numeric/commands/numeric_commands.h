// The numeric commands of the menus: FFT and Inverse FFT of table statements, Solve ODE, and
// Find Root on the plots of a graph.
//
// Table and graph statements belong to layers above this one; what the commands need of them is
// a record of hooks those layers fill at start-up (tests fill it with fakes). A hook the command
// needs that is not filled raises 13373.
#pragma once

#include <vector>

#include "foundation/objects/cx.h"

struct Obj;

enum : short {
  kErrNotATable = 13354,          // an FFT selection entry outside a table statement
};

// Menu 152 items 4 and 5: every selected table gets its transform as a new table after it.
void DoFFT();
void DoInverseFFT();
// Menu 152 item 3 and code 0x7521: the selected equations dy/dx = f solved into tables y(x).
void DoODE();
// Menu 149 item 3: a root of the curve, or a common root of two contour plots, of the nearest
// graph, as a new theory of assumptions after the graph.
void DoFindRoot();

// The ODE dialog's edit-change recalculations: the number of points was edited and the increment
// follows; start, end or increment was edited and the number of points follows.
void ODERecalcIncr(short item, int, int);
void ODERecalcNPoints(short item, int, int);
