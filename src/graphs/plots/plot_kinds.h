// The plot protocol: each plot kind's Resolve, Prep and Plot, called by the graph machinery.
//
// New makes the record (the kind's constructor); Resolve adapts its sampling to a resolution
// step of +1 or -1; Prep samples it into its cache inside the limits of SetLimits; Plot draws it
// through DrawPort. A kind whose operations are not built yet raises kErrNotAvailable.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

struct PlotKindOps {
  unsigned char type;
  void (*Resolve)(Obj** plot, int step);  // null: the kind has no Resolve
  void (*Prep)(Obj** plot);
  void (*Plot)(Obj** plot);
  bool hasResolve;  // false: Resolve does nothing for this kind (scatter, field)
  // Taking part in the depth sort of 3-D graphs (depth_sort.h). A null count counts 0; a null
  // fill or draw raises kErrNotAvailable, as the 2-D operations do.
  int64_t (*CountElements)(Obj** plot);         // an estimate; more is met by doubling
  void (*FillElements)(Obj** plot);             // samples in 3-D, appends with Fill1Element
  void (*DrawElement)(Obj** plot, int32_t code);
};

// The row of a kind, null for a statement that is no plot.
PlotKindOps* PlotOps(unsigned char type);
// The resolution exponent a plot samples at: a contour plot given one of its own (its resolution
// pop-up's values 2 to 10 stand for 11 - value) keeps it, every other plot has its graph's.
int PlotResolution(Obj** plot);
// The graph's resolution changed by step; a contour plot with a resolution of its own is left.
void ResolvePlot(Obj** plot, int step);
void PrepPlot(Obj** plot);
void PlotPlot(Obj** plot);
// Resolve over every plot of a theory, recursing into nested theories.
void ResolveTheory(Obj** theory, int step);
