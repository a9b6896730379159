// The FFT, Solve ODE and Find Root commands over fake table and graph statements: what each puts
// in the notebook, their dialogs, their errors, and that no variable keeps a trial value.
#include <cmath>
#include <map>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/interaction/selection.h"
#include "numeric/eval_fixture.h"
#include "numeric/commands/fourier.h"
#include "numeric/numeric_command_services.h"
#include "numeric/commands/numeric_commands.h"
#include "numeric/commands/ode.h"
#include "numeric/commands/roots.h"

namespace numerictest {
namespace {

// Fake one-dimensional tables: an 'N' node whose slot 0 is its heading; values kept aside.
struct FakeTable {
  double start = 0, step = 1;
  bool complex = false;
  std::vector<cx> values;
};
std::map<Obj**, FakeTable>& Tables() {
  static std::map<Obj**, FakeTable> tables;
  return tables;
}

Obj** NewFakeTable(double start, double step, const std::vector<cx>& values, bool complex) {
  Obj** t = NewObj('N', kObjSlotSize);
  (*t)->count = 1;
  Slot(t, 0).ptr = nullptr;
  SetObj(t, 0, NewUnk());
  Tables()[t] = {start, step, complex, values};
  return t;
}

class Commands : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    Tables().clear();
    gNumericCommandServices = {};
    gNumericCommandServices.ReadTable = [](Obj** t, double* step, bool* complex, std::vector<cx>* values) {
      auto it = Tables().find(t);
      if (it == Tables().end()) return false;
      *step = it->second.step;
      *complex = it->second.complex;
      *values = it->second.values;
      return true;
    };
    gNumericCommandServices.NewTable = NewFakeTable;
    x_ = DeclareIn(MainTheory, "x");
    y_ = DeclareIn(MainTheory, "y");
    d_ = GeneratePreDef(MainTheory, kPredefD);
  }
  void TearDown() override {
    ZeroTheSel();
    gNumericCommandServices = {};
    EvalTest::TearDown();
  }
  // A table statement of real values appended to the notebook.
  static Obj** Table(std::initializer_list<double> xs, double step) {
    std::vector<cx> v;
    for (double x : xs) v.push_back({x, 0});
    Obj** t = NewFakeTable(0, step, v, false);
    InsertObj(MainTheory, (*MainTheory)->count, t);
    return t;
  }
  // The statement after s in its container.
  static Obj** Next(Obj** s) { return SubObj((*s)->parent, (*s)->index + 1); }
  Obj** x_ = nullptr;
  Obj** y_ = nullptr;
  Obj** d_ = nullptr;
};

TEST_F(Commands, EachSelectedTableGetsItsTransformAfterIt) {
  Obj** impulse = Table({1, 0, 0, 0, 0, 0, 0, 0}, 0.5);
  Obj** sine = Table({0, 1, 0, -1}, 1);
  Select(SubObj(impulse, 0), kSelWhole);
  Select(SubObj(sine, 0), kSelWhole);
  DoFFT();
  Obj** a = Next(impulse);
  ASSERT_EQ((*a)->type, 'N');
  EXPECT_EQ((*a)->level, (*impulse)->level + 1);
  const FakeTable& ta = Tables()[a];
  EXPECT_FALSE(ta.complex);
  EXPECT_EQ(ta.start, 0);
  EXPECT_EQ(ta.step, 0.25);
  ASSERT_EQ(ta.values.size(), 8u);
  for (cx v : ta.values) EXPECT_DOUBLE_EQ(v.re, 0.125);
  const FakeTable& tb = Tables()[Next(sine)];
  ASSERT_TRUE(tb.complex);
  EXPECT_NEAR(tb.values[1].im, 0.5, 1e-15);
  // The new tables' headings are the selection.
  ASSERT_EQ(SelCount(TheSelection), 2);
  EXPECT_EQ(TheSelection[0].object, SubObj(a, 0));
  EXPECT_EQ(TheSelection[1].object, SubObj(Next(sine), 0));
  // Inverse FFT of the transform gives the values back, starting at 0 with the first step.
  ZeroTheSel();
  Select(SubObj(Next(sine), 0), kSelWhole);
  DoInverseFFT();
  const FakeTable& back = Tables()[Next(Next(sine))];
  EXPECT_EQ(back.step, 1);
  const double expected[] = {0, 1, 0, -1};
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(back.values[j].re, expected[j], 1e-15);
}

