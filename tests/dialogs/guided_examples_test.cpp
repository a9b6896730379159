// The guided examples played in a notebook without windows: every script read, every example run
// to its end with zero pauses, stops and errors leaving the user's modes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/guided_examples.h"
#include "dialogs/install.h"
#include "dialogs/wait.h"
#include "display/commands/commands.h"
#include "display/typing_fixture.h"
#include "engine/commands/algebra_commands.h"
#include "engine/conclusions/modes.h"
#include "engine/algebra/polynomials.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "graphs/example_services.h"
#include "graphs/graph/graph_record.h"
#include "graphs/install.h"
#include "graphs/plots/plot_record.h"
#include "notebook/notebook_fixture.h"
#include "shell/install.h"
#include "shell/windows/list_box.h"
#include "notebook/file/prefs.h"

namespace {

// Answers every step dialog with Continue, except the one to stop at, and the questions about new
// names with their first item; an alert is a problem, named with its texts.
class StepHost : public oDialogHost {
 public:
  short stopAt = 0;
  std::vector<short> shown;                  // the step dialogs
  std::map<short, int> preparedStatements;  // step dialog -> statements of the prepared notebook shown
  std::string problems;
  std::vector<short> variableDialogs;        // the dialogs asking for a graph's variables

  static bool isStep(short id) { return id >= 856 && id <= 993; }
  void opened(oOpenDialog& d) override {
    if (!isStep(d.id())) return;
    shown.push_back(d.id());
    if (DialogWidgetObj) preparedStatements[d.id()] = (*DialogWidgetObj)->count - FirstProp(DialogWidgetObj);
  }
  short nextItemHit(oOpenDialog& d) override {
    if (isStep(d.id())) return d.id() == stopAt ? d.cancelItem : d.okItem;
    if (d.id() != 803 && d.id() != 804) {
      if (d.id() >= 852 && d.id() <= 855) variableDialogs.push_back(d.id());
      return d.okItem > 0 ? d.okItem : 1;
    }
    problems += "dialog " + std::to_string(d.id());
    for (const oDialogItemState& it : d.items)
      if (!it.text.empty()) problems += " \"" + it.text + "\"";
    problems += "; ";
    return d.okItem > 0 ? d.okItem : 1;
  }
};

// A clock that jumps a second per read: every pause ends at once.
long JumpingTicks() {
  static long now = 0;
  return now += 60;
}

// A stand-in for the new-graph command: it puts an empty theory at the end of the notebook and
// adding plots puts an assumption into it. It makes no graph, so the steps on the new graph find
// none.
Obj** gGraph = nullptr;
std::vector<std::string> gGraphCalls;
int gClarified = 0;

void FakeNewGraph(long major, long minor) {
  gGraphCalls.push_back(std::to_string(major) + "," + std::to_string(minor));
  if (major == 2) {
    gGraph = NewTheory();
    InsertObj(MainTheory, (*MainTheory)->count, gGraph);
  } else if (gGraph) {
    InsertObj(gGraph, (*gGraph)->count, NewAssumptionOf(NewSym("plot")));
  }
}

class GuidedExamplesTest : public typingtest::TypingTest {
 protected:
  StepHost host;
  DialogHostScope scope{&host};
  WaitClock savedClock = gWaitClock;
  int firstStatement = 0;

