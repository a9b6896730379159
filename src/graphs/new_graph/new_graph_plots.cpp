// The plots of a new graph by kind: curves, surfaces, contours, vector fields and scatter plots
// over the graph's variables and window.
#include "display/math/display_state.h"
#include "engine/rules/equivalence.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/plots/field_plot.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/graph/graph_record.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph_build.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/scatter_plot.h"
#include "graphs/plots/surface_colors.h"
#include "graphs/plots/surface_plot.h"
#include "notebook/tables/tables.h"

namespace {

// Builds the data-bearing statements of a graph and appends them at outline level 1. SpecialPlots
// sends a kind to the family that draws its main plot; the family builders also accept other
// kinds, so a curve can be put over a density or scatter graph. Variables are borrowed from the
// role lists of gnVars and copied into each expression, with placeholders for missing ones.
// Scatter plots differ in reading the selected matrix equation or table, and in being able to fail
// and take a new graph out again.
constexpr int kRowCountId = 144, kComplexValueId = 33;
constexpr int kSpacingMenu = 199, kOpticalMenu = 185, kMeshMenu = 186, kMappingMenu = 188;
constexpr long kImplicitNameString = 298;

// Kinds by what their curves plot.
bool FunctionCurveKind(int kind) {
  // SpecialPlots sends only some of these kinds to the curve builder; the density, contour, field
  // and scatter ones matter when SpecialCurvePlots is called directly.
  return KindIn(kind, {kDensity, kContour, kLinear, kZeroContour, kField, kScatter, kImplicit, kNoviceGraph, kSemilog,
                      kSemilogX, kLogLog, kScatSemilog, kScatSemilogX, kScatLogLog});
}
bool SpaceCurveKind(int kind) { return KindIn(kind, {kScatThreeD, kParametricThreeD}); }
bool Over3DAxisKind(int kind) { return KindIn(kind, {kFieldThreeD, kColor, kIlluminated, kComplex, kSpherical, kCylindrical}); }
// The 2-D kinds of the kind table that take surfaces, contours and fields.
bool PlaneKind(int kind) { return FindGraphKind(kind) && !Is3DKind(kind) && kind != kNoviceGraph; }

// A missing variable becomes a placeholder, so the builders still produce a complete statement.
Obj** Copy(Obj** v) { return v ? DupObj(v) : NewUnk(); }
// The variables of the roles (not copies), null when the list is shorter.
Obj** Space(int k) { return RoleVar(gnVars.spaces, static_cast<size_t>(k)); }
Obj** Indep(int k) { return RoleVar(gnVars.indeps, static_cast<size_t>(k)); }
Obj** Dep(int k) { return RoleVar(gnVars.deps, static_cast<size_t>(k)); }

int Resolution(Obj** graph) { return GraphResolutionOf(graph); }

void AppendCurve(Obj** graph, Obj** vector, Obj** range) {
  AppendPlot(graph, NewCurvePlot(vector, range, Resolution(graph)));
}

// ---- Scatter plots ----

// The scatter data of the selection: its vector and range, and the assumption a table of f(t)
// needs (null otherwise); false when the selection holds neither a matrix equation nor a table.
struct ScatterData {
  // Both trees are handed to the scatter plot, so they must not be attached elsewhere first.
  Obj** vector = nullptr;
  Obj** range = nullptr;
  // Stays null unless the table's head names its own argument; when set, the plot has to be
  // wrapped in a theory.
  Obj** assumption = nullptr;
};

// Rows k of the matrix variable M: [M_(k,1), M_(k,2)(, M_(k,3))] over k = 1 .. rows(M).
bool ScatterOfMatrix(int kind, ScatterData* d) {
  Obj** eq = gnVars.equation;
  Obj** m = eq ? SubObj(eq, 0) : nullptr;
  // Returning before d is touched lets the caller go on to try the table with the same record.
  if (!m || !IsKnowable(m)) return false;
  Obj** k = NewArbitraryConstant('v');
  auto element = [&](int col) { return ExprCoord(nIndex(DupObj(m), nList(DupObj(k), NewInt(col)))); };
  // Three elements are built even for a plane graph; gnPrepareVector disposes of the third there.
  d->vector = gnPrepareVector(kind, element(1), element(2), element(3));
  // k goes into the range itself, which is why the elements above took copies of it.
  d->range = nEqual(k, nRange(NewInt(1), nFcall(kRowCountId, DupObj(m))));
  return true;
}

// The values of the selected table: entry i at the argument a = x0 + step * i.
bool ScatterOfTable(int kind, ScatterData* d) {
  Obj** table = gnVars.table;
  if (!table) return false;
  const TableData& t = TableOf(table);
  Obj** i = nullptr;
  // The row index is the first independent variable that is not one of the first two space
  // variables, since an axis variable can't also count entries. If none is left, a new constant
  // serves.
  for (size_t n = 0; n < gnVars.indeps.items.size() && !i; ++n) {
    Obj** v = RoleVar(gnVars.indeps, n);
    const bool axis = (Space(0) && IsSameThing(v, Space(0))) || (Space(1) && IsSameThing(v, Space(1)));
    if (v && !axis) i = DupObj(v);
  }
  if (!i) i = NewArbitraryConstant('v');
  // With x0 = 2 and step = 0.5, entry 3 has the argument 3.5.
  Obj** a = nPlus(NewReal(t.x0), nTimes(NewReal(t.step), DupObj(i)));
  Obj** head = SubObj(table, kTableNameSlot);
  Obj** xe = nullptr;
  Obj** ye = nullptr;
  if (head && (*head)->type == ';' && (*head)->count >= 2) {
    // The head holds the plotted expression in slot 0 and its argument in slot 1. Both are plotted
    // as written, and the assumption that the argument equals x0 + step * i ties them to the
    // index.
    d->assumption = NewAssumptionOf(nEqual(DupObj(SubObj(head, 1)), a));
    xe = DupObj(SubObj(head, 1));
    ye = DupObj(SubObj(head, 0));
  } else {
    // The head is a bare function here, so the argument expression appears twice: a itself as the
    // horizontal coordinate and a copy inside the call.
    xe = a;
    ye = nFFcall(Copy(head), DupObj(a));
  }
  if (IsComplexTable(table)) {
    ye = nFcall(kComplexValueId, ye);
    oInfoDialog(kNoticeComplexTable);
  }
  // The constant third coordinate puts the points of a 3-D graph on the floor {66}; a plane graph
  // ignores it.
  d->vector = gnPrepareVector(kind, ExprCoord(xe), ExprCoord(ye), kConstCoord);
  // Entries count from 0, so a table of 5 runs over 0 .. 4.
  d->range = nEqual(i, nRange(NewInt(0), NewInt(t.count - 1)));
  return true;
}

// A new graph whose scatter plot found no data is taken out again, with its undo entry.
void WithdrawNewGraph(Obj** graph) {
  // The graph stops being the current theory before it goes away, and its undo entry is dropped
  // while the graph still exists to identify it.
  SetTheory(nullptr);
  UndoForgetInsertion(graph);
  // A graph inside a parent is removed through the parent's list, which keeps that list
  // consistent; a detached one is disposed of directly.
  if (Obj** parent = (*graph)->parent) DeleteObj(parent, (*graph)->index, (*graph)->index + 1);
  else DisposeObj(graph);
}

}  // namespace

