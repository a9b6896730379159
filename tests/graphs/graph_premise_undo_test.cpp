// A graph of y = x^2 whose defining statement is cleared or cut (alone, or with the graph in its
// outline block): Undo gives the notebook back as it was, the graph linked to the restored
// statement once drawn, Redo cuts the link again, an edit of the restored statement replots the
// graph, and the notebook written, read again and drawn keeps the link.
#include <memory>
#include <string>
#include <vector>

#include "display/commands/commands.h"
#include "display/premise_links.h"
#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "foundation/streams/streams.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/new_graph/new_graph.h"
#include "notebook/file/file_format.h"
#include "notebook/install.h"
#include "shell/menus/menus.h"
#include "view_fixture.h"

namespace graphtest {
namespace {

constexpr int kUndo = 0x6111, kRedo = 0x6112, kCut = 0x6113, kClear = 0x6116;

class GraphPremiseUndo : public ViewedGraphTest {
 protected:
  void SetUp() override {
    ViewedGraphTest::SetUp();
    InstallCommentServices();  // the graph's heading comment is copied and freed with its text
  }
  void TearDown() override {
    ResetUndo();  // the journal's copies go with the notebook
    ViewedGraphTest::TearDown();
  }
  // Paints the notebook and runs the idle task until every graph is rendered.
  void render() {
    paint();
    while (BackgroundGraphs(nb)) {
    }
  }
  void command(int code) {
    tUserCommand(code, 1);
    render();
  }
  Obj** lastGraph() {
    for (int i = (*main)->count - 1; i >= FirstProp(main); --i)
      if (IsGraph(SubObj(main, i))) return SubObj(main, i);
    return nullptr;
  }
  // The curve's computed points, as the graph last drew them.
  std::vector<std::pair<int, int>> curvePoints() {
    Obj** g = lastGraph();
    Obj** cache = Slot(SubObj(g, (*g)->count - 1), 0).obj;
    std::vector<std::pair<int, int>> out;
    if (!cache || CacheState(cache) == kCacheNotComputed) return out;
    for (int i = 0; i < CacheCount(cache); ++i) out.emplace_back(CachePoints(cache)[i].point.x, CachePoints(cache)[i].point.y);
    return out;
  }
  std::string text() { return NotebookText(nb); }
  std::string linksAfterReopening() {
    return Reopened(nb, [](Notebook* copy) {
      // A graph learns what it depends on when it is drawn.
      SetActiveNotebook(copy);
      Compile(copy->mainTheory);
      ForEachGraph(copy->mainTheory, DrawGraphNFrame);
      return PremiseLinks(copy->mainTheory);
    });
  }
};

TEST_F(GraphPremiseUndo, UndoOfClearOrCutGivesTheGraphItsPremiseBack) {
  // graphLevel 1 puts the graph in the premise's outline block, so the command takes it too.
  const struct {
    const char* name;
    int code;
    int graphLevel;
  } rows[] = {{"Clear", kClear, 0}, {"Cut", kCut, 0}, {"Cut with the graph", kCut, 1}};
  const int statements = (*main)->count;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    while ((*main)->count > statements) DeleteObj(main, statements, statements + 1);
    ZeroTheSel();
    ResetUndo();
    Obj** premise = Assume(main, nEqual(Ref(y), nSquare(Ref(x))));
    Compile(main);
    Select(SubObj(premise, 0), kSelWhole);
    DoNewGraphStuff(kMajorNewGraph, kLinear);
    render();
    Obj** graph = lastGraph();
    ASSERT_NE(graph, nullptr);
    (*graph)->level = row.graphLevel;
    ASSERT_GE(FindConting(graph, premise), 0);
    const int premiseIndex = (*premise)->index;
    const std::string before = PremiseLinks(main), beforeText = text();
    const auto parabola = curvePoints();
    ASSERT_FALSE(parabola.empty());

    ZeroTheSel();
    Select(premise, kSelWhole);
    command(row.code);
    const std::string after = PremiseLinks(main);
    EXPECT_NE(after, before);

    // The graph comes back out of date; drawn, it links to the restored statement again.
    command(kUndo);
    EXPECT_EQ(PremiseLinks(main), before);
    EXPECT_EQ(text(), beforeText);
    command(kRedo);
    EXPECT_EQ(PremiseLinks(main), after);
    command(kUndo);
    EXPECT_EQ(PremiseLinks(main), before);
    EXPECT_EQ(curvePoints(), parabola);

    // y = x^3: the graph follows its restored definition.
    premise = SubObj(main, premiseIndex);
    ZeroTheSel();
    Select(SubObj(SubObj(SubObj(premise, 0), 1), 1), kSelWhole);
    tUserCommand(0x0F00 | '3', 1);
    render();
    EXPECT_EQ(PremiseLinks(main), before);
    const auto cubic = curvePoints();
    EXPECT_FALSE(cubic.empty());
    EXPECT_NE(cubic, parabola);
    EXPECT_EQ(linksAfterReopening(), PremiseLinks(main));
  }
}

// y = 2*w + 3*w, y's definition, drawn; Clear of w's name leaves w a placeholder in it, which the
// curve cannot be drawn through. The graph still read y's definition, as it does once the file,
// which holds w as a placeholder, is read back: the link stays, so that a name typed for w redraws it.
TEST_F(GraphPremiseUndo, ClearOfANameInADrawnDefinitionKeepsTheGraphsLinkToIt) {
  Obj** w = DeclareIn(main, "w");
  Obj** premise = Assume(main, nEqual(Ref(y), nPlus(nTimes(NewInt(2), Ref(w)), nTimes(NewInt(3), Ref(w)))));
  SetDefinitionBit(premise, true);
  Compile(main);
  ZeroTheSel();
  host.answer(803, 1);  // w has no value for the ranges to start from
  DoNewGraphStuff(kMajorNewGraph, kLinear);
  render();
  Obj** graph = lastGraph();
  ASSERT_NE(graph, nullptr);
  ASSERT_GE(FindConting(graph, premise), 0);

  ZeroTheSel();
  Select(SubObj(w, 0), kSelWhole);
  command(kClear);
  EXPECT_GE(FindConting(graph, premise), 0) << PremiseLinks(main);
  EXPECT_EQ(linksAfterReopening(), PremiseLinks(main));
}

}  // namespace
}  // namespace graphtest
