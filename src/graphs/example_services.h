// What the guided examples ask of graphs: the graph the last new-graph command made, its details
// panel and a plot's colour.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// The graph that the last new-graph command built or added plots to, and the main theory it was
// in. Only a memory: the graph may since have been deleted or undone, so it is read through
// TheNewGraph, never directly.
struct NewGraphMemory {
  Obj** graph = nullptr;
  Obj** mainTheory = nullptr;
};
extern NewGraphMemory gNewGraphMemory;

void RememberNewGraph(Obj** graph);
// The remembered graph while it is still a graph of the active notebook's main theory, else null.
Obj** TheNewGraph();
// Opens the graph's details panel (the flag of its rows) and lays the graph out again.
void ShowGraphDetails(Obj** graph);
// Sets the plot's first colour pop-up to the packed colour rgb ("Other" when the menu has no item
// of that value) and its line colour with it, and draws the graph again.
void SetPlotColor(Obj** plot, int32_t rgb);