void AppendPlot(Obj** graph, Obj** plot) {
  InsertObj(graph, (*graph)->count, plot);
  (*plot)->level = 1;
}

void LineOverX(Obj** graph, Obj** var, Obj** vector, bool log) {
  Obj** range = gnRectRange(graph, var);
  // On a log axis the window ends are exponents, so ends of 0 and 2 must become 10^0 and 10^2 for
  // the variable to run from 1 to 100.
  if (log) {
    Obj** ends = SubObj(range, 1);
    for (int e = 0; e < 2; ++e) {
      // Each end is taken out of the range first, so the power that replaces it can own it.
      SetObj(ends, e, nPower(NewInt(10), TakeObj(ends, e)));
    }
  }
  AppendCurve(graph, vector, range);
}

void SpecialCurvePlots(Obj** graph, int kind) {
  Obj** x = Space(0);
  Obj** indep = Indep(0);
  if (FunctionCurveKind(kind)) {
    // If the independent variable is the horizontal one, the curve is [x, y] and the horizontal
    // log bit counts. Otherwise the dependent expression goes across, the curve runs up the window
    // and the vertical bit 0x200 decides.
    if (indep && x && IsSameThing(indep, x))
      return LineOverX(graph, x, gnPrepareVector(kind, kSpaceCoord, ExprCoord(GetRobustY()), kSpaceCoord),
                       (kind & 0x100) != 0);
    return LineOverX(graph, indep, gnPrepareVector(kind, ExprCoord(GetRobustY()), kSpaceCoord, kSpaceCoord),
                     (kind & 0x200) != 0);
  }
  if (kind == kPolar || kind == kScatPolar) {
    // Space variable 0 is the radius. If it is independent, the curve runs over 0 .. {72} with the
    // angle as the dependent value; otherwise the angle runs over a full turn.
    const bool radius = indep && x && IsSameThing(indep, x);
    Obj** v = radius ? gnPrepareVector(kind, kSpaceCoord, ExprCoord(GetRobustY()), kSpaceCoord)
                     : gnPrepareVector(kind, ExprCoord(GetRobustY()), kSpaceCoord, kSpaceCoord);
    return AppendCurve(graph, v, RangeForIndep(radius ? x : Space(1), false));
  }
  if (kind == kParametric) {
    // In vector form slot 2 of the dependents is the whole plane vector; prepSpace3Vector uses
    // slot 3 for space. The parameter is no axis, so its range comes from its table or bounds and
    // not from the window.
    Obj** v = gnVars.vectorForm ? Copy(Dep(2)) : gnRect2d();
    return AppendCurve(graph, v, NewDefinedRange(indep));
  }
  if (SpaceCurveKind(kind)) return AppendCurve(graph, prepSpace3Vector(kind), NewDefinedRange(indep));
  if (Over3DAxisKind(kind)) return LineOverX(graph, indep, prepSpace3Vector(kind), false);
}

