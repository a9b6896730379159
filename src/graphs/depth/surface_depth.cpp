// Surfaces in 3-D graphs: the panes sampled as elements of the depth sort and drawn one by one.
#include <cstdlib>

#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_plot.h"
#include "graphs/plots/surface_sampling.h"
#include "numeric/commands/range_loop.h"

namespace {

// Puts both range variables at grid position (a, b), in steps from the ranges' starts.
void PutAt(RangeLoop& rl1, RangeLoop& rl2, double a, double b) {
  rl1.put(rl1.start + a * rl1.step);
  rl2.put(rl2.start + b * rl2.step);
}

// Every pane from its first corner (i, j) and opposite corner (i + 1, j + 1); the pane's colour,
// kept in its first corner, comes from its centre.
void FillPanes(Obj** plot, const SurfaceSampling& s) {
  const int32_t rows = SheetRows(s.cache), cols = SheetCols(s.cache);
  RangeLoop rl1, rl2;
  const RangeLoopScope end1(rl1), end2(rl2);
  rl1.init(s.range1, rows - 1, 2);
  for (int32_t i = 0; i < rows - 1; ++i) {
    rl2.init(s.range2, cols - 1, 2);
    for (int32_t j = 0; j < cols - 1; ++j) {
      Point3D* p = SheetCell(s.cache, i, j);
      if (!(p->flags & kP3DComputed)) {
        PutAt(rl1, rl2, i + 0.0001, j + 0.0001);
        CalcToP3D(s.vector, p);
      }
      if (!(p->flags & kP3DColorComputed)) {
        PutAt(rl1, rl2, i + 0.5001, j + 0.5001);
        s.Color(plot, p);
      }
      Point3D* q = SheetCell(s.cache, i + 1, j + 1);
      if (!(q->flags & kP3DComputed)) {
        PutAt(rl1, rl2, i + 1.0001, j + 1.0001);
        CalcToP3D(s.vector, q);
      }
      const int64_t depth = (int64_t{GetPDZ(p)} + GetPDZ(q)) / 2 + 1;
      Fill1Element(plot, (i << 16) | j, static_cast<int32_t>(depth));
    }
    rl2.finish();
  }
}

// The two corners no pane reaches as its first or opposite corner, at the exact range ends.
void FillCorners(const SurfaceSampling& s) {
  const int32_t rows = SheetRows(s.cache), cols = SheetCols(s.cache);
  RangeLoop rl1, rl2;
  const RangeLoopScope end1(rl1), end2(rl2);
  rl1.init(s.range1, rows - 1, 2);
  rl2.init(s.range2, cols - 1, 2);
  rl1.put(rl1.end);
  rl2.put(rl2.start);
  CalcToP3D(s.vector, SheetCell(s.cache, rows - 1, 0));
  rl1.put(rl1.start);
  rl2.put(rl2.end);
  CalcToP3D(s.vector, SheetCell(s.cache, 0, cols - 1));
}

}  // namespace

int64_t CountSurfaceElements(Obj** plot) {
  Obj** sch = SurfaceSheet(plot);
  return int64_t{SheetRows(sch)} * SheetCols(sch);
}

void FillSurfaceElements(Obj** plot) {
  const SurfaceSampling s(plot);
  FillPanes(plot, s);
  FillCorners(s);
  oTakeABreath();
}

void DrawSurfaceElement(Obj** plot, int32_t code) {
  Obj** sch = Slot(plot, 0).obj;
  const int32_t i = code >> 16, j = code & 0xFFFF;
  if (!sch || i + 1 >= SheetRows(sch) || j + 1 >= SheetCols(sch)) return;
  const popm* mesh = PlotPopupOf(plot, kSurfaceMeshPopup);
  const popm* optical = PlotPopupOf(plot, kSurfaceOpticalPopup);
  gDrawPane(SheetCell(sch, i, j), SheetCell(sch, i, j + 1), SheetCell(sch, i + 1, j + 1), SheetCell(sch, i + 1, j),
            mesh ? mesh->value - 1 : 1, optical ? optical->value : 5);
}
