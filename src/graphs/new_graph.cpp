// DoNewGraphStuff: a graph built from the selected statements, or one more plot for the nearest
// graph: the kind, the variables, the record, its declarations, its curves and its ranges.
#include "graphs/new_graph.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/invalidation.h"
#include "display/notebook_view.h"
#include "engine/equivalence.h"
#include "engine/manip_host_services.h"
#include "engine/owned_obj.h"
#include "foundation/active_notebook.h"
#include "foundation/constructors.h"
#include "foundation/errors.h"
#include "foundation/knowledge.h"
#include "foundation/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/predefined_table.h"
#include "foundation/selection.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "foundation/undo.h"
#include "graphs/auto_range.h"
#include "graphs/background_render.h"
#include "graphs/curve_plot.h"
#include "graphs/example_services.h"
#include "graphs/graph_kinds.h"
#include "graphs/graph_lookup.h"
#include "graphs/graph_record.h"
#include "graphs/graph_vars.h"
#include "graphs/plot_record.h"
#include "numeric/evaluator.h"
#include "shell/menus.h"

namespace {

// kLog10Id serves both ways: Log10 wraps a coordinate in it, and PickOverPlot recognises a
// logarithmic axis by it when a later command adds to the graph.
constexpr int kLog10Id = 32, kPolarId = 128, kCylindricalId = 130, kSphericalId = 132, kPolarRadiusId = 72;
constexpr int kLineStyleMenu = 198;

// What one command learns of the graph it adds to.
struct AddState {
  // Null for a new graph, for which the other fields keep their defaults too.
  Obj** graph = nullptr;
  // Counted as PickOverPlot visits the plots. The visit ends at the first proposed kind, so curves
  // holds the 'L' plots met up to then; it chooses the style and colour of an added curve.
  int curves = 0, surfaces = 0, contours = 0, scatters = 0, fields = 0;
  bool xlog = false, ylog = false, threed = false;
  int coordsys = 0;  // 1 polar, 2 cylindrical, 3 spherical
};

// Kinds whose plots are built here: curves of functions and parametric curves, and the kinds that
// get no plot.
bool CurveKind(int kind) {
  switch (kind) {
    case kLinear: case kSemilog: case kSemilogX: case kLogLog: case kPolar: case kParametric: case kNoviceGraph:
      return true;
    default:
      // A kind FindGraphKind does not know counts as a curve; a known one outside the list above
      // makes NewGraphCommand raise kErrNotAvailable.
      return !FindGraphKind(kind);
  }
}

// The function is child 0 and its argument child 1. id is written only on success, so callers read
// it only after a true result.
bool IsFunctionCall(Obj** h, int* id) {
  if (!h || (*h)->type != 'f' || (*h)->count < 2) return false;
  *id = PredefID(SubObj(h, 0));
  return true;
}

// The kind that an existing plot proposes for an addition, 0 for none.
int PickOverPlot(int major, Obj** plot, AddState* st) {
  GraphVarState& v = gnVars;
  // Only an empty slot is filled, so the first plot to offer a vector or range keeps it;
  // NewGraphCommand clears the slots before each command.
  if (!v.typicalVector && (*plot)->count > 1) v.typicalVector = SubObj(plot, 1);
  auto slot = [&](int i) { return i < (*plot)->count ? SubObj(plot, i) : nullptr; };
  switch ((*plot)->type) {
    // Falls through because a surface keeps its two ranges in the same places as 'O' and 'R'
    // plots.
    case 'D': ++st->surfaces; [[fallthrough]];
    case 'O': case 'R':
      if (!v.typicalRange) v.typicalRange = slot(2);
      if (!v.typicalRange2) v.typicalRange2 = slot(3);
      break;
    case 'F': ++st->fields; break;
    case 'L':
      ++st->curves;
      if (!v.typicalRange) v.typicalRange = slot(2);
      break;
    case 'S': ++st->scatters; break;
    case 'X':
      // An 'X' plot brings one range, which goes to the first free slot, so two of them can fill
      // both.
      if (!v.typicalRange) v.typicalRange = slot(2);
      else if (!v.typicalRange2) v.typicalRange2 = slot(2);
      [[fallthrough]];
    case 'Y':
      // Withdraws the vector just taken from this plot, so that a later plot can supply one; a
      // vector taken from another plot stays.
      if (slot(1) == v.typicalVector) v.typicalVector = nullptr;
      break;
    default: break;
  }
  // Decided before the vector is unwrapped below, so for these additions typicalVector stays as
  // the plot holds it.
  if (!st->threed && (major == kMajorAddAxes || major == kMajorAddGrids || major == kMajorAddTag)) {
    if ((*plot)->type == 'D') return kDensity;
    if ((*plot)->type == 'O') return kContour;
  }
  Obj** tv = v.typicalVector;
  if (!tv) return 0;
  int id = 0;
  if (IsFunctionCall(tv, &id)) {
    // In a 2-D graph any call around the vector is read as polar. In a 3-D graph the function's id
    // decides, and an unknown one leaves the earlier finding.
    st->coordsys = !st->threed ? 1 : id == kCylindricalId ? 2 : id == kSphericalId ? 3 : st->coordsys;
    // The argument replaces the call, so that the coordinates themselves are examined from here
    // on.
    tv = v.typicalVector = SubObj(tv, 1);
  }
  if ((*tv)->type == 'm' && (*tv)->count >= 2) {
    int fid = 0;
    // For log10(x) beside a plain y, xlog becomes true and ylog false. Each plot with such a
    // vector overwrites both flags, so the last one visited decides.
    st->xlog = IsFunctionCall(SubObj(tv, 0), &fid) && fid == kLog10Id;
    st->ylog = IsFunctionCall(SubObj(tv, 1), &fid) && fid == kLog10Id;
  }
  // Only an 'L' plot proposes a kind here. For the others 0 lets the scan go on, and
  // KindOfAddition falls back on the flags gathered so far.
  if (IsKnowable(tv) && (*plot)->type == 'L') return st->threed ? kParametricThreeD : kParametric;
  return 0;
}

int LogKind(const AddState& st, int neither, int xOnly, int yOnly, int both) {
  return st.xlog ? (st.ylog ? both : xOnly) : (st.ylog ? yOnly : neither);
}

// The kind of an addition: proposed by the graph's plots, else by what they show.
int KindOfAddition(int major, AddState* st) {
  Obj** g = st->graph;
  int kind = 0;
  // Two passes: plots of the first group are asked before 'X', 'R' and 'Y' plots, whatever their
  // order in the graph.
  for (const char* types : {"LDOSF", "XRY"})
    for (int i = FirstProp(g); i < (*g)->count && !kind; ++i) {
      Obj** s = SubObj(g, i);
      if (s && std::string_view(types).find(static_cast<char>((*s)->type)) != std::string_view::npos)
        kind = PickOverPlot(major, s, st);
    }
  // Tested only after the scan, which is still needed for the typical vector and ranges it leaves
  // in gnVars.
  if (major == kMajorAddImplicit) return kImplicit;
  if (kind) return kind;
  if (major == kMajorAddScatter) {
    if (st->threed) return kScatThreeD;
    if (st->coordsys == 1) return kScatPolar;
    return LogKind(*st, kScatter, kScatSemilogX, kScatSemilog, kScatLogLog);
  }
  if (st->threed) {
    if (st->coordsys == 3) return kSpherical;
    if (st->coordsys == 2) return kCylindrical;
    return major == kMajorAddField ? kFieldThreeD : kIlluminated;
  }
  // Only 2-D graphs get this far, so a surface added to one is shown as a contour plot.
  if (major == kMajorAddSurface || major == kMajorAddContour) return kContour;
  if (major == kMajorAddField) return kField;
  if (st->coordsys == 1) return kPolar;
  return LogKind(*st, kLinear, kSemilogX, kSemilog, kLogLog);
}

void SetWantedCounts(int major, int kind) {
  int indep = 1, dep = 1;
  const int space = Is3DKind(kind) ? 3 : 2;
  switch (major) {
    case kMajorNewGraph:
      // The tests run in order and later ones win: a kind named further down overrides the count
      // its 0x30 bits gave.
      if ((kind & 0x30) == 0x10) indep = 2;
      if (kind == kComplex) indep = dep = 2;
      if (kind == kParametric) dep = 2;
      if (kind == kParametricThreeD) dep = 3;
      if (kind == kFieldThreeD) indep = 3;
      if ((kind & 0x30) == 0x20) dep = space;
      if (kind == kImplicit) indep = 2, dep = 0;
      break;
    case kMajorAddLine: if (Is3DKind(kind)) dep = 2; break;
    case kMajorAddSurface: case kMajorAddContour: indep = 2; break;
    case kMajorAddField: indep = kind == kFieldThreeD ? 3 : 2; break;
    case kMajorAddImplicit: indep = 2, dep = 0; break;
    // The remaining additions ask for no independent or dependent variables.
    default: indep = dep = 0; break;
  }
  gnVars.indeps.wanted = indep;
  gnVars.deps.wanted = dep;
  gnVars.spaces.wanted = space;
  // Variables beyond the axes are abstract ones, such as a curve's parameter. A plane parametric
  // curve has 1 + 2 - 2 = 1, a linear graph 1 + 1 - 2 = 0.
  gnVars.abstracts.wanted = std::max(0, indep + dep - space);
}

// Several selected pieces of one statement give it once. Selection order is kept, since Anchor
// picks by position. The selection array ends at an entry without an object.
std::vector<Obj**> SelectedStatements() {
  std::vector<Obj**> out;
  for (const Sel* s = TheSelection; s && s->object; ++s)
    if (Obj** p = GetObjProp(s->object); p && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

// The variable is duplicated, so the caller keeps its own. Without one an unknown holds the place,
// as in the ranges BuildGraph makes before the variables are filled in.
Obj** range33(Obj** var) { return nEqual(var ? DupObj(var) : NewUnk(), nRange(NewInt(-3), NewInt(3))); }

// A value for an end of a variable's bounds; false when it has none.
bool secure(Obj** bound, double* v) {
  // An infinite bound counts as none, since it could not serve as the end of a plotted range.
  return bound && TryCalcToReal(bound, v) && std::isfinite(*v);
}

// The initial range of a variable from its declared bounds, -3 .. 3 without any.
Obj** NewDefinedRange(Obj** var) {
  Obj** lower = nullptr;
  Obj** upper = nullptr;
  unsigned char inclusive = 0;
  GetVarBounds(var, &lower, &upper, &inclusive);
  double lo = 0, hi = 0;
  const bool hasLo = secure(lower, &lo), hasHi = secure(upper, &hi);
  // The missing end is chosen from the sign of the known one: a lower bound of 2 gives 2 .. 4, -5
  // gives -5 .. 0, and 0 gives 0 .. 3.
  if (hasLo && !hasHi) hi = lo > 0 ? 2 * lo : lo < 0 ? 0 : 3;
  // The mirror image: an upper bound of -2 gives -4 .. -2, 5 gives 0 .. 5, and 0 gives -3 .. 0.
  if (hasHi && !hasLo) lo = hi < 0 ? 2 * hi : hi > 0 ? 0 : -3;
  if (!hasLo && !hasHi) lo = -3, hi = 3;
  return nEqual(DupObj(var), nRange(NewReal(lo), NewReal(hi)));
}

// h becomes part of the returned call, so callers pass a tree of their own and go on with the
// result only.
Obj** Log10(Obj** h) { return nFFcall(NewPredef(kLog10Id), h); }

// The window of an axis as a range of var: {64} .. {65} across, {66} .. {67} up; with log, the
// powers of ten of those ends.
Obj** WindowRange(Obj** var, bool across, bool log) {
  Obj** lo = NewPredef(across ? 64 : 66);
  Obj** hi = NewPredef(across ? 65 : 67);
  // On a logarithmic axis the window is measured in exponents while the variable is not: a window
  // of 0 .. 2 needs var from 1 to 100, whose log10 fills the axis again.
  if (log) lo = nPower(NewInt(10), lo), hi = nPower(NewInt(10), hi);
  return nEqual(DupObj(var), nRange(lo, hi));
}

// The plot takes in vector and range and goes to the end of the graph; ColourNewCurve relies on
// finding it there.
void AppendCurve(Obj** graph, Obj** vector, Obj** range) {
  Obj** plot = NewCurvePlot(vector, range, GraphResolutionOf(graph));
  InsertObj(graph, (*graph)->count, plot);
  (*plot)->level = 1;
}

// The curve of a new graph or addition, by kind.
void SpecialCurvePlots(Obj** graph, int kind) {
  Obj** x = RoleVar(gnVars.spaces, 0);
  Obj** y = RoleVar(gnVars.spaces, 1);
  Obj** indep = RoleVar(gnVars.indeps, 0);
  Obj** dep = RoleVar(gnVars.deps, 0);
  // Without these variables no curve is added and no error raised. A missing dep is allowed: y
  // then stands in for it.
  if (!x || !y || !indep) return;
  // Bits 0x100 and 0x200 of a kind ask for log10 around x and y; the two polar kinds are never
  // treated so, whatever their bits.
  const bool logX = (kind & 0x100) != 0 && kind != kPolar && kind != kScatPolar;
  const bool logY = (kind & 0x200) != 0 && kind != kPolar && kind != kScatPolar;
  if (kind == kParametric) {
    // The parameter is not an axis, so its range comes from its declared bounds and not from the
    // window.
    return AppendCurve(graph, nList(DupObj(x), DupObj(y)), NewDefinedRange(indep));
  }
  Obj** yexpr = dep ? DupObj(dep) : DupObj(y);
  if (kind == kPolar) {
    // The coordinates are radius, then angle. If the radius is independent it runs from 0 to the
    // predefined radius and the expression gives the angle; otherwise the angle runs from 0 to 2
    // pi and the expression gives the radius.
    const bool radius = IsSameThing(indep, x);
    Obj** inner = radius ? nList(DupObj(x), yexpr) : nList(yexpr, DupObj(y));
    Obj** range = radius ? nEqual(DupObj(x), nRange(NewInt(0), NewPredef(kPolarRadiusId)))
                         : nEqual(DupObj(y), nRange(NewInt(0), nTimes(NewInt(2), NewPredef(kPredefPi))));
    return AppendCurve(graph, nFFcall(NewPredef(kPolarId), inner), range);
  }
  if (IsSameThing(indep, x)) {
    Obj** a = DupObj(x);
    // Only the plotted coordinate is wrapped; the range below still runs over x itself, which is
    // why WindowRange is told about the log as well.
    if (logX) a = Log10(a);
    if (logY) yexpr = Log10(yexpr);
    return AppendCurve(graph, nList(a, yexpr), WindowRange(x, true, logX));
  }
  // The independent variable belongs to the vertical axis here, so the pair is turned round: the
  // expression goes first and the range follows the window upwards.
  Obj** b = DupObj(y);
  if (logY) b = Log10(b);
  if (logX) yexpr = Log10(yexpr);
  AppendCurve(graph, nList(yexpr, b), WindowRange(indep, false, logY));
}

// The constants of the graph's window, declared inside it.
void DeclarationProps(Obj** graph, int kind) {
  // The radius is the upper end of the polar range in SpecialCurvePlots, and 64 to 67 are the ends
  // WindowRange names. They are declared and compiled before the curve, so that it can refer to
  // them.
  if (AxisSystem(kind) == 4) GeneratePreDef(graph, kPolarRadiusId);
  for (int id : {67, 66}) GeneratePreDef(graph, id);
  if (Is3DGraph(graph))
    for (int id : {71, 70, 68, 69}) GeneratePreDef(graph, id);
  else
    for (int id : {65, 64}) GeneratePreDef(graph, id);
}

// The anchor of a new graph: the first selected statement, the second of two, the third of more.
Obj** Anchor(const std::vector<Obj**>& selected) {
  // Must come first: with no statements the unsigned index below would wrap round to a huge
  // number.
  if (selected.empty()) return nullptr;
  return selected[std::min<size_t>(selected.size(), 3) - 1];
}

Obj** BuildGraph(int kind, const std::vector<Obj**>& selected) {
  Obj** graph = Is3DKind(kind) ? NewG3D(range33(nullptr), range33(nullptr), range33(nullptr))
                               : NewGraph(range33(nullptr), range33(nullptr));
  if (kind == kPolar || kind == kParametric || kind == kField) {
    oZone f = GraphFrame(graph);
    // Equal right and bottom, 208 each, so a frame starting at 0, 0 is square.
    f.right = f.bottom = 13 * 16;
    SetGraphFrame(graph, f);
  }
  InsertGraphProp(graph, Anchor(selected));
  // The insertion is recorded once the graph has its place in the tree, after the command's
  // ResetUndo.
  UndoSavePropIns(graph);
  return graph;
}

// Equations and tables of the selection become definitions once the variables are settled,
// recorded in the command's undo step.
void MakeDefinitions(const std::vector<Obj**>& selected) {
  for (Obj** s : selected) {
    const unsigned char t = (*s)->type;
    if (t != 'A' && t != 'C' && t != 'N') continue;
    // Saved before MakeDefinition changes the statement, or undo would bring back the definition.
    // The parent and index tell where it stands.
    if ((*s)->parent) UndoSave((*s)->parent, (*s)->index);
    MakeDefinition(s, true, true, true);
  }
}

void ColourNewCurve(Obj** graph, int counted) {
  Obj** last = SubObj(graph, (*graph)->count - 1);
  // SpecialCurvePlots may have added nothing, in which case the last child can be some other
  // statement.
  if ((*last)->type != 'L') return;
  // counted starts from 0, and styles repeat after 4 while colours repeat after 10: the curve
  // added after 13 others gets style 2 and colour 3.
  InitPlotPopup(last, 1, kLineStyleMenu, counted % 4 + 1);
  popm* colour = PlotPopupOf(last, 2);
  const oColor& c = curvePlotLineColors[counted % 10];
  // The colour is stored twice, packed in the popup and plain in the plot's field; both must
  // change together to agree.
  colour->value = oPackColor(&c);
  if (oColor* field = PlotColorOf(last, 2)) *field = c;
}

void NewGraphCommand(int major, int minor) {
  // The highlight goes off before statements change and comes back in the destructor below, so the
  // early return for unsettled variables restores it too.
  HiliteSelection(false);
  struct Highlight {
    ~Highlight() { HiliteSelection(true); }
  } showAgain;
  CheckReCompile();
  const std::vector<Obj**> selected = SelectedStatements();
  AddState st;
  gnResetVars();
  // PickOverPlot fills only null slots, so pointers left by an earlier command would otherwise be
  // taken for this graph's.
  gnVars.typicalVector = gnVars.typicalRange = gnVars.typicalRange2 = nullptr;
  int kind = minor;
  if (major != kMajorNewGraph) {
    st.graph = GetNearestGraph();
    if (!st.graph) oError(kErrNoGraphToAddTo);
    st.threed = Is3DGraph(st.graph);
    kind = KindOfAddition(major, &st);
  }
  // Only curves are built here; the builders of the other plot kinds are not there yet.
  const bool curves = major == kMajorNewGraph ? CurveKind(kind) : major == kMajorAddLine && CurveKind(kind);
  // Refused before ResetUndo and before the notebook is touched.
  if (!curves) oError(kErrNotAvailable);
  SetWantedCounts(major, kind);
  ResetUndo();
  // Still before any statement changes, so giving up here leaves the notebook as it was.
  if (!PickOutVars(kind, selected)) return;
  // An implicit plot needs its equation as an equation, so nothing is turned into a definition for
  // it.
  if (major != kMajorAddImplicit && kind != kImplicit) MakeDefinitions(selected);
  const TheoryScope keep;
  Obj** graph = st.graph;
  if (major == kMajorNewGraph) {
    graph = BuildGraph(kind, selected);
    RequestReCompile();
  }
  RememberNewGraph(graph);
  DisplayDeSizeObj(graph);
  DeDrawGraph(graph, false);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  // The main theory goes first, as it may hold the definitions just made, on which the graph's
  // expressions can depend.
  Compile(MainTheory);
  Compile(graph);
  SetTheory(graph);
  // A new graph is built in stages, each compiled before the next needs it: the window constants,
  // then the curve naming them, then the axis ranges, and last the automatic range, which
  // evaluates the finished curve.
  if (major == kMajorNewGraph) {
    DeclarationProps(graph, kind);
    Compile(graph);
    SetTheory(graph);
    SpecialCurvePlots(graph, kind);
    // Replaces the placeholder ranges of BuildGraph by ranges naming the space variables; an axis
    // without a variable keeps its placeholder.
    for (int k = 0; k < (Is3DGraph(graph) ? 3 : 2); ++k)
      if (Obj** v = RoleVar(gnVars.spaces, static_cast<size_t>(k))) SetObj(graph, GraphRangeSlot(graph, k), NewDefinedRange(v));
    Compile(graph);
    SetAutoGraphRange(graph);
  } else {
    // An addition leaves the graph's constants and ranges alone; only the curve is new.
    SpecialCurvePlots(graph, kind);
    ColourNewCurve(graph, st.curves);
  }
  Compile(graph);
  DisplayDeSizeObj(graph);
  if (gManipHostServices.ScrollToObj) gManipHostServices.ScrollToObj(graph);
}

}  // namespace

void DoNewGraphStuff(int major, int minor) {
  if (!ActiveNotebook || !MainTheory) return;
  NewGraphCommand(major, minor);
}

void InstallGraphDialogHooks() { InstallGraphVarHooks(); }
