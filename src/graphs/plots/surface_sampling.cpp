// Reading a surface record for sampling: its sheet and its colouring expression.
#include "graphs/plots/surface_sampling.h"

#include <algorithm>

#include "foundation/objects/memory.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_colors.h"
#include "numeric/evaluator/evaluator.h"

// Turns a surface's record into what sampling needs. The constructor takes the sheet from slot 0,
// or replaces a missing or single-line one with a square of 2^r + 1 cells a side (r = 3 gives 9 x
// 9), then splits the colouring expression; Color hands the parts to CalcColor.
Obj** SurfaceSheet(Obj** plot) {
  Obj** sch = Slot(plot, 0).obj;
  if (sch && SheetRows(sch) > 1 && SheetCols(sch) > 1) return sch;
  const int r = std::clamp(PlotResolution(plot), 0, kMaxSheetExponent);
  Obj** fresh = NewSheetCache((1 << r) + 1, (1 << r) + 1);
  if (sch) _DisposeObjHandle(sch);
  Slot(plot, 0).obj = fresh;
  return fresh;
}

SurfaceSampling::SurfaceSampling(Obj** plot)
    : cache(SurfaceSheet(plot)), vector(SubObj(plot, 1)), range1(SubObj(plot, 2)), range2(SubObj(plot, 3)),
      shade(SubObj(plot, 4)) {
  if (!shade || (*shade)->type != '=' || (*shade)->count < 2) return;
  Obj** values = SubObj(shade, 1);
  // Done before the range test, so e = 5 also colours by e, but with ranged still false.
  shade = SubObj(shade, 0);
  if ((*values)->type != ':' || (*values)->count < 2) return;
  lo = CalcToReal(SubObj(values, 0));
  hi = CalcToReal(SubObj(values, 1));
  ranged = true;
}

void SurfaceSampling::Color(Obj** plot, Point3D* cell) const { CalcColor(plot, shade, cell, ranged, lo, hi); }
