// Comparing the settings of graphs and plots: pop-up choices, flags, resolution, frame and view.
#include "graphs/graph/same_settings.h"

#include <algorithm>
#include <cmath>

#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_record.h"

namespace {

// Graph pop-ups compared, 2-D first; a 3-D graph adds the perspective.
constexpr int kGraphMenus[] = {kAnimationSpeedMenu, kAnimationEndMenu, kAspectMenu, kCroppingMenu, kPerspectiveMenu};
constexpr uint32_t kComparedFlags = kGraphDetailsShown | kGraphKnifeArmed | kGraphAnimationRow;
constexpr float kViewTolerance = 0.0001f;

// How many leading pop-ups of a plot kind count.
struct PlotPopupsCompared {
  unsigned char type;
  int count;
};
constexpr PlotPopupsCompared kPlotPopups[] = {{'D', 5}, {'F', 5}, {'L', 2}, {'S', 2}, {'X', 2},
                                              {'Y', 3}, {'O', 1}, {'R', 1}};

bool SameChoice(const popm* a, const popm* b) {
  if (!a || !b) return a == b;
  return a->menu == b->menu && (a->code & 0xFF) == (b->code & 0xFF);
}

bool SameGraphs(Obj** a, Obj** b) {
  for (int menu : kGraphMenus)
    if (!SameChoice(GraphMenuPopup(a, menu), GraphMenuPopup(b, menu))) return false;
  if ((GraphFlags(a) & kComparedFlags) != (GraphFlags(b) & kComparedFlags)) return false;
  if (GraphResolutionOf(a) != GraphResolutionOf(b)) return false;
  const oZone fa = GraphFrame(a), fb = GraphFrame(b);
  if (fa.right != fb.right || fa.bottom != fb.bottom) return false;
  if (!Is3DGraph(a)) return true;
  // The view is kept as its whole rotation matrix: every entry counts.
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(GraphRotation(a, i) - GraphRotation(b, i)) < kViewTolerance)) return false;
  return true;
}

bool SamePlots(Obj** a, Obj** b) {
  const unsigned char type = (*a)->type;
  for (const PlotPopupsCompared& p : kPlotPopups) {
    if (p.type != type) continue;
    const int count = std::min(p.count, PlotPopupCount(type));
    for (int k = 1; k <= count; ++k)
      if (!SameChoice(PlotPopupOf(a, k), PlotPopupOf(b, k))) return false;
  }
  return true;
}

}  // namespace

bool SameGraphSettings(Obj** a, Obj** b) {
  const unsigned char type = (*a)->type;
  if (type != (*b)->type) return false;
  if (type == 'G' || type == 'Z') return SameGraphs(a, b);
  if (IsPlot(a)) return SamePlots(a, b);
  return true;
}