void Surface3D(Obj** graph, Obj** colouring, int mode) {
  Obj** v = gnRect3d();
  if (mode == 2) {
    // The height has to be a real number, so the third coordinate is plotted as its absolute
    // value.
    SetObj(v, 2, nAbs(TakeObj(v, 2)));
  }
  Obj** plot = NewSurfacePlot(v, gnRectRange(graph, Indep(0)), gnRectRange(graph, Indep(1)), colouring, Resolution(graph));
  // Mode 1 leaves the popups as NewSurfacePlot set them.
  if (mode == 0) {
    InitPlotPopup(plot, kSurfaceOpticalPopup, kOpticalMenu, 3);
    InitPlotPopup(plot, kSurfaceMappingPopup, kMappingMenu, 3);
    InitPlotPopup(plot, kSurfaceFirstColor, kColorMapMenu, 3);
  } else if (mode == 2) {
    InitPlotPopup(plot, kSurfaceMappingPopup, kMappingMenu, 5);
    InitPlotPopup(plot, kSurfaceOpticalPopup, kOpticalMenu, 3);
  }
  AppendPlot(graph, plot);
}

void SpecialSurfacePlots(Obj** graph, int kind) {
  // An implicit graph matches no branch of this function, so it gets no surface.
  if (PlaneKind(kind) && kind != kImplicit) {
    Obj** plot = NewSurfacePlot(gnRect2d(), gnRectRange(graph, Space(0)), gnRectRange(graph, Space(1)), Copy(Dep(0)),
                                Resolution(graph));
    InitPlotPopup(plot, kSurfaceMeshPopup, kMeshMenu, 1);
    InitPlotPopup(plot, kSurfaceOpticalPopup, kOpticalMenu, 3);
    InitPlotPopup(plot, kSurfaceMappingPopup, kMappingMenu, 2);
    InitPlotPopup(plot, kSurfaceFirstColor, kColorMenu, 4);
    InitPlotPopup(plot, kSurfaceSecondColor, kColorMenu, 1);
    return AppendPlot(graph, plot);
  }
  if (kind == kColor) return Surface3D(graph, gnRectRange(graph, Space(2)), 0);
  if (KindIn(kind, {kIlluminated, kFieldThreeD, kScatThreeD, kParametricThreeD}))
    return Surface3D(graph, gnRectRange(graph, Space(2)), 1);
  if (kind == kComplex) return Surface3D(graph, Copy(Dep(0)), 2);
  if (kind == kCylindrical || kind == kSpherical) {
    const bool sph = kind == kSpherical;
    // Scales the shade by the window radius: a value of -2 with radius 4 gives 0.5.
    Obj** shade = nAbs(nDiv(Copy(Dep(0)), NewPredef(kWinRadius)));
    AppendPlot(graph, NewSurfacePlot(prepSpace3Vector(kind), RangeForIndep(Indep(0), sph), RangeForIndep(Indep(1), sph),
                                     shade, Resolution(graph)));
  }
}

void Contour3D(Obj** graph, Obj** x, Obj** y, Obj** value) {
  // The third coordinate is the constant {66}, so the contours lie flat on the floor whatever the
  // value is.
  Obj** v = nList(Copy(x), Copy(y), NewPredef(kWinBottom));
  AppendPlot(graph, NewContourPlot(v, gnRectRange(graph, x), gnRectRange(graph, y), value, Resolution(graph), CountStatements(graph, 'O')));
}

