// Surface colours: clamping, gradients, the hue wheel, the colour maps and each colour mapping.
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "foundation/knowledge/predefined_table.h"
#include "graph_fixture.h"
#include "graphics/ports/complex_color.h"
#include "graphs/plots/surface_colors.h"
#include "graphs/plots/surface_plot.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

// Checks how a number becomes a surface colour, from the clamping of one channel up to a whole
// pane. The plain tests pass fixed inputs, infinities and NaN among them, to the clamping,
// gradient, hue and colour map functions. The CalcColors fixture keeps one plot whose pop-ups
// choose the mapping: Method sets them, then Color evaluates an expression and returns the
// coloured cell. Settings last until the next Method call in the same test, so the order of the
// calls matters.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

using RGB = std::vector<int>;
// Both overloads give the same type, so a pane's colour can be compared with an oColor or with a
// literal triple.
RGB Of(const oColor& c) { return {c.r, c.g, c.b}; }
RGB Of(const Point3D& p) { return {p.r, p.g, p.b}; }

TEST(SurfaceColors, Clamp255) {
  // Fractions are cut off, not rounded: 0.5 * 255 = 127.5 gives 127. NaN counts as a full channel,
  // like infinity.
  const std::pair<double, int> cases[] = {{-0.1, 0}, {-kInf, 0}, {0, 0}, {0.5, 127}, {1, 255}, {1.2, 255}, {kInf, 255}, {kNaN, 255}};
  for (auto [x, want] : cases) EXPECT_EQ(clamp255(x), want) << x;
}

TEST(SurfaceColors, GradientsBlendWithTruncation) {
  struct Case {
    double t;
    RGB want;
  };
  // The truncation applies to the change, not to the sum. At 0.25 the change is 0.25 * -255 =
  // -63.75, cut to -63, and 255 - 63 = 192; truncating the sum 191.25 would give 191. NaN ends at
  // the second colour, like infinity.
  const Case cases[] = {{0.5, {128, 128, 128}}, {0, {255, 255, 255}}, {1, {0, 0, 0}}, {-3, {255, 255, 255}},
                        {kInf, {0, 0, 0}},      {kNaN, {0, 0, 0}},    {0.25, {192, 192, 192}}};
  for (const Case& c : cases) {
    oColor out{1, 2, 3, 0x77};
    MapGradient(c.t, &oWhite, &oBlack, &out);
    EXPECT_EQ(Of(out), c.want) << c.t;
    EXPECT_EQ(out.set, 0x77) << "only r, g, b are written";
  }
}

TEST(SurfaceColors, TheHueWheel) {
  struct Case {
    double angle;
    RGB want;
  };
  // Each sector spans a third of pi, and one channel moves across it: pi / 6 is halfway from red
  // to yellow, so green is 127. Negative angles wrap, which makes -pi / 3 the same as 5 pi / 3.
  // NaN and infinity fall back to the red of angle 0.
  const Case cases[] = {{0, {255, 0, 0}},           {kPi / 3, {255, 255, 0}}, {2 * kPi / 3, {0, 255, 0}},
                        {kPi, {0, 255, 255}},       {4 * kPi / 3, {0, 0, 255}}, {5 * kPi / 3, {255, 0, 255}},
                        {-kPi / 3, {255, 0, 255}},  {kPi / 6, {255, 127, 0}},  {2 * kPi, {255, 0, 0}},
                        {-2 * kPi, {255, 0, 0}},    {kNaN, {255, 0, 0}},       {kInf, {255, 0, 0}}};
  for (const Case& c : cases) {
    oColor out{};
    GetHueColor(static_cast<float>(c.angle), &out);
    // A float angle at a sector's border may land on either side of it: one step of v.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Of(out)[k], c.want[k], 1) << c.angle << " channel " << k;
  }
  // Just below a full turn x reaches 6 in float arithmetic: the end of the last sector, not past it.
  oColor out{};
  GetHueColor(std::nextafter(static_cast<float>(2 * kPi), 0.0f), &out);
  // From magenta to red only blue moves, so red and green are the channels with exact values here.
  EXPECT_EQ(out.r, 255);
  EXPECT_EQ(out.g, 0);
}