TEST_F(Commands, FftRefusesWhatIsNoTableAndKeepsEarlierResults) {
  Obj** table = Table({1, 2, 3}, 1);
  Obj** other = Expr(nPlus(R(x_), N(1)));
  Select(SubObj(table, 0), kSelWhole);
  Select(other, kSelWhole);
  EXPECT_EQ(oCatchError(DoFFT), kErrNotATable);
  EXPECT_EQ(ErrorObj, other);
  ResetErrorNObj();
  EXPECT_EQ(Tables()[Next(table)].values.size(), 4u);  // padded to 4
  // Without the table layer the command says so.
  gNumericCommandServices = {};
  ZeroTheSel();
  Select(SubObj(table, 0), kSelWhole);
  EXPECT_EQ(oCatchError(DoFFT), kErrNotAvailable);
}

class OdeCommand : public Commands {
 protected:
  // dy/dx = rhs as an assumption, selected.
  Obj** SelectEquation(Obj** v, Obj** rhs) {
    Obj** e = Expr(nEqual(nDiv(nTimes(R(d_), R(v)), nTimes(R(d_), R(x_))), rhs));
    Select(e, kSelWhole);
    return (*e)->parent;
  }
  static std::vector<double> Values(Obj** table) {
    std::vector<double> v;
    for (cx z : Tables()[table].values) v.push_back(z.re);
    return v;
  }
};

TEST_F(OdeCommand, DialogsTablesAndRememberedValues) {
  Obj** s = SelectEquation(y_, R(y_));
  host.answer(825, 1, {{8, "0"}, {10, "1"}, {12, "11"}, {15, "0.1"}, {5, "", kEuler}}).answer(826, 1, {{5, "1"}});
  DoODE();
  Obj** table = Next(s);
  ASSERT_EQ((*table)->type, 'N');
  EXPECT_EQ((*table)->level, (*s)->level + 1);
  const std::vector<double> v = Values(table);
  ASSERT_EQ(v.size(), 11u);
  EXPECT_EQ(v[0], 1);
  EXPECT_NEAR(v[10], 2.5937424601, 1e-10);
  EXPECT_EQ(Tables()[table].step, 0.1);
  // Named y(x), selected, and no variable keeps a trial value.
  Obj** name = SubObj(table, 0);
  EXPECT_EQ((*name)->type, ';');
  EXPECT_EQ(TheSelection[0].object, table);
  EXPECT_EQ(ErrorOf(Expr(R(x_))), kErrNoVariableValue);
  // A second run offers the initial value of the first; Runge-Kutta by default.
  std::string offered;
  struct Peek : ScriptedDialogHost {
    std::string* offered;
    short nextItemHit(oOpenDialog& d) override {
      if (d.id() == 826) *offered = d.item(5)->text;
      return 1;
    }
  } peek;
  peek.offered = &offered;
  DialogHostScope inner(&peek);
  ZeroTheSel();
  Select(SubObj(s, 0), kSelWhole);
  DoODE();
  EXPECT_EQ(offered, "1");
  EXPECT_NEAR(Values(Next(Next(s))).back(), 2.7182797441, 1e-10);  // after the first run's table
}

TEST_F(OdeCommand, EditsRecalculateTheOtherField) {
  SelectEquation(y_, R(y_));
  std::vector<std::string> seen;
  struct Peek : ScriptedDialogHost {
    std::vector<std::string>* seen;
    int hits = 0;
    short nextItemHit(oOpenDialog& d) override {
      switch (hits++) {
        case 0: d.item(15)->text = "0.1"; return 15;  // increment 0.1 over 0 .. 1: 11 points
        case 1: seen->push_back(d.item(12)->text); d.item(12)->text = "5"; return 12;
        case 2: seen->push_back(d.item(15)->text); d.item(12)->text = "10.6"; return 12;
        case 3: seen->push_back(d.item(12)->text); return 2;
        default: return 2;
      }
    }
  } peek;
  peek.seen = &seen;
  DialogHostScope inner(&peek);
  Obj** before = SubObj(MainTheory, (*MainTheory)->count - 1);
  DoODE();
  EXPECT_EQ(seen, (std::vector<std::string>{"11", "0.25", "11"}));
  // Cancel leaves the notebook alone.
  EXPECT_EQ(SubObj(MainTheory, (*MainTheory)->count - 1), before);
}

