// The graphs of the multi-step graph commands: where two curves meet, and where one inequality or
// two hold, each graph built from the statements the engine grabbed.
#include "graphs/new_graph/graph_commands.h"

#include <algorithm>

#include "engine/rules/equivalence.h"
#include "engine/graph_command_services.h"
#include "engine/manip_host_services.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "graphs/example_services.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/graph/graph_record.h"
#include "graphs/new_graph/new_graph.h"
#include "graphs/new_graph/new_graph_build.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/tag_plot.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/scatter_plot.h"
#include "notebook/comments/comments.h"
#include "notebook/outline/outline.h"
#include "notebook/file/prefs.h"
#include "notebook/file/text_writer.h"
#include "shell/menus/menus.h"

namespace {

constexpr int kFunctionKind = 5, kVariableKind = 2;
constexpr int kMinId = 161, kMaxId = 162;
constexpr int kMarkerMenu = 204, kStemMenu = 194;
constexpr long kGraphCommentString = 593;
constexpr char kNameCommentStyle = 'c';
constexpr int32_t kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr int kParseSteps = 500;

Obj** C(int id) { return NewPredef(id); }
Obj** Left() { return C(kWinLeft); }
Obj** Right() { return C(kWinRight); }
Obj** Bottom() { return C(kWinBottom); }
Obj** Top() { return C(kWinTop); }
Obj** Width() { return nMinus(Right(), Left()); }
Obj** Unknown2() { return nList(NewUnk(), NewUnk()); }
// left + (right - left) * num / den
Obj** Across(int num, int den) { return nPlus(Left(), nDiv(nTimes(NewInt(num), Width()), NewInt(den))); }

// A reference to the declaration of name seen from theory, or the plain name when there is none.
Obj** Name(Obj** theory, const char* name) {
  Obj** decl = NameLookup(theory, name);
  return decl ? MakeVarRef(decl) : NewSym(name);
}

// A reference to a name of the graph, declared there when it is not yet known (always: anew).
Obj** NameIn(Obj** graph, const char* name, int kind, bool always = false) {
  if (!always)
    if (NameLookup(graph, name)) return Name(graph, name);
  Obj** decl = Declare(name, kind, graph);
  Compile(graph);
  return MakeVarRef(decl);
}

// name_k
Obj** Subscripted(Obj** theory, const char* name, int32_t k) { return nIndex(Name(theory, name), NewInt(k)); }
// h evaluated where var = value.
Obj** At(Obj** h, Obj** var, Obj** value) {
  Obj** at = NewNary(')', 2);
  SetObj(at, 0, h);
  SetObj(at, 1, nEqual(var, value));
  return at;
}
Obj** At2(Obj** h, Obj** x, Obj** xv, Obj** y, Obj** yv) { return At(At(h, x, xv), y, yv); }
// (point if condition, (?, ?) otherwise)
Obj** Where(Obj** point, Obj** condition) {
  return nConditional(point, condition, Unknown2(), NewBin('>', NewInt(1), NewInt(0)));
}
// max(lo, min(0, hi)) of two window constants, by predefined id.
Obj** ZeroWithin(Obj** lo, Obj** hi) { return nFcall(kMaxId, nList(lo, nFcall(kMinId, nList(NewInt(0), hi)))); }

void Append(Obj** graph, Obj** plot) {
  AppendPlot(graph, plot);
  Compile(graph);
}

// xParse(x~) = left + ((right - left) / steps) * x~ declared and assumed in the graph; xN its
// index over 0 .. 500.
struct Parse {
  Obj** xParse = nullptr;
  Obj** xN = nullptr;
  Obj** At(Obj** i) const { return nFFcall(DupObj(xParse), i); }
  Obj** AtN(int plus = 0) const { return At(plus ? nPlus(DupObj(xN), NewInt(plus)) : DupObj(xN)); }
  Obj** Range() const { return nEqual(DupObj(xN), nRange(NewInt(0), NewInt(kParseSteps))); }
};

Parse DeclareParse(Obj** graph, int steps) {
  Parse p;
  p.xParse = NameIn(graph, "xParse", kFunctionKind, true);
  Obj** wild = NewWild('x');
  Obj** rhs = nPlus(Left(), nTimes(nDiv(Width(), NewInt(steps)), DupObj(wild)));
  AppendPlot(graph, NewAssumptionOf(nEqual(nFFcall(DupObj(p.xParse), wild), rhs)));
  Compile(graph);
  p.xN = NameIn(graph, "xN", kVariableKind);
  return p;
}

void Release(Parse& p) {
  DisposeObj(p.xParse);
  DisposeObj(p.xN);
}

Obj** Scatter(Obj** graph, Obj** point, Obj** range, int size, int marker) {
  Obj** plot = NewScatPlot(point, range, NewInt(size), GraphResolutionOf(graph));
  if (popm* m = PlotPopupOf(plot, 1)) oInitPopupValue(m, kMarkerMenu, marker);
  return plot;
}

// A tag at location pointing at stem, then a comment naming what it points at.
void NameTag(Obj** graph, Obj** location, Obj** stem, Obj** name) {
  Obj** tag = NewTagPlot(location, stem, GraphResolutionOf(graph));
  InitPlotPopup(tag, 2, kStemMenu, 1);
  Append(graph, tag);
  Obj** comment = NewComment(ObjectAsText(name), 0, kNameCommentStyle);
  DisposeObj(name);
  InsertObj(graph, (*graph)->count, comment);
  (*comment)->level = 2;
}

// A new 2-D graph of x0 and y0 standing where anchor stands, one level deeper (less deep by
// shallower), with its heading comment and window values.
Obj** InequalityFrame(Obj** anchor, Obj** x0, Obj** y0, double ylo, double yhi, int shallower = 0) {
  Obj** theory = (*anchor)->parent;
  if (!theory) oError(kErrBadInput);
  Obj** g = NewGraph(nEqual(DupObj(x0), nRange(NewInt(-7), NewInt(7))),
                     nEqual(DupObj(y0), nRange(NewReal(ylo), NewReal(yhi))));
  InsertObj(theory, (*anchor)->index, g);
  (*g)->level = static_cast<uint8_t>(std::max(0, (*anchor)->level + 1 - shallower));
  ClarifyAfterDeclaring();
  Obj** comment = NewComment(oGetString(kGraphCommentString), 0, 99);
  (*comment)->flags |= kObjCollapsed;
  AppendPlot(g, comment);
  for (int id : {kWinTop, kWinBottom, kWinRight, kWinLeft}) GeneratePreDef(g, id);
  Compile(g);
  SetTheory(g);
  return g;
}

// Moves statement s with its outline kids to just after the graph, as the graph's kid; a
// statement whose block holds the graph stays.
void MoveUnder(Obj** graph, Obj** s) {
  Obj** theory = (*graph)->parent;
  if (!theory || (*s)->parent != theory) return;
  const int from = (*s)->index, to = (*graph)->index;
  if (to >= from && to < PropAndKids(theory, from)) return;
  MovePropWithKids(theory, from, to, false, true, false);
  ClarifyAfterDeclaring();
}

// The graph and the moved statements are not recorded one by one: the journal is emptied, so Undo
// never acts on a statement that has moved since.
void Finish(Obj** graph) {
  ResetUndo();
  const bool collapse = collapseThem;
  collapseThem = true;
  CollapseObj(graph);
  collapseThem = collapse;
  SetTheory(nullptr);
  ClarifyAfterDeclaring();
  RememberNewGraph(graph);
}

// The axes of an inequality's plane: across through the x axis' height, up through its place.
void PlaneAxes(Obj** graph, Obj** x0, Obj** y0) {
  Append(graph, NewAxis(nList(DupObj(x0), ZeroWithin(Bottom(), Top())),
                        nEqual(DupObj(x0), nRange(Left(), Right())), DupObj(x0), GraphResolutionOf(graph)));
  Append(graph, NewAxis(nList(ZeroWithin(Left(), Right()), DupObj(y0)),
                        nEqual(DupObj(y0), nRange(Bottom(), Top())), DupObj(y0), GraphResolutionOf(graph)));
}

// A grid of (x0, y0) where grab holds, else (?, ?), over the two ranges, in a colour.
void RegionGrid(Obj** graph, Obj** grab, Obj** x, Obj** y, Obj** x0, Obj** y0, Obj** spacing, bool across, int32_t rgb) {
  Obj** point = Where(nList(DupObj(x0), DupObj(y0)), At2(grab, DupObj(x), DupObj(x0), DupObj(y), DupObj(y0)));
  Obj** xr = nEqual(DupObj(x0), nRange(Left(), Right()));
  Obj** yr = nEqual(DupObj(y0), nRange(Bottom(), Top()));
  Obj** grid = across ? NewGrid(point, xr, yr, spacing) : NewGrid(point, yr, xr, spacing);
  Append(graph, grid);
  SetPlotColor(grid, rgb);
}

struct Scope {
  const QuietPredefScope quiet;
  const TheoryScope keep;
};

// Every node of h structurally the same as from becomes a copy of to.
void ReplaceAll(Obj** h, Obj** from, Obj** to) {
  for (int i = 0; i < (*h)->count; ++i) {
    Obj** c = SubObj(h, i);
    if (!c) continue;
    if (IsSameThing(c, from)) SetObj(h, i, DupObj(to));
    else ReplaceAll(c, from, to);
  }
}

// ---- The four graphs ----

}  // namespace

