// Graph records and the plotting limits made from their frames, ranges and pop-ups.
#include <cmath>

#include "engine/rules/equivalence.h"
#include "foundation/knowledge/knowledge.h"
#include "graph_fixture.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/errors.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/mouse/graph_lookup.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

using Records = GraphTest;

// With no plots yet, the record ends where they would start: the operands fill slots 71 to 75, two
// ranges and three for the animation, and the first plot added goes in slot 76.
TEST_F(Records, NewGraphsHaveTheirDefaults) {
  Obj** g = Graph(-3, 3, -3, 3);
  EXPECT_EQ((*g)->count, kGraph2DSlots);
  EXPECT_EQ(FirstProp(g), 76);
  EXPECT_EQ(FirstSubObj(g), 71);
  // The mask keeps only the top byte of the flag word, so whatever the lower bits hold does not
  // matter here; within that byte compute-once must be the single flag set.
  EXPECT_EQ(GraphFlags(g) & 0xFF000000u, kGraphComputeOnce);
  EXPECT_EQ(GraphResolutionOf(g), 5);
  const oZone f = GraphFrame(g);
  EXPECT_EQ(f.right, 22 * 16);
  EXPECT_EQ(f.bottom, 10 * 16);
  EXPECT_EQ(GraphMenuPopup(g, kCroppingMenu)->value, 4);
  EXPECT_EQ(GraphMenuPopup(g, kAspectMenu)->value, 1);
  // A 2-D graph has no perspective pop-up, so callers must expect null for that menu; the 3-D
  // graph below does have one.
  EXPECT_EQ(GraphMenuPopup(g, kPerspectiveMenu), nullptr);
  const int a = GraphAnimationSlot(g);
  EXPECT_EQ((*SubObj(g, a))->type, '=');
  EXPECT_EQ((*SubObj(SubObj(g, a), 0))->type, '?');
  EXPECT_EQ(ObjInt(SubObj(g, a + 2)), 10u);

  Obj** z = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
  InsertObj(main, (*main)->count, z);
  EXPECT_EQ((*z)->count, kGraph3DSlots);
  EXPECT_EQ(GraphFrame(z).right, 13 * 16);
  // Entry 8 is the last of the nine rotation entries, counted from 0. They are floats, so the
  // check allows a few units of rounding instead of asking for exact equality.
  EXPECT_FLOAT_EQ(GraphRotation(z, 8), -0.1019805f);
  EXPECT_EQ(GraphMenuPopup(z, kPerspectiveMenu)->value, 4);
  // Copies keep the settings.
  Obj** copy = DupObj(g);
  EXPECT_EQ(GraphMenuPopup(copy, kCroppingMenu)->value, 4);
  // The copy was never inserted in a theory, so the test has to dispose of it itself.
  DisposeObj(copy);
}

// Coordinates grow downward and to the right, so each difference is taken in the order that makes
// its margin positive. The first four checks rely on the default cropping, item 4.
TEST_F(Records, CroppingSetsTheMargins) {
  Obj** g = Graph(0, 1, 0, 1);
  SetBounds(g);
  const oZone v = gLimits.vbounds, f = gLimits.fbounds;
  EXPECT_EQ(f.top - v.top, 10);
  EXPECT_EQ(f.left - v.left, 40);
  EXPECT_EQ(v.bottom - f.bottom, 25);
  EXPECT_EQ(v.right - f.right, 20);
  // A pop-up code holds the menu number above the low byte and the item in it. Item 1 leaves no
  // margin, but gLimits shows that only after SetBounds is called again.
  oInitPopup(GraphMenuPopup(g, kCroppingMenu), kCroppingMenu, (kCroppingMenu << 8) | 1);
  SetBounds(g);
  EXPECT_EQ(gLimits.fbounds.left, gLimits.vbounds.left);
  EXPECT_EQ(gLimits.fbounds.bottom, gLimits.vbounds.bottom);
}

