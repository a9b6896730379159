// Start-up of the graphs layer: every service record entry the graphs fill, in one place.
#include "graphs/install.h"

#include <cstring>

#include "display/commands/commands.h"
#include "display/graph_display_services.h"
#include "display/statements/invalidation.h"
#include "display/window/pixel_cache.h"
#include "display/statement_body_services.h"
#include "editor/editor_services.h"
#include "engine/graph_command_services.h"
#include "engine/manip_host_services.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "foundation/graph_services.h"
#include "foundation/objects/tree.h"
#include "graphs/animation/animation_params.h"
#include "graphs/animation/animation_save.h"
#include "graphs/animation/background_render.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/new_graph/graph_commands.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_export.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/mouse/graph_lookup.h"
#include "graphs/mouse/graph_mouse.h"
#include "graphs/mouse/graph_rotate.h"
#include "graphs/graph/graph_picture.h"
#include "graphs/records/graph_records.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/graph/graph_record.h"
#include "graphs/graph/same_settings.h"
#include "graphs/graph/waiting_graphs.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/surface_plot.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "notebook/file/text_writer.h"
#include "numeric/numeric_command_services.h"
#include "shell/neighbour_services.h"
#include "shell/windows/widget.h"

namespace {

// Pop-ups of a graph shown in its rows: the details panel's and the animation row's.
popm* ShownGraphPopup(Obj** graph, int menu) {
  // The two animation menus depend on the animation row's flag, and any other menu on the details
  // flag.
  const bool animation = menu == kAnimationSpeedMenu || menu == kAnimationEndMenu;
  const uint32_t row = animation ? kGraphAnimationRow : kGraphDetailsShown;
  // A pop-up whose row is hidden comes back as null, even though the graph still holds a choice
  // for it.
  return GraphFlag(graph, row) ? GraphMenuPopup(graph, menu) : nullptr;
}

LineStart* PlotLines(Obj** plot, int sentence) {
  PlotFields* f = PlotFieldsOf(plot);
  // A plot has two line slots, 0 and 1; any other index, or a record without plot fields, gives
  // null instead of reading past the array.
  return f && sentence >= 0 && sentence < 2 ? f->lines[sentence] : nullptr;
}

void LimitsOfGraph(Obj** graph, double* vmin, double* vmax) {
  // SetLimits leaves its result in the shared gLimits, so the two values are copied out right
  // after the call, before limits set for another graph can replace them.
  SetLimits(graph);
  *vmin = gLimits.vmin;
  *vmax = gLimits.vmax;
}

// Every open notebook's graph, comment and table images dropped (the screen's depth or fonts
// changed).
void DropNotebookImages() {
  // The walk follows the next links from NotebookList, so with no notebook open it does nothing.
  for (Notebook* nb = NotebookList; nb; nb = nb->next) {
    DeDrawAllGraphs(nb);
    DeDrawAllComments(nb);
  }
}

// Functions whose signature already fits the record are assigned directly; the lambdas adapt the
// rest by fixing an argument or dropping a result.
void FillStatementBodies() {
  oStatementBodyServices& s = gStatementBodyServices;
  s.SizeGraph = SizeGraph;
  s.DrawGraph = DrawGraph;
  s.GraphFrameWidth = [](Obj** g) { return GraphFrame(g).right - GraphFrame(g).left; };
  s.GraphResolution = GraphResolutionOf;
  s.RedrawGraph = [](Obj** g) { DeQualifyGraph(g, true); };
  s.GraphPopup = ShownGraphPopup;
  s.PlotPopup = PlotPopupOf;
  s.PlotLines = PlotLines;
  s.PlotColor = PlotColorOf;
  s.ResolveSurfacePlot = ResolveSurfacePlot;
  s.ClickGraph = ClickGraph;
  // CursorGraph also reports a statement, for which this service has no parameter; the local
  // variable receives it and is discarded.
  s.CursorGraph = [](Obj** g, oPoint* p, int* cursor, long* help, oZone* zone) {
    Obj** statement = nullptr;
    CursorGraph(g, *p, cursor, help, zone, &statement);
  };
  s.FixAnimation = [](Obj** g) { FixAniParms(g, nullptr); };
}

// A graph command by the name a self-test script gives it: a kind of new graph or an addition.
bool GraphCommandNamed(const char* name, int* major, int* minor) {
  // Graph kinds are searched first, so a name that is both a kind and an addition makes a new
  // graph. The outputs are written only on a match; after a false result they hold whatever the
  // caller put there.
  if (const GraphKind* kind = FindGraphKindByName(name)) {
    *major = kMajorNewGraph;
    *minor = kind->code;
    return true;
  }
  // The loop relies on the codes of the additions being consecutive from kMajorAddLine to
  // kMajorAddImplicit. A code without a name is passed over, since strcmp must not be given null.
  for (int m = kMajorAddLine; m <= kMajorAddImplicit; ++m)
    if (const char* n = MajorName(m); n && std::strcmp(n, name) == 0) {
      *major = m;
      *minor = 0;
      return true;
    }
  return false;
}

void InstallAnimation() {
  gManipHostServices.FixAniParms = FixAniParms;
  gGraphServices.InvalidateAnimatedGraph = InvalidateAnimatedGraph;
  gGraphServices.StopMovingGraphs = StopMovingGraphs;
  gGraphServices.ClickStopMovingGraphs = ClickStopMovingGraphs;
  // The graph handle may have left the notebook's tree by the time the service is called, so it is
  // looked up there first and ignored when it is gone.
  gGraphServices.StartAnimating = [](Notebook* nb, Obj** g) {
    if (StillInTree(nb->mainTheory, g)) StartAnimating(g);
  };
  gGraphServices.StartSpinning = [](Notebook* nb, Obj** g) {
    // The order of the tests matters: Is3DGraph is asked about the graph only once the handle is
    // known to be in the tree.
    if (StillInTree(nb->mainTheory, g) && Is3DGraph(g)) ResumeSpinning(g);
  };
  SetCommandAction("DoStartAnimation", [](long, long) { DoStartAnimation(); });
  SetCommandAction("DoStopAnimation", [](long, long) { DoStopAnimation(); });
  // Command actions receive two longs; here the first selects the kind of saving and the second is
  // unused.
  SetCommandAction("DoSaveAnimation", [](long kind, long) { DoSaveAnimation(static_cast<int>(kind)); });
}

}  // namespace

