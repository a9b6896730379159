// A notebook window with graphs and statements below them: opening a graph's details and the
// heading of its declarations grows the notebook, and every statement below stays laid out, drawn
// and reachable by scrolling.
#include <gtest/gtest.h>
#include <vector>

#include "display/math/size_draw.h"
#include "display/notebook_fixture.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/graph/graph_record.h"
#include "graphs/install.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/new_graph/new_graph.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/file_view.h"
#include "notebook/outline/outline.h"
#include "shell/loop/events.h"

namespace {

constexpr int kStatementsBelow = 40;

class DetailsInWindow : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    InstallGraphs();
    const oZone frame{40, 60, 640, 460, 0, 0};
    view = NewNotebookWindow(nullptr, &frame, true);
    view->parent->activate();
    window = view->notebook;
    m = window->mainTheory;
    x = DeclareIn(m, "x");
    y = DeclareIn(m, "y");
    z = DeclareIn(m, "z");
    Compile(m);
    // Two 2-D graphs made by the graph command, each after its equation, and a 3-D graph.
    host.answer(815, 1);
    graphs.push_back(NewGraphOf(nEqual(MakeVarRef(y), nSquare(MakeVarRef(x))), kLinear));
    graphs.push_back(NewGraphOf(nEqual(MakeVarRef(y), nTimes(NewInt(2), MakeVarRef(x))), kLinear));
    graphs.push_back(NewG3D(Range(x), Range(y), Range(z)));
    InsertObj(m, (*m)->count, graphs.back());
    for (int k = 0; k < kStatementsBelow; ++k) below.push_back(Assume(m, nPlus(MakeVarRef(x), NewInt(k))));
    Compile(m);
    ZeroTheSel();
    DeSizeWhole(m);
    view->resizeNotebook(nullptr, kSelWhole, nullptr);
    view->drawZone(&view->zone);
  }
  void TearDown() override {
    ZeroTheSel();
    SetActiveNotebook(nb);
    NotebookWindowTest::TearDown();
  }

  Obj** NewGraphOf(Obj** equation, int kind) {
    Obj** a = Assume(m, equation);
    Compile(m);
    ZeroTheSel();
    Select(SubObj(a, 0), kSelWhole);
    DoNewGraphStuff(kMajorNewGraph, kind);
    Obj** g = (*a)->index + 1 < (*m)->count ? SubObj(m, (*a)->index + 1) : nullptr;
    EXPECT_TRUE(g && IsGraph(g)) << host.problems;
    return g;
  }
  static Obj** Range(Obj** decl) { return nEqual(MakeVarRef(decl), nRange(NewInt(-1), NewInt(1))); }
  static Obj** Heading(Obj** graph) { return SubObj(graph, FirstProp(graph)); }

  // What a person sees: the idle layout done, the view painted.
  void Settle() {
    view->drawZone(&view->zone);
    while (LayOutAtIdle(window)) {
    }
  }
  // The absolute zone of a statement.
  static oZone ZoneOf(Obj** s) {
    SettWhere(s);
    return tWhere;
  }
  // Every statement below the graphs is laid out below the graphs, inside the scroll range, and
  // shows once the view scrolls to it.
  void ExpectBelowReachable(const char* step) {
    SCOPED_TRACE(step);
    const int32_t graphsEnd = ZoneOf(graphs.back()).bottom;
    EXPECT_GE(view->panoramaHeight, (*m)->zone.bottom) << "the scroll range holds the whole notebook";
    for (Obj** s : below) {
      ASSERT_NE((*s)->flags & kObjSizeValid, 0) << "statement " << (*s)->index << " laid out";
      const oZone z = ZoneOf(s);
      ASSERT_GE(z.top, graphsEnd);
      ASSERT_LE(z.bottom, view->panoramaHeight);
    }
    view->pageKey(0x104);  // End
    view->drawZone(&view->zone);
    const oZone last = ZoneOf(below.back());
    EXPECT_GE(last.top, view->zone.top);
    EXPECT_LE(last.bottom, view->zone.bottom);
    EXPECT_NE((*below.back())->flags & kObjDrawn, 0) << "the last statement drawn";
    view->pageKey(0x101);  // Home
    view->drawZone(&view->zone);
  }

  FileView* view = nullptr;
  Notebook* window = nullptr;
  Obj** m = nullptr;
  Obj** x = nullptr;
  Obj** y = nullptr;
  Obj** z = nullptr;
  std::vector<Obj**> graphs;
  std::vector<Obj**> below;
};

// The steps of the report: the details button of the first graph, then a double click on the icon
// of its declarations' heading; and the same heading opened by the Expand command.
TEST_F(DetailsInWindow, OpeningTheDeclarationsOfAGraphKeepsTheStatementsBelowInReach) {
  Obj** first = graphs.front();
  Settle();
  ExpectBelowReachable("at first");
  handledetailsbuttonclick(first, view);
  Settle();
  ExpectBelowReachable("details shown");
  const int32_t closedHeight = (*m)->zone.bottom;

  Obj** heading = Heading(first);
  ASSERT_NE((*heading)->flags & kObjCollapsed, 0);
  const oZone icon = ZoneOf(heading);
  oPoint p{icon.left + 2, icon.top + 2};
  oDoubleClick = 1;
  view->click(&p);
  oDoubleClick = 0;
  ASSERT_EQ((*heading)->flags & kObjCollapsed, 0) << "the double click opened the heading";
  Settle();
  EXPECT_GT((*m)->zone.bottom, closedHeight) << "the notebook grew by the declarations";
  ExpectBelowReachable("declarations opened by a double click");

  // Closed again by the outline command, and opened by it.
  for (bool open : {false, true}) {
    ZeroTheSel();
    Select(heading, kSelWhole);
    ASSERT_TRUE(DoOutline());
    EXPECT_EQ(((*heading)->flags & kObjCollapsed) == 0, open);
    Settle();
    ExpectBelowReachable(open ? "opened by the command" : "closed by the command");
  }
}

}  // namespace
