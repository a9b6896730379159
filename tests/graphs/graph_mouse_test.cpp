// The graph buttons and the mouse in graphs, driven by a scripted mouse and an injected clock.
#include <QImage>
#include <cstdlib>

#include "display/math/display_state.h"
#include "display/statements/invalidation.h"
#include "display/commands/pref_fields.h"
#include "foundation/interaction/undo.h"
#include "graph_mouse_fixture.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/mouse/graph_buttons.h"
#include "numeric/evaluator/compiled_calc.h"

namespace graphtest {
namespace {

// Presses buttons and drags inside rendered graphs, then checks what each gesture left behind:
// range ends, flags, resolution, undo name and recorded feedback. Most tests start from Parabola,
// which leaves the shared gLimits describing the graph just drawn, and button and plot zones are
// derived from it. SetBounds or SetLimits therefore has to run for the graph under test before a
// zone is read. The fixture's press plays the whole gesture before it returns, so results can be
// checked on the next line.
class GraphMouse : public MouseTest {
 protected:
  // Rendering comes before SettWhere and SetLimits, so that the limits describe a graph already
  // laid out and callers can read gLimits at once.
  Obj** Parabola() {
    Obj** g = Graph(0, 10, 0, 10);
    Curve(g, Ref(x), nSquare(Ref(x)), Range(x, 0, 10));
    render();
    SettWhere(g);
    SetLimits(g);
    return g;
  }
  // Range 0 is x and range 1 is y; end 0 is the lower end and end 1 the upper.
  void expectRanges(Obj** g, double x0, double x1, double y0, double y1) {
    EXPECT_DOUBLE_EQ(End(g, 0, 0), x0);
    EXPECT_DOUBLE_EQ(End(g, 0, 1), x1);
    EXPECT_DOUBLE_EQ(End(g, 1, 0), y0);
    EXPECT_DOUBLE_EQ(End(g, 1, 1), y1);
  }
};

// ---- Buttons ----

TEST_F(GraphMouse, ButtonGeometryFollowsTheIconSize) {
  struct Case {
    int size;
    oZone details, column;
  };
  // Zones read left, top, right, bottom. The column keeps the frame's top (100) and right edge
  // (600) at every size; only its left and bottom move, from 11 by 57 at size 0 to 296 by 1744 at
  // size 5.
  const Case cases[] = {
      {0, {592, 143, 599, 154, 0, 0}, {589, 100, 600, 157, 0, 0}},
      {1, {585, 182, 599, 205, 0, 0}, {581, 100, 600, 209, 0, 0}},
      {2, {569, 263, 599, 311, 0, 0}, {563, 100, 600, 318, 0, 0}},
      {3, {538, 426, 598, 522, 0, 0}, {526, 100, 600, 536, 0, 0}},
      {4, {476, 752, 596, 944, 0, 0}, {452, 100, 600, 972, 0, 0}},
      {5, {352, 1404, 592, 1788, 0, 0}, {304, 100, 600, 1844, 0, 0}},
  };
  const int32_t keep = dIconIndex;
  for (const Case& c : cases) {
    dIconIndex = c.size;
    // Set on each pass because the short-frame check below overwrites it; 2000 units of height
    // hold even the 1744 of size 5.
    gLimits.vbounds = {100, 100, 600, 2100, 0, 0};
    const oZone d = SetAGBRect(kDetailsButton), col = SetGBRect();
    EXPECT_EQ(std::vector<int32_t>({d.left, d.top, d.right, d.bottom}),
              std::vector<int32_t>({c.details.left, c.details.top, c.details.right, c.details.bottom}))
        << "size " << c.size;
    EXPECT_EQ(std::vector<int32_t>({col.left, col.top, col.right, col.bottom}),
              std::vector<int32_t>({c.column.left, c.column.top, c.column.right, c.column.bottom}))
        << "size " << c.size;
    // The halves of the resolution button leave a gap between them.
    const oZone up = SetAGBRect(kResolutionButton | kUpperHalf), low = SetAGBRect(kResolutionButton | kLowerHalf);
    EXPECT_LT(up.bottom, low.top);
    EXPECT_EQ(up.top, SetAGBRect(kResolutionButton).top);
    EXPECT_EQ(low.bottom, SetAGBRect(kResolutionButton).bottom);
    // A frame one unit too short has no buttons.
    const int32_t total = GraphButtonSizes(c.size).totalHeight;
    // The point 598, 103 lies in the column of every size in the table, so a miss here can only
    // come from the missing unit of height.
    gLimits.vbounds = {100, 100, 600, 100 + total + dSixteen + dFour - 1, 0, 0};
    EXPECT_TRUE(oZoneEmpty(SetGBRect()));
    EXPECT_FALSE(TestAGB(kZoomBoxButton, {598, 103}));
  }
  dIconIndex = keep;
}

TEST_F(GraphMouse, ResolutionHintsShowTheOldAndNewDensity) {
  // The density is 2 to the power r: 5 gives 32, one step up 64, one step down 16. A step that
  // would leave 0 .. 10 gives an empty hint.
  struct Case {
    int r, d;
    const char* text;
  } cases[] = {{5, 1, "   32  -> 64"}, {5, -1, "   32  -> 16"}, {10, 1, ""}, {0, -1, ""}, {0, 1, "   1  -> 2"}};
  for (const Case& c : cases) EXPECT_EQ(ResolutionHint(c.r, c.d), c.text) << c.r << " " << c.d;
}

TEST_F(GraphMouse, ResolutionButtonStepsWithinZeroToTen) {
  Obj** g = Parabola();
  struct Case {
    int from, code, to;
  } cases[] = {{5, kUpperHalf, 6}, {5, kLowerHalf, 4}, {10, kUpperHalf, 10}, {0, kLowerHalf, 0}};
  for (const Case& c : cases) {
    SetGraphResolution(g, c.from);
    SetBounds(g);
    const oPoint at = Mid(SetAGBRect(kResolutionButton | c.code));
    // The repeated point keeps the mouse on the button until it comes up, since a release
    // elsewhere cancels the click.
    press(g, {at, at});
    EXPECT_EQ(GraphResolutionOf(g), c.to) << c.from << " " << c.code;
  }
}

TEST_F(GraphMouse, AReleaseOutsideAButtonDoesNothingButIsHandled) {
  Obj** g = Parabola();
  SetBounds(g);
  const oPoint at = Mid(SetAGBRect(kZoomOutButton));
  // Scripted by hand instead of through press, because ClickGB's return value is what is checked.
  // The second point, 200 pixels away, is where the button comes up.
  path = {at, {at.x - 200, at.y + 200}};
  step = 0;
  fake.mouse = at;
  fake.buttonHeldFor = 2;
  EXPECT_TRUE(ClickGB(g, at, &pane));
  expectRanges(g, 0, 10, 0, 10);
  // Between the buttons: handled, nothing tracked; outside the column: not handled.
  SetBounds(g);
  const oZone col = SetGBRect();
  // One unit above the zoom-out button but still inside the column, hence in a gap.
  EXPECT_TRUE(ClickGB(g, {col.left + 1, SetAGBRect(kZoomOutButton).top - 1}, &pane));
  EXPECT_FALSE(ClickGB(g, {col.left - 5, col.top + 5}, &pane));
}

// Also while graphs are drawn by hand: the picture kept is still current, so it is shown.
TEST_F(GraphMouse, DetailsButtonKeepsTheRenderedImage) {
  Obj** g = Parabola();
  oPixMap* before = GetPxMap(g);
  ASSERT_NE(before, nullptr);
  const long runs = gCompiledCalcRuns;
  for (bool shown : {true, false, true, false}) {
    // Flipping the preference only when the details open runs one full open and close under each
    // of its values, and two flips leave it as it was.
    if (shown) pref::graphsManual(nb->prefs) ^= 1;
    SCOPED_TRACE(int(pref::graphsManual(nb->prefs)));
    SetBounds(g);
    const oPoint at = Mid(SetAGBRect(kDetailsButton));
    press(g, {at, at});
    EXPECT_EQ(GraphFlag(g, kGraphDetailsShown), shown);
    paint();
    // Draining the background work gives a needless rendering the chance to happen before the
    // image pointer is compared.
    while (BackgroundGraphs(nb)) {
    }
    EXPECT_EQ(GetPxMap(g), before);
  }
  EXPECT_EQ(gCompiledCalcRuns, runs);
}

TEST_F(GraphMouse, ZoomBoxButtonArmsOnceOrUntilSwitchedOff) {
  Obj** g = Parabola();
  SetBounds(g);
  const oPoint at = Mid(SetAGBRect(kZoomBoxButton));
  press(g, {at, at});
  EXPECT_TRUE(GraphFlag(g, kGraphKnifeArmed));
  EXPECT_FALSE(GraphFlag(g, kGraphKnifeStays));
  // One use: a zoom box drag consumes it.
  SetLimits(g);
  const oPoint c = Mid(gLimits.gbounds);
  press(g, {c, {c.x + 40, c.y + 30}, {c.x + 40, c.y + 30}});
  EXPECT_FALSE(GraphFlag(g, kGraphKnifeArmed));
  EXPECT_LT(End(g, 0, 1) - End(g, 0, 0), 10);
  // A double click arms it for good.
  oDoubleClick = 1;
  SetBounds(g);
  press(g, {at, at});
  EXPECT_TRUE(GraphFlag(g, kGraphKnifeArmed) && GraphFlag(g, kGraphKnifeStays));
  SetLimits(g);
  press(g, {c, {c.x + 20, c.y + 20}, {c.x + 20, c.y + 20}});
  EXPECT_TRUE(GraphFlag(g, kGraphKnifeArmed));
}

// ---- Zoom ----

TEST_F(GraphMouse, ZoomOutDoublesTheRangesAndAltHalvesThem) {
  Obj** g = Parabola();
  ZoomOut(g);
  expectRanges(g, -5, 15, -5, 15);
  Obj** h = Graph(0, 10, 0, 10);
  // Set only after the first zoom, which must run without the key. About the centre 5, a width of
  // 10 becomes 20 without it (-5 .. 15) and 5 with it (2.5 .. 7.5).
  mTheEvent.modifiers = kOptionKey;
  ZoomOut(h);
  expectRanges(h, 2.5, 7.5, 2.5, 7.5);
  // Twelve outlines, each drawn and drawn again over one tick apiece.
  EXPECT_EQ(pane.window.feedback.size(), 24u);
}

TEST_F(GraphMouse, ASmallZoomBoxDoesNothing) {
  Obj** g = Parabola();
  const oZone& gb = gLimits.gbounds;
  const int32_t pt = oScreenOnePoint;
  ApplyZoomBox(g, {gb.left, gb.top, gb.left + 4 * pt, gb.top + 4 * pt, 0, 0});
  expectRanges(g, 0, 10, 0, 10);
  // One side of 5 points is enough, even with the other at 1. The box sits in the top left corner,
  // so x shrinks towards 0 and y towards 10.
  ApplyZoomBox(g, {gb.left, gb.top, gb.left + 5 * pt, gb.top + pt, 0, 0});
  EXPECT_LT(End(g, 0, 1), 1);
  EXPECT_GT(End(g, 1, 0), 9);
}

// ---- Dragging ----

TEST_F(GraphMouse, SignificanceNeedsSixPixelsOrFifteenTicks) {
  // The cases straddle both limits: 3 + 3 = 6 pixels is not a drag but 4 + 3 = 7 is, and 15 ticks
  // without motion are too few while 16 suffice.
  struct Case {
    oPoint p;
    long ticks;
    bool significant;
  } cases[] = {{{3, 3}, 0, false}, {{4, 3}, 0, true}, {{-7, 0}, 15, true}, {{0, 0}, 15, false}, {{0, 0}, 16, true}};
  for (const Case& c : cases) EXPECT_EQ(SignificantDrag(c.p, {0, 0}, 100, 100 + c.ticks), c.significant);
}

TEST_F(GraphMouse, LiveAndGhostScrollsShiftTheRangesByTheMotion) {
  for (bool live : {true, false}) {
    Obj** g = Parabola();
    SetGraphFlag(g, kGraphDrawnComplete, live);
    const double perPixel = gLimits.hperpixel;
    const oPoint c = Mid(gLimits.gbounds);
    const int scrolls = pane.window.scrolls;
    std::vector<oPoint> points;
    // Ten steps of 4 pixels to the left make 40, which raises both x ends by 40 * perPixel; y has
    // no motion and must stay exact.
    for (int i = 0; i <= 10; ++i) points.push_back({c.x - 4 * i, c.y});
    press(g, points);
    const double shift = End(g, 0, 0);
    EXPECT_NEAR(shift, 40 * perPixel, 0.5) << live;
    EXPECT_NEAR(End(g, 0, 1) - shift, 10, 1e-9);
    EXPECT_DOUBLE_EQ(End(g, 1, 0), 0);
    EXPECT_EQ(pane.window.scrolls > scrolls, !live) << "only the ghost moves pixels";
    EXPECT_EQ(UndoName(), "Scroll") << "the Edit menu names the step";
  }
}

TEST_F(GraphMouse, AStillShortPressChangesNoRange) {
  for (bool live : {true, false}) {
    Obj** g = Parabola();
    SetGraphFlag(g, kGraphDrawnComplete, live);
    const oPoint c = Mid(gLimits.gbounds);
    // Three points at 3 ticks apiece stay below the 15-tick limit, and there is no motion.
    press(g, {c, c, c});
    expectRanges(g, 0, 10, 0, 10);
  }
}

// A press in the plot area sets the ranges anew, even without motion: with the details shown,
// the range rows are laid out again rather than drawn from the old ends' places.
TEST_F(GraphMouse, RangesSetByAPressAreLaidOutAgainInTheDetails) {
  for (int dx : {0, -20}) {
    Obj** g = Parabola();
    SetGraphFlag(g, kGraphDetailsShown, true);
    // Showing the details changes the layout, so the graph is sized and rendered again before its
    // limits are taken for the press.
    DisplayDeSizeObj(g);
    render();
    SettWhere(g);
    SetLimits(g);
    const oPoint c = Mid(gLimits.gbounds);
    press(g, {c, {c.x + dx / 2, c.y}, {c.x + dx, c.y}});
    render();
    for (int k = 0; k < 2; ++k)
      for (int end = 0; end < 2; ++end) {
        const oZone& z = (*GraphRangeEnd(g, k, end))->zone;
        EXPECT_GT(z.right - z.left, 0) << "motion " << dx << ", range " << k << " end " << end;
      }
  }
}

TEST_F(GraphMouse, ResizingStopsAtATenPixelPlotFrame) {
  Obj** g = Parabola();
  const oZone v = gLimits.vbounds, f = gLimits.fbounds;
  const oPoint corner{v.right - 2, v.bottom - 2};
  // The drag ends on the frame's own top left corner, which would leave no size at all. The width
  // must stop at the left and right margins plus 10 pixels of plot.
  press(g, {corner, {corner.x - 30, corner.y - 20}, {v.left, v.top}});
  SettWhere(g);
  SetBounds(g);
  EXPECT_EQ(gLimits.vbounds.right - gLimits.vbounds.left, (v.right - f.right) + (f.left - v.left) + 10);
  // The ghost and its labels were drawn and erased in pairs.
  EXPECT_EQ(pane.window.feedback.size() % 2, 0u);
  EXPECT_GT(pane.window.feedback.size(), 0u);
}

TEST_F(GraphMouse, SizeLabelsFillTheirTextByPosition) {
  // The second argument divides the size in sixteenths: 36 * 16 / 32 = 18 pt, which is 0.25 in and
  // 6.35 mm, shown as 6.
  EXPECT_EQ(SizeLabel(72, 16), "72 pt  1.00 in  25 mm");
  EXPECT_EQ(SizeLabel(36, 32), "18 pt  0.25 in  6 mm");
  const std::string args[2] = {"a", "b"};
  // With two arguments, ^3 has nothing to take and stays as text, as do %s and a lone ^ at the
  // end.
  EXPECT_EQ(FillPositional("^2^1 ^3 %s^", args, 2), "ba ^3 %s^");
}

// Images of a graph before and after a zoom box, written when ORVANTA_SHOT_DIR names a folder.
TEST_F(GraphMouse, ZoomBoxRedrawsTheZoomedGraph) {
  Obj** g = Parabola();
  SaveShot(g, "zoom-before");
  SetGraphFlag(g, kGraphKnifeArmed, true);
  const oZone gb = gLimits.gbounds;
  press(g, {{gb.left + 5, gb.top + 5}, {(gb.left + gb.right) / 2, (gb.top + gb.bottom) / 2},
            {(gb.left + gb.right) / 2, (gb.top + gb.bottom) / 2}});
  // Comparing the end with itself rounded to tenths checks that a zoom box leaves round range
  // ends; the box reaches the middle of the plot, so the end falls near 5.
  EXPECT_DOUBLE_EQ(End(g, 0, 1), std::round(End(g, 0, 1) * 10) / 10);
  EXPECT_LT(End(g, 0, 1), 6);
  EXPECT_EQ(UndoName(), "Zoom");
  render();
  SaveShot(g, "zoom-after");
}

}  // namespace
}  // namespace graphtest