TEST_F(OdeCommand, BadInputEndsInNumberedErrorsWithNothingMade) {
  Obj** s = SelectEquation(y_, R(y_));
  const int count = (*MainTheory)->count;
  // No points, then a zero increment.
  host.answer(825, 1, {{12, "0"}}).answer(826, 1);
  EXPECT_EQ(oCatchError(DoODE), kErrOdeBadPoints);
  host.answer(825, 1, {{12, "5"}, {15, "0"}}).answer(826, 1);
  EXPECT_EQ(oCatchError(DoODE), kErrOdeBadPoints);
  // Equations in different independent variables.
  Obj** z = DeclareIn(MainTheory, "z");
  Obj** other = Expr(nEqual(nDiv(nTimes(R(d_), R(z)), nTimes(R(d_), R(y_))), R(z)));
  Select(other, kSelWhole);
  EXPECT_EQ(oCatchError(DoODE), kErrOdeBadLeftSide);
  ResetErrorNObj();
  // A statement that is no equation.
  ZeroTheSel();
  Obj** table = Table({1}, 1);
  Select(SubObj(table, 0), kSelWhole);
  EXPECT_EQ(oCatchError(DoODE), kErrOdeNotEquation);
  ResetErrorNObj();
  // Without the table layer nothing is asked.
  ZeroTheSel();
  Select(SubObj(s, 0), kSelWhole);
  gNumericCommandServices.NewTable = nullptr;
  EXPECT_EQ(oCatchError(DoODE), kErrNotAvailable);
  EXPECT_EQ((*MainTheory)->count, count + 3);  // z, the second equation and the table only
  EXPECT_NE((*Next(s))->type, 'N');
}

TEST_F(OdeCommand, AStoppedRunKeepsTablesOfTwoRowsOrMore) {
  // 1 below x = 0.25, then w, which has no value: Euler stops after the row at 0.3.
  Obj** w = DeclareIn(MainTheory, "w");
  Obj** s = SelectEquation(y_, nConditional(N(1), NewBin('<', R(x_), N(0.25)), R(w), N(1)));
  host.answer(825, 1, {{12, "11"}, {15, "0.1"}, {5, "", kEuler}}).answer(826, 1, {{5, "0"}});
  EXPECT_EQ(oCatchError(DoODE), kErrNoVariableValue);
  ResetErrorNObj();
  Obj** table = Next(s);
  ASSERT_EQ((*table)->type, 'N');
  const std::vector<double> v = Values(table);
  EXPECT_DOUBLE_EQ(v[3], 0.3);
  EXPECT_TRUE(std::isnan(v[4]));
  EXPECT_EQ(ErrorOf(Expr(R(x_))), kErrNoVariableValue);
  // An error in the first step keeps nothing.
  ZeroTheSel();
  Obj** s2 = SelectEquation(y_, R(w));
  host.answer(825, 1, {{12, "11"}, {15, "0.1"}}).answer(826, 1);
  EXPECT_EQ(oCatchError(DoODE), kErrNoVariableValue);
  ResetErrorNObj();
  EXPECT_EQ((*s2)->index, (*MainTheory)->count - 1);
}

