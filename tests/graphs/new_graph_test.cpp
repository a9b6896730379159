// New graphs from the selection: kinds, variables, declarations, curves and automatic ranges.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "graph_fixture.h"
#include "graphs/new_graph/auto_range.h"
#include "graphs/example_services.h"
#include "engine/conclusions/conclusions.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph.h"
#include "notebook/tables/tables.h"
#include "notebook/file/text_writer.h"
#include "numeric/commands/numeric_commands.h"
#include "shell/install.h"
#include "shell/menus/menus.h"
#include "shell/windows/list_box.h"

namespace graphtest {
namespace {

using enginetest::Show;

class NewGraphs : public GraphTest {
 protected:
  // y = rhs as an assumption of the main theory, selected.
  Obj** SelectEquation(Obj** lhs, Obj** rhs) {
    Obj** a = Assume(main, nEqual(lhs, rhs));
    Compile(main);
    Select(SubObj(a, 0), kSelWhole);
    return a;
  }
  static std::string RangeText(Obj** graph, int k) { return Show(SubObj(GraphRange(graph, k), 1)); }
  Obj** LastGraph() {
    for (int i = (*main)->count - 1; i >= FirstProp(main); --i)
      if (IsGraph(SubObj(main, i))) return SubObj(main, i);
    return nullptr;
  }
};

TEST_F(NewGraphs, ALinearGraphOfAnEquationGetsItsCurveDeclarationsAndRanges) {
  Obj** a = SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  EXPECT_TRUE(host.shown.empty()) << "no dialog for y = x^2";
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((*g)->index, (*a)->index + 1);
  EXPECT_TRUE(HasDefinitionBit(a));
  EXPECT_EQ(Types(g), "QRRXXVVVVL");
  // A collapsed comment heads the declarations, which are its outline children.
  Obj** heading = SubObj(g, FirstProp(g));
  EXPECT_NE((*heading)->flags & kObjCollapsed, 0);
  EXPECT_NE(ObjectAsText(heading).find("Declarations of"), std::string::npos);
  for (int i = FirstProp(g) + 1; i < (*g)->count; ++i) {
    if ((*SubObj(g, i))->type == 'V') {
      EXPECT_EQ((*SubObj(g, i))->level, 1);
    }
  }
  Obj** curve = SubObj(g, (*g)->count - 1);
  EXPECT_EQ(Show(SubObj(curve, 1)), "[x,y]");
  EXPECT_EQ(Show(SubObj(SubObj(curve, 2), 0)), "x");
  EXPECT_EQ(RangeText(g, 0), "(-3):3");
  EXPECT_EQ(RangeText(g, 1), "0:9");
  // Drawn, the graph depends on the equation it plots.
  DrawGraphNFrame(g);
  EXPECT_GE(FindConting(g, a), 0);
  // One undo takes the graph away again, and the definition with it.
  DoUndo();
  EXPECT_EQ(LastGraph(), nullptr);
  EXPECT_FALSE(HasDefinitionBit(SubObj(main, (*main)->count - 1)));
}

// A new graph goes one outline level under the statement selected, except into an empty case
// selected whole: there it is the case's first statement, which has no row to go under.
TEST_F(NewGraphs, ANewGraphGoesUnderItsAnchorOrFirstIntoAnEmptyCase) {
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((*g)->level, 1);
  ZeroTheSel();
  Obj** inCase = NewTheory();
  InsertObj(main, (*main)->count, inCase);
  Select(inCase, kSelWhole);
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  ASSERT_EQ((*inCase)->count, FirstProp(inCase) + 1);
  Obj** inside = SubObj(inCase, FirstProp(inCase));
  EXPECT_TRUE(IsGraph(inside));
  EXPECT_EQ((*inside)->level, 0);
}

TEST_F(NewGraphs, FindRootRunsOnTheCurveOfANewGraph) {
  SelectEquation(Ref(y), nMinus(nSquare(Ref(x)), NewInt(1)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  ZeroTheSel();
  DoFindRoot();
  Obj** answer = SubObj(main, (*g)->index + 1);
  ASSERT_EQ((*answer)->type, 'T');
  Obj** root = SubObj(SubObj(answer, FirstProp(answer)), 0);
  EXPECT_NEAR(std::fabs(CalcToReal(SubObj(root, 1))), 1, 1e-9);
}

// A cancelled choice inserts nothing and leaves Undo with the user's step before the command.
TEST_F(NewGraphs, TwoIndependentVariablesWhereOneIsWantedOpenTheDialog) {
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** first = LastGraph();
  ZeroTheSel();
  SelectEquation(Ref(u), nTimes(Ref(x), Ref(y)));
  host.answer(852, 2);  // cancel
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  EXPECT_EQ(host.shown, std::vector<short>{852});
  EXPECT_EQ(LastGraph(), first) << "a cancelled choice inserts nothing";
  DoUndo();
  EXPECT_EQ(LastGraph(), nullptr) << "Undo takes the first graph away";
}

// A new graph of s = w^2 just typed, neither name declared: the Declare question answered Cancel
// cancels the choice, quietly and before the command inserts anything, and Undo still offers the
// step before it.
TEST_F(NewGraphs, DecliningToDeclareTheNamesInsertsNothingAndKeepsTheUndoStep) {
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** first = LastGraph();
  ASSERT_NE(first, nullptr);
  ZeroTheSel();
  Obj** typed = Assume(main, nEqual(NewSym("s"), nSquare(NewSym("w"))));
  RequestReCompile();
  Select(SubObj(typed, 0), kSelWhole);
  host.answer(814, 2);  // Escape on the Declare for s
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  EXPECT_EQ(host.shown, (std::vector<short>{814}));
  EXPECT_EQ(LastGraph(), first) << "no graph inserted";
  EXPECT_FALSE(HasDefinitionBit(typed));
  ASSERT_TRUE(CanUndo(false));
  DoUndo();
  EXPECT_EQ(host.shown, (std::vector<short>{814})) << "Undo asks about no name";
  EXPECT_EQ(LastGraph(), nullptr) << "the first graph's step was kept";
}

// The same variable chosen for both axes in the variable dialog is refused with its message, as
// a refused choice: nothing is inserted.
TEST_F(NewGraphs, TheSameVariableOnTwoAxesIsRefused) {
  const oListBoxServices saved = gListBoxServices;
  mInstallListBoxServices();
  gListBoxServices.GetValue = [](oListBox*) -> long { return 1; };  // every row: the first name
  struct Restore {
    const oListBoxServices& s;
    ~Restore() { gListBoxServices = s; }
  } restore{saved};
  // A scatter graph fills the rows left short with new constants: it would invent an axis.
  SelectEquation(Ref(u), nTimes(Ref(x), Ref(y)));
  host.answer(853, 1).answer(803, 1);
  DoNewGraphStuff(kMajorNewGraph, kScatter);
  EXPECT_EQ(host.shown, (std::vector<short>{853, 803}));
  EXPECT_NE(oErrorDialogText(kErrSameVariableOnTwoAxes).find("axes"), std::string::npos);
  EXPECT_EQ(LastGraph(), nullptr);
}

TEST_F(NewGraphs, MoreThanSevenVariablesAreRefusedBeforeAnythingChanges) {
  auto V = [&](const char* name) { return Ref(NameLookup(main, name)); };
  Obj** first = SelectEquation(V("a"), nPlus(V("b"), V("c")));
  SelectEquation(V("f"), V("g"));
  SelectEquation(Ref(x), Ref(y));
  SelectEquation(V("z"), Ref(u));
  EXPECT_EQ(oCatchError([] { DoNewGraphStuff(kMajorNewGraph, kLinear); }), kErrTooManyGraphVars);
  EXPECT_EQ(LastGraph(), nullptr);
  EXPECT_FALSE(HasDefinitionBit(first));
}

TEST_F(NewGraphs, AnAdditionNeedsAGraph) {
  SelectEquation(Ref(y), Ref(x));
  EXPECT_EQ(oCatchError([] { DoNewGraphStuff(kMajorAddLine, 0); }), kErrNoGraphToAddTo);
  EXPECT_EQ(LastGraph(), nullptr);
}

// Each curve added takes the next colour, and its colour pop-up names the colour it is drawn in.
TEST_F(NewGraphs, TheThirdCurveAddedIsDashedAndBlue) {
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** g = LastGraph();
  std::vector<std::string> shown;
  for (int k = 0; k < 2; ++k) {
    ZeroTheSel();
    SelectEquation(Ref(y), nTimes(NewInt(k + 2), Ref(x)));
    DoNewGraphStuff(kMajorAddLine, 0);
    shown.push_back(oGetMenuTitle(PlotPopupOf(SubObj(g, (*g)->count - 1), 2)->code));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Red", "Blue"}));
  Obj** third = SubObj(g, (*g)->count - 1);
  ASSERT_EQ((*third)->type, 'L');
  EXPECT_EQ(PlotPopupOf(third, 1)->value, 3);
  EXPECT_EQ(PlotPopupOf(third, 2)->value, 0x0000FF);
  const oColor* c = PlotColorOf(third, 2);
  EXPECT_EQ(c->r, 0);
  EXPECT_EQ(c->b, 255);
}

// The variables of a graph's curves stand in only for roles the selection leaves open: a curve
// of another dependent variable is added without asking.
TEST_F(NewGraphs, ACurveOfOtherVariablesIsAddedWithoutAsking) {
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** g = LastGraph();
  ZeroTheSel();
  SelectEquation(Ref(u), nTimes(NewInt(2), Ref(x)));
  DoNewGraphStuff(kMajorAddLine, 0);
  EXPECT_TRUE(host.shown.empty());
  Obj** added = SubObj(g, (*g)->count - 1);
  ASSERT_EQ((*added)->type, 'L');
  EXPECT_EQ(Show(SubObj(added, 1)), "[x,u]");
  EXPECT_EQ(Types(g), "QRRXXVVVVLL");
}

// The guided examples find the graph the last command made or added to; once it is gone (undone,
// or another notebook is active) it is not handed out.
TEST_F(NewGraphs, TheNewGraphIsRememberedWhileItIsInTheNotebook) {
  gNewGraphMemory = {};
  EXPECT_EQ(TheNewGraph(), nullptr);
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(TheNewGraph(), g);
  // A curve added to a graph makes it the new graph again.
  gNewGraphMemory = {};
  ZeroTheSel();
  SelectEquation(Ref(y), Ref(x));
  DoNewGraphStuff(kMajorAddLine, 0);
  EXPECT_EQ(TheNewGraph(), g);
  gNewGraphMemory.mainTheory = nullptr;
  EXPECT_EQ(TheNewGraph(), nullptr) << "made in another notebook";
  gNewGraphMemory.mainTheory = main;
  ZeroTheSel();
  DeleteObj(main, (*g)->index, (*g)->index + 1);
  EXPECT_EQ(TheNewGraph(), nullptr) << "deleted";
}

// The variables proposed when the dialog opens, row by row (spaces, then abstracts).
std::vector<std::string> Proposed() {
  std::vector<std::string> out;
  for (const VarRoleList* l : {&gnVars.spaces, &gnVars.abstracts})
    for (size_t k = 0; k < static_cast<size_t>(l->wanted); ++k) out.push_back(RoleVar(*l, k) ? Show(RoleVar(*l, k)) : "-");
  return out;
}

// r = [t, t^2] with r a vector: the axes are x and y, r a third dependent variable and t the
// parameter, and the four-row dialog asks.
TEST_F(NewGraphs, AParametricGraphOfAVectorVariableTakesTheVectorForm) {
  Obj** r = DeclareIn(main, "r", kKindMatrix);
  Obj** t = DeclareIn(main, "t");
  SelectEquation(Ref(r), nList(Ref(t), nSquare(Ref(t))));
  host.answer(854, 2);  // cancel
  DoNewGraphStuff(kMajorNewGraph, kParametric);
  EXPECT_EQ(host.shown, std::vector<short>{854});
  EXPECT_TRUE(gnVars.vectorForm);
  EXPECT_EQ(Proposed(), (std::vector<std::string>{"x", "y", "t", "r"}));
  EXPECT_EQ(gnVars.deps.wanted, 3);
  EXPECT_EQ(LastGraph(), nullptr);
}

// A table's head names its function and, as a call h(t), the domain: the curve's parameter, the
// coordinates of a scatter plot. Any other head is refused before anything changes.
TEST_F(NewGraphs, ASelectedTableGivesItsDomainAndFunction) {
  Obj** f = DeclareIn(main, "h");
  const double values[] = {1, 4, 9};
  Obj** table = NewR1Table(1, 1, 3, values);
  SetObj(table, kTableNameSlot, nFFcall(Ref(f), Ref(x)));
  InsertObj(main, (*main)->count, table);
  Compile(main);
  Select(table, kSelWhole);
  host.answer(803, 1);  // without the notebook's services the table has no values for the ranges
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  EXPECT_EQ(host.shown, std::vector<short>{803}) << "no variable dialog";
  EXPECT_EQ(Show(RoleVar(gnVars.indeps, 0)), "x");
  EXPECT_EQ(Show(RoleVar(gnVars.deps, 0)), "h");
  ZeroTheSel();
  SetObj(table, kTableNameSlot, nPlus(Ref(x), NewInt(1)));
  Select(table, kSelWhole);
  Obj** before = LastGraph();
  EXPECT_EQ(oCatchError([] { DoNewGraphStuff(kMajorNewGraph, kLinear); }), kErrTableHeadNotFunction);
  EXPECT_EQ(LastGraph(), before);
}

// w = q^2 over the complex plane: q becomes a value with w, re and im the independent variables;
// the graph declares re and im and defines q = re + im i.
TEST_F(NewGraphs, AComplexGraphRunsOverTheRealAndImaginaryParts) {
  // The dialog's list boxes hand back their proposals, as the program's do.
  const oListBoxServices saved = gListBoxServices;
  mInstallListBoxServices();
  struct Restore {
    const oListBoxServices& s;
    ~Restore() { gListBoxServices = s; }
  } restore{saved};
  Obj** w = DeclareIn(main, "w");
  Obj** q = DeclareIn(main, "q");
  SelectEquation(Ref(w), nSquare(Ref(q)));
  host.answer(854, 1);  // the proposals
  DoNewGraphStuff(kMajorNewGraph, kComplex);
  EXPECT_EQ(host.shown, std::vector<short>{854});
  Obj** g = LastGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((*g)->type, 'Z');
  EXPECT_NE(NameLookup(g, "re"), NameLookup(main, "re"));
  EXPECT_NE(NameLookup(g, "im"), nullptr);
  bool defined = false;
  for (int i = FirstProp(g); i < (*g)->count; ++i)
    if (Obj** s = SubObj(g, i); (*s)->type == 'A' && HasDefinitionBit(s)) defined = Show(SubObj(s, 0)) == "q = re + im*i";
  EXPECT_TRUE(defined);
  EXPECT_EQ(Types(g).back(), 'D');
}

TEST_F(NewGraphs, KindsAreNamedAndLettered) {
  EXPECT_EQ(FindGraphKindByName("SemilogX")->code, kSemilogX);
  EXPECT_STREQ(SpaceLabel(kPolar), "r\xCF");
  EXPECT_STREQ(SpaceLabel(0xAB2), "xyz");
  EXPECT_STREQ(MajorName(kMajorAddImplicit), "AddImplicit");
  EXPECT_TRUE(DependentByDefault(kScatter, 0, 1));
  EXPECT_FALSE(DependentByDefault(kLinear, 0, 1));
  EXPECT_TRUE(DependentByDefault(kLinear, 1, 1));
}

// ---- Automatic ranges ----

TEST(AutoRange, OneAxisFromItsSamples) {
  struct Case {
    std::vector<double> values;
    double lo, hi;
  };
  const double damped = 3 / (1 / 1000.0 + 1 / 20.0 + 1 / 12.0);
  for (const Case& c : {Case{{}, -3, 3}, Case{{0}, -3, 3}, Case{{2}, 0, 2}, Case{{-7}, -7, 0},
                        Case{{5, 5, 5}, 0, 10}, Case{{-3, 3, 0, 1.5, -1.5}, -3, 3},
                        Case{{1, 2, 3, 12, 20, 1000}, 1, damped},
                        Case{{1, 2, 12, 20, 1000}, 1, 1000},   // five points are never damped
                        Case{{-1, 2, 12, 20, -20, 1000}, -20, damped}}) {  // -20 and 2 differ in sign: not damped
    std::vector<double> v = c.values;
    double lo = 0, hi = 0;
    AnalyzeOne(v.data(), static_cast<int>(v.size()), &lo, &hi);
    EXPECT_DOUBLE_EQ(lo, c.lo) << c.values.size();
    EXPECT_DOUBLE_EQ(hi, c.hi) << c.values.size();
  }
}

TEST_F(NewGraphs, EndsAreRoundedToMultiplesOfTheirStep) {
  struct Case {
    double value, step, rounded;
  };
  for (const Case& c : {Case{2.26, 0.2, 2.2}, Case{-2.35, 0.2, -2.4}, Case{9.04, 0.5, 9}, Case{0.07, 0.1, 0.1}, Case{-0.5, 1, -1}}) {
    Obj** r = DoRoundify(NewReal(c.value), c.step);
    EXPECT_NEAR(CalcToReal(r), c.rounded, 1e-12) << c.value;
    DisposeObj(r);
  }
  // A sum keeps its symbol and has its number rounded.
  Obj** sum = DoRoundify(nPlus(Ref(x), NewReal(0.26)), 0.5);
  EXPECT_EQ(Show(sum), "x + 0.5");
  DisposeObj(sum);
}

TEST_F(NewGraphs, AnAutomaticRangeWithAnErrorShowsItAndChangesNothing) {
  Obj** g = Graph(-1, 1, -1, 1);
  Curve(g, Ref(x), nPlus(Ref(x), Ref(u)), nEqual(Ref(x), nRange(NewInt(-1), NewInt(1))));
  host.answer(803, 1);
  SetAutoGraphRange(g);
  EXPECT_EQ(RangeText(g, 1), "(-1):1");
  double value = 0;
  EXPECT_FALSE(TryCalcToReal(Ref(x), &value)) << "x kept a temporary value";
  EXPECT_EQ(TheTheory, MainTheory);
}

}  // namespace
}  // namespace graphtest

namespace graphtest {
namespace {

// A second new graph in a notebook that holds one already declares its own variables without a
// complaint.
TEST_F(NewGraphs, ASecondGraphInTheNotebookDeclaresItsVariablesQuietly) {
  SelectEquation(Ref(y), nSquare(Ref(x)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  SelectEquation(Ref(y), nPlus(Ref(x), NewInt(1)));
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(host.problems, "");
}

}  // namespace
}  // namespace graphtest
