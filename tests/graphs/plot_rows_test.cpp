// The rows of a graph with its details shown: every plot statement kind is laid out as its
// sentence with its pop-ups, and a click on each pop-up chooses another item (a colour pop-up
// also changes the colour it stands for).
#include <functional>
#include <string>
#include <vector>

#include "display/input/hit_test.h"
#include "display/statements/invalidation.h"
#include "foundation/objects/constructors.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/numbers.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/plots/field_plot.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/scatter_plot.h"
#include "graphs/plots/surface_plot.h"
#include "graphs/plots/tag_plot.h"
#include "notebook/comments/comments.h"
#include "notebook/install.h"
#include "notebook/outline/outline.h"
#include "shell/fake_platform.h"
#include "shell/menus/menus.h"
#include "view_fixture.h"

namespace graphtest {
namespace {

class PlotRows : public ViewedGraphTest {
 protected:
  FakePlatform fake;
  mPlatform* previous = nullptr;

  void SetUp() override {
    ViewedGraphTest::SetUp();
    InstallCommentServices();  // the tag's comment is freed with its notebook
    previous = &mThePlatform();
    gFake = &fake;
    mInstallPlatform(&fake);
  }
  void TearDown() override {
    mInstallPlatform(previous);
    gFake = nullptr;
    ViewedGraphTest::TearDown();
  }
  Obj** Add(Obj** graph, Obj** plot) {
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  // A press at the middle of a zone of the plot's own coordinates, resolved by the notebook.
  void Press(Obj** plot, const oZone& z) {
    const oZone at = AbsoluteZone(plot);
    oPoint p{at.left + (z.left + z.right) / 2, at.top + (z.top + z.bottom) / 2};
    Sel r{};
    ClickSel(main, &p, &p, &r);
  }
};

struct Row {
  unsigned char type;
  std::vector<int> menus;  // of the pop-ups shown, from pop-up 1
  std::function<Obj**(Obj** graph)> make;
};

TEST_F(PlotRows, EveryPlotKindShowsItsSentenceAndPopupsAndEachPopupTakesAClick) {
  auto r = [](Obj** g) { return GraphResolutionOf(g); };
  auto xy = [&] { return nList(Ref(x), Ref(y)); };
  const Row rows[] = {
      {'L', {198, 210}, [&](Obj** g) { return Add(g, NewCurvePlot(nList(Ref(x), Ref(x)), Range(x, 0, 1), r(g))); }},
      {'D', {186, 185, 188, 210}, [&](Obj** g) {
         return Add(g, NewSurfacePlot(xy(), Range(x, 0, 1), Range(y, 0, 1), Ref(x), 2));
       }},
      {'O', {199, 201, 198, 210, 200}, [&](Obj** g) {
         return Add(g, NewContourPlot(xy(), Range(x, 0, 1), Range(y, 0, 1), nTimes(Ref(x), Ref(y)), 3));
       }},
      {'S', {204, 210}, [&](Obj** g) { return Add(g, NewScatPlot(xy(), Range(x, 0, 1), NewInt(6), r(g))); }},
      {'F', {205, 206, 207, 208, 210}, [&](Obj** g) {
         return Add(g, NewFieldP(xy(), nList(NewInt(1), NewInt(0)), nTimes(Range(x, 0, 1), Range(y, 0, 1)), r(g)));
       }},
      {'R', {210}, [&](Obj** g) {
         return Add(g, NewGrid(xy(), Range(y, 0, 1), Range(x, 0, 1), NewReal(0.25)));
       }},
      {'X', {191, 210}, [&](Obj** g) {
         return Add(g, NewAxis(nList(Ref(x), NewInt(0)), Range(x, 0, 1), Ref(x), r(g)));
       }},
      // A tag with its stem shown: its "pointing at" line carries the colour pop-up.
      {'Y', {193, 194, 210}, [&](Obj** g) {
         Obj** tag = NewTagPlot(nList(NewReal(0.5), NewReal(0.5)), nList(NewReal(0.2), NewReal(0.2)), r(g));
         InitPlotPopup(tag, 2, 194, 1);
         Add(g, tag);
         Obj** comment = NewComment("here", 0, 0);
         InsertObj(g, (*g)->count, comment);
         (*comment)->level = static_cast<uint8_t>((*tag)->level + 1);
         return tag;
       }},
  };
  Obj** g = Graph(0, 1, 0, 1);
  SetGraphFlag(g, kGraphDetailsShown, true);
  std::vector<Obj**> plots;
  for (const Row& row : rows) plots.push_back(row.make(g));
  paint();

  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    Obj** plot = plots[i];
    SCOPED_TRACE(std::string(1, static_cast<char>(row.type)));
    ASSERT_EQ((*plot)->type, row.type);
    const PlotFields* f = PlotFieldsOf(plot);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(f->lines[0][0].offset, 0) << "laid out as its sentence";
    if (row.type == 'Y') {
      EXPECT_GE(f->lines[1][0].offset, 0) << "the pointing-at line";
    }
    const oZone rowZone = (*plot)->zone;
    for (size_t k = 1; k <= row.menus.size(); ++k) {
      SCOPED_TRACE(k);
      const popm* p = PlotPopupOf(plot, static_cast<int>(k));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->menu, row.menus[k - 1]);
      EXPECT_GT(p->zone.right, p->zone.left) << "shown";
      EXPECT_LE(p->zone.bottom, rowZone.bottom - rowZone.top) << "inside its row";
    }
  }