// Without margins the plotting area is the whole 200 by 100 frame. Across, 10 units / 200 pixels =
// 0.05; down, 1 / 100 = 0.01. The larger, 0.05, serves both, so the y range needs only 1 / 0.05 =
// 20 pixels, centred at top (100 - 20) / 2 = 40.
TEST_F(Records, EqualScalesTakeTheLargerUnitPerPixel) {
  Obj** g = Graph(0, 10, 0, 1);
  oInitPopup(GraphMenuPopup(g, kCroppingMenu), kCroppingMenu, (kCroppingMenu << 8) | 1);
  oInitPopup(GraphMenuPopup(g, kAspectMenu), kAspectMenu, (kAspectMenu << 8) | 2);
  SetGraphFrame(g, {0, 0, 200, 100, 0, 0});
  tWhere = {0, 0, 800, 600, 0, 0};
  SetLimits(g);
  EXPECT_DOUBLE_EQ(gLimits.hperpixel, 0.05);
  EXPECT_DOUBLE_EQ(gLimits.vperpixel, 0.05);
  EXPECT_EQ(gLimits.gbounds.right - gLimits.gbounds.left, 200);
  EXPECT_EQ(gLimits.gbounds.bottom - gLimits.gbounds.top, 20);
  EXPECT_EQ(gLimits.gbounds.top, 40);
  // A reversed range keeps its direction and the same scale.
  Obj** r = Graph(10, 0, 0, 1);
  oInitPopup(GraphMenuPopup(r, kCroppingMenu), kCroppingMenu, (kCroppingMenu << 8) | 1);
  oInitPopup(GraphMenuPopup(r, kAspectMenu), kAspectMenu, (kAspectMenu << 8) | 2);
  SetGraphFrame(r, {0, 0, 200, 100, 0, 0});
  SetLimits(r);
  // The two scales have to be compared by size, not sign: taken as signed numbers, -0.05 would
  // lose to 0.01 and the height would not come out as 20 pixels.
  EXPECT_DOUBLE_EQ(gLimits.hperpixel, -0.05);
  EXPECT_EQ(gLimits.gbounds.bottom - gLimits.gbounds.top, 20);
  EXPECT_EQ(gLimits.hspan, -10);
}

// The default margins take 40 + 20 = 60 pixels across and 10 + 25 = 35 down, more than this 30 by
// 20 frame has, so the plain subtraction would leave a negative size in both directions.
TEST_F(Records, AFrameSmallerThanItsMarginsDividesByOnePixel) {
  Obj** g = Graph(0, 10, 0, 1);
  SetGraphFrame(g, {0, 0, 30, 20, 0, 0});
  SetLimits(g);
  EXPECT_TRUE(std::isfinite(gLimits.hperpixel));
  EXPECT_TRUE(std::isfinite(gLimits.vperpixel));
}

TEST_F(Records, CoincidingEndsAreWidenedAndReported) {
  struct Case {
    double lo, hi, wantLo, wantHi;
  };
  // Both rows fit a padding of 1 + 1e-13 * (1 + |end|) on each side: 1 + 2e-13 around 1, and 1 +
  // 1e-13 around 0.
  for (const Case& c : {Case{1, 1, 1 - (1 + 2e-13), 1 + (1 + 2e-13)}, Case{0, 0, -(1 + 1e-13), 1 + 1e-13}}) {
    Obj** g = Graph(c.lo, c.hi, 0, 1);
    Obj** before = TheTheory;
    // The error is a report, not a refusal: the widened limits are already in gLimits when it is
    // raised, which is why they can be checked after the catch.
    EXPECT_EQ(oCatchError([&] { SetLimits(g); }), kErrRangeWidened);
    ResetErrorNObj();
    EXPECT_DOUBLE_EQ(gLimits.hmin, c.wantLo);
    EXPECT_DOUBLE_EQ(gLimits.hmax, c.wantHi);
    EXPECT_EQ(TheTheory, before) << "the theory is put back after the error";
  }
}

// Two different failures: first the operand is the bare integer 3, with no range in it; then it is
// a proper range whose upper end, 1/0, cannot be evaluated. For the second any nonzero error code
// will do.
TEST_F(Records, RangesThatAreNotRangesOrHaveNoValueAreRefused) {
  Obj** g = Graph(0, 1, 0, 1);
  SetObj(g, GraphRangeSlot(g, 0), NewInt(3));
  EXPECT_EQ(oCatchError([&] { SetLimits(g); }), kErrRangeNotRange);
  SetObj(g, GraphRangeSlot(g, 0), nEqual(Ref(x), nRange(NewInt(0), nDiv(NewInt(1), NewInt(0)))));
  const short e = oCatchError([&] { SetLimits(g); });
  EXPECT_NE(e, 0);
  ResetErrorNObj();
}

