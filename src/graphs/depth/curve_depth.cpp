// Curve plots in the depth sort of 3-D graphs.
#include "graphs/depth/curve_depth.h"

#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/depth/depth_sort.h"

int64_t CountCurveElements(Obj** plot) {
  Obj** cch = Slot(plot, 0).obj;
  return cch ? 2 * int64_t{CacheCount(cch)} : 0;
}

// Passing the slot's address lets FillCurve create a missing cache in the plot itself. With code 0
// the element codes are plain segment numbers, as DrawCurveElement expects.
void FillCurveElements(Obj** plot) { FillCurve(plot, &Slot(plot, 0).obj, SubObj(plot, 1), SubObj(plot, 2), 0, true); }

void DrawCurveElement(Obj** plot, int32_t code) {
  DrawLineSeg(Slot(plot, 0).obj, code, &CurveColourOf(plot), CurveStyleOf(plot));
}