// These entries are kept apart from the rest so that they can be installed on their own;
// InstallGraphs calls this too, and repeating it merely assigns the same pointers again.
void InstallGraphCommands() {
  gGraphCommandServices.NextGrabCount = NextGrabCount;
  gGraphCommandServices.IntersectionGraph = IntersectionGraph;
  gGraphCommandServices.InequalityGraph1D = InequalityGraph1D;
  gGraphCommandServices.InequalityGraph2D = InequalityGraph2D;
  gGraphCommandServices.DoubleInequalityGraph = DoubleInequalityGraph;
}

void InstallGraphs() {
  InstallGraphRecords();
  FillStatementBodies();
  // The host passes a byte: 0 becomes false and any other value true.
  gManipHostServices.DeQualifyGraph = [](Obj** g, unsigned char how) { DeQualifyGraph(g, how != 0); };
  gManipHostServices.RedrawWaitingGraphs = RedrawWaitingGraphs;
  gNeighbours.DropNotebookImages = DropNotebookImages;
  // The whole record is assigned by position, so these four must stay in the order in which its
  // fields are declared.
  gGraphDisplay = {DeDrawAllGraphs, DeQualifyAllGraphs, GraphCommandNamed, AnimationToStop};
  gGraphServices.diGridCache = diGridCache;
  gGraphServices.duGridCache = duGridCache;
  gGraphServices.SameGraphSettings = SameGraphSettings;
  // A graph not drawn yet keeps its first computation (it is never crossed out for it).
  gGraphServices.DeQualifyGraph = [](Obj** g) {
    // A graph that belongs to no notebook is left alone. The compute-once flag is read at the
    // moment of the call and handed on as the second argument.
    if (GetObjNotebook(g)) DeQualifyGraph(g, GraphFlag(g, kGraphComputeOnce));
  };
  // Runs when a name is bound to a declaration. Two sets of graphs can be affected: the graph that
  // contains the name, and the graphs of the same tree that earlier failed for want of a variable
  // so named. The early return while a graph is precalculating skips both, so that a drawing does
  // not invalidate itself.
  gGraphServices.NameBound = [](Obj** ref, Obj** graph) {
    // A graph's own compile, as it is drawn, binds names only inside it.
    if (gPrecalculating) return;
    // The containing graph needs invalidating only if it already has an image and belongs to a
    // notebook. A null graph, meaning the name lies outside any graph, skips this step but not the
    // next.
    if (graph && GetPxMap(graph) && GetObjNotebook(graph)) DeQualifyGraph(graph, false);
    // The root is found from the reference itself, so this also works when no graph was passed.
    // Only waiting graphs under that root are drawn again.
    RedrawGraphsWaitingFor(TreeRoot(ref), ref);
  };
  gGraphServices.GraphPict = [](Obj** graph) -> void* { return GraphPict(graph); };
  gEditorServices.scrollZone = [](oGraphPort* port, const oZone* z, int32_t dh, int32_t dv) {
    // Scrolling exists for widgets only; for another kind of port, or a null one, the cast gives
    // null and the request is dropped.
    if (auto* widget = dynamic_cast<oWidget*>(port)) widget->scrollZone(z, dh, dv);
  };
  gNumericCommandServices.GetNearestGraph = GetNearestGraph;
  gNumericCommandServices.SetLimits = LimitsOfGraph;
  gNumericCommandServices.CurvePointCount = [](Obj** plot) -> int32_t {
    // Only a plot of type 'L' is asked for its curve cache, which sits in slot 0. A null plot,
    // another type or a cache not yet made counts as 0 points, so callers need no test of their
    // own.
    Obj** cache = plot && (*plot)->type == 'L' ? Slot(plot, 0).obj : nullptr;
    return cache ? CacheCount(cache) : 0;
  };
  gNotebookDisplayServices.BackgroundGraphs = BackgroundGraphs;
  gNotebookDisplayServices.RedrawAllGraphs = DoReDrawAll;
  // The two longs are the major and minor codes, the same pair that GraphCommandNamed finds for a
  // name.
  SetCommandAction("DoNewGraphStuff", [](long major, long minor) { DoNewGraphStuff(static_cast<int>(major), static_cast<int>(minor)); });
  SetCommandAction("DoReDrawAll", [](long, long) { DoReDrawAll(); });
  gDialogHooks.InitGraphVarListBox = InitGraphVarListBox;
  gDialogHooks.DrawGraphVarLabel = DrawGraphVarLabel;
  gDialogHooks.gnvUpdateChecks = gnvUpdateChecks;
  InstallGraphCommands();
  InstallGraphExport();
  InstallAnimation();
}