  // A click on each pop-up chooses another item; the colour follows a colour pop-up.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    Obj** plot = plots[i];
    SCOPED_TRACE(std::string(1, static_cast<char>(row.type)));
    for (size_t k = 1; k <= row.menus.size(); ++k) {
      SCOPED_TRACE(k);
      popm* p = PlotPopupOf(plot, static_cast<int>(k));
      const int menu = row.menus[k - 1];
      // The tag keeps its stem (and with it the line of its colour pop-up).
      if (row.type == 'Y' && k == 2) continue;
      const int item = (p->code & 0xFF) == 1 ? 2 : 1;
      fake.popupChoice = {static_cast<short>(menu), static_cast<short>(item)};
      Press(plot, p->zone);
      p = PlotPopupOf(plot, static_cast<int>(k));
      EXPECT_EQ(p->code, menu << 8 | item);
      if (menu == kColorMenu) {
        oColor expected{};
        oUnpackColor(&expected, p->value);
        const oColor* c = PlotColorOf(plot, static_cast<int>(k));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(oPackColor(c), oPackColor(&expected));
        EXPECT_EQ(oPackColor(PlotLineColorOf(plot)), oPackColor(&expected)) << "the colour the plot is drawn in";
      }
      paint();
    }
  }
}

// A heading among the details with a plot below it: opening and closing it (a double-click on its
// icon) lays the graph out again, so the panel grows to show the plot's row and shrinks back.
TEST_F(PlotRows, OpeningAHeadingInTheDetailsGrowsTheGraphAndClosingItShrinksIt) {
  Obj** g = Graph(0, 1, 0, 1);
  SetGraphFlag(g, kGraphDetailsShown, true);
  Obj** plot = Add(g, NewCurvePlot(nList(Ref(x), Ref(x)), Range(x, 0, 1), GraphResolutionOf(g)));
  const uint8_t level = (*plot)->level;
  Obj** heading = NewComment("Plots of this graph", 0, 0);
  InsertObj(g, (*plot)->index, heading);
  (*heading)->level = level;
  (*plot)->level = static_cast<uint8_t>(level + 1);
  (*heading)->flags |= kObjCollapsed;
  paint();
  const int32_t closed = ZoneHeight(g);

  ZeroTheSel();
  Select(heading, kSelWhole);
  ASSERT_TRUE(DoOutline());
  paint();
  EXPECT_GT(ZoneHeight(g), closed) << "the plot's row shown";

  ZeroTheSel();
  Select(heading, kSelWhole);
  ASSERT_TRUE(DoOutline());
  paint();
  EXPECT_EQ(ZoneHeight(g), closed);
}

}  // namespace
}  // namespace graphtest
