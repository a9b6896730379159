// The statements a new graph is built with: plots of each kind, axes, grids and tags written over
// the window constants, initial ranges from bounds, blank slots, and a withdrawn scatter graph.
#include <string>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "graph_fixture.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph.h"
#include "graphs/new_graph/new_graph_build.h"
#include "notebook/comments/comments.h"
#include "notebook/install.h"
#include "notebook/file/prefs.h"
#include "notebook/tables/tables.h"
#include "notebook/file/text_writer.h"
#include "numeric/evaluator/evaluator.h"

namespace graphtest {
namespace {

using enginetest::Show;

using Names = std::vector<const char*>;

class NewGraphBuild : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    InstallNotebookServices();
    for (const char* name : {"t", "r", "w", "M"}) DeclareIn(main, name);
    Compile(main);
    quiet = std::make_unique<QuietPredefScope>();
  }
  void TearDown() override {
    quiet.reset();
    gnResetVars();
    gnVars.blankSlots = false;
    ResetTheory();
    GraphTest::TearDown();
  }
  // The builders run inside the command, which declares the functions they write without asking.
  std::unique_ptr<QuietPredefScope> quiet;
  Obj** V(const char* name) { return Ref(NameLookup(main, name)); }

  // The role lists of a graph's variables, by name.
  void Roles(const Names& spaces, const Names& indeps, const Names& deps) {
    gnResetVars();
    auto add = [&](VarRoleList& list, const char* name) {
      Obj** v = V(name);
      size_t k = 0;
      while (k < gnVars.vars.size() && Show(gnVars.vars[k]) != name) ++k;
      if (k == gnVars.vars.size()) gnVars.vars.push_back(DupObj(v));
      list.items.push_back(static_cast<int>(k));
      DisposeObj(v);
    };
    for (const char* n : spaces) add(gnVars.spaces, n);
    for (const char* n : indeps) add(gnVars.indeps, n);
    for (const char* n : deps) add(gnVars.deps, n);
  }
  // An empty graph of the kind with its window constants, made the current theory.
  Obj** EmptyGraph(int kind) {
    auto r33 = [] { return nEqual(NewUnk(), nRange(NewInt(-3), NewInt(3))); };
    Obj** g = Is3DKind(kind) ? NewG3D(r33(), r33(), r33()) : NewGraph(r33(), r33());
    InsertObj(main, (*main)->count, g);
    Compile(main);
    GeneratePreDef(g, kWinRadius);
    for (int id : {kWinTop, kWinBottom}) GeneratePreDef(g, id);
    for (int id : Is3DKind(kind) ? std::vector<int>{kWin3YHigh, kWin3YLow, kWin3XHigh, kWin3XLow} : std::vector<int>{kWinRight, kWinLeft})
      GeneratePreDef(g, id);
    Compile(g);
    SetTheory(g);
    return g;
  }
  // The graph's statements other than declarations and their heading comment, each as the notebook
  // writes it.
  static std::vector<std::string> Statements(Obj** g) {
    std::vector<std::string> out;
    for (int i = FirstProp(g); i < (*g)->count; ++i)
      if (Obj** s = SubObj(g, i); s && (*s)->type != 'V' && !IsComment(s)) out.push_back(ObjectAsText(s));
    return out;
  }
  // Plots, axes and grids of a new graph of the kind.
  std::vector<std::string> Built(int kind) {
    Obj** g = EmptyGraph(kind);
    SpecialPlots(g, kind, kMajorNewGraph);
    SpecialAxes(g, kind);
    if (KindHasGrids(kind)) SpecialGrids(g, kind);
    return Statements(g);
  }
  Obj** LastGraph() {
    for (int i = (*main)->count - 1; i >= FirstProp(main); --i)
      if (IsGraph(SubObj(main, i))) return SubObj(main, i);
    return nullptr;
  }
};

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& t : v) s += t + "|";
  return s;
}

// ---- Vectors and ranges ----

TEST_F(NewGraphBuild, InitialRangesComeFromTheVariablesBounds) {
  struct Case {
    unsigned char relation;  // 0: no bound
    int bound;
    const char* range;
  };
  const Case cases[] = {
      {'>', 2, "2:4"}, {'>', -1, "(-1):0"}, {'>', 0, "0:3"}, {'<', 5, "0:5"}, {'<', -2, "(-4):(-2)"}, {0, 0, "(-3):3"},
  };
  for (const Case& c : cases) {
    Obj** a = c.relation ? Assume(main, NewBin(c.relation, V("t"), NewInt(c.bound))) : nullptr;
    Compile(main);
    SetTheory(main);
    Obj** range = NewDefinedRange(V("t"));
    EXPECT_EQ(Show(SubObj(range, 1)), c.range) << c.relation << c.bound;
    DisposeObj(range);
    if (a) DeleteObj(main, (*a)->index, (*a)->index + 1);
  }
}