// Two curves y_k and y_(k+1) of x, and where they cross: the points, their feet on the x axis and
// dotted lines between, and a tag naming each curve.
void IntersectionGraph(Obj** g1, Obj** g2, Obj** x, int32_t k) {
  ZeroTheSel();
  Select(SubObj(g2, 0), kSelWhole);
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** graph = TheNewGraph();
  if (!graph) return;
  ZeroTheSel();
  Select(SubObj(g1, 0), kSelWhole);
  Scope scope;
  SetTheory(graph);
  Obj** yk = Subscripted(graph, "y", k);
  Obj** yk1 = Subscripted(graph, "y", k + 1);
  Obj** curve = DupObj(SubObj(graph, (*graph)->count - 1));
  ReplaceAll(curve, yk1, yk);
  Append(graph, curve);
  SetPlotColor(curve, kRed);

  Parse p = DeclareParse(graph, kParseSteps);
  auto A = [&](int plus) { return At(DupObj(yk), DupObj(x), p.AtN(plus)); };
  auto B = [&](int plus) { return At(DupObj(yk1), DupObj(x), p.AtN(plus)); };
  auto d = [&](int plus) { return nMinus(A(plus), B(plus)); };
  auto rel = [](unsigned char r, Obj** h) { return NewBin(r, h, NewInt(0)); };
  // Only where the difference changes sign between xN and xN + 1.
  auto crossing = [&](Obj** point) {
    Obj** up = nTimes(rel(']', d(0)), rel('[', d(1)));
    Obj** down = nTimes(rel('[', d(0)), rel(']', d(1)));
    return nTriConditional(DupObj(point), up, point, down, Unknown2(), NewBin('>', NewInt(1), NewInt(0)));
  };
  auto foot = [&] { return ZeroWithin(Bottom(), Top()); };
  Append(graph, Scatter(graph, crossing(nList(p.AtN(), A(0))), p.Range(), 8, 1));
  Append(graph, Scatter(graph, crossing(nList(p.AtN(), foot())), p.Range(), 6, 1));
  Obj** xK = NameIn(graph, "xK", kVariableKind);
  Obj** dots = nList(p.AtN(), nPlus(foot(), nTimes(nDiv(nMinus(A(0), foot()), NewInt(6)), DupObj(xK))));
  Append(graph, Scatter(graph, crossing(dots), nTimes(p.Range(), nEqual(DupObj(xK), nRange(NewInt(0), NewInt(6)))), 3, 21));
  DisposeObj(xK);

  NameTag(graph, nList(Across(1, 8), Top()), nList(Across(1, 4), At(DupObj(yk), DupObj(x), Across(1, 4))), DupObj(yk));
  NameTag(graph, nList(Across(7, 8), Bottom()), nList(Across(3, 4), At(DupObj(yk1), DupObj(x), Across(3, 4))), DupObj(yk1));
  Release(p);
  DisposeObj(yk);
  DisposeObj(yk1);
  SetTheory(nullptr);
  ClarifyAfterDeclaring();
}