TEST(SurfaceColors, ColourMapsAtTheirStopsAndOutside) {
  struct Case {
    int map;
    double v;
    RGB want;
  };
  // Values are held to 0 .. 1, so -1 on map 3 gives black and infinity white. Map 0 acts as map 1
  // and map 99 as map 7.
  const Case cases[] = {
      {1, 0.5, {255, 0, 0}},   {1, 0, {0, 0, 0}},       {1, 1, {255, 255, 255}}, {1, 0.75, {255, 255, 0}},
      {7, 0, {64, 0, 128}},    {7, 1, {255, 0, 0}},     {6, 0.5, {96, 96, 96}},  {4, 0.25, {0, 192, 0}},
      {3, -1, {0, 0, 0}},      {3, kInf, {255, 255, 255}}, {2, 0.125, {0, 0, 126}},
      {0, 0.5, {255, 0, 0}},   {99, 0, {64, 0, 128}},  // maps outside 1 .. 7 take the nearest
  };
  for (const Case& c : cases) {
    oColor out{};
    MapColor(c.map, c.v, &out);
    EXPECT_EQ(Of(out), c.want) << "map " << c.map << " at " << c.v;
  }
}

class CalcColors : public GraphTest {
 protected:
  Obj** plot = nullptr;
  void SetUp() override {
    GraphTest::SetUp();
    // The plot is put into no graph, so the fixture itself must dispose of it, and does so before
    // the base class is torn down.
    plot = NewSurfacePlot(nList(Ref(x), Ref(y)), Range(x, 0, 1), Range(y, 0, 1), NewReal(0), 1);
  }
  void TearDown() override {
    DisposeObj(plot);
    GraphTest::TearDown();
  }
  void Method(int mapping, int menu = 0, int value = 0) {
    oInitPopupValue(PlotPopupOf(plot, kSurfaceMappingPopup), 188, mapping);
    // A menu of 0 leaves this pop-up as it was. Mapping 3 reads its colour map from menu 189,
    // mapping 6 its colour model from menu 190.
    if (menu) oInitPopupValue(PlotPopupOf(plot, kSurfaceFirstColor), menu, value);
  }
  Point3D Color(Obj** expr, bool ranged = false, double lo = 0, double hi = 1) {
    Point3D cell{};
    // The 9s make a channel that was not written show up in the comparison.
    cell.r = 9, cell.g = 9, cell.b = 9;
    CalcColor(plot, expr, &cell, ranged, lo, hi);
    // The expression is used up here, so a caller needs a fresh one for each call.
    DisposeObj(expr);
    EXPECT_TRUE(cell.flags & kP3DColorComputed);
    return cell;
  }
};