TEST_F(NewGraphBuild, ABoundThatHasNoValueCountsAsMissing) {
  Assume(main, NewBin('>', V("t"), nDiv(NewInt(1), NewInt(0))));
  Assume(main, NewBin('<', V("t"), NewInt(4)));
  Compile(main);
  SetTheory(main);
  Obj** range = NewDefinedRange(V("t"));
  EXPECT_EQ(Show(SubObj(range, 1)), "0:4");
  DisposeObj(range);
  EXPECT_EQ(secure(nDiv(NewInt(1), NewInt(0))), nullptr);
}

// A table stands for its function: its argument's range runs over the table's arguments, and
// complex values are plotted by their real part, with a notice.
TEST_F(NewGraphBuild, ATablesRangeAndFunctionComeFromItsHead) {
  const double values[5] = {1, 2, 3, 4, 5};
  Obj** table = NewR1Table(1, 0.5, 5, values);
  InsertObj(main, (*main)->count, table);
  SetObj(table, kTableNameSlot, nFFcall(V("f"), V("t")));
  Compile(main);
  Roles({"t", "y"}, {"t"}, {"y"});
  gnVars.table = table;
  Obj** range = NewDefinedRange(V("t"));
  EXPECT_EQ(Show(SubObj(range, 1)), "1:3");
  DisposeObj(range);
  Obj** robust = GetRobustY();
  EXPECT_EQ(Show(robust), "f");
  DisposeObj(robust);

  const cx complexValues[2] = {{1, 1}, {2, -1}};
  Obj** ctable = NewC1Table(0, 1, 2, complexValues);
  InsertObj(main, (*main)->count, ctable);
  SetObj(ctable, kTableNameSlot, V("g"));
  Compile(main);
  gnVars.table = ctable;
  host.answer(804, 1);
  robust = GetRobustY();
  EXPECT_EQ(Show(robust), "Re(g(t))");
  EXPECT_EQ(host.shown, std::vector<short>{804}) << "the complex-table notice";
  DisposeObj(robust);
  gnVars.table = nullptr;
}

// The x axis crosses the y axis at the bottom of the window, or with axes through the origin at 0
// kept inside the window.
TEST_F(NewGraphBuild, AxesThroughTheOriginCrossAtZeroKeptInTheWindow) {
  Obj** g = EmptyGraph(kLinear);
  struct Case {
    bool origin;
    double lo, hi, at;
  };
  for (const Case& c : {Case{false, 1, 5, 1}, Case{true, 1, 5, 1}, Case{true, -2, 5, 0}, Case{true, -5, -1, -1}}) {
    nb->prefs.axesThroughOrigin = c.origin;
    SetObj(g, GraphRangeSlot(g, 1), Range(y, c.lo, c.hi));
    Compile(g);
    SetTheory(g);
    Obj** crossing = CenterExtreme(kWinBottom, kWinTop);
    EXPECT_DOUBLE_EQ(CalcToReal(crossing), c.at) << c.origin << " " << c.lo << " .. " << c.hi;
    DisposeObj(crossing);
  }
}

// ---- Plots ----

struct KindCase {
  int kind;
  Names spaces, indeps, deps;
  const char* statements;
};

