// Depth-sort entries of point plots: one element per cached point.
#include "graphs/depth/point_elements.h"

#include "graphs/plots/curve_cache.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/fixed_point.h"

int64_t CountPointElements(Obj** plot) {
  Obj** cch = Slot(plot, 0).obj;
  return cch ? CacheCount(cch) : 0;
}

void FillPointElements(Obj** plot, void (*prep)(Obj**)) {
  prep(plot);
  Obj** cch = Slot(plot, 0).obj;
  for (int32_t i = 0; i < CacheCount(cch); ++i) Fill1Element(plot, i, GetPDZ(&CachePoints(cch)[i].point));
}
