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

constexpr int kOwnResolutions = 11;  // a contour's resolution pop-up value v stands for 11 - v

// The value of a contour plot's resolution pop-up when it gives the plot a resolution of its own
// (2 to 10), else 0.
int OwnResolutionValue(Obj** plot) {
  if ((*plot)->type != 'O') return 0;
  const popm* p = PlotPopupOf(plot, kContourResolutionPopup);
  return p && p->value > kContourGraphsResolution && p->value < kOwnResolutions ? p->value : 0;
}

// A contour plot given a resolution of its own keeps it when the graph's resolution changes.
bool FollowsGraphResolution(Obj** plot) { return OwnResolutionValue(plot) == 0; }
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

int PlotResolution(Obj** plot) {
  const int own = OwnResolutionValue(plot);
  return own ? kOwnResolutions - own : GetGraphResolution(plot);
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