// The x axis with dots where GrabExp_k holds.
void InequalityGraph1D(Obj** grab, Obj** x, int32_t k) {
  Scope scope;
  Obj** x0 = nIndex(DupObj(x), NewInt(0));
  Obj** y = NewSym("y");
  Obj** graph = InequalityFrame(grab, x0, y, -1, 1);
  Append(graph, NewAxis(nList(DupObj(x0), NewInt(0)), nEqual(DupObj(x0), nRange(Left(), Right())), DupObj(x0),
                        GraphResolutionOf(graph)));
  Parse p = DeclareParse(graph, 200);
  Obj** holds = At(Subscripted(graph, "GrabExp", k), DupObj(x), p.AtN());
  Append(graph, Scatter(graph, Where(nList(p.AtN(), NewInt(0)), holds), p.Range(), 4, 21));
  ClarifyAfterDeclaring();
  Release(p);
  DisposeObj(x0);
  DisposeObj(y);
  MoveUnder(graph, grab);
  Finish(graph);
}

namespace {

Obj** PlaneFrame(Obj** anchor, Obj** x, Obj** y, Obj*** x0, Obj*** y0, int shallower = 0) {
  *x0 = nIndex(DupObj(x), NewInt(0));
  *y0 = nIndex(DupObj(y), NewInt(0));
  Obj** graph = InequalityFrame(anchor, *x0, *y0, -7, 7, shallower);
  PlaneAxes(graph, *x0, *y0);
  return graph;
}

}  // namespace

