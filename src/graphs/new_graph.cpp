// DoNewGraphStuff: a graph built from the selected statements, its plots, declarations and ranges.
#include "graphs/new_graph.h"

#include "foundation/errors.h"

void DoNewGraphStuff(int, int) { oError(kErrNotAvailable); }

void InstallGraphDialogHooks() {}
