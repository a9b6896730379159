// Contour plots: level words, spacing and step, panel crossings and their pairing, labels, and
// the sound behaviour on constant, valueless and far-out expressions.
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <string>

#include "contour_fixture.h"
#include "display/commands/pref_fields.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "foundation/interaction/selection.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/new_graph/new_graph.h"
#include "shell/install.h"
#include "shell/windows/list_box.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/undo.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/sheet_cache.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"

namespace graphtest {
namespace {

// Cells of one panel placed on the corners of a 2-D square 400 pixels wide, levels set directly.
class Panels : public GraphTest {
 protected:
  SegmentPort port;
  Point3D cells[4]{};

  void SetUp() override {
    GraphTest::SetUp();
    gLimits.gbounds = oZone{0, 0, 800, 800, 0, 0};
    const SFixed corner[4][2] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}};
    for (int k = 0; k < 4; ++k) {
      cells[k].x = corner[k][0];
      cells[k].y = corner[k][1];
      cells[k].flags = kP3DComputed;
    }
    SetDrawPort(&port);
  }
  void TearDown() override {
    SetDrawPort(canvas.get());
    GraphTest::TearDown();
  }
  uint16_t Panel(uint16_t l0, uint16_t l1, uint16_t l2, uint16_t l3, bool label = false) {
    const uint16_t levels[4] = {l0, l1, l2, l3};
    for (int k = 0; k < 4; ++k) SetCellLevel(&cells[k], levels[k]);
    return ContourPanel(&cells[0], &cells[1], &cells[2], &cells[3], label, &oBlack, 1);
  }
};

// Corners in device units: p0 (400, 400), p1 (600, 400), p2 (600, 200), p3 (400, 200). With every
// level in the middle of its band, each boundary crosses an edge at its midpoint.
TEST_F(Panels, CrossingsArePairedOutsideIn) {
  using Point = std::pair<int32_t, int32_t>;
  using Segments = std::vector<std::pair<Point, Point>>;
  const Point e0{500, 400}, e1{600, 300}, e2{500, 200}, e3{400, 300};
  const struct {
    const char* what;
    uint16_t levels[4];
    Segments drawn;
  } cases[] = {
      {"one boundary across", {Level(16, 128), Level(17, 128), Level(17, 128), Level(16, 128)}, {{e0, e2}}},
      // Crossing 1 joins crossing 4 and crossing 2 joins crossing 3: corners p0 and p2 are cut off.
      {"a saddle", {Level(17, 128), Level(16, 128), Level(17, 128), Level(16, 128)}, {{e0, e3}, {e1, e2}}},
      // Around the panel the bands met are 17, 17, 18, 18: the first is moved behind the last.
      {"two bands", {Level(17, 128), Level(16, 128), Level(17, 128), Level(18, 128)}, {{e1, e0}, {e2, e3}}},
      // p2 has no value and takes p3's place: a triangle whose edges p0 p1 and p3 p0 are crossed.
      {"one corner missing", {Level(17, 128), Level(16, 128), kNoLevel, Level(16, 128)}, {{e0, e3}}},
      // Edges touching a second missing corner add nothing, so the lone crossing is not drawn.
      {"two corners missing", {Level(17, 128), Level(16, 128), kNoLevel, kNoLevel}, {}},
  };
  for (const auto& c : cases) {
    port.segments.clear();
    Panel(c.levels[0], c.levels[1], c.levels[2], c.levels[3]);
    Segments drawn;
    for (const auto& seg : port.segments) drawn.push_back({{seg.a.x, seg.a.y}, {seg.b.x, seg.b.y}});
    EXPECT_EQ(drawn, c.drawn) << c.what;
  }
}

TEST_F(Panels, AnInvisibleCornerDrawsNothing) {
  cells[2].flags |= kP3DNoValue;
  EXPECT_EQ(Panel(Level(16, 0), Level(18, 0), Level(20, 0), Level(18, 0), true), kNoLevel);
  EXPECT_TRUE(port.segments.empty());
}

TEST_F(Panels, ManyBoundariesOnOneEdgeKeepAtMostAHundredCrossings) {
  // 254 boundaries up one edge and down the next: crossings past the hundredth overwrite the last.
  Panel(Level(0, 0), Level(254, 0), Level(0, 0), Level(0, 0));
  EXPECT_LE(port.segments.size(), 50u);
  EXPECT_FALSE(port.segments.empty());
}