  void SetUp() override {
    TypingTest::SetUp();
    InitAlgebraCommands();  // as the program's start does
    InstallDialogs();
    gWaitClock = {JumpingTicks, [] { return false; }, [] {}};
    SetCommandAction("DoClarify", [](long, long) { ++gClarified; });
    gClarified = 0;
    gGraph = nullptr;
    gGraphCalls.clear();
    gNewGraphMemory = {};
    AutoSimplifyMode = 1;
    AutoCasingMode = 1;
    ThePrefs->quietClick = 0;
    firstStatement = (*main)->count;
    layout();  // commands that size statements measure on the off-screen map
  }
  void TearDown() override {
    gWaitClock = savedClock;
    ResetPolynomialVar();
    TypingTest::TearDown();
  }
  void fakeGraphs() {
    SetCommandAction("DoNewGraphStuff", FakeNewGraph);
  }
  void expectModesAsBefore() {
    EXPECT_EQ(AutoSimplifyMode, 1);
    EXPECT_EQ(AutoCasingMode, 1);
    EXPECT_EQ(ThePrefs->quietClick, 0);
  }
  // The statements of the notebook, each as its dumped expression.
  std::vector<std::string> statements() {
    std::vector<std::string> out;
    for (int i = firstStatement; i < (*main)->count; ++i) {
      Obj** s = SubObj(main, i);
      out.push_back((*s)->count > FirstSubObj(s) && SubObj(s, FirstSubObj(s)) ? typingtest::Dump(SubObj(s, FirstSubObj(s)))
                                                                                : std::string(1, (*s)->type));
    }
    return out;
  }
};

TEST_F(GuidedExamplesTest, EveryScriptReadsAndRunsItsStepDialogsInOrder) {
  for (const ExampleScript& ex : kExampleScripts) EXPECT_EQ(CheckExampleScript(ex), "") << ex.name;
  ExampleScript bad = kExampleScripts[0];
  for (const char* script : {"[A12] [A11]", "[A11] [A12] [A13] [A14] [A15]", "[B11]", "frobnicate", "\"open",
                             "shows:Z9", "DoNewGraphStuff(2;1)"}) {
    bad.script = script;
    EXPECT_NE(CheckExampleScript(bad), "") << script;
  }
}

TEST_F(GuidedExamplesTest, A1TypesYEqualsXSquared) {
  EXPECT_EQ(RunExample("A1"), 1);
  EXPECT_EQ(statements(), (std::vector<std::string>{"=[y,^[x,2]]"}));
  EXPECT_EQ(host.shown, (std::vector<short>{856, 857, 858, 859, 860, 861}));
  EXPECT_EQ(host.problems, "");
}

TEST_F(GuidedExamplesTest, StoppingA1AtA14LeavesWhatWasTyped) {
  host.stopAt = 859;
  EXPECT_EQ(RunExample("A1"), 0);
  EXPECT_EQ(statements(), (std::vector<std::string>{"=[y,?]"}));
  EXPECT_EQ(host.shown.back(), 859);
}

TEST_F(GuidedExamplesTest, AStopOrAnErrorPutsTheModesBack) {
  host.stopAt = 903;  // C12: auto-simplify was off since C11
  EXPECT_EQ(RunExample("C1"), 0);
  expectModesAsBefore();
  // G4 computes automatically; here its graph step fails.
  host.stopAt = 0;
  SetCommandAction("DoNewGraphStuff", [](long, long) { oError(kErrNotAvailable); });
  EXPECT_EQ(oCatchError([] { RunExample("G4"); }), kErrNotAvailable);
  expectModesAsBefore();
  EXPECT_EQ(DialogWidgetObj, nullptr);
}

TEST_F(GuidedExamplesTest, EveryExampleRunsToItsEnd) {
  fakeGraphs();
  for (const ExampleScript& ex : kExampleScripts) {
    host.shown.clear();
    gClarified = 0;
    EXPECT_EQ(oCatchError([&] { EXPECT_EQ(RunExample(ex.name), 1) << ex.name; }), 0) << ex.name;
    EXPECT_EQ(host.shown.size(), static_cast<size_t>(ex.steps)) << ex.name;
    EXPECT_EQ(host.problems, "") << ex.name;
    host.problems.clear();
    expectModesAsBefore();
    EXPECT_EQ(DialogWidgetObj, nullptr) << ex.name;
  }
  EXPECT_EQ(gGraphCalls, (std::vector<std::string>{"2,129", "2,129", "3,0", "2,161", "2,217", "2,217", "4,0", "2,230",
                                                   "2,242", "2,129", "2,129", "3,0"}));
}

TEST_F(GuidedExamplesTest, PreparedNotebooksShowInTheirStepDialogs) {
  fakeGraphs();
  RunExample("C2");
  RunExample("G4");
  EXPECT_EQ(host.preparedStatements[906], 1);  // C21: x^3 - x^2
  EXPECT_EQ(host.preparedStatements[983], 1);  // G41: the definition of Hugo
  EXPECT_EQ(host.preparedStatements[986], 2);  // G44: with x and with ?x
  EXPECT_EQ(host.preparedStatements[988], 2);  // G46
  EXPECT_EQ(host.problems, "");
}

// A step that brings the display up to date goes on with its selection, even where the display
// lets go of it: the point and the space curve are selected when their graphs are made.
TEST_F(GuidedExamplesTest, AClarifyThatLetsGoOfTheSelectionKeepsTheStepsSelection) {
  SetCommandAction("DoClarify", [](long, long) { ZeroTheSel(); });
  static std::vector<std::string> selected;
  selected.clear();
  SetCommandAction("DoNewGraphStuff", [](long, long) {
    selected.push_back(SelCount(TheSelection) ? typingtest::Dump(SubObj(GetSelProp(TheSelection), 0)) : "nothing");
  });
  for (const char* example : {"E3", "F3", "F4"}) EXPECT_EQ(RunExample(example), 1) << example;
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(selected[0], "=[P,(m1x2[1,2])]");
  EXPECT_EQ(selected[1], "=[P,(m1x3[1,2,-[3]])]");
  EXPECT_EQ(selected[2].rfind("=[F,", 0), 0u) << selected[2];
}

// D2 leaves both cases of its quadratic selected; D3, played next, still types its equation once
// and isolates x in it (with the equation typed twice its Isolate was refused).
TEST_F(GuidedExamplesTest, AnExampleAfterSeveralSelectedPartsWritesInOnePlace) {
  EXPECT_EQ(RunExample("D2"), 1);
  EXPECT_GT(SelCount(TheSelection), 1);
  EXPECT_EQ(oCatchError([] { EXPECT_EQ(RunExample("D3"), 1); }), 0);
  // The statements of the whole notebook, case theories included.
  std::vector<std::string> all;
  const std::function<void(Obj**)> collect = [&](Obj** container) {
    for (int i = FirstProp(container); i < (*container)->count; ++i) {
      Obj** s = SubObj(container, i);
      if ((*s)->type == 'T') collect(s);
      else if ((*s)->count > FirstSubObj(s) && SubObj(s, FirstSubObj(s))) all.push_back(typingtest::Dump(SubObj(s, FirstSubObj(s))));
    }
  };
  collect(main);
  const auto typed = std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.find("16") != std::string::npos; });
  // The equation once, and what its two Isolates make of it: 4 = x^16, then x = 4^(1/16).
  EXPECT_EQ(typed, 3) << ::testing::PrintToString(all);
  EXPECT_EQ(all.back(), "=[x,^[4,/[1,16]]]");
  EXPECT_EQ(host.problems, "");
}