// The curve of each kind, as the notebook writes it.
TEST_F(NewGraphBuild, CurvesOfEachKindAreWrittenOverTheWindow) {
  const KindCase cases[] = {
      {kLinear, {"x", "y"}, {"x"}, {"y"}, "~L1 0 ? (x,y):(x=xmin...xmax)"},
      {kLinear, {"x", "y"}, {"y"}, {"g"}, "~L1 0 ? (g,y):(y=ymin...ymax)"},
      {kSemilog, {"x", "y"}, {"x"}, {"y"}, "~L1 0 ? (x,log(y)):(x=xmin...xmax)"},
      {kSemilogX, {"x", "y"}, {"x"}, {"y"}, "~L1 0 ? (log(x),y):(x=10^xmin...10^xmax)"},
      {kLogLog, {"x", "y"}, {"y"}, {"g"}, "~L1 0 ? (log(g),log(y)):(y=10^ymin...10^ymax)"},
      {kPolar, {"r", "t"}, {"t"}, {"r"}, "~L1 0 ? (PolarToRect(r,t)):(t=0 ...2*'p)"},
      {kPolar, {"r", "t"}, {"r"}, {"t"}, "~L1 0 ? (PolarToRect(r,t)):(r=0 ...gscale)"},
      {kParametric, {"x", "y"}, {"t"}, {"x", "y"}, "~L1 0 ? (x,y):(t=-3 ...3)"},
      {kParametricThreeD, {"x", "y", "z"}, {"t"}, {"x", "y", "z"}, "~L1 0 ? (x,y,z):(t=-3 ...3)"},
      {kIlluminated, {"x", "y", "z"}, {"y"}, {"z"}, "~L1 0 ? (x,y,z):(y=ylow...yhigh)"},
      {kCylindrical, {"r", "a", "z"}, {"a"}, {"r"}, "~L1 0 ? (CylToRect(r,a,z)):(a=ylow...yhigh)"},
  };
  for (const KindCase& c : cases) {
    Roles(c.spaces, c.indeps, c.deps);
    Obj** g = EmptyGraph(c.kind);
    SpecialCurvePlots(g, c.kind);
    const std::vector<std::string> made = Statements(g);
    ASSERT_EQ(made.size(), 1u) << std::hex << c.kind;
    EXPECT_EQ(made[0].substr(0, made[0].find("~p")), c.statements) << std::hex << c.kind;
  }
}

// The plot that a new graph of each kind gets, with its pop-ups, as the notebook writes it.
TEST_F(NewGraphBuild, PlotsOfEachKindAreWrittenOverTheWindow) {
  const KindCase cases[] = {
      {kDensity, {"x", "y"}, {"x", "y"}, {"z"}, "~D1 3 2 0 16777215 ? (x,y):(x=xmin...xmax):(y=ymin...ymax):(z)"},
      {kContour, {"x", "y"}, {"x", "y"}, {"z"}, "~O3 ? ? 1:1:16711680:1:(x,y):(x=xmin...xmax):(y=ymin...ymax):(z)"},
      {kZeroContour, {"x", "y"}, {"x", "y"}, {"z"}, "~O0 ? ? 1:1:16711680:1:(x,y):(x=xmin...xmax):(y=ymin...ymax):(z)"},
      {kField, {"x", "y"}, {"x", "y"}, {"w"}, "~F1 1 3 2 ? ? 0 ? ? (x,y):(w):((x=xmin...xmax)*(y=ymin...ymax))"},
      {kIlluminated, {"x", "y", "z"}, {"x", "y"}, {"z"},
       "~D2 5 1 16777215 ? ? (x,y,z):(x=xlow...xhigh):(y=ylow...yhigh):(z=ymin...ymax)"},
      {kColor, {"x", "y", "z"}, {"x", "y"}, {"z"}, "~D2 3 3 3 ? ? (x,y,z):(x=xlow...xhigh):(y=ylow...yhigh):(z=ymin...ymax)"},
      {kComplex, {"a", "b", "w"}, {"a", "b"}, {"w", "c"}, "~D2 3 5 ? ? ? (a,b,abs(w)):(a=xlow...xhigh):(b=ylow...yhigh):(w)"},
      {kSpherical, {"r", "a", "b"}, {"a", "b"}, {"r"},
       "~D2 5 1 16777215 ? ? (SphToRect(r,a,b)):(a=0 ...'p):(b=0 ...2*'p):(abs(r/gscale))"},
      {kCylindrical, {"r", "a", "z"}, {"a", "z"}, {"r"},
       "~D2 5 1 16777215 ? ? (CylToRect(r,a,z)):(a=0 ...2*'p):(z=ymin...ymax):(abs(r/gscale))"},
      {kFieldThreeD, {"x", "y", "z"}, {"x", "y", "z"}, {"w"},
       "~F1 1 3 2 ? ? 0 ? ? (x,y,z):(w):((x=xlow...xhigh)*(y=ylow...yhigh)*(z=ymin...ymax))"},
  };
  for (const KindCase& c : cases) {
    Roles(c.spaces, c.indeps, c.deps);
    Obj** g = EmptyGraph(c.kind);
    SpecialPlots(g, c.kind, kMajorNewGraph);
    const std::vector<std::string> made = Statements(g);
    ASSERT_EQ(made.size(), 1u) << std::hex << c.kind;
    EXPECT_EQ(made[0].substr(0, made[0].find("~p")), c.statements) << std::hex << c.kind;
  }
}