TEST_F(Contours, TheSpacingSetsTheLevelStep) {
  // x + y runs over -4 .. 4: the step is FindInc(8 / 2^(spacing - 1)), the base a multiple of it.
  const struct {
    int spacing;
    double step;
  } cases[] = {{2, 2}, {3, 2}, {4, 1}, {5, 0.2}, {6, 0.2}};
  for (const auto& c : cases) {
    Obj** g = Graph(-2, 2, -2, 2);
    Obj** plot = Contour(g, nPlus(Ref(x), Ref(y)), c.spacing);
    Prep(g, plot);
    const SheetCacheHeader* h = SheetHeader(Sheet(plot));
    EXPECT_DOUBLE_EQ(h->valueStep, c.step) << "spacing " << c.spacing;
    EXPECT_NEAR(h->valueBase, -4, 1e-9) << "spacing " << c.spacing;
    // The lowest value starts band 16; the highest lies 8 / step bands above it.
    EXPECT_EQ(CellLevel(SheetCell(Sheet(plot), 0, 0)), Level(16, 0)) << "spacing " << c.spacing;
    const int top = static_cast<int>(std::lround(8 / c.step));
    EXPECT_NEAR(CellLevel(SheetCell(Sheet(plot), 8, 8)), Level(16 + top, 0), 1) << "spacing " << c.spacing;
  }
}

TEST_F(Contours, SpacingOneDrawsOnlyTheZeroContourWithoutLabels) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nMinus(nPlus(nSquare(Ref(x)), nSquare(Ref(y))), NewInt(1)), 1, 5);
  Draw(g, plot);
  EXPECT_GE(port.segments.size(), 40u);
  for (const auto& s : port.segments)
    for (const oPoint p : {s.a, s.b}) {
      double vx = 0, vy = 0;
      ValueAt(p, &vx, &vy);
      EXPECT_NEAR(std::hypot(vx, vy), 1, 0.03) << "a segment end at " << p.x << ", " << p.y;
    }
  EXPECT_EQ(port.labels, 0);
}

TEST_F(Contours, AFinerResolutionSamplesTheCircleOnADoubledSheet) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nMinus(nPlus(nSquare(Ref(x)), nSquare(Ref(y))), NewInt(1)), 1, 3);
  Draw(g, plot);
  const size_t coarse = port.segments.size();
  ResolvePlot(plot, 1);
  EXPECT_EQ(SheetRows(Sheet(plot)), 17);
  port.segments.clear();
  Draw(g, plot);
  EXPECT_GT(port.segments.size(), coarse);
  for (const auto& s : port.segments) {
    double vx = 0, vy = 0;
    ValueAt(s.a, &vx, &vy);
    EXPECT_NEAR(std::hypot(vx, vy), 1, 0.05);
  }
}

// The graph's resolution buttons halve or double the sheets of the contours that follow the
// graph (resolution pop-up value 1); one given its own resolution keeps it.
TEST_F(Contours, TheGraphsResolutionButtonsLeaveAContourWithItsOwnResolution) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** follows = Contour(g, nTimes(Ref(x), Ref(y)), 4, 3);
  Obj** own = Contour(g, nTimes(Ref(x), Ref(y)), 4, 3);
  InitPlotPopup(own, kContourResolutionPopup, 201, 3);
  SetGraphResolution(g, 3);
  for (const auto& [direction, rows] : {std::pair{1, 17}, std::pair{-1, 9}, std::pair{-1, 5}}) {
    SCOPED_TRACE(direction);
    hrbcdirection = direction;
    handleresolutionbuttonclick(g, nullptr);
    EXPECT_EQ(SheetRows(Sheet(follows)), rows);
    EXPECT_EQ(SheetRows(Sheet(own)), 9) << "kept";
    EXPECT_EQ(SheetCols(Sheet(own)), 9);
  }
  ResetUndo();
}

TEST_F(Contours, EachBandIsLabelledOncePerDrawing) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nPlus(Ref(x), Ref(y)), 4, 5);
  Draw(g, plot);
  // Boundaries -3 .. 4 are met (4 only at the corner holding the highest value); each band starting
  // at one of them is labelled once.
  EXPECT_EQ(port.labels, 8);
  const int first = port.labels;
  Draw(g, plot);
  EXPECT_EQ(port.labels, 2 * first) << "a new drawing labels afresh";
  InitPlotPopup(plot, kContourLabelsPopup, 200, 2);
  Draw(g, plot);
  EXPECT_EQ(port.labels, 2 * first) << "labels switched off";
}

TEST_F(Contours, LabelsShowTheValueStartingTheirBand) {
  // (x + y) / 12 over -1/3 .. 1/3: step 0.05 from -0.35. Bands that cross no labelling panel (every
  // fourth each way) have no label.
  Obj** g = Graph(-2, 2, -2, 2);
  Draw(g, Contour(g, nDiv(nPlus(Ref(x), Ref(y)), NewInt(12)), 4, 5));
  EXPECT_EQ(port.texts, (std::vector<std::string>{"-0.25", "-0.1", "-0.05", "0", "0.15", "0.2"}));
}

