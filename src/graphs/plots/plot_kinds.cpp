// The plot-kind table and the calls of the plot protocol through it.
#include "graphs/plots/plot_kinds.h"

#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "foundation/knowledge/theories.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/depth/curve_depth.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/plots/field_plot.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/plot_record.h"
#include "graphs/depth/point_elements.h"
#include "graphs/plots/scatter_plot.h"
#include "graphs/plots/surface_plot.h"
#include "graphs/plots/tag_plot.h"

namespace {

void PrepCurvePlot(Obj** plot) { PrepCurveOf(plot); }

// A contour plot given a resolution of its own keeps it when the graph's resolution changes.
bool FollowsGraphResolution(Obj** plot) {
  if ((*plot)->type != 'O') return true;
  const popm* p = PlotPopupOf(plot, kContourResolutionPopup);
  return !p || p->value == kContourGraphsResolution;
}
// Axes and grids sample their lines while they draw them.
void PrepNothing(Obj**) {}

// Operations of kinds still to be built stay empty: a call raises kErrNotAvailable (oCallService).
PlotKindOps kPlotOps[] = {
    {'L', ResolveCurvePlot, PrepCurvePlot, PlotCurvePlot, true, CountCurveElements, FillCurveElements, DrawCurveElement},
    {'D', ResolveSurfacePlot, nullptr, PlotSurface, true, CountSurfaceElements, FillSurfaceElements, DrawSurfaceElement},
    {'O', ResolveSurfacePlot, PrepContour, PlotContour, true, CountContourElements, FillContourElements, DrawContourElement},
    {'S', nullptr, PrepScatPlot, PlotScatPlot, false, CountPointElements, [](Obj** p) { FillPointElements(p, PrepScatPlot); }, DrawMarker},
    {'F', nullptr, PrepFieldP, PlotFieldP, false, CountPointElements, [](Obj** p) { FillPointElements(p, PrepFieldP); }, DrawArrow},
    {'Y', ResolveTagPlot, PrepTagPlot, PlotTagPlot, true, CountTagElements, FillTagElements, DrawTagElement},
    {'R', ResolveGrid, PrepNothing, PlotGrid, true, CountGridElements, FillGridElements, DrawGridElement},
    {'X', ResolveAxis, PrepNothing, PlotAxis, true, CountAxisElements, FillAxisElements, DrawAxisElement},
};

}  // namespace

PlotKindOps* PlotOps(unsigned char type) {
  for (PlotKindOps& k : kPlotOps)
    if (k.type == type) return &k;
  return nullptr;
}

void ResolvePlot(Obj** plot, int step) {
  PlotKindOps* k = PlotOps((*plot)->type);
  if (k && k->hasResolve && FollowsGraphResolution(plot)) oCallService(k->Resolve, plot, step);
}

void PrepPlot(Obj** plot) {
  if (PlotKindOps* k = PlotOps((*plot)->type)) oCallService(k->Prep, plot);
}

void PlotPlot(Obj** plot) {
  if (PlotKindOps* k = PlotOps((*plot)->type)) oCallService(k->Plot, plot);
}

void ResolveTheory(Obj** theory, int step) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if ((*s)->type == 'T') ResolveTheory(s, step);
    else ResolvePlot(s, step);
  }
}