class FindRoot : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    graph_ = SubTheory(MainTheory);
    gGraph = graph_;
    gNumericCommandServices.GetNearestGraph = [] { return gGraph; };
    gNumericCommandServices.SetLimits = [](Obj**, double* vmin, double* vmax) {
      *vmin = -1;
      *vmax = 1;
    };
    Compile(MainTheory);
  }
  // A plot of a type with its operands from slot 1 (slot 0 is its cache) at the end of the graph.
  Obj** Plot(unsigned char type, std::vector<Obj**> operands) {
    const int n = static_cast<int>(operands.size()) + 1;
    Obj** p = NewObj(type, n * kObjSlotSize);
    (*p)->count = n;
    for (int i = 0; i < n; ++i) Slot(p, i).ptr = nullptr;
    for (int i = 1; i < n; ++i) SetObj(p, i, operands[i - 1]);
    InsertObj(graph_, (*graph_)->count, p);
    return p;
  }
  Obj** Curve(Obj** expr, double lo, double hi) { return Plot('L', {expr, nEqual(R(x_), nRange(N(lo), N(hi)))}); }
  Obj** Contour(Obj** expr, double xhi) {
    return Plot('O', {nullptr, nEqual(R(x_), nRange(N(0), N(xhi))), nEqual(R(y_), nRange(N(-2), N(4))), expr});
  }
  // The value of the assumption i of the answer theory after the graph.
  double Answer(int i) {
    Obj** answer = Next(graph_);
    EXPECT_EQ((*answer)->type, 'T');
    Obj** eq = SubObj(SubObj(answer, FirstProp(answer) + i), 0);
    return GetReal(SubObj(eq, 1));
  }
  static inline Obj** gGraph = nullptr;
  Obj** graph_ = nullptr;
};

TEST_F(FindRoot, ACurveCrossingZeroGivesATheoryOfAssumptions) {
  Curve(nMinus(nSquare(R(x_)), N(2)), 0, 3);
  DoFindRoot();
  EXPECT_NEAR(Answer(0), 1.414213562373095, 1e-15);
  EXPECT_LT(std::fabs(Answer(1)), 1e-15);
  EXPECT_EQ((*Next(graph_))->level, (*graph_)->level);
  EXPECT_EQ(ErrorOf(Expr(R(x_))), kErrNoVariableValue);
}

TEST_F(FindRoot, TheCurveThatPassedTheWindowTestIsSearched) {
  Curve(nMinus(nSquare(nMinus(R(x_), N(1))), N(0.25)), 0, 3);  // ends 0.75 and 3.75: no sign change
  Curve(nPlus(R(x_), N(1000)), 0, 3);                            // far above the window
  DoFindRoot();
  EXPECT_NEAR(std::fabs(Answer(0) - 1), 0.5, 1e-12);
  EXPECT_EQ(ErrorOf(Expr(R(x_))), kErrNoVariableValue);
}

TEST_F(FindRoot, ErrorsOfTheScanAndTheSearch) {
  const auto error = [] {
    const short e = oCatchError(DoFindRoot);
    ResetErrorNObj();
    return e;
  };
  EXPECT_EQ(error(), kErrNoRootPlot);  // an empty graph
  Curve(nPlus(R(x_), N(1000)), 0, 3);
  EXPECT_EQ(error(), kErrNoRootPlot);  // only a curve outside the window
  Curve(nPlus(nSquare(R(x_)), N(0.5)), 0, 1);
  EXPECT_EQ(error(), kErrNoRoot);  // in the window, but no root
  EXPECT_EQ(ErrorOf(Expr(R(x_))), kErrNoVariableValue);
  gGraph = nullptr;
  EXPECT_EQ(error(), kErrNoRootPlot);
}

TEST_F(FindRoot, TwoContourPlotsOverOneWindow) {
  Contour(nMinus(nPlus(R(x_), R(y_)), N(3)), 3);
  Contour(nMinus(nMinus(R(x_), R(y_)), N(1)), 3);
  DoFindRoot();
  EXPECT_NEAR(Answer(0), 2, 1e-12);
  EXPECT_NEAR(Answer(1), 1, 1e-12);
  EXPECT_EQ(ErrorOf(Expr(R(y_))), kErrNoVariableValue);
}

TEST_F(FindRoot, ContourPlotsOverDifferentWindowsAreRefused) {
  Contour(nMinus(nPlus(R(x_), R(y_)), N(3)), 3);
  Contour(nMinus(nMinus(R(x_), R(y_)), N(1)), 5);
  EXPECT_EQ(oCatchError(DoFindRoot), kErrRootPlotsDiffer);
  ResetErrorNObj();
}

}  // namespace
}  // namespace numerictest
