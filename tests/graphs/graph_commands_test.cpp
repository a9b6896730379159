// The graphs of menu 151: where two sides of an equation meet, and where inequalities hold.
#include <string>

#include "engine/commands/multi_step.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"
#include "graph_fixture.h"
#include "graphs/example_services.h"
#include "graphs/install.h"
#include "graphs/new_graph/graph_commands.h"
#include "notebook/install.h"
#include "notebook/file/prefs.h"
#include "notebook/file/text_writer.h"

namespace graphtest {
namespace {

using enginetest::Show;

class GraphCommands : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    InstallNotebookServices();
    InstallGraphCommands();
  }
  Obj** V(const char* name) { return Ref(NameLookup(main, name)); }
  Obj** SelectAssumption(Obj** e) {
    Obj** a = Assume(main, e);
    Compile(main);
    Select(SubObj(a, 0), kSelWhole);
    return a;
  }
  static short Run(void (*command)()) {
    const short err = oCatchError(command);
    ResetErrorNObj();
    return err;
  }
  // The types of the graph's statements after its declarations.
  static std::string Types(Obj** g) {
    std::string t;
    for (int i = FirstProp(g); i < (*g)->count; ++i)
      if ((*SubObj(g, i))->type != 'V') t += static_cast<char>((*SubObj(g, i))->type);
    return t;
  }
  static Obj** First(Obj** g, unsigned char type) {
    for (int i = FirstProp(g); i < (*g)->count; ++i)
      if ((*SubObj(g, i))->type == type) return SubObj(g, i);
    return nullptr;
  }
  // The statement after s in its theory.
  static Obj** Next(Obj** s) { return SubObj((*s)->parent, (*s)->index + 1); }
};

// The counter is saved in the preference record, which reads back at most kLargestGrabCount: it
// starts again at 1 past it, and a new notebook's counter (-1) gives 1 first.
TEST_F(GraphCommands, TheGrabCounterStaysWithinWhatTheNotebookFileReadsBack) {
  const struct {
    int32_t stored, next;
  } cases[] = {{-1, 1}, {0, 1}, {41, 42}, {kLargestGrabCount - 1, kLargestGrabCount}, {kLargestGrabCount, 1}};
  for (const auto& c : cases) {
    nb->prefs.graphSetting = c.stored;
    EXPECT_EQ(NextGrabCount(), c.next) << c.stored;
    EXPECT_EQ(nb->prefs.graphSetting, c.next);
  }
}

TEST_F(GraphCommands, AOneVariableInequalityIsMarkedAlongItsAxis) {
  SelectAssumption(NewBin('>', V("x"), NewInt(1)));
  ASSERT_EQ(Run(DoGraph1DInequality), 0);
  Obj** g = TheNewGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Types(g), "QXAS");
  EXPECT_TRUE((*g)->flags & kObjCollapsed);
  EXPECT_EQ(nb->prefs.graphSetting, 1);
  Obj** scatter = First(g, 'S');
  EXPECT_EQ(Show(SubObj(scatter, 1)), "{([[xParse(xN),0],)(GrabExp_1, x = xParse(xN));[?,?],>(1, 0)])");
  // The grabbed inequality follows the graph as its outline kid.
  Obj** grab = Next(g);
  EXPECT_EQ((*grab)->level, (*g)->level + 1);
  EXPECT_EQ(Show(SubObj(grab, 0)), "GrabExp_1 = >(x, 1)");
}

TEST_F(GraphCommands, ATwoVariableInequalityShadesItsPlaneInRed) {
  SelectAssumption(NewBin('<', nPlus(V("x"), V("y")), NewInt(1)));
  ASSERT_EQ(Run(DoGraph2DInequality), 0);
  Obj** g = TheNewGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Types(g), "QXXR");
  Obj** grid = First(g, 'R');
  EXPECT_EQ(ObjectAsText(grid).substr(0, ObjectAsText(grid).find("~p")),
            "~R16711680 ? (Conditional((x_0,y_0),(EvaluateAt(EvaluateAt(GrabExp_1):(x=x_0)):(y=y_0));(?,?),(1>0)))"
            ":(x_0=xmin...xmax):(y_0=ymin...ymax):((xmax-xmin)/50)");
  EXPECT_EQ(oPackColor(PlotColorOf(grid, 1)), 0xFF0000);
}

TEST_F(GraphCommands, TwoInequalitiesHatchTheirRegionsAcrossEachOther) {
  Obj** a = SelectAssumption(NewBin('<', nPlus(V("x"), V("y")), NewInt(1)));
  Obj** b = Assume(main, NewBin('>', V("y"), V("x")));
  Compile(main);
  Select(SubObj(b, 0), kSelWhole);
  ASSERT_EQ(Run(DoGraphDouble2DInequality), 0);
  Obj** g = TheNewGraph();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Types(g), "QXXRR");
  Obj** across = First(g, 'R');
  Obj** up = SubObj(g, (*across)->index + 1);
  EXPECT_EQ(oPackColor(PlotColorOf(across, 1)), 0xFF0000);
  EXPECT_EQ(oPackColor(PlotColorOf(up, 1)), 0x0000FF);
  EXPECT_EQ(Show(SubObj(SubObj(up, 2), 0)), "y_0") << "the second grid's lines run the other way";
  // The graph stands one level less deep than the second grab, both grabs under it, the one
  // moved last first.
  EXPECT_EQ((*g)->level, (*a)->level + 1);
  EXPECT_EQ(Show(SubObj(Next(g), 0)), "GrabExp_2 = >(y, x)");
  EXPECT_EQ(Show(SubObj(Next(Next(g)), 0)), "GrabExp_1 = <(x + y, 1)");
  EXPECT_EQ((*Next(Next(g)))->level, (*g)->level + 1);
}

TEST_F(GraphCommands, TheTwoSidesOfAnEquationAreDrawnWithTheirCrossings) {
  SelectAssumption(nEqual(nSquare(V("x")), nPlus(V("x"), NewInt(2))));
  ASSERT_EQ(Run(DoGraph2DIntersection), 0);
  Obj** g = TheNewGraph();
  ASSERT_NE(g, nullptr);
  // The declarations' heading, grids and axes, both sides as curves (the second red), the parse function, the crossings, their feet and the
  // dots between, and a named tag for each side.
  EXPECT_EQ(Types(g), "QRRXXLLASSSYQYQ");
  Obj** second = SubObj(g, (*First(g, 'L'))->index + 1);
  EXPECT_EQ(ObjectAsText(second).substr(0, 34), "~L1 16711680 ? (x,y_1):(x=xmin...x");
  EXPECT_EQ(ObjectAsText(First(g, 'A')).substr(0, 41), "~A(xParse(?x)=xmin+(xmax-xmin)/500*?x)~p0");
  Obj** dots = SubObj(g, (*First(g, 'S'))->index + 2);
  EXPECT_EQ(Show(SubObj(dots, 2)), "(xN = 0:500)*(xK = 0:6)");
  EXPECT_EQ(PlotPopupOf(dots, 1)->value, 21);
}

}  // namespace
}  // namespace graphtest