TEST_F(Contours, AConstantOrValuelessExpressionDrawsNothing) {
  const struct {
    const char* what;
    double value;
    int spacing;
    bool levelled;
  } cases[] = {
      {"a constant", 3, 4, true},
      {"zero, zero contours only", 0, 1, true},
      {"a constant, zero contours only", -2, 1, true},
      {"not a number", std::nan(""), 4, false},
      {"infinity", HUGE_VAL, 4, false},
  };
  for (const auto& c : cases) {
    Obj** g = Graph(-2, 2, -2, 2);
    Obj** plot = Contour(g, NewReal(c.value), c.spacing);
    port.segments.clear();
    Draw(g, plot);
    EXPECT_TRUE(port.segments.empty()) << c.what;
    const SheetCacheHeader* h = SheetHeader(Sheet(plot));
    EXPECT_GT(h->valueStep, 0) << c.what;
    EXPECT_TRUE(std::isfinite(h->valueBase)) << c.what;
    const uint16_t level = CellLevel(SheetCell(Sheet(plot), 0, 0));
    EXPECT_EQ(level != kNoLevel, c.levelled) << c.what;
    for (int k = 0; k < 81; ++k) EXPECT_EQ(CellLevel(SheetCells(Sheet(plot)) + k), level) << c.what;
  }
}

TEST_F(Contours, AnExplicitValueRangeSetsTheLevelsAndFarBandsStayUnlabelled) {
  // x = 0 .. 1.5968 at spacing 6: step FindInc(0.0499) = 0.02, so values up to 16 steps above the
  // range reach bands past 100, which are drawn but carry no label.
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nEqual(Ref(x), nRange(NewReal(1.5968), NewReal(0))), 6, 6);
  Draw(g, plot);
  const SheetCacheHeader* h = SheetHeader(Sheet(plot));
  EXPECT_DOUBLE_EQ(h->valueStep, 0.02);
  EXPECT_NEAR(h->valueBase, 0, 1e-12);
  int highest = 0;
  for (int k = 0; k < SheetRows(Sheet(plot)) * SheetCols(Sheet(plot)); ++k) {
    const uint16_t level = CellLevel(SheetCells(Sheet(plot)) + k);
    if (level != kNoLevel) highest = std::max(highest, level >> 8);
  }
  EXPECT_GE(highest, 100);
  EXPECT_LT(highest, 16 + 80 + 17);
  EXPECT_LE(port.labels, 100);
  // Values more than 16 steps below the range have no level: the row x = -2.
  EXPECT_EQ(CellLevel(SheetCell(Sheet(plot), 0, 0)), kNoLevel);
}

TEST_F(Contours, ASheetWithoutPanelsIsMadeAnewAtTheGraphsResolution) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nPlus(Ref(x), Ref(y)), 4);
  _DisposeObjHandle(Sheet(plot));
  Slot(plot, 0).obj = NewSheetCache(1, 7);
  Draw(g, plot);
  const int32_t side = (1 << GraphResolutionOf(g)) + 1;
  EXPECT_EQ(SheetRows(Sheet(plot)), side);
  EXPECT_EQ(SheetCols(Sheet(plot)), side);
  EXPECT_FALSE(port.segments.empty());
}

TEST_F(Contours, AnEvaluationErrorLeavesNoTemporaryValueBehind) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nPlus(Ref(x), Ref(u)), 4);
  EXPECT_NE(oCatchError([&] { Prep(g, plot); }), 0);
  ResetErrorNObj();
  double value = 0;
  EXPECT_FALSE(TryCalcToReal(Ref(x), &value)) << "x kept a temporary value";
  EXPECT_FALSE(TryCalcToReal(Ref(y), &value)) << "y kept a temporary value";
}

// Random planes a x + b y + c: every cell holds its value's level, and every segment end lies on
// a band boundary (for a plane the crossings are exact, up to the pixel).
TEST_F(Contours, LevelsAndCrossingsOfRandomPlanes) {
  std::mt19937 random(115);
  std::uniform_real_distribution<double> coefficient(-3, 3);
  std::uniform_int_distribution<int> spacing(2, 6);
  for (int trial = 0; trial < 12; ++trial) {
    const double a = coefficient(random), b = coefficient(random), c = coefficient(random);
    const int sp = spacing(random);
    Obj** g = Graph(-2, 2, -2, 2);
    Obj** plot = Contour(g, nPlus(nTimes(NewReal(a), Ref(x)), nTimes(NewReal(b), Ref(y)), NewReal(c)), sp, 4);
    port.segments.clear();
    Draw(g, plot);
    Obj** sch = Sheet(plot);
    const double base = SheetHeader(sch)->valueBase, step = SheetHeader(sch)->valueStep;
    const int32_t n = SheetRows(sch);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) {
        const double v = a * (-2 + 4.0 * i / (n - 1)) + b * (-2 + 4.0 * j / (n - 1)) + c;
        EXPECT_NEAR(CellLevel(SheetCell(sch, i, j)), 4096 + (v - base) * 256 / step, 1.01) << "trial " << trial;
      }
    const oZone& f = gLimits.gbounds;
    const double perPixel = (std::fabs(a) + std::fabs(b)) * 4 / std::min(f.right - f.left, f.bottom - f.top);
    for (const auto& s : port.segments)
      for (const oPoint p : {s.a, s.b}) {
        double vx = 0, vy = 0;
        ValueAt(p, &vx, &vy);
        const double bands = (a * vx + b * vy + c - base) / step;
        EXPECT_NEAR(bands, std::round(bands), 2 * perPixel / step + 1e-9) << "trial " << trial;
      }
  }
}

