// The plot-kind table and the calls of the plot protocol through it.
#include "graphs/plot_kinds.h"

#include "foundation/errors.h"
#include "foundation/service_call.h"
#include "foundation/theories.h"
#include "graphs/curve_depth.h"
#include "graphs/curve_plot.h"
#include "graphs/field_plot.h"
#include "graphs/point_elements.h"
#include "graphs/scatter_plot.h"
#include "graphs/surface_plot.h"

namespace {

// Fits the curve preparation to the table's Prep slot; any result of PrepCurveOf is dropped.
void PrepCurvePlot(Obj** plot) { PrepCurveOf(plot); }

// Operations of kinds still to be built stay empty: a call raises kErrNotAvailable (oCallService).
PlotKindOps kPlotOps[] = {
    {'L', ResolveCurvePlot, PrepCurvePlot, PlotCurvePlot, true, CountCurveElements, FillCurveElements, DrawCurveElement},
    {'D', ResolveSurfacePlot, nullptr, PlotSurface, true, nullptr, nullptr, nullptr},
    {'O', nullptr, nullptr, nullptr, true, nullptr, nullptr, nullptr},
    {'S', nullptr, PrepScatPlot, PlotScatPlot, false, CountPointElements, nullptr, DrawMarker},
    {'F', nullptr, PrepFieldP, PlotFieldP, false, CountPointElements, nullptr, DrawArrow},
    {'Y', nullptr, nullptr, nullptr, true, nullptr, nullptr, nullptr},
    {'R', nullptr, nullptr, nullptr, true, nullptr, nullptr, nullptr},
    {'X', nullptr, nullptr, nullptr, true, nullptr, nullptr, nullptr},
};

}  // namespace

// Finds the row by linear search on the type byte. The pointer leads into the shared table itself,
// so a write through it changes that kind for every plot.
PlotKindOps* PlotOps(unsigned char type) {
  for (PlotKindOps& k : kPlotOps)
    if (k.type == type) return &k;
  return nullptr;
}

void ResolvePlot(Obj** plot, int step) {
  PlotKindOps* k = PlotOps((*plot)->type);
  // The flag separates two kinds of empty Resolve: 'S' and 'F' have it false and are passed over
  // quietly, while 'O' has it true and so raises the error.
  if (k && k->hasResolve) oCallService(k->Resolve, plot, step);
}

void PrepPlot(Obj** plot) {
  // No flag guards Prep, so a 'D' plot raises the error here, whereas a type without a row is
  // ignored.
  if (PlotKindOps* k = PlotOps((*plot)->type)) oCallService(k->Prep, plot);
}

void PlotPlot(Obj** plot) {
  if (PlotKindOps* k = PlotOps((*plot)->type)) oCallService(k->Plot, plot);
}

// Walks nested theories depth first, handing the same step down to each plot.
void ResolveTheory(Obj** theory, int step) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    // Properties that are not plots may go to ResolvePlot too: their type has no row, so nothing
    // happens.
    if ((*s)->type == 'T') ResolveTheory(s, step);
    else ResolvePlot(s, step);
  }
}
