// DoNewGraphStuff: a graph built from the selected statements, or one more plot for the nearest
// graph: the kind, the variables, the record, its declarations, its curves and its ranges.
#include "graphs/new_graph/new_graph.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "display/statements/invalidation.h"
#include "display/window/notebook_view.h"
#include "engine/conclusions/conclusions.h"
#include "engine/rules/equivalence.h"
#include "engine/manip_host_services.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "graphs/new_graph/auto_range.h"
#include "graphs/animation/background_render.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/example_services.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/mouse/graph_lookup.h"
#include "graphs/graph/graph_record.h"
#include "graphs/new_graph/graph_names.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph_build.h"
#include "graphs/records/graph_records.h"
#include "graphs/plots/surface_plot.h"
#include "graphs/plots/plot_record.h"
#include "numeric/evaluator/evaluator.h"
#include "notebook/comments/comments.h"
#include "notebook/file/prefs.h"
#include "shell/menus/menus.h"

namespace {

constexpr int kLog10Id = 32, kCylindricalId = 130, kSphericalId = 132, kPolarRadiusId = 72;
constexpr long kImplicitNameString = 298;
constexpr long kGraphDeclarationsHeading = 593;
constexpr int kLineStyleMenu = 198, kOpticalMenu = 185, kMarkerMenu = 204;

// What one command learns of the graph it adds to.
struct AddState {
  Obj** graph = nullptr;
  int curves = 0, surfaces = 0, contours = 0, scatters = 0, fields = 0;
  bool xlog = false, ylog = false, threed = false;
  int coordsys = 0;  // 1 polar, 2 cylindrical, 3 spherical
};

bool IsFunctionCall(Obj** h, int* id) {
  if (!h || (*h)->type != 'f' || (*h)->count < 2) return false;
  *id = PredefID(SubObj(h, 0));
  return true;
}

// The kind that an existing plot proposes for an addition, 0 for none.
int PickOverPlot(int major, Obj** plot, AddState* st) {
  GraphVarState& v = gnVars;
  if (!v.typicalVector && (*plot)->count > 1) v.typicalVector = SubObj(plot, 1);
  auto slot = [&](int i) { return i < (*plot)->count ? SubObj(plot, i) : nullptr; };
  switch ((*plot)->type) {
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
      if (!v.typicalRange) v.typicalRange = slot(2);
      else if (!v.typicalRange2) v.typicalRange2 = slot(2);
      [[fallthrough]];
    case 'Y':
      if (slot(1) == v.typicalVector) v.typicalVector = nullptr;
      break;
    default: break;
  }
  if (!st->threed && (major == kMajorAddAxes || major == kMajorAddGrids || major == kMajorAddTag)) {
    if ((*plot)->type == 'D') return kDensity;
    if ((*plot)->type == 'O') return kContour;
  }
  Obj** tv = v.typicalVector;
  if (!tv) return 0;
  int id = 0;
  if (IsFunctionCall(tv, &id)) {
    st->coordsys = !st->threed ? 1 : id == kCylindricalId ? 2 : id == kSphericalId ? 3 : st->coordsys;
    tv = v.typicalVector = SubObj(tv, 1);
  }
  if ((*tv)->type == 'm' && (*tv)->count >= 2) {
    int fid = 0;
    st->xlog = IsFunctionCall(SubObj(tv, 0), &fid) && fid == kLog10Id;
    st->ylog = IsFunctionCall(SubObj(tv, 1), &fid) && fid == kLog10Id;
  }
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
  for (const char* types : {"LDOSF", "XRY"})
    for (int i = FirstProp(g); i < (*g)->count && !kind; ++i) {
      Obj** s = SubObj(g, i);
      if (s && std::string_view(types).find(static_cast<char>((*s)->type)) != std::string_view::npos)
        kind = PickOverPlot(major, s, st);
    }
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
    default: indep = dep = 0; break;
  }
  gnVars.indeps.wanted = indep;
  gnVars.deps.wanted = dep;
  gnVars.spaces.wanted = space;
  gnVars.abstracts.wanted = std::max(0, indep + dep - space);
}

