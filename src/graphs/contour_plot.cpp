// Contour plots: sampling and quantising the sheet, the segments of each panel, the labels.
#include "graphs/contour_plot.h"

#include <algorithm>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/tree.h"
#include "graphs/graph_record.h"
#include "graphs/plot_record.h"
#include "graphs/sheet_cache.h"

namespace {

constexpr int kSpacingMenu = 199, kStyleMenu = 198, kResolutionMenu = 201, kLabelsMenu = 200;

}  // namespace

// Every slot and pop-up the record needs is filled here. The sheet starts as an allocated cache,
// while slots 1 to 4 hold the vector, the two ranges and the expression.
Obj** NewContourPlot(Obj** vector, Obj** range1, Obj** range2, Obj** expr, int r, int earlier) {
  Obj** plot = NewPlotRecord('O');
  // The sheet needs one more point than panels on each side, so r = 0 gives 2 by 2 points and r =
  // 2 gives 5 by 5; r is clamped first, which keeps the shift defined.
  const int32_t side = (1 << std::clamp(r, 0, kMaxResolution)) + 1;
  Slot(plot, 0).obj = NewSheetCache(side, side);
  SetObj(plot, 1, vector);
  SetObj(plot, 2, range1);
  SetObj(plot, 3, range2);
  SetObj(plot, 4, expr);
  InitPlotPopup(plot, kContourSpacingPopup, kSpacingMenu, 4);
  InitPlotPopup(plot, kContourResolutionPopup, kResolutionMenu, 1);
  InitPlotPopup(plot, kContourStylePopup, kStyleMenu, 1);
  // Steps of 3 modulo 7 visit items 6 to 12 without a repeat for seven plots: earlier = 0, 1, 2, 3
  // gives 6, 9, 12, 8. A negative count is taken as 0.
  InitPlotPopup(plot, kContourColourPopup, kColorMenu, 6 + (3 * std::max(earlier, 0)) % 7);
  InitPlotPopup(plot, kContourLabelsPopup, kLabelsMenu, 1);
  return plot;
}

uint16_t CellLevel(const Point3D* cell) {
  uint16_t level = 0;
  std::memcpy(&level, cell, sizeof level);
  return level;
}

// The level overlays the first two bytes of the point, so whatever the cell kept there is lost;
// CellLevel reads the same bytes back.
void SetCellLevel(Point3D* cell, uint16_t level) { std::memcpy(cell, &level, sizeof level); }

void PrepContour(Obj**) { oError(kErrNotAvailable); }
uint16_t ContourPanel(Point3D*, Point3D*, Point3D*, Point3D*, bool, const oColor*, int) { oError(kErrNotAvailable); }
void ContourLabel(uint16_t, const oColor*) { oError(kErrNotAvailable); }
void PlotContour(Obj**) { oError(kErrNotAvailable); }