// An implicit graph of x^2 + y^2 = 1 whose equation is edited to = 4 with automatic replay off:
// its plot function stays pending until Recompute All, which reaches into the graph; then the
// function and the drawn curve (a circle of radius 2) follow.
TEST_F(Contours, RecomputeAllFollowsAnEditedImplicitEquationIntoItsGraph) {
  pref::autoReManipulate(ActiveNotebook->prefs) = 0;
  Obj** a = Assume(main, nEqual(nPlus(nSquare(Ref(x)), nSquare(Ref(y))), NewInt(1)));
  Compile(main);
  Select(SubObj(a, 0), kSelWhole);
  // The dialog's list boxes hand back their proposals, as the program's do.
  const oListBoxServices saved = gListBoxServices;
  mInstallListBoxServices();
  struct Restore {
    const oListBoxServices& s;
    ~Restore() { gListBoxServices = s; }
  } restore{saved};
  host.answer(852, 1);
  DoNewGraphStuff(kMajorNewGraph, kImplicit);
  ZeroTheSel();
  ASSERT_LT((*a)->index + 1, (*main)->count) << host.problems;
  Obj** g = SubObj(main, (*a)->index + 1);
  ASSERT_TRUE(IsGraph(g));
  Obj** f = nullptr;
  Obj** plot = nullptr;
  for (int i = FirstProp(g); i < (*g)->count; ++i) {
    if ((*SubObj(g, i))->type == 'C') f = SubObj(g, i);
    if ((*SubObj(g, i))->type == 'O') plot = SubObj(g, i);
  }
  ASSERT_NE(f, nullptr);
  ASSERT_NE(plot, nullptr);
  auto radii = [&] {
    port.segments.clear();
    Draw(g, plot);
    double lo = 1e9, hi = 0;
    for (const auto& seg : port.segments)
      for (const oPoint p : {seg.a, seg.b}) {
        double vx = 0, vy = 0;
        ValueAt(p, &vx, &vy);
        lo = std::min(lo, std::hypot(vx, vy));
        hi = std::max(hi, std::hypot(vx, vy));
      }
    return std::make_pair(lo, hi);
  };
  EXPECT_NEAR(radii().second, 1, 0.15);

  SetObj(SubObj(a, 0), 1, NewInt(4));
  ChangeObj(SubObj(a, 0));
  EXPECT_TRUE(IsPendingConclusion(f));
  EXPECT_EQ(bgmanips(ActiveNotebook), 0) << "nothing queued with replay off";
  DoReManipulateAll();
  while (bgmanips(ActiveNotebook)) {
  }
  EXPECT_FALSE(IsPendingConclusion(f));
  EXPECT_NE(enginetest::Show(SubObj(f, 0)).find("- 4"), std::string::npos) << enginetest::Show(SubObj(f, 0));
  const auto [lo, hi] = radii();
  EXPECT_NEAR(lo, 2, 0.15);
  EXPECT_NEAR(hi, 2, 0.15);
}

// Whole graphs compared with their golden images (ORVANTA_UPDATE_GOLDEN=1 rewrites them).
TEST_F(Contours, AnImplicitCircleMatchesItsGoldenImage) {
  Obj** g = Graph(-2, 2, -2, 2);
  Contour(g, nMinus(nPlus(nSquare(Ref(x)), nSquare(Ref(y))), NewInt(1)), 1, 5);
  ExpectGolden(g, "contour_circle");
}

TEST_F(Contours, LabelledContoursMatchTheirGoldenImage) {
  Obj** g = Graph(-2, 2, -2, 2);
  Obj** plot = Contour(g, nMinus(nSquare(Ref(x)), nTimes(Ref(x), Ref(y))), 4, 5);
  InitPlotPopup(plot, kContourStylePopup, 198, 2);
  ExpectGolden(g, "contour_labels");
}

}  // namespace
}  // namespace graphtest