// The rows of a matrix M = [[1, 2], [3, 4]] are the points of a scatter plot over a new index.
TEST_F(NewGraphBuild, AScatterPlotOfAMatrixRunsOverItsRows) {
  Obj** m = NewMatrix(2, 2);
  for (int i = 0; i < 4; ++i) SetObj(m, i, NewInt(i + 1));
  Obj** a = Assume(main, nEqual(V("M"), m));
  Compile(main);
  Roles({"x", "y"}, {}, {"x", "y"});
  gnVars.equation = SubObj(a, 0);
  gnVars.equationStatement = a;
  Obj** g = EmptyGraph(kScatter);
  SpecialScatterPlots(g, kScatter, kMajorNewGraph);
  const std::vector<std::string> made = Statements(g);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].substr(0, made[0].find("~p")), "~S4 ? 255 ? ? (M_(k_100,1),M_(k_100,2)):(k_100=1 ...rows(M)):(3)");
}

// Axes and grids of each axis system, as the notebook writes them (declared at the top, so the
// last built comes first).
TEST_F(NewGraphBuild, AxesAndGridsFollowTheAxisSystem) {
  const KindCase cases[] = {
      {kLinear, {"x", "y"}, {"x"}, {"y"}, "~R8405120 ? (x,y):(y=ymin...ymax):(x=xmin...xmax):(0)|~R8405120 ? (x,y):(x=xmin...xmax):(y=ymin...ymax):(0)|~X2 8405120 (xmin,y):(y=ymin...ymax):(y)|~X1 8405120 (x,ymin):(x=xmin...xmax):(x)|"},
      {kSemilogX, {"x", "y"}, {"x"}, {"y"}, "~R8405120 ? (log(x),y):(y=ymin...ymax):(log(x)=xmin...xmax):(0)|~R8405120 ? (x,y):(x=xmin...xmax):(y=ymin...ymax):(0)|~X1 8405120 (log(x),ymin):(log(x)=xmin...xmax):(x)|~X2 8405120 (xmin,y):(y=ymin...ymax):(y)|"},
      {kLogLog, {"x", "y"}, {"x"}, {"y"}, "~R8405120 ? (log(x),y):(y=ymin...ymax):(log(x)=xmin...xmax):(0)|~R8405120 ? (x,log(y)):(x=xmin...xmax):(log(y)=ymin...ymax):(0)|~X1 8405120 (log(x),ymin):(log(x)=xmin...xmax):(x)|~X2 8405120 (xmin,log(y)):(log(y)=ymin...ymax):(y)|"},
      {kPolar, {"r", "t"}, {"t"}, {"r"}, "~R8405120 ? (PolarToRect(r,t)):(t=0 ...2*'p):(r=0 ...gscale):(0)|~R8405120 ? (PolarToRect(r,t)):(r=0 ...gscale):(t=0 ...2*'p):(0)|~X1 8405120 (PolarToRect(gscale,t)):(t=0 ...2*'p):(t)|~X1 8405120 (PolarToRect(r,0)):(r=0 ...gscale):(r)|"},
      {kIlluminated, {"x", "y", "z"}, {"x", "y"}, {"z"}, "~R8405120 ? (x,y,ymin):(y=ylow...yhigh):(x=xlow...xhigh):(0)|~R8405120 ? (x,y,ymin):(x=xlow...xhigh):(y=ylow...yhigh):(0)|~X1 8405120 (xlow,ylow,z):(z=ymin...ymax):(z)|~X1 8405120 (xlow,y,ymin):(y=ylow...yhigh):(y)|~X1 8405120 (x,ylow,ymin):(x=xlow...xhigh):(x)|"},
      {kSpherical, {"r", "a", "b"}, {"a", "b"}, {"r"}, "~R8405120 ? (SphToRect(gscale,a,b)):(a=0 ...'p):(b=0 ...2*'p):('p/12)|~R8405120 ? (SphToRect(gscale,a,b)):(b=0 ...2*'p):(a=0 ...'p):('p/12)|~X1 8405120 (SphToRect(r,0,0)):(r=0 ...gscale):(r)|~X1 8405120 (SphToRect(gscale,a,0)):(a=0 ...'p):(a)|~X1 8405120 (SphToRect(gscale,'p/2,b)):(b=0 ...2*'p):(b)|"},
      {kCylindrical, {"r", "a", "z"}, {"a", "z"}, {"r"}, "~R8405120 ? (CylToRect(r,a,ymin)):(a=0 ...2*'p):(r=0 ...gscale):(0)|~R8405120 ? (CylToRect(r,a,ymin)):(r=0 ...gscale):(a=0 ...2*'p):('p/6)|~R8405120 ? (CylToRect(gscale,a,z)):(a=0 ...2*'p):(z=ymin...ymax):(0)|~X1 8405120 (CylToRect(r,0,ymin)):(r=0 ...gscale):(r)|~X1 8405120 (CylToRect(gscale,a,ymin)):(a=0 ...2*'p):(a)|~X1 8405120 (CylToRect(gscale,0,z)):(z=ymin...ymax):(z)|"},
  };
  for (const KindCase& c : cases) {
    Roles(c.spaces, c.indeps, c.deps);
    Obj** g = EmptyGraph(c.kind);
    SpecialAxes(g, c.kind);
    SpecialGrids(g, c.kind);
    std::string made;
    for (const std::string& t : Statements(g)) made += t.substr(0, t.find("~p")) + "|";
    EXPECT_EQ(made, c.statements) << std::hex << c.kind;
  }
}