TEST_F(Records, PerspectiveAndCroppingSetDistanceAndMagnification) {
  Obj** z = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
  InsertObj(main, (*main)->count, z);
  Compile(z);
  struct Case {
    int perspective, cropping, distance, magnification;
  };
  // Distance follows the perspective item (4 gives 16, 7 gives 0, 1 gives 2) and magnification the
  // cropping item (4 gives 13, 1 gives 7). The second row changes perspective alone, showing that
  // magnification does not depend on it.
  for (const Case& c : {Case{4, 4, 16, 13}, Case{7, 4, 0, 13}, Case{1, 1, 2, 7}}) {
    oInitPopup(GraphMenuPopup(z, kPerspectiveMenu), kPerspectiveMenu, (kPerspectiveMenu << 8) | c.perspective);
    oInitPopup(GraphMenuPopup(z, kCroppingMenu), kCroppingMenu, (kCroppingMenu << 8) | c.cropping);
    SetLimits(z);
    EXPECT_EQ(gLimits.rDistance, c.distance) << c.perspective;
    EXPECT_EQ(gLimits.iMagnification, c.magnification) << c.perspective << " " << c.cropping;
  }
  EXPECT_EQ(gLimits.orientation, 2);  // the default view looks along y most
}

}  // namespace
}  // namespace graphtest