void SpecialContourPlots(Obj** graph, int kind) {
  if (Is3DKind(kind)) return Contour3D(graph, Space(0), Space(1), Copy(Dep(0)));
  if (!PlaneKind(kind)) return;
  Obj** value = nullptr;
  if (kind == kImplicit) {
    if (!gnVars.equation) return;
    // The index counts the 'O' statements already there: with two present the new one refers to
    // f_2. NewContourPlot below gets the same count, so nothing may be appended in between.
    value = nIndex(NewSym(oGetString(kImplicitNameString).c_str()), NewInt(CountStatements(graph, 'O')));
    IsKnowable(value);  // encodes f_n against the graph's declaration of f
  } else {
    value = Copy(Dep(0));
  }
  Obj** plot = NewContourPlot(gnRect2d(), gnRectRange(graph, Space(0)), gnRectRange(graph, Space(1)), value,
                              Resolution(graph), CountStatements(graph, 'O'));
  if (kind == kImplicit || kind == kZeroContour) InitPlotPopup(plot, kContourSpacingPopup, kSpacingMenu, 1);
  AppendPlot(graph, plot);
}

void SpecialFieldPlots(Obj** graph, int kind) {
  Obj** plot = nullptr;
  if (Is3DKind(kind)) {
    // The domain is written as a product of ranges, one for each independent variable, which makes
    // three here and two in the plane.
    Obj** ranges = nTimes(gnRectRange(graph, Indep(0)), gnRectRange(graph, Indep(1)), gnRectRange(graph, Indep(2)));
    plot = NewFieldP(gnRect3d(), Copy(Dep(0)), ranges, Resolution(graph), CountStatements(graph, 'F'), true);
  } else if (PlaneKind(kind)) {
    Obj** ranges = nTimes(gnRectRange(graph, Indep(0)), gnRectRange(graph, Indep(1)));
    plot = NewFieldP(gnRect2d(), Copy(Dep(0)), ranges, Resolution(graph), CountStatements(graph, 'F'), false);
  }
  // A kind that is neither 3-D nor a plane kind leaves plot null and adds nothing.
  if (plot) AppendPlot(graph, plot);
}

void SpecialScatterPlots(Obj** graph, int kind, int major) {
  ScatterData d;
  if (gnVars.blankSlots) {
    // The number of slots follows the graph itself and not the kind passed in.
    d.vector = Is3DGraph(graph) ? nList(NewUnk(), NewUnk(), NewUnk()) : nList(NewUnk(), NewUnk());
    d.range = NewUnk();
  } else if (!ScatterOfMatrix(kind, &d) && !ScatterOfTable(kind, &d)) {
    Obj** named = gnVars.equationStatement ? gnVars.equationStatement : gnVars.table;
    // Only a graph made by this command is withdrawn, and before the error is raised; one that is
    // merely being added to stays.
    if (major == kMajorNewGraph) WithdrawNewGraph(graph);
    ErrorNObj(kErrScatterNeedsData, named);
  }
  Obj** plot = NewScatPlot(d.vector, d.range, NewInt(dTinySize / 2), Resolution(graph));
  if (!d.assumption) return AppendPlot(graph, plot);
  // The assumption about the table's argument should hold for this plot alone, so the two share a
  // theory of their own, with the assumption first.
  Obj** theory = NewTheory();
  AppendProp(d.assumption, theory);
  AppendProp(plot, theory);
  AppendPlot(graph, theory);
  Compile(theory);
  // The inner theory was built and compiled separately; later builders expect the graph to be the
  // current theory.
  SetTheory(graph);
}

void SpecialPlots(Obj** graph, int kind, int major) {
  // These tests pick one main plot for each kind, and a kind in none of the lists gets no plot.
  if (KindIn(kind, {kLinear, kSemilog, kSemilogX, kLogLog, kPolar, kParametric, kParametricThreeD}))
    return SpecialCurvePlots(graph, kind);
  if (KindIn(kind, {kDensity, kColor, kIlluminated, kComplex, kSpherical, kCylindrical}))
    return SpecialSurfacePlots(graph, kind);
  if (KindIn(kind, {kContour, kZeroContour, kImplicit})) return SpecialContourPlots(graph, kind);
  if (IsScatterKind(kind)) return SpecialScatterPlots(graph, kind, major);
  if (kind == kField || kind == kFieldThreeD) return SpecialFieldPlots(graph, kind);
}