// The title tag of a 3-D graph sits in the middle of the top face, its text in the comment after it.
TEST_F(NewGraphBuild, ATitleTagOfA3DGraphSitsOnTheTopFace) {
  Roles({"x", "y", "z"}, {"x", "y"}, {"z"});
  Obj** g = EmptyGraph(kIlluminated);
  host.answer(851, 1);
  SpecialTag(g, kIlluminated);
  Obj** tag = SubObj(g, (*g)->count - 2);
  ASSERT_EQ((*tag)->type, 'Y');
  EXPECT_EQ(Show(SubObj(tag, 1)), "[(xlow + xhigh)/2,(ylow + yhigh)/2,ymax]");
  EXPECT_EQ(Show(SubObj(tag, 2)), "[xlow,ylow,ymin]");
  Obj** comment = SubObj(g, (*g)->count - 1);
  EXPECT_EQ((*comment)->type, 'Q');
  EXPECT_EQ((*comment)->level, (*tag)->level + 1);
  // Cancelled, the dialog adds nothing.
  host.answer(851, 2);
  const int count = (*g)->count;
  SpecialTag(g, kIlluminated);
  EXPECT_EQ((*g)->count, count);
}

// A graph of no plot kind gets its declarations and ranges only.
TEST_F(NewGraphBuild, ANoviceGraphGetsNoPlotAxisOrGrid) {
  Obj** a = Assume(main, nEqual(V("y"), nSquare(V("x"))));
  Compile(main);
  Select(SubObj(a, 0), kSelWhole);
  DoNewGraphStuff(kMajorNewGraph, kNoviceGraph);
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(Statements(g).empty()) << Joined(Statements(g));
  EXPECT_EQ(Show(SubObj(GraphRange(g, 0), 0)), "x");
}

// With the blank-slots preference a new graph gets placeholders for its ranges and nothing else.
TEST_F(NewGraphBuild, BlankSlotsLeaveTheRangesToBeFilledIn) {
  nb->prefs.newGraphOption = 1;
  Obj** a = Assume(main, nEqual(V("y"), nSquare(V("x"))));
  Compile(main);
  Select(SubObj(a, 0), kSelWhole);
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(Statements(g).empty()) << Joined(Statements(g));
  for (int k = 0; k < 2; ++k) EXPECT_EQ((*GraphRange(g, k))->type, '?');
}

// A scatter plot needs a matrix of points or a table; a new graph without either is taken out
// again, and Undo afterwards leaves the notebook's other statements alone.
TEST_F(NewGraphBuild, ANewScatterGraphWithoutDataIsWithdrawnWithItsUndoEntry) {
  Obj** first = Assume(main, nEqual(nPlus(V("x"), V("y")), NewInt(3)));
  Obj** second = Assume(main, nEqual(V("y"), NewInt(1)));
  Compile(main);
  const int count = (*main)->count;
  ResetUndo();
  Obj** g = NewGraph(Range(x, -3, 3), Range(y, -3, 3));
  InsertObj(main, (*first)->index + 1, g);
  UndoSavePropIns(g);
  Compile(main);
  Roles({"x", "y"}, {}, {"x", "y"});
  gnVars.equation = SubObj(first, 0);
  gnVars.equationStatement = first;
  SetTheory(g);
  EXPECT_EQ(oCatchError([&] { SpecialScatterPlots(g, kScatter, kMajorNewGraph); }), kErrScatterNeedsData);
  ResetErrorNObj();
  EXPECT_EQ((*main)->count, count);
  EXPECT_EQ(LastGraph(), nullptr);
  DoUndo();
  EXPECT_EQ((*main)->count, count);
  EXPECT_EQ(SubObj(main, (*first)->index + 1), second) << "the statement after the withdrawn graph stays";
}

}  // namespace
}  // namespace graphtest