TEST_F(GuidedExamplesTest, G1PutsItsModesBackWithoutAFinalClarify) {
  EXPECT_EQ(RunExample("G1"), 1);
  expectModesAsBefore();
  EXPECT_EQ(gClarified, 2);  // at its start and after selecting x = 3, not at its end
}

TEST_F(GuidedExamplesTest, WithNoNotebookOpenAnExampleOpensOne) {
  HiliteSelection(false);
  ResetActiveNotebook();
  static Notebook* opened;
  opened = nb;
  SetCommandAction("DoNewNotebook", [](long, long) { SetActiveNotebook(opened); });
  EXPECT_EQ(RunExample("A1"), 1);
  EXPECT_EQ(statements(), (std::vector<std::string>{"=[y,^[x,2]]"}));
  // When no notebook can be opened the example refuses instead of typing into nothing.
  ResetActiveNotebook();
  SetCommandAction("DoNewNotebook", [](long, long) {});
  host.shown.clear();
  EXPECT_EQ(oCatchError([] { RunExample("A1"); }), kErrNotAvailable);
  EXPECT_TRUE(host.shown.empty());
  SetActiveNotebook(nb);
}

// The graph examples with the graphs and the notebook's services installed, as in the program:
// those of curves in the plane leave their graphs, the others stop at the kind not built yet with
// the modes put back.
class GraphExamplesTest : public GuidedExamplesTest {
 protected:
  std::optional<nbtest::InstalledNotebookServices> notebookServices;
  const oListBoxServices listBoxes = gListBoxServices;
  void SetUp() override {
    GuidedExamplesTest::SetUp();
    notebookServices.emplace();
    mInstallListBoxServices();
    InstallGraphs();
    gNewGraphMemory = {};
  }
  void TearDown() override {
    gListBoxServices = listBoxes;
    notebookServices.reset();
    GuidedExamplesTest::TearDown();
  }
  // The plots of one type in the new graph, each as its dumped point.
  std::vector<std::string> plots(unsigned char type) {
    std::vector<std::string> out;
    Obj** g = TheNewGraph();
    for (int i = g ? FirstProp(g) : 0; g && i < (*g)->count; ++i)
      if ((*SubObj(g, i))->type == type) out.push_back(typingtest::Dump(SubObj(SubObj(g, i), 1)));
    return out;
  }
  // Whether the new graph's details panel is open and its last plot drawn in red.
  static bool DetailsShownAndLastPlotRed() {
    Obj** g = TheNewGraph();
    if (!g || !GraphFlag(g, kGraphDetailsShown) || (*g)->count <= FirstProp(g)) return false;
    Obj** last = SubObj(g, (*g)->count - 1);
    for (int k = 1; k <= kMaxPlotPopups; ++k)
      if (const oColor* c = PlotColorOf(last, k)) return c->r == 255 && c->g == 0 && c->b == 0;
    return false;
  }
};

