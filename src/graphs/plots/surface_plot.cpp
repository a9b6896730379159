// Surface plots: the record, resolution steps of the sheet, 2-D sampling and drawing, one pane.
#include "graphs/plots/surface_plot.h"

#include <algorithm>
#include <memory>

#include "display/math/display_state.h"
#include "foundation/objects/memory.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/ports.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_sampling.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"

namespace {

constexpr OpticalStyle kOpticalStyles[] = {
    // pen mode, shading, VRML lights: count, tinted, coloured, intensity
    {kModeSubtract, 0, 4, false, false, 0.7},
    {kModeBlend, 0, 4, false, false, 0.7},
    {kModeCopy, 0, 4, false, false, 0.7},
    {kModeCopy, 4, 2, false, false, 1.0},
    {kModeCopy, 5, 6, true, false, 0.5},
    {kModeCopy, 6, 6, false, true, 0.8},
};

using OwnedHandle = std::unique_ptr<Obj*, void (*)(Obj**)>;

Point3D Uncolored(Point3D p) {
  p.flags &= static_cast<uint8_t>(~kP3DColorComputed);
  return p;
}

// The grid one step coarser: every other point of an odd-sided grid is kept.
Obj** Coarser(Obj** old) {
  const int32_t rows = SheetRows(old), cols = SheetCols(old);
  OwnedHandle fresh(NewSheetCache(rows / 2 + 1, cols / 2 + 1), _DisposeObjHandle);
  if (rows % 2 == 1 && cols % 2 == 1) {
    for (int32_t i = 0; i < SheetRows(fresh.get()); ++i) {
      for (int32_t j = 0; j < SheetCols(fresh.get()); ++j)
        *SheetCell(fresh.get(), i, j) = Uncolored(*SheetCell(old, 2 * i, 2 * j));
      oTakeABreath();
    }
  }
  return fresh.release();
}

// The grid one step finer: the old points at even indices, the new ones between them invalid.
Obj** Finer(Obj** old) {
  const int32_t rows = SheetRows(old), cols = SheetCols(old);
  OwnedHandle fresh(NewSheetCache(2 * rows - 1, 2 * cols - 1), _DisposeObjHandle);
  for (int32_t a = 0; a < rows; ++a) {
    for (int32_t b = 0; b < cols; ++b) *SheetCell(fresh.get(), 2 * a, 2 * b) = Uncolored(*SheetCell(old, a, b));
    oTakeABreath();
  }
  return fresh.release();
}

int PopupValue(Obj** plot, int k, int fallback) {
  const popm* p = PlotPopupOf(plot, k);
  return p ? p->value : fallback;
}

// 2-D: the panes are drawn as their far corners are sampled; a pane's colour comes from its centre.
void SampleAndDraw(Obj** plot, SurfaceSampling& s) {
  const int32_t rows = SheetRows(s.cache), cols = SheetCols(s.cache);
  const int outline = PopupValue(plot, kSurfaceMeshPopup, kMesh) - kNoMesh;
  const int style = PopupValue(plot, kSurfaceOpticalPopup, 5);
  RangeLoop rl1, rl2;
  const RangeLoopScope end1(rl1), end2(rl2);
  rl1.init(s.range1, rows - 1, 2);
  for (int32_t i = 0; i < rows; ++i) {
    rl1.put(rl1.start + (i + 0.0001) * rl1.step);
    rl2.init(s.range2, cols - 1, 2);
    for (int32_t j = 0; j < cols; ++j) {
      rl2.put(rl2.start + (j + 0.0001) * rl2.step);
      Point3D* cell = SheetCell(s.cache, i, j);
      if (!(cell->flags & kP3DColorComputed)) {
        SetTempValue(rl1.var, rl1.current - rl1.step / 2);
        SetTempValue(rl2.var, rl2.current - rl2.step / 2);
        s.Color(plot, cell);
        SetTempValue(rl1.var, rl1.current);
        SetTempValue(rl2.var, rl2.current);
      }
      CalcToP3D(s.vector, cell);
      if (i > 0 && j > 0)
        gDrawPane(cell, SheetCell(s.cache, i, j - 1), SheetCell(s.cache, i - 1, j - 1), SheetCell(s.cache, i - 1, j),
                  outline, style);
    }
    rl2.finish();
  }
}

}  // namespace

const OpticalStyle& OpticalStyleOf(int value) {
  return kOpticalStyles[std::clamp(value, 1, static_cast<int>(std::size(kOpticalStyles))) - 1];
}

Obj** NewSurfacePlot(Obj** vector, Obj** range1, Obj** range2, Obj** shade, int r) {
  Obj** plot = NewSheetPlot('D', vector, range1, range2, shade, r);
  InitPlotPopup(plot, kSurfaceMeshPopup, 186, 2);
  InitPlotPopup(plot, kSurfaceOpticalPopup, 185, 5);
  InitPlotPopup(plot, kSurfaceMappingPopup, 188, 1);
  InitPlotPopup(plot, kSurfaceFirstColor, kColorMenu, 1);
  InitPlotPopup(plot, kSurfaceSecondColor, kColorMenu, 4);
  PlotPopupOf(plot, kSurfaceSecondColor)->zone = oZone{};
  return plot;
}

void ResolveSurfacePlot(Obj** plot, int step) {
  Obj** old = Slot(plot, 0).obj;
  if (!old) return;
  // At the finest grid a finer step has nowhere to go.
  if (step >= 0 && (2 * SheetRows(old) - 1 > kMaxSheetSide || 2 * SheetCols(old) - 1 > kMaxSheetSide)) return;
  Obj** fresh = step < 0 ? Coarser(old) : Finer(old);
  _DisposeObjHandle(old);
  Slot(plot, 0).obj = fresh;
}

void PlotSurface(Obj** plot) {
  SurfaceSampling s(plot);
  SampleAndDraw(plot, s);
}

void gDrawPane(const Point3D* p0, const Point3D* p1, const Point3D* p2, const Point3D* p3, int outline, int style) {
  // Corners 0 and 3, and 1 and 2, are the diagonals the shading reads.
  oPoint pix[4];
  if (!P3DToPix(p0, &pix[0], 0) || !P3DToPix(p1, &pix[1], 1) || !P3DToPix(p2, &pix[2], 3) || !P3DToPix(p3, &pix[3], 2))
    return;
  const OpticalStyle& optical = OpticalStyleOf(style);
  oColor fill{p0->r, p0->g, p0->b, 0xFF};
  if (gLimits.threeD && optical.shading) IlluminateColor(&fill, optical.shading);
  DrawPort->setColors(&oBlack, &oWhite);
  DrawPort->paintPolygon(4, pix, (p0->flags & kP3DNoFill) ? nullptr : &fill, optical.penMode, outline ? dQuarter : 0, 4);
}
