// What the guided examples ask of graphs: the remembered new graph, details and plot colours.
#include "graphs/example_services.h"

#include "display/statements/invalidation.h"
#include "foundation/objects/active_notebook.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_record.h"
#include "shell/menus/menus.h"

NewGraphMemory gNewGraphMemory;

namespace {

constexpr int kColorOtherItem = 19;

// Whether graph is one of the graphs of theory, nested theories searched; only handles reached
// from the theory are read, so a graph that went away is never touched.
bool HoldsGraph(Obj** theory, Obj** graph) {
  static Obj** sought;
  static bool found;
  sought = graph;
  found = false;
  ForEachGraph(theory, [](Obj** g) { found = found || g == sought; });
  return found;
}

}  // namespace

void RememberNewGraph(Obj** graph) { gNewGraphMemory = {graph, MainTheory}; }

Obj** TheNewGraph() {
  const NewGraphMemory& m = gNewGraphMemory;
  if (!m.graph || !MainTheory || m.mainTheory != MainTheory) return nullptr;
  return HoldsGraph(MainTheory, m.graph) ? m.graph : nullptr;
}

void ShowGraphDetails(Obj** graph) {
  if (!IsGraph(graph)) return;
  SetGraphFlag(graph, kGraphDetailsShown, true);
  DisplayDeSizeObj(graph);
}

void SetPlotColor(Obj** plot, int32_t rgb) {
  for (int k = 1; k <= kMaxPlotPopups; ++k) {
    oColor* colour = PlotColorOf(plot, k);
    if (!colour) continue;
    popm* p = PlotPopupOf(plot, k);
    if (oLookupPopupValue(kColorMenu, rgb)) oInitPopupValue(p, kColorMenu, rgb);
    else oInitPopup(p, kColorMenu, (kColorMenu << 8) | kColorOtherItem);
    oUnpackColor(colour, rgb);
    if (Obj** graph = GraphOfPlot(plot)) DeQualifyGraph(graph, false);
    return;
  }
}
