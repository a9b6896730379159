// A graph that could not be drawn for want of a variable's value waits for it: a statement typed
// afterwards that defines the variable, or its differential, draws the graph again.
#include <QColor>

#include "engine/conclusions/propagation.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_drawing.h"
#include "view_fixture.h"

namespace graphtest {
namespace {

constexpr int kDifferential = 16;

class WaitingGraph : public ViewedGraphTest {
 protected:
  Obj** graph = nullptr;
  Obj** plot = nullptr;
  bool (*autoDefinitions)() = nullptr;

  // The curve y = u x, u declared without a value, painted and rendered: it shows 13247. As in a
  // new notebook, an equation typed for a name gives it its value.
  void SetUp() override {
    ViewedGraphTest::SetUp();
    autoDefinitions = gNotebookServices.AutoDefinitions;
    gNotebookServices.AutoDefinitions = [] { return true; };
    graph = Graph(0, 1, 0, 4);
    plot = Curve(graph, Ref(x), nTimes(Ref(u), Ref(x)), Range(x, 0, 1));
    render();
  }
  void TearDown() override {
    gNotebookServices.AutoDefinitions = autoDefinitions;
    ViewedGraphTest::TearDown();
  }
  // Paints the notebook, then runs the idle task until it has nothing to do; the graphs rendered.
  int render() {
    paint();
    int rendered = 0;
    while (BackgroundGraphs(nb)) ++rendered;
    return rendered;
  }
  // A statement typed below the graph: inserted, then its expression changed as typing does.
  void Type(Obj** expression) {
    Obj** statement = NewAssumptionOf(expression);
    InsertObj(main, (*main)->count, statement);
    ChangeObj(SubObj(statement, 0));
    Compile(main);
  }
  // Whether the notebook, painted again, shows the graph's error frame.
  bool ShowsError() {
    paint();
    const QColor red(ErrorColor.r, ErrorColor.g, ErrorColor.b);
    int n = 0;
    for (int y = 0; y < world->image.height(); ++y)
      for (int x = 0; x < world->image.width(); ++x) n += world->image.pixelColor(x, y) == red;
    return n > 100;
  }
};

TEST_F(WaitingGraph, IsDrawnAgainWhenItsVariableGetsADifferentialAndThenAValue) {
  ASSERT_NE(GetPxMap(graph), nullptr);  // the error's image
  ASSERT_TRUE(ShowsError());
  EXPECT_EQ(render(), 0);  // waiting is no work

  // d u = 0.1 gives u a differential but no value: drawn again, the same error, still waiting.
  Type(nEqual(nTimes(NewPredef(kDifferential), Ref(u)), NewReal(0.1)));
  EXPECT_EQ(GetPxMap(graph), nullptr);
  EXPECT_EQ(render(), 1);
  EXPECT_TRUE(ShowsError());

  // u = 2 gives it a value: the curve is drawn.
  Type(nEqual(Ref(u), NewInt(2)));
  EXPECT_EQ(render(), 1);
  EXPECT_FALSE(ShowsError());
  ASSERT_NE(GetPxMap(graph), nullptr);

  // Drawn, it waits no longer: another statement leaves its image alone.
  Type(nEqual(Ref(y), NewInt(3)));
  EXPECT_NE(GetPxMap(graph), nullptr);
  EXPECT_EQ(render(), 0);
}

}  // namespace
}  // namespace graphtest