TEST_F(CalcColors, EachMappingColoursByItsOwnRule) {
  struct Case {
    const char* what;
    int mapping, menu, value;
    // A function rather than an object, because Color disposes of what it is given.
    std::function<Obj**()> expr;
    bool ranged;
    double lo, hi;
    RGB want;
  };
  // With a range the value is scaled first: 5 over 0 .. 10 is 0.5, and 3 over 0 .. 4 is 0.75. RGB
  // channels are clamped one by one, so 1.2 gives 255 and -3 gives 0; CMY is the complement, which
  // turns the same two into 0 and 255.
  const Case cases[] = {
      {"one colour", 1, 0, 0, [] { return NewReal(0.3); }, false, 0, 0, {255, 255, 255}},
      {"gradient, ranged", 2, 0, 0, [] { return NewReal(5); }, true, 0, 10, {128, 128, 128}},
      {"gradient, own values", 2, 0, 0, [] { return NewReal(0.5); }, false, 0, 0, {128, 128, 128}},
      {"map 1", 3, 189, 1, [] { return NewReal(0.5); }, false, 0, 0, {255, 0, 0}},
      {"map 3 over 0 .. 4", 3, 189, 3, [] { return NewReal(3); }, true, 0, 4, {255, 255, 0}},
      {"RGB", 6, 190, 1, [] { return nList(NewReal(0.5), NewReal(1.2), NewReal(-3)); }, false, 0, 0, {127, 255, 0}},
      {"RGB ranged", 6, 190, 1, [] { return nList(NewReal(1), NewReal(2), NewReal(0)); }, true, 0, 2, {127, 255, 0}},
      {"CMY", 6, 190, 2, [] { return nList(NewReal(0.5), NewReal(1.2), NewReal(-3)); }, false, 0, 0, {127, 0, 255}},
      {"HLS grey", 6, 190, 3, [] { return nList(NewReal(0), NewReal(0.5), NewReal(0)); }, false, 0, 0, {127, 127, 127}},
      {"HSV full", 6, 190, 4, [] { return nList(NewReal(0), NewReal(1), NewReal(1)); }, false, 0, 0, {255, 0, 0}},
      {"YIQ white", 6, 190, 5, [] { return nList(NewReal(1), NewReal(0), NewReal(0)); }, false, 0, 0, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    Method(c.mapping, c.menu, c.value);
    const Point3D cell = Color(c.expr(), c.ranged, c.lo, c.hi);
    EXPECT_EQ(Of(cell), c.want) << c.what;
    EXPECT_FALSE(cell.flags & kP3DNoFill) << c.what;
  }
}

TEST_F(CalcColors, ComplexValuesFadeToBlackAtZeroAndToWhiteFarOut) {
  Method(5);
  EXPECT_EQ(Of(Color(NewReal(0))), (RGB{0, 0, 0}));
  oColor hue{0, 0, 0, 0xFF};
  SetComplexColoring(cx{0, 1}, &hue, 0);
  EXPECT_EQ(Of(Color(NewPredef(kPredefI))), Of(hue)) << "|z| = 1 is the pure hue";
  const Point3D far = Color(NewReal(1e6));
  // White is only approached as |z| grows, so 254 is enough.
  for (int k = 0; k < 3; ++k) EXPECT_GE(Of(far)[k], 254);
}

TEST_F(CalcColors, NoNumberLeavesThePaneUnfilledAndAComputedColourStays) {
  Method(2);
  const Point3D none = Color(NewReal(kNaN));
  EXPECT_TRUE(none.flags & kP3DNoFill);
  Method(3, 189, 1);
  // Scaling would divide (2 - 2) by (2 - 2), and 0 / 0 is NaN.
  EXPECT_TRUE(Color(NewReal(2), true, 2, 2).flags & kP3DNoFill) << "an empty value range gives no number";
  Point3D kept{};
  kept.r = 7;
  // The computed flag makes CalcColor leave the cell alone: 0.5 is a good value, yet neither the 7
  // nor the no-fill flag may change.
  kept.flags = kP3DColorComputed | kP3DNoFill;
  Obj** one = NewReal(0.5);
  CalcColor(plot, one, &kept, false, 0, 0);
  DisposeObj(one);
  EXPECT_EQ(kept.r, 7);
  EXPECT_TRUE(kept.flags & kP3DNoFill);
}

TEST_F(CalcColors, AnEvaluationErrorLeavesTheColourToBeComputedAgain) {
  Method(2);
  Point3D cell{};
  Obj** bad = Ref(u);
  // CalcColor is called directly because Color expects a finished colour, and an error would skip
  // its disposal of the expression.
  EXPECT_NE(oCatchError([&] { CalcColor(plot, bad, &cell, false, 0, 0); }), 0);
  ResetErrorNObj();
  DisposeObj(bad);
  EXPECT_FALSE(cell.flags & kP3DColorComputed);
}

}  // namespace
}  // namespace graphtest
