// Depth-sort entries of point plots: one element per cached point.
#include "graphs/point_elements.h"

#include "graphs/curve_cache.h"

int64_t CountPointElements(Obj** plot) {
  Obj** cch = Slot(plot, 0).obj;
  return cch ? CacheCount(cch) : 0;
}