struct GraphExampleCase {
  const char* example;
  unsigned char graph, plot;
  std::vector<std::string> plots;
  size_t questions;  // the variable questions the example answers itself
  bool detailsAndRed = false;  // the example opens its graph's details and colours its last plot red
};

// Curves in the plane need no question; the surface examples' questions for their variables (two
// independent ones are wanted) are answered by the example with the proposals, subscripted names
// among them, and none of them waits on the user. Each group
// plays in a notebook of its own, one example after the other, as a user opening it would; a
// surface made after E2 left its graph selected is a graph of its own, not one inside E2's.
class GraphExampleRuns : public GraphExamplesTest, public ::testing::WithParamInterface<std::vector<GraphExampleCase>> {};

TEST_P(GraphExampleRuns, RunToTheirEndWithTheirGraphs) {
  for (const GraphExampleCase& c : GetParam()) {
    gNewGraphMemory = {};
    host.variableDialogs.clear();
    host.problems.clear();
    EXPECT_EQ(oCatchError([&] { EXPECT_EQ(RunExample(c.example), 1) << c.example; }), 0) << c.example;
    ASSERT_NE(TheNewGraph(), nullptr) << c.example;
    EXPECT_EQ((*TheNewGraph())->type, c.graph);
    EXPECT_EQ(plots(c.plot), c.plots) << c.example;
    EXPECT_EQ(host.problems, "") << c.example;
    EXPECT_TRUE(host.variableDialogs.empty()) << c.example << " left " << host.variableDialogs.size() << " of "
                                              << c.questions << " questions to the user";
    EXPECT_EQ(DetailsShownAndLastPlotRed(), c.detailsAndRed) << c.example;
    expectModesAsBefore();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GraphExampleRuns,
    ::testing::Values(std::vector<GraphExampleCase>{{"E1", 'G', 'L', {"m1x2[x,y]"}, 0},
                                                    {"E2", 'G', 'L', {"m1x2[x,y]", "m1x2[x,_[y,2]]"}, 0},
                                                    {"F1", 'Z', 'D', {"m1x3[x,y,z]"}, 1}},
                      std::vector<GraphExampleCase>{{"G4", 'G', 'L', {"m1x2[x,y]"}, 0},
                                                    {"G5", 'G', 'L', {"m1x2[x,_[y,1]]", "m1x2[x,_[y,2]]"}, 0, true}},
                      std::vector<GraphExampleCase>{{"F1", 'Z', 'D', {"m1x3[x,y,z]"}, 1},
                                                    {"F2", 'Z', 'D', {"m1x3[x,y,z]", "m1x3[x,y,_[z,2]]"}, 2}}));

// The examples of scatter plots, surfaces and space curves run to their end and leave their graph.
TEST_F(GraphExamplesTest, PlotExamplesRunToTheirEndWithTheirGraphs) {
  const struct {
    const char* example;
    const char* typed;  // a statement the example leaves, null when it goes on to change it
    unsigned char plot;
    bool clean;  // no alert on the way
  } cases[] = {
      {"E3", "=[P,m1x2[1,2]]", 'S', true},
      {"F3", "=[P,m1x3[1,2,-[3]]]", 'S', true},
      // This notebook declares F a function, so defining F = [t, t^2, t^3] rightly meets 13194
      // on the way (in a new notebook F is a vector: see program/); the graph is made all the same.
      {"F4", nullptr, 'L', false},
  };
  for (const auto& c : cases) {
    gNewGraphMemory = {};
    EXPECT_EQ(oCatchError([&] { EXPECT_EQ(RunExample(c.example), 1) << c.example; }), 0) << c.example;
    const std::vector<std::string> after = statements();
    if (c.typed) {
      EXPECT_NE(std::find(after.begin(), after.end(), std::string(c.typed)), after.end()) << c.example;
    }
    Obj** g = TheNewGraph();
    ASSERT_NE(g, nullptr) << c.example;
    bool found = false;
    for (int i = FirstProp(g); i < (*g)->count; ++i) found = found || (*SubObj(g, i))->type == c.plot;
    EXPECT_TRUE(found) << c.example;
    if (c.clean) {
      EXPECT_EQ(host.problems, "") << c.example;
    }
    host.problems.clear();
    expectModesAsBefore();
  }
}

}  // namespace