std::vector<Obj**> SelectedStatements() {
  std::vector<Obj**> out;
  for (const Sel* s = TheSelection; s && s->object; ++s)
    if (Obj** p = GetObjProp(s->object); p && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

Obj** range33(Obj** var) { return nEqual(var ? DupObj(var) : NewUnk(), nRange(NewInt(-3), NewInt(3))); }

// The constants of the graph's window, declared inside it.
// A complex graph's plane: its real and imaginary parts declared in the graph, and the complex
// variable defined there as re + im i.
void ComplexDeclarations(Obj** graph) {
  Obj** a = RoleVar(gnVars.abstracts, 0);
  Obj** re = RoleVar(gnVars.indeps, 0);
  Obj** im = RoleVar(gnVars.indeps, 1);
  for (long id : {610L, 609L}) {
    const std::string name = oGetString(id);
    if (!NameLookup(graph, name.c_str())) Declare(name.c_str(), kKindVariable, graph);
  }
  Compile(graph);
  SetTheory(graph);
  if (!a || !re || !im) return;
  Obj** definition = NewAssumptionOf(nEqual(DupObj(a), nPlus(DupObj(re), nTimes(DupObj(im), NewPredef(kPredefI)))));
  InsertDeclaration(definition, graph);
  Compile(graph);
  SetTheory(graph);
  MakeDefinition(definition, true, false, true);
  RequestReCompile();
}

void ExtraImplicitStuff(Obj** graph, int n);

// A collapsed comment heads the new graph's declarations, which become its outline children.
void HeadingComment(Obj** graph) {
  if ((*graph)->count != FirstProp(graph)) return;
  InsertProp(NewDeclarationsHeading(kGraphDeclarationsHeading), graph);
}

void DeclarationProps(Obj** graph, int kind) {
  HeadingComment(graph);
  if (AxisSystem(kind) == 4) GeneratePreDef(graph, kPolarRadiusId);
  if (kind == kComplex) ComplexDeclarations(graph);
  if (kind == kImplicit) ExtraImplicitStuff(graph, 0);
  for (int id : {67, 66}) GeneratePreDef(graph, id);
  if (Is3DGraph(graph))
    for (int id : {71, 70, 68, 69}) GeneratePreDef(graph, id);
  else
    for (int id : {65, 64}) GeneratePreDef(graph, id);
}

// The anchor of a new graph: the first selected statement, the second of two, the third of more.
Obj** Anchor(const std::vector<Obj**>& selected) {
  if (selected.empty()) return nullptr;
  return selected[std::min<size_t>(selected.size(), 3) - 1];
}

Obj** BuildGraph(int kind, const std::vector<Obj**>& selected) {
  Obj** graph = Is3DKind(kind) ? NewG3D(range33(nullptr), range33(nullptr), range33(nullptr))
                               : NewGraph(range33(nullptr), range33(nullptr));
  if (kind == kPolar || kind == kParametric || kind == kField) {
    oZone f = GraphFrame(graph);
    f.right = f.bottom = 13 * 16;
    SetGraphFrame(graph, f);
  }
  // Rings of a polar graph are circles: one scale on both axes.
  if (kind == kPolar || kind == kScatPolar)
    oInitPopupStoredValue(GraphMenuPopup(graph, kAspectMenu), kAspectMenu, kAspectEqualScales);
  InsertGraphProp(graph, Anchor(selected));
  UndoSavePropIns(graph);
  return graph;
}

// The definitions beside the selection: statements of its containers that hold the mark.
std::vector<Obj**> MarkedBeside(const std::vector<Obj**>& selected) {
  std::vector<Obj**> out;
  for (Obj** s : selected) {
    Obj** c = (*s)->parent;
    if (!c) continue;
    for (int i = FirstProp(c); i < (*c)->count; ++i) {
      Obj** m = SubObj(c, i);
      const bool listed = std::find(selected.begin(), selected.end(), m) != selected.end() ||
                          std::find(out.begin(), out.end(), m) != out.end();
      if (m && !listed && HasDefinitionBit(m)) out.push_back(m);
    }
  }
  return out;
}

// Equations and tables of the selection become definitions once the variables are settled,
// recorded in the command's undo step. A new definition of a variable takes the mark from the
// earlier one in its container: that statement is recorded as it was, so that Undo gives its
// mark back.
void MakeDefinitions(const std::vector<Obj**>& selected) {
  const std::vector<Obj**> marked = MarkedBeside(selected);
  for (Obj** s : selected) {
    const unsigned char t = (*s)->type;
    if (t != 'A' && t != 'C' && t != 'N') continue;
    if ((*s)->parent) UndoSave((*s)->parent, (*s)->index);
    MakeDefinition(s, true, true, true);
  }
  for (Obj** m : marked) {
    if (HasDefinitionBit(m)) continue;
    SetDefinitionBit(m, true);
    UndoSave((*m)->parent, (*m)->index);
    SetDefinitionBit(m, false);
  }
}

// The statements a variable's look-up marked as definitions while the command ran (the new graph's
// ranges and pictures look up what it draws) are recorded as they were, so that Undo takes the
// marks away with the graph.
struct JournalFoundDefinitions {
  std::vector<Obj**> unmarked;
  JournalFoundDefinitions() {
    // The equations and tables of the notebook and its cases not marked as definitions.
    for (Obj** s : StatementsWithin(MainTheory))
      if ((IsEquation(s) || (*s)->type == 'N') && !HasDefinitionBit(s)) unmarked.push_back(s);
  }
  // An equation's mark flipped as it stands, without the rescan that taking a mark away starts.
  static void Flip(Obj** s) {
    if (IsEquation(s)) StateOf(s).flags ^= kConclusionDefinition;
    else SetDefinitionBit(s, !HasDefinitionBit(s));
  }
  ~JournalFoundDefinitions() {
    for (Obj** s : unmarked) {
      if (IsDisposedHandle(s) || !(*s)->parent || !HasDefinitionBit(s)) continue;
      Flip(s);
      UndoSave((*s)->parent, (*s)->index);
      Flip(s);
    }
  }
};

// The last statement of the graph when it is of that type, else null.
Obj** NewLast(Obj** graph, unsigned char type) {
  Obj** last = (*graph)->count > FirstProp(graph) ? SubObj(graph, (*graph)->count - 1) : nullptr;
  return last && (*last)->type == type ? last : nullptr;
}

void ColourNewCurve(Obj** graph, int counted) {
  Obj** last = NewLast(graph, 'L');
  if (!last) return;
  InitPlotPopup(last, 1, kLineStyleMenu, counted % 4 + 1);
  // The pop-up shows the colour's item, as a curve read from a file does.
  UnpackColorPopup(last, 2, oPackColor(&curvePlotLineColors[counted % 10]));
}

void SetPopupValue(Obj** plot, int k, int menu, int value) {
  if (popm* p = PlotPopupOf(plot, k)) oInitPopupValue(p, menu, value);
}

// The function f_n = lhs - rhs of the selected equation, defined inside the graph, whose zero
// contour the implicit plot draws; it is a conclusion of the equation, rebuilt when that changes.
void ExtraImplicitStuff(Obj** graph, int n) {
  Obj** eq = gnVars.equation;
  if (!eq || !gnVars.equationStatement) oError(kErrImplicitNeedsEquation);
  const std::string f = oGetString(kImplicitNameString);
  if (n == 0 && !NameLookup(graph, f.c_str())) Declare(f.c_str(), kKindVariable, graph);
  Compile(graph);
  SetTheory(graph);
  Obj** conc = NewAssum(nEqual(nIndex(NewSym(f.c_str()), NewInt(n)), nMinus(DupObj(SubObj(eq, 0)), DupObj(SubObj(eq, 1)))));
  TxConclusion(conc, gnVars.equationStatement);
  ImplicitIzeStep(conc);
  InsertDeclaration(conc, graph);
  Compile(graph);
  SetTheory(graph);
  MakeDefinition(conc, true, false, true);
  RequestReCompile();
}

// The statements of a new graph: plots, axes and grids of the kind, and the initial ranges.
void FillNewGraph(Obj** graph, int kind) {
  const int spaces = Is3DGraph(graph) ? 3 : 2;
  if (gnVars.blankSlots) {
    for (int k = 0; k < spaces; ++k) SetObj(graph, GraphRangeSlot(graph, k), NewUnk());
    return;
  }
  SpecialPlots(graph, kind, kMajorNewGraph);
  SpecialAxes(graph, kind);
  if (KindHasGrids(kind)) SpecialGrids(graph, kind);
  for (int k = 0; k < spaces; ++k)
    if (Obj** v = RoleVar(gnVars.spaces, static_cast<size_t>(k))) SetObj(graph, GraphRangeSlot(graph, k), NewDefinedRange(v));
  Compile(graph);
  SetAutoGraphRange(graph);
}

// One plot, axis, grid or tag added to a graph.
void AddToGraph(Obj** graph, int major, int kind, const AddState& st) {
  switch (major) {
    case kMajorAddLine:
      SpecialCurvePlots(graph, kind);
      ColourNewCurve(graph, st.curves);
      break;
    case kMajorAddSurface:
      SpecialSurfacePlots(graph, kind);
      if (Obj** d = NewLast(graph, 'D')) SetPopupValue(d, kSurfaceOpticalPopup, kOpticalMenu, (st.surfaces + 1) % 3 + 4);
      break;
    case kMajorAddContour: SpecialContourPlots(graph, kind); break;
    case kMajorAddImplicit:
      ExtraImplicitStuff(graph, CountStatements(graph, 'O'));
      SpecialContourPlots(graph, kind);
      break;
    case kMajorAddScatter:
      SpecialScatterPlots(graph, kind, major);
      if (Obj** sp = NewLast(graph, 'S')) SetPopupValue(sp, 1, kMarkerMenu, (st.scatters + 2) % 5 + 2);
      break;
    case kMajorAddAxes: SpecialAxes(graph, kind); break;
    case kMajorAddGrids: SpecialGrids(graph, kind); break;
    case kMajorAddField: SpecialFieldPlots(graph, kind); break;
    case kMajorAddTag: SpecialTag(graph, kind); break;
    default: break;
  }
}

std::vector<Obj**> StatementsOf(Obj** graph) {
  std::vector<Obj**> out;
  for (int i = FirstProp(graph); i < (*graph)->count; ++i) out.push_back(SubObj(graph, i));
  return out;
}

// The statements an addition placed in the graph (plots at its end, axes and grids among its
// declarations), recorded in order so that Undo takes them out again and nothing else.
void RecordAdditions(Obj** graph, const std::vector<Obj**>& before) {
  for (int i = FirstProp(graph); i < (*graph)->count; ++i)
    if (Obj** s = SubObj(graph, i); std::find(before.begin(), before.end(), s) == before.end()) UndoSavePropIns(s);
}

// The selected table the graph plots, if any.
Obj** SelectedTable(const std::vector<Obj**>& selected) {
  for (Obj** s : selected)
    if ((*s)->type == 'N') return s;
  return nullptr;
}

void NewGraphCommand(int major, int minor) {
  HiliteSelection(false);
  struct Highlight {
    ~Highlight() { HiliteSelection(true); }
  } showAgain;
  // The compile puts no question: the command asks about the names of its selection itself,
  // each time it runs, and stops with nothing made when one is declined.
  SelectionNames names;
  std::vector<Obj**> selected;
  KeptSelection selectedBefore;
  {
    const NoNameQuestions quiet;
    CheckReCompile();
    selected = SelectedStatements();
    selectedBefore = KeepSelection();
    if (!names.Ask(selected)) return;
    CheckReCompile();
  }
  AddState st;
  gnResetVars();
  gnVars.typicalVector = gnVars.typicalRange = gnVars.typicalRange2 = nullptr;
  int kind = minor;
  if (major != kMajorNewGraph) {
    st.graph = GetNearestGraph();
    if (!st.graph) oError(kErrNoGraphToAddTo);
    st.threed = Is3DGraph(st.graph);
    kind = KindOfAddition(major, &st);
  }
  SetWantedCounts(major, kind);
  gnVars.blankSlots = ThePrefs && ThePrefs->newGraphOption != 0;
  if (gnVars.blankSlots) {
    DummyOutVars();
  } else if (!PickOutVars(kind, selected)) {
    return;
  }
  // The command goes ahead: its changes make the one step of Undo. A choice cancelled or refused
  // above leaves the user's previous step in place.
  ResetUndo();
  UndoKeepSelection(std::move(selectedBefore));
  const JournalFoundDefinitions foundDefinitions;
  names.Keep();
  gnVars.table = SelectedTable(selected);
  if (major != kMajorAddImplicit && kind != kImplicit) MakeDefinitions(selected);
  const TheoryScope keep;
  // The functions its plots call (the row count of a scatter plot's matrix) are declared at the
  // top of the main theory, part of the command's one step of Undo.
  const QuietPredefScope quiet{true};
  Obj** graph = st.graph;
  if (major == kMajorNewGraph) {
    graph = BuildGraph(kind, selected);
    RequestReCompile();
  }
  RememberNewGraph(graph);
  DisplayDeSizeObj(graph);
  DeDrawGraph(graph, false);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  Compile(MainTheory);
  Compile(graph);
  SetTheory(graph);
  if (major == kMajorNewGraph) {
    DeclarationProps(graph, kind);
    Compile(graph);
    SetTheory(graph);
    FillNewGraph(graph, kind);
  } else {
    const std::vector<Obj**> before = StatementsOf(graph);
    // What the builders placed before an error is recorded as well.
    struct Record {
      Obj** graph;
      const std::vector<Obj**>& before;
      ~Record() { RecordAdditions(graph, before); }
    } record{graph, before};
    AddToGraph(graph, major, kind, st);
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

