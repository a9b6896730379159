// Contour plots in 3-D graphs: one depth-sort element per panel, drawn with its label at once.
#include "foundation/shell_services.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/sheet_cache.h"

int64_t CountContourElements(Obj** plot) {
  Obj** sch = Slot(plot, 0).obj;
  return sch ? static_cast<int64_t>(SheetRows(sch)) * SheetCols(sch) : 0;
}

// A panel lies just in front of the mean depth of its diagonal, so that it is drawn over a
// surface pane at the same place.
void FillContourElements(Obj** plot) {
  PrepContour(plot);
  Obj** sch = Slot(plot, 0).obj;
  for (int32_t i = 0; i + 1 < SheetRows(sch); ++i)
    for (int32_t j = 0; j + 1 < SheetCols(sch); ++j) {
      const int64_t depth = (int64_t{GetPDZ(SheetCell(sch, i, j))} + GetPDZ(SheetCell(sch, i + 1, j + 1))) / 2 - 1;
      Fill1Element(plot, (i << 16) | j, static_cast<int32_t>(depth));
      oTakeABreath();
    }
}

void DrawContourElement(Obj** plot, int32_t code) {
  const uint16_t band = DrawContourPanel(plot, code >> 16, code & 0xFFFF);
  if (band != kNoLevel && ContourLabelsShown(plot)) ContourLabel(band, ContourColour(plot));
}