// The plane shaded where GrabExp_k holds.
void InequalityGraph2D(Obj** grab, Obj** x, Obj** y, int32_t k) {
  Scope scope;
  Obj** x0 = nullptr;
  Obj** y0 = nullptr;
  Obj** graph = PlaneFrame(grab, x, y, &x0, &y0);
  Obj** spacing = nDiv(Width(), NewInt(10 * GraphResolutionOf(graph)));
  RegionGrid(graph, Subscripted(graph, "GrabExp", k), x, y, x0, y0, spacing, true, kRed);
  DisposeObj(x0);
  DisposeObj(y0);
  MoveUnder(graph, grab);
  Finish(graph);
}

// The plane hatched across where GrabExp_k holds and up where GrabExp_(k+1) holds.
void DoubleInequalityGraph(Obj** grab1, Obj** grab2, Obj** x, Obj** y, int32_t k) {
  Scope scope;
  Obj** x0 = nullptr;
  Obj** y0 = nullptr;
  Obj** graph = PlaneFrame(grab2, x, y, &x0, &y0, 1);
  RegionGrid(graph, Subscripted(graph, "GrabExp", k), x, y, x0, y0, nDiv(Width(), NewInt(40)), true, kRed);
  RegionGrid(graph, Subscripted(graph, "GrabExp", k + 1), x, y, x0, y0, nDiv(Width(), NewInt(40)), false, kBlue);
  DisposeObj(x0);
  DisposeObj(y0);
  MoveUnder(graph, grab1);
  MoveUnder(graph, grab2);
  Finish(graph);
}

// The grab counter travels in the notebook's preference record, which reads back at most
// kLargestGrabCount: past it the subscripts start again at 1.
int32_t NextGrabCount() {
  if (!ThePrefs) return 0;
  int32_t& count = ThePrefs->graphSetting;
  count = count < 0 || count >= kLargestGrabCount ? 1 : count + 1;
  return count;
}