namespace graphtest {
namespace {

TEST_F(Records, CursorFeedbackOverAGraph) {
  Obj** g = Graph(0, 1, 0, 1);
  tWhere = {0, 0, 600, 200, 0, 0};
  struct Case {
    oPoint p;
    uint32_t flags;
    bool inside;
    int cursor;
    long help;
  };
  const oZone v{1, 1, 22 * 16, 10 * 16, 0, 0};
  SetBounds(g);
  // The middle of each button of the frame: each has a help of its own.
  const auto button = [](int k) {
    const oZone r = SetAGBRect(k);
    return oPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // An armed knife changes both cursor and help, while the staying knife differs from it in the
  // cursor alone. The point 20 pixels right of the frame is outside, where the help must become 0.
  for (const Case& c : {Case{{200, 80}, 0, true, kCursorCross, 432}, Case{{200, 80}, kGraphKnifeArmed, true, kCursorKnife, 440},
                        Case{{200, 80}, kGraphKnifeArmed | kGraphKnifeStays, true, kCursorKnifeStays, 440},
                        Case{{v.right - 2, v.bottom - 2}, 0, true, 0, 438}, Case{{v.left + 2, v.top + 2}, 0, true, 0, 411},
                        Case{{v.right + 20, 50}, 0, false, 0, 0}, Case{button(kZoomBoxButton), 0, true, 0, 434},
                        Case{button(kZoomOutButton), 0, true, 0, 435}, Case{button(kResolutionButton), 0, true, 0, 436},
                        Case{button(kDetailsButton), 0, true, 0, 437}}) {
    // One graph serves all the rows, so the knife flags of the row before must be cleared first,
    // or the later rows would still see an armed knife.
    SetGraphFlag(g, kGraphKnifeArmed | kGraphKnifeStays, false);
    SetGraphFlag(g, c.flags, true);
    int cursor = 0;
    // Help starts at 432, so a row expecting another number passes only if CursorGraph writes it,
    // the outside row's 0 included.
    long help = 432;
    oZone zone{};
    Obj** statement = nullptr;
    EXPECT_EQ(CursorGraph(g, c.p, &cursor, &help, &zone, &statement), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(cursor, c.cursor) << c.p.x << "," << c.p.y;
    EXPECT_EQ(help, c.help) << c.p.x << "," << c.p.y;
    // The zone starts empty and an empty zone contains no point, so CursorGraph has to fill it for
    // each row, even when the point is outside the graph. Right and bottom edges are exclusive.
    EXPECT_TRUE(zone.left <= c.p.x && c.p.x < zone.right && zone.top <= c.p.y && c.p.y < zone.bottom) << c.p.x;
  }
  // What each button's help says, from the top of the column down.
  const struct {
    long help;
    const char* says;
  } texts[] = {{434, "Zoom box"}, {435, "Zoom out"}, {436, "Resolution"}, {437, "Details"}, {438, "Drag to resize"}};
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // help text begins with the given words.
  for (const auto& t : texts) EXPECT_EQ(oGetString(t.help).rfind(t.says, 0), 0u) << t.help << ": " << oGetString(t.help);
  for (long help : {439L, 440L}) EXPECT_FALSE(oGetString(help).empty()) << help;
}

// The main theory holds, in order, a graph, a statement, a second graph and a section with a graph
// inside, so each selection below has a different graph as its answer.
TEST_F(Records, TheNearestGraphFollowsTheSelection) {
  Obj** before = Graph(0, 1, 0, 1);
  Obj** a = Assume(main, nEqual(Ref(y), Ref(x)));
  Obj** after = Graph(0, 1, 0, 1);
  Obj** section = SubTheory(main);
  Obj** inner = NewGraph(Range(x, 0, 1), Range(y, 0, 1));
  InsertObj(section, (*section)->count, inner);
  EXPECT_EQ(GetNearestGraph(), before) << "nothing selected: the first graph";
  Select(SubObj(a, 0), kSelWhole);
  EXPECT_EQ(GetNearestGraph(), after) << "the first graph after the selection";
  ZeroTheSel();
  // This selects the variable on the left of the second graph's first range, an object nested well
  // inside the graph, so the lookup must climb outward to find it.
  Select(SubObj(SubObj(after, GraphRangeSlot(after, 0)), 0), kSelWhole);
  EXPECT_EQ(GetNearestGraph(), after) << "inside a graph: that graph";
  ZeroTheSel();
  EXPECT_EQ(GetAnyGraph(section), inner);
}

// Two graphs differing only in a setting beside their operands are not the same thing; a copy is.
TEST_F(Records, GraphsDifferingInASettingAreNotTheSame) {
  Obj** flat = Graph(0, 1, 0, 1);
  Curve(flat, Ref(x), Ref(x), Range(x, 0, 1));
  Obj** deep = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
  InsertObj(main, (*main)->count, deep);
  // Each change is applied to a fresh copy, never to the original, so rows cannot affect one
  // another. Rotation entries are compared with a tolerance: a change of 0.001 counts, one of
  // 0.00001 does not.
  struct Case {
    const char* change;
    bool threeD, same;
    void (*apply)(Obj** g);
  } cases[] = {
      {"nothing", false, true, [](Obj**) {}},
      {"aspect pop-up", false, false, [](Obj** g) { oInitPopup(GraphMenuPopup(g, kAspectMenu), kAspectMenu, (kAspectMenu << 8) | 2); }},
      {"animation end pop-up", false, false, [](Obj** g) { oInitPopup(GraphMenuPopup(g, kAnimationEndMenu), kAnimationEndMenu, (kAnimationEndMenu << 8) | 1); }},
      {"details shown", false, false, [](Obj** g) { SetGraphFlag(g, kGraphDetailsShown, true); }},
      {"knife armed", false, false, [](Obj** g) { SetGraphFlag(g, kGraphKnifeArmed, true); }},
      {"animation row", false, false, [](Obj** g) { SetGraphFlag(g, kGraphAnimationRow, true); }},
      {"compute-once flag (not a setting)", false, true, [](Obj** g) { SetGraphFlag(g, kGraphComputeOnce, false); }},
      {"resolution", false, false, [](Obj** g) { SetGraphResolution(g, 7); }},
      {"frame right", false, false, [](Obj** g) { SetGraphFrame(g, {1, 1, 300, 160, 0, 0}); }},
      {"frame left (not compared)", false, true, [](Obj** g) { SetGraphFrame(g, {5, 1, 352, 160, 0, 0}); }},
      {"curve colour", false, false, [](Obj** g) {
         Obj** curve = SubObj(g, FirstProp(g));
         // The low byte is the present colour item; the remainder by 10 plus 1 moves to the next
         // and wraps, 4 to 5 and 10 to 1, so the new item always differs from the old.
         InitPlotPopup(curve, 2, kColorMenu, (PlotPopupOf(curve, 2)->code & 0xFF) % 10 + 1);
       }},
      {"nothing", true, true, [](Obj**) {}},
      {"perspective pop-up", true, false, [](Obj** g) { oInitPopup(GraphMenuPopup(g, kPerspectiveMenu), kPerspectiveMenu, (kPerspectiveMenu << 8) | 2); }},
      {"view turned by 0.001", true, false, [](Obj** g) { GraphRotation(g, 7) += 0.001f; }},
      {"view turned by 0.00001", true, true, [](Obj** g) { GraphRotation(g, 7) += 0.00001f; }},
  };
  for (const Case& c : cases) {
    Obj** original = c.threeD ? deep : flat;
    Obj** copy = DupObj(original);
    c.apply(copy);
    EXPECT_EQ(IsSameThing(original, copy), c.same) << c.change;
    DisposeObj(copy);
  }
}

}  // namespace
}  // namespace graphtest
