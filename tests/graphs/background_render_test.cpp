// Painting graphs from the cache and rendering them at idle time, one a pass, newest first.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "display/window/notebook_view.h"
#include "foundation/objects/errors.h"
#include "graphics/ports/zone_ops.h"
#include "display/math/size_draw.h"
#include "display/commands/commands.h"
#include "display/commands/menu_state.h"
#include "display/commands/pref_fields.h"
#include "display/statement_body_services.h"
#include "view_fixture.h"
#include "graphs/animation/background_render.h"
#include "graphs/example_services.h"
#include "graphs/graph/draw_value.h"
#include "graphs/graph/graph_drawing.h"
#include "numeric/evaluator/compiled_calc.h"
#include "platform/image_compare.h"
#include "platform/pixel_map.h"
#include "shell/windows/pane.h"
#include "shell/loop/yield.h"

namespace graphtest {
namespace {

class Rendering : public ViewedGraphTest {
 protected:
  // Runs the idle task until it has nothing to do; the passes that did work.
  int idle() {
    int passes = 0;
    while (BackgroundGraphs(nb)) ++passes;
    return passes;
  }
  Obj** Parabola() {
    Obj** g = Graph(-2, 2, -1, 4);
    Curve(g, Ref(x), nSquare(Ref(x)), Range(x, -2, 2));
    return g;
  }
  int pixelsOf(const QColor& c) {
    int n = 0;
    for (int y = 0; y < world->image.height(); ++y)
      for (int x = 0; x < world->image.width(); ++x) n += world->image.pixelColor(x, y) == c;
    return n;
  }
};

// A click or key waiting while the graph draws leaves it drawn but not complete; the input stays
// in the queue for its handler.
TEST_F(Rendering, InputWaitingDuringTheDrawingLeavesItIncomplete) {
  Obj** g = Parabola();
  paint();
  mUserAnxious = 1;
  EXPECT_EQ(idle(), 1);
  mUserAnxious = 0;
  EXPECT_NE(GetPxMap(g), nullptr);
  EXPECT_FALSE(GraphFlag(g, kGraphDrawnComplete));
}

TEST_F(Rendering, PaintingQueuesOnceAndRepaintsFromTheCacheWithoutEvaluating) {
  Obj** g = Parabola();
  paint();
  paint();
  EXPECT_EQ(nb->pendingGraphs.size(), 1u);
  EXPECT_EQ(GetPxMap(g), nullptr);
  EXPECT_EQ(idle(), 1);
  ASSERT_NE(GetPxMap(g), nullptr);
  EXPECT_FALSE(GraphFlag(g, kGraphComputeOnce));
  EXPECT_TRUE(GraphFlag(g, kGraphDrawnComplete));
  EXPECT_GT(view.invalidations, 0);
  // The curve's cache made stale: a repaint still copies the image and computes nothing.
  Obj** plot = SubObj(g, FirstProp(g));
  InvalLCache(Slot(plot, 0).obj);
  const long runs = gCompiledCalcRuns;
  paint();
  EXPECT_TRUE(nb->pendingGraphs.empty());
  EXPECT_EQ(CacheState(Slot(plot, 0).obj), kCacheNotComputed);
  EXPECT_EQ(gCompiledCalcRuns, runs);
  EXPECT_GT(pixelsOf(QColor(0, 0, 0)), 100);
}

TEST_F(Rendering, PendingGraphsRenderNewestFirstAndDisposedOnesAreSkipped) {
  Obj** first = Parabola();
  Obj** second = Parabola();
  Obj** gone = Parabola();
  paint();
  nb->pendingGraphs.clear();
  QueueGraph(first);
  QueueGraph(gone);
  QueueGraph(second);
  QueueGraph(first);  // already waiting
  DisposeObj(TakeMe(gone));
  EXPECT_TRUE(BackgroundGraphs(nb));
  EXPECT_NE(GetPxMap(second), nullptr);
  EXPECT_EQ(GetPxMap(first), nullptr);
  EXPECT_TRUE(BackgroundGraphs(nb));  // the disposed graph: taken off, not touched
  EXPECT_TRUE(BackgroundGraphs(nb));
  EXPECT_NE(GetPxMap(first), nullptr);
  EXPECT_FALSE(BackgroundGraphs(nb));
}

// Painting queues a graph only while graphs are not drawn by hand and the notebook computes
// automatically; the replay switch of conclusions has no say, either way.
TEST_F(Rendering, AutomaticGraphsFollowGraphsByHandAndComputingNotReplay) {
  const struct {
    uint8_t byHand, computing;
    bool queued;
  } cases[] = {{0, 1, true}, {0, 0, false}, {1, 1, false}, {1, 0, false}};
  for (const auto& c : cases)
    for (uint8_t replay : {0, 1}) {
      pref::graphsManual(nb->prefs) = c.byHand;
      pref::autoCompute(nb->prefs) = c.computing;
      pref::autoReManipulate(nb->prefs) = replay;
      Obj** g = Parabola();
      SetGraphFlag(g, kGraphComputeOnce, false);
      nb->pendingGraphs.clear();
      paint();
      EXPECT_EQ(GraphsComputeAutomatically(g), c.queued) << int(c.byHand) << int(c.computing) << int(replay);
      const bool queued = std::find(nb->pendingGraphs.begin(), nb->pendingGraphs.end(), g) != nb->pendingGraphs.end();
      EXPECT_EQ(queued, c.queued) << int(c.byHand) << int(c.computing) << int(replay);
      nb->pendingGraphs.clear();
    }
}

TEST_F(Rendering, GraphsByHandAreCrossedOutUntilAskedForOnce) {
  nb->prefs.noRedraw = 1;
  Obj** g = Parabola();
  SetGraphFlag(g, kGraphComputeOnce, false);
  paint();
  EXPECT_TRUE(nb->pendingGraphs.empty());
  DeDrawGraph(g, true);
  paint();
  EXPECT_EQ(idle(), 1);
  EXPECT_NE(GetPxMap(g), nullptr);
  EXPECT_FALSE(GraphFlag(g, kGraphComputeOnce));
  DeDrawGraph(g, false);
  paint();
  EXPECT_TRUE(nb->pendingGraphs.empty());
  EXPECT_EQ(GetPxMap(g), nullptr);
}

// Switching Draw Graphs Automatically either way keeps the pictures of the graphs drawn, and they
// are shown; only a graph without a picture is crossed out (by hand) or waits to be drawn.
TEST_F(Rendering, SwitchingGraphsByHandKeepsThePicturesDrawn) {
  InstallMenuState();
  Obj** drawn = Parabola();
  paint();
  EXPECT_EQ(idle(), 1);
  oPixMap* picture = GetPxMap(drawn);
  ASSERT_NE(picture, nullptr);
  Obj** undrawn = Parabola();
  SetGraphFlag(undrawn, kGraphComputeOnce, false);
  for (uint8_t byHand : {1, 0}) {
    SCOPED_TRACE(int(byHand));
    RunCommandAction("ToggleGraphOption");
    ASSERT_EQ(pref::graphsManual(nb->prefs), byHand);
    nb->pendingGraphs.clear();
    paint();
    EXPECT_EQ(GetPxMap(drawn), picture);
    EXPECT_EQ(nb->pendingGraphs, byHand ? std::vector<Obj**>{} : std::vector<Obj**>{undrawn});
  }
}

TEST_F(Rendering, AnErrorIsShownInTheFrameAndCachedLikeAnyImage) {
  Obj** g = Graph(1, 1, 0, 1);  // a range without width
  paint();
  EXPECT_EQ(idle(), 1);
  ASSERT_NE(GetPxMap(g), nullptr);
  paint();
  EXPECT_GT(pixelsOf(QColor(207, 0, 32)), 100);
  EXPECT_FALSE(gPrecalculating);
  EXPECT_EQ(TheTheory, MainTheory);
}

TEST_F(Rendering, DeQualifyingAGraphInvalidatesItsCurvesUnlessItIsBeingDrawn) {
  Obj** g = Parabola();
  paint();
  idle();
  Obj** plot = SubObj(g, FirstProp(g));
  ASSERT_NE(CacheState(Slot(plot, 0).obj), kCacheNotComputed);
  gPrecalculating = true;
  DeQualifyGraph(g, false);
  gPrecalculating = false;
  EXPECT_NE(GetPxMap(g), nullptr);
  DeQualifyGraph(g, false);
  EXPECT_EQ(GetPxMap(g), nullptr);
  EXPECT_EQ(CacheState(Slot(plot, 0).obj), kCacheNotComputed);
}

TEST_F(Rendering, TheDetailsPanelListsTheRangesAndTheStatementsBelowTheImage) {
  Obj** g = Parabola();
  paint();
  const int32_t closed = (*g)->zone.bottom - (*g)->zone.top;
  SetGraphFlag(g, kGraphDetailsShown, true);
  (*g)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  for (Obj** p = (*g)->parent; p; p = (*p)->parent) (*p)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  paint();
  EXPECT_GT((*g)->zone.bottom - (*g)->zone.top, closed + 40);
  Obj** xRange = GraphRange(g, 0);
  EXPECT_FALSE((*xRange)->flags & kObjHidden);
  Obj** plot = SubObj(g, FirstProp(g));
  EXPECT_FALSE((*plot)->flags & kObjHidden);
  EXPECT_GT((*plot)->zone.top, closed);
  EXPECT_NE(gStatementBodyServices.GraphPopup(g, kAspectMenu), nullptr);
  EXPECT_EQ(gStatementBodyServices.GraphPopup(g, kAnimationSpeedMenu), nullptr);
}

TEST_F(Rendering, ShowGraphDetailsLaysTheGraphOutWithItsPanel) {
  Obj** g = Parabola();
  paint();
  const int32_t closed = (*g)->zone.bottom - (*g)->zone.top;
  ShowGraphDetails(g);
  paint();
  EXPECT_GT((*g)->zone.bottom - (*g)->zone.top, closed + 40);
}

// A colour of the menu is chosen by its item; any other shows as "Other". Either way the curve is
// drawn again in it.
TEST_F(Rendering, SetPlotColorRecoloursTheCurveAndItsPopup) {
  Obj** g = Parabola();
  Obj** curve = SubObj(g, (*g)->count - 1);
  paint();
  idle();
  paint();
  const QColor red(255, 0, 0);
  EXPECT_EQ(pixelsOf(red), 0);
  SetPlotColor(curve, 0xFF0000);
  EXPECT_EQ(PlotPopupOf(curve, 2)->code, (210 << 8) | 6);
  EXPECT_EQ(PlotPopupOf(curve, 2)->value, 0xFF0000);
  EXPECT_EQ(GetPxMap(g), nullptr) << "the old image is dropped";
  paint();
  idle();
  paint();
  EXPECT_GT(pixelsOf(red), 50);
  SetPlotColor(curve, 0x123456);
  EXPECT_EQ(PlotPopupOf(curve, 2)->code, (210 << 8) | 19);
  EXPECT_EQ(oPackColor(PlotColorOf(curve, 2)), 0x123456);
}

TEST_F(Rendering, TheAnimationRowShowsItsParametersAboveTheDetails) {
  Obj** g = Parabola();
  paint();
  const int32_t closed = (*g)->zone.bottom - (*g)->zone.top;
  SetGraphFlag(g, kGraphAnimationRow | kGraphDetailsShown, true);
  for (Obj** p = g; p; p = (*p)->parent) (*p)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  paint();
  Obj** step = SubObj(g, GraphAnimationSlot(g) + 1);
  EXPECT_FALSE((*step)->flags & kObjHidden);
  EXPECT_GT((*step)->zone.top, closed - 10);
  EXPECT_LT((*step)->zone.top, (*GraphRange(g, 0))->zone.top) << "the row comes before the details";
  EXPECT_NE(gStatementBodyServices.GraphPopup(g, kAnimationSpeedMenu), nullptr);
}

// At a large text size (rows, icons and the declarations above the graph grow) the graph's image
// is made for its whole frame and painted over all of it: no band of the frame is left unpainted.
TEST_F(Rendering, AGraphAtALargeTextSizeFillsItsFrame) {
  nb->prefs.largeSize = 20, nb->prefs.normalSize = 16, nb->prefs.smallSize = 12;
  Obj** g = Parabola();
  paint();
  idle();
  paint();
  SettWhere(g);
  SetBounds(g);
  const oZone v = gLimits.vbounds;
  ASSERT_LE(v.bottom, world->image.height());
  const oPixMap* map = GetPxMap(g);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->width, v.right - v.left);
  EXPECT_EQ(map->height, v.bottom - v.top);
  // Inside the frame every row shows the white ground somewhere, and the frame's bottom edge is drawn.
  int blackRows = 0;
  for (int y = v.top + 2; y < v.bottom - 2; ++y) {
    bool white = false;
    for (int x = v.left + 2; x < v.right - 2 && !white; ++x) white = world->image.pixelColor(x, y) == QColor(255, 255, 255);
    blackRows += !white;
  }
  EXPECT_EQ(blackRows, 0);
  int edge = 0;
  for (int x = v.left; x < v.right; ++x) edge += world->image.pixelColor(x, v.bottom - 1) == QColor(0, 0, 0);
  EXPECT_GT(edge, (v.right - v.left) * 3 / 4);
}

// Curves that run beyond the ranges (a steep parabola, a line over a wider range than the graph's,
// a pole) leave no ink in the margins round the plot area: every plot stays inside it.
TEST_F(Rendering, PlotsStayInsideThePlotArea) {
  Obj** g = Graph(-2, 2, -1, 1);
  Curve(g, Ref(x), nSquare(nSquare(Ref(x))), Range(x, -2, 2));
  Curve(g, Ref(x), nTimes(NewInt(3), Ref(x)), Range(x, -5, 5));
  Curve(g, nRecip(Ref(x)), Ref(x), Range(x, -1, 1));
  paint();
  idle();
  paint();
  SettWhere(g);
  SetLimits(g);
  const oZone v = gLimits.vbounds, p = gLimits.gbounds;
  const int32_t pen = std::max<int32_t>(dHalf, 1);
  // The margins above, below and left of the plot area, inside the frame, clear of its icon and
  // grow box.
  const oZone margins[] = {{p.left, v.top + dOne + 1, p.right, p.top - pen, 0, 0},
                           {p.left, p.bottom + pen + 1, p.right - dIconSize, v.bottom - dOne - 1, 0, 0},
                           {v.left + dOne + 1, v.top + dIconSize + dFour, p.left - pen, v.bottom - dOne - 1, 0, 0}};
  for (const oZone& m : margins) {
    ASSERT_FALSE(oZoneEmpty(m));
    int ink = 0;
    for (int32_t y = m.top; y < m.bottom; ++y)
      for (int32_t x = m.left; x < m.right; ++x) ink += world->image.pixelColor(x, y) != Qt::white;
    EXPECT_EQ(ink, 0) << "a plot runs into the margin " << m.left << "," << m.top << " .. " << m.right << "," << m.bottom;
  }
}

// A message wider than a narrow frame is broken into lines that each fit inside it.
TEST_F(Rendering, AMessageWiderThanTheFrameIsBrokenIntoLines) {
  Obj** g = Graph(-2, 2, -1, 1);
  SetGraphFrame(g, {0, 0, 120, 120, 0, 0});
  paint();
  SettWhere(g);
  SetBounds(g);
  const oZone v = gLimits.vbounds;
  world->image.fill(Qt::white);
  DrawGraphMessage(oGetString(291).c_str(), 'c');
  int left = v.right, right = v.left, top = v.bottom, bottom = v.top;
  for (int32_t y = 0; y < world->image.height(); ++y)
    for (int32_t x = 0; x < world->image.width(); ++x)
      if (world->image.pixelColor(x, y).lightness() < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_LT(left, right) << "the message is drawn";
  EXPECT_GT(left, v.left) << "cut at the left";
  EXPECT_LT(right, v.right) << "cut at the right";
  EXPECT_GT(bottom - top, 2 * dHalfSize[1]) << "on more than one line";
}

// A tick label anchored where it would cross the frame (a wide label beside an axis near the
// frame's edge) is drawn whole inside the frame.
TEST_F(Rendering, ALabelThatWouldCrossTheFrameIsDrawnInsideIt) {
  Obj** g = Graph(-2, 2, -1, 1);
  paint();
  SettWhere(g);
  SetLimits(g);
  const oZone v = gLimits.vbounds;
  const auto inkOf = [&](int32_t x, int hx) {
    world->image.fill(Qt::white);
    DrawValue(8e5, x, (v.top + v.bottom) / 2, hx, 0, 2);
    int ink = 0, outside = 0;
    for (int32_t yy = 0; yy < world->image.height(); ++yy)
      for (int32_t xx = 0; xx < world->image.width(); ++xx) {
        const bool dark = world->image.pixelColor(xx, yy).lightness() < 160;
        ink += dark;
        outside += dark && (xx <= v.left || xx >= v.right);
      }
    return std::pair<int, int>{ink, outside};
  };
  const auto whole = inkOf((v.left + v.right) / 2, 0);
  ASSERT_GT(whole.first, 0);
  for (const auto& [x, hx] : {std::pair<int32_t, int>{v.left + 4, 1}, {v.right - 4, -1}}) {
    const auto atEdge = inkOf(x, hx);
    EXPECT_EQ(atEdge.first, whole.first) << "cut at " << x;
    EXPECT_EQ(atEdge.second, 0) << "across the frame at " << x;
  }
}

// Curves, a pole and a family drawn and compared with their golden image (ORVANTA_UPDATE_GOLDEN=1
// rewrites it).
TEST_F(Rendering, CurvesGapsAndFamiliesMatchTheirGoldenImage) {
  Obj** g = Graph(-2, 2, -3, 3);
  Obj** parabola = Curve(g, Ref(x), nSquare(Ref(x)), Range(x, -2, 2));
  InitPlotPopup(parabola, 1, 198, 2);
  Obj** pole = Curve(g, Ref(x), nRecip(Ref(x)), Range(x, -2, 2));
  InitPlotPopup(pole, 2, 210, 2);
  Obj** family = Curve(g, Ref(x), nTimes(Ref(u), Ref(x)), nTimes(Range(x, -2, 2), Range(u, -1, 1)));
  InitPlotPopup(family, 1, 198, 3);
  SetGraphResolution(g, 2);
  paint();
  idle();
  paint();
  SettWhere(g);
  const QImage image = world->image.copy(tWhere.left, tWhere.top, 360, 170).convertToFormat(QImage::Format_RGB32);
  ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/curves.png", "curves");
}

}  // namespace
}  // namespace graphtest
