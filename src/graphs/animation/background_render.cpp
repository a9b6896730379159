// The pending-graph list, off-screen rendering into the pixel-map cache, and invalidation.
#include "graphs/animation/background_render.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/notebook_view.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/errors.h"
#include "foundation/graph_services.h"
#include "foundation/interaction/undo.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/file/notebook.h"

namespace {

bool IsContainerType(unsigned char t) { return t == 'M' || t == 'T' || t == 'G' || t == 'Z'; }

// Renders the graph into a new map over vbounds; null when no map could be had.
oPixMap* RenderOffScreen(Obj** graph, const oZone& where) {
  std::unique_ptr<oPixMap> map;
  if (oCatchError([&] { map.reset(oNewPixMap(&gLimits.vbounds, oScreenSixteenPoints, kPixMapScreen)); })) {
    oDropError();
    return nullptr;
  }
  if (!map) return nullptr;
  oGraphPort* view = DrawPort;
  SetDrawPort(map.get());
  map->eraseZone(&map->zone);
  tWhere = where;
  DrawGraphNFrame(graph);
  SetDrawPort(view);
  return map.release();
}

void DeDrawOnce(Obj** graph) {
  if (!GetPxMap(graph)) DeDrawGraph(graph, true);
}

}  // namespace

bool StillInTree(Obj** root, Obj** h) {
  if (!root) return false;
  for (int i = FirstProp(root); i < (*root)->count; ++i) {
    Obj** s = SubObj(root, i);
    if (!s) continue;
    if (s == h) return IsGraph(s);
    if (IsContainerType((*s)->type) && StillInTree(s, h)) return true;
  }
  return false;
}

GraphPrefsScope::GraphPrefsScope(Notebook* nb) : saved_(UpdatePrefs), precision_(gDisplayPrecision) {
  SetUpdatePrefs(NotebookDisplayPrefs(nb));
}
GraphPrefsScope::~GraphPrefsScope() {
  SetUpdatePrefs(saved_);
  gDisplayPrecision = precision_;
}

void QueueGraph(Obj** graph) {
  Notebook* nb = GetObjNotebook(graph);
  if (!nb) return;
  std::vector<Obj**>& pending = nb->pendingGraphs;
  if (std::find(pending.begin(), pending.end(), graph) == pending.end()) pending.push_back(graph);
}

void ImageOneGraph(Obj** graph) {
  Notebook* nb = GetObjNotebook(graph);
  if (!nb) oAssertionFailure("ImageOneGraph");
  const int views = ViewCountOf(nb);
  if (views == 0) return;
  const oDisplayStateGuard keep;
  const GraphPrefsScope prefs(nb);
  SetSizePort(ViewOf(nb, 0));
  SetDrawPort(ViewOf(nb, 0));
  SettWhere(graph);
  const oZone where = tWhere;
  SetBounds(graph);
  const oZone frame = gLimits.vbounds;
  for (int i = 0; i < views; ++i) {
    oGraphPort* view = ViewOf(nb, i);
    SetDrawPort(view);
    VisDrawArea = frame;
    oPixMap* map = RenderOffScreen(graph, where);
    if (!map) {
      // No memory for the image: the next paint queues the graph again.
      InvalidateView(view, &frame);
      continue;
    }
    map->setOrigin(frame.left - where.left, frame.top - where.top);
    InsertPxMap(graph, map);
    InvalidateView(view, &frame);
  }
}

namespace {

// The compile before a drawing at idle. While the last Undo stands it leaves the number texts and
// parentheses the user typed as the Undo gave them back, as the Undo's own compile does: the
// notebook stays as it was before the step, and the next command's compile tidies them (journalled).
void CompileBeforeDrawing() {
  if (!UndoStands()) return CheckReCompile();
  const KeepParenthesesScope keep;
  CheckReCompile();
}

}  // namespace

bool BackgroundGraphs(Notebook* nb) {
  // Drawing at idle compiles without questions: a name not declared shows as the graph's error.
  const NoNameQuestions quiet;
  std::vector<Obj**>& pending = nb->pendingGraphs;
  if (pending.empty()) {
    if (KeepAnimating(nb)) return true;
    if (!SpinsIn(nb)) return false;
    KeepRotating();
    return true;
  }
  Obj** graph = pending.back();
  pending.pop_back();
  if (!StillInTree(nb->mainTheory, graph)) return true;
  // A deletion since the last compile can leave the graph's knowledge naming a freed definition.
  // The compile rebuilds every table before it checks the declarations: a fault it then raises (a
  // declaration whose name is no name) is the pass's alert, after the graph is drawn. Dropped
  // undrawn, the graph kept no premises and its "computing" frame until something drew it again.
  const short code = nb->mainTheory == MainTheory ? oCatchError(CompileBeforeDrawing) : 0;
  ImageOneGraph(graph);
  oCheck(code);
  return true;
}

void DeDrawGraph(Obj** graph, bool once) {
  Notebook* nb = GetObjNotebook(graph);
  if (!nb) oAssertionFailure("DeDrawGraph");
  if (ViewCountOf(nb) > 0 && (*graph)->zone.right > (*graph)->zone.left) {
    const oDisplayStateGuard keep;
    SetSizePort(ViewOf(nb, 0));
    SettWhere(graph);
    SetBounds(graph);
    const oZone frame = gLimits.vbounds;
    for (int i = 0; i < ViewCountOf(nb); ++i) InvalidateView(ViewOf(nb, i), &frame);
  }
  DePxCache(graph);
  SetGraphFlag(graph, kGraphComputeOnce, once);
  if (GraphFlag(graph, kGraphAnimationRow) && gGraphServices.InvalidateAnimatedGraph)
    gGraphServices.InvalidateAnimatedGraph(graph);
}

void DeQualifyGraph(Obj** graph, bool once) {
  if (gPrecalculating) return;
  DeDrawGraph(graph, once);
  ZeroContings(graph);
  DeQualifyGraphTheory(graph);
}

void DeQualifyGraphTheory(Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    const unsigned char t = (*s)->type;
    if (t == 'T') DeQualifyGraphTheory(s);
    else if (std::string_view("FLSXY").find(static_cast<char>(t)) != std::string_view::npos && Slot(s, 0).obj)
      InvalLCache(Slot(s, 0).obj);
    else if ((t == 'D' || t == 'O') && Slot(s, 0).obj)
      InvalSCache(Slot(s, 0).obj);
    else if (t == 'R')
      InvalGCache(Slot(s, 0).obj);
  }
}

void ForEachGraph(Obj** theory, void (*f)(Obj** graph)) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if (IsGraph(s)) f(s);
    if (IsContainerType((*s)->type)) ForEachGraph(s, f);
  }
}

void DeQualifyAllGraphs(Obj** theory) {
  ForEachGraph(theory, [](Obj** g) { DeQualifyGraph(g, false); });
}

void DeDrawAllGraphs(Notebook* nb) {
  if (!nb || !nb->mainTheory) return;
  ForEachGraph(nb->mainTheory, [](Obj** g) {
    DePxCache(g);
    if (gGraphServices.InvalidateAnimatedGraph) gGraphServices.InvalidateAnimatedGraph(g);
  });
  for (int i = 0; i < ViewCountOf(nb); ++i) InvalidateView(ViewOf(nb, i), nullptr);
}

void DoReDrawAll() {
  if (MainTheory) ForEachGraph(MainTheory, DeDrawOnce);
}

void StopGraphMotion() {
  if (gGraphServices.StopMovingGraphs) gGraphServices.StopMovingGraphs();
}
