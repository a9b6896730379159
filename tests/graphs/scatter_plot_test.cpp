// Scatter plots and the multi-range iteration: points in nested order, counts, marker sizes and shapes.
#include <cmath>
#include <utility>
#include <vector>

#include "graphs/records/graph_records.h"
#include "graphs/graph/multi_range.h"
#include "graphs/plots/scatter_plot.h"
#include "platform/image_compare.h"
#include "point_plot_fixture.h"

namespace graphtest {
namespace {

// Builds small graphs with scatter plots, prepares or draws them, and checks the cached points,
// error codes and pixels that come out. Plot appends a plot to a graph, Prep samples it inside
// that graph and returns the error code, and Points turns the cached positions back into values,
// which the tests do with the graph in force. Markers derives from it to draw one marker alone, so
// that its ink can be measured. Since sampling gives x and y temporary values, many tests end by
// checking that none is left.
class Scatter : public PointPlotTest {
 protected:
  // A null size stands for 6. The plot takes its resolution from the graph at this moment, so a
  // resolution set on the graph later does not reach the constructor.
  Obj** Plot(Obj** graph, Obj** a, Obj** b, Obj** ranges, Obj** size = nullptr) {
    return Add(graph, NewScatPlot(nList(a, b), ranges, size ? size : NewInt(6), GraphResolutionOf(graph)));
  }
  // The points of a prepared plot as values, to two decimals.
  std::vector<std::pair<double, double>> Points(Obj** plot) const {
    // Rounding lets the tests compare with ==: a value read back as 2.9996 becomes 300 / 100 = 3.
    const auto round = [](double v) { return std::round(v * 100) / 100; };
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < CacheCount(Cache(plot)); ++i) p.emplace_back(round(ValueX(At(plot, i))), round(ValueY(At(plot, i))));
    return p;
  }
  // The error is caught inside the callback, so InGraph still returns in the ordinary way; 0 means
  // the preparation went through.
  short Prep(Obj** graph, Obj** plot) {
    short code = 0;
    InGraph(graph, [&] { code = oCatchError([&] { PrepScatPlot(plot); }); });
    return code;
  }
};

TEST_F(Scatter, ARangeStepsThroughTheWholeNumbersInside) {
  struct Case {
    const char* what;
    double lo, hi;
    std::vector<double> want;
  };
  // The steps fall on whole numbers, not on lo, lo + 1 and so on: 0.5 .. 3.7 starts at 1, not 0.5.
  // Both ends round inwards, so -0.5 ends at -1, where truncation would add 0. A range that holds
  // no whole number gives no points and no error.
  const Case cases[] = {
      {"1 .. 10", 1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"0.5 .. 3.7", 0.5, 3.7, {1, 2, 3}},
      {"-2.5 .. -0.5", -2.5, -0.5, {-2, -1}},
      {"3.2 .. 3.7 holds none", 3.2, 3.7, {}},
  };
  for (const Case& c : cases) {
    Obj** g = Graph(-3, 11, -3, 11);
    Obj** plot = Plot(g, Ref(x), Ref(x), Range(x, c.lo, c.hi));
    ASSERT_EQ(Prep(g, plot), 0) << c.what;
    std::vector<double> got;
    InGraph(g, [&] {
      for (const auto& p : Points(plot)) got.push_back(p.first);
    });
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_TRUE(HasNoValue(x)) << c.what;
    DisposeObj(TakeMe(g));
  }
}

TEST_F(Scatter, AProductOrAMatrixOfRangesNestsTheFirstOutermost) {
  // The expected order is (1,1), (1,2), (1,3), (1,4), (2,1) and on to (3,4); comparing whole
  // vectors checks the order and the count of 12 together.
  std::vector<std::pair<double, double>> want;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) want.emplace_back(i, j);
  for (const bool matrix : {false, true}) {
    Obj** g = Graph(-1, 5, -1, 5);
    Obj** ranges = matrix ? nList(Range(x, 1, 3), Range(y, 1, 4)) : nTimes(Range(x, 1, 3), Range(y, 1, 4));
    Obj** plot = Plot(g, Ref(x), Ref(y), ranges);
    ASSERT_EQ(Prep(g, plot), 0);
    InGraph(g, [&] { EXPECT_EQ(Points(plot), want) << (matrix ? "matrix" : "product"); });
    EXPECT_TRUE(HasNoValue(x) && HasNoValue(y));
    DisposeObj(TakeMe(g));
  }
}

TEST_F(Scatter, AnInnerRangeWhoseCountChangesWithTheOuterIsRefused) {
  Obj** g = Graph(-1, 5, -1, 5);
  // The inner range is y = 1 .. x, with one value at x = 1 but two at x = 2, so no single count
  // fits the whole nest.
  Obj** inner = nEqual(Ref(y), nRange(NewInt(1), Ref(x)));
  Obj** plot = Plot(g, Ref(x), Ref(y), nTimes(Range(x, 1, 3), inner));
  EXPECT_EQ(Prep(g, plot), kErrRangeCountChanged);
  // Child 2 of the plot is its ranges product, and child 1 of that, counted from 0, is the second
  // factor. ErrorObj is read before ResetErrorNObj runs.
  EXPECT_EQ(ErrorObj, SubObj(SubObj(plot, 2), 1)) << "the error names the inner range";
  ResetErrorNObj();
  EXPECT_TRUE(HasNoValue(x) && HasNoValue(y)) << "the loops were ended";
}

TEST_F(Scatter, TooManyPointsIsAnOrdinaryErrorBeforeAnythingIsAllocated) {
  Obj** g = Graph(-1, 5, -1, 5);
  // The counts are 1e8, 1e10 and 4e18. The second no longer fits 32 bits although each factor
  // does, so the product needs a wider type before it is compared with a limit.
  for (Obj** ranges : {Range(x, 1, 1e8), nTimes(Range(x, 1, 1e5), Range(y, 1, 1e5)),
                       nTimes(Range(x, 1, 2e9), Range(y, 1, 2e9))}) {
    Obj** plot = Plot(g, Ref(x), Ref(x), ranges);
    EXPECT_EQ(Prep(g, plot), kErrMemoryFull);
    // The bound is 3 times 2 to the resolution, for example 96 at resolution 5.
    EXPECT_LE(CacheCount(Cache(plot)), 3 << GraphResolutionOf(g)) << "the cache kept its size";
    EXPECT_TRUE(HasNoValue(x) && HasNoValue(y));
  }
}

TEST_F(Scatter, AnEvaluationErrorLeavesNoTemporaryValueBehind) {
  Obj** g = Graph(-1, 5, -1, 5);
  // Nothing gives u a value, so y + u fails while both loops are under way and x and y hold
  // values.
  Obj** plot = Plot(g, Ref(x), nPlus(Ref(y), Ref(u)), nTimes(Range(x, 1, 3), Range(y, 1, 3)));
  EXPECT_NE(Prep(g, plot), 0);
  ResetErrorNObj();
  EXPECT_TRUE(HasNoValue(x) && HasNoValue(y));
}

TEST_F(Scatter, MarkerSizesAreMagnitudesInDeviceUnits) {
  struct Case {
    Obj** size;
    int16_t want;
  };
  Obj** g = Graph(-1, 5, -1, 5);
  // Sizes lose their sign and their fraction, so 0.9 becomes 0, and 1e9 is held to 32767, the
  // largest int16_t. The last size is evaluated at the point itself: 0.5 * 2 = 1.
  const Case cases[] = {{NewInt(4), 4},        {nNegate(NewInt(4)), 4}, {NewInt(0), 0},
                        {NewReal(0.9), 0},     {NewInt(1), 1},          {NewReal(1e9), 32767},
                        {nTimes(NewReal(0.5), Ref(x)), 1}};
  for (const Case& c : cases) {
    Obj** plot = Plot(g, Ref(x), Ref(x), Range(x, 2, 2), c.size);
    ASSERT_EQ(Prep(g, plot), 0);
    EXPECT_EQ(At(plot, 0).tipx, c.want);
  }
}

TEST_F(Scatter, ACurveOfLineStyle9IsDrawnAsPointsInItsColour) {
  Obj** g = Graph(-2, 2, -1, 5);
  SetGraphResolution(g, 1);
  Obj** curve = Curve(g, Ref(x), nSquare(Ref(x)), Range(x, -2, 2));
  SetPlotPopupValue(curve, 1, 198, 9);
  const oColor c = *PlotColorOf(curve, 2);
  Erase();
  QImage image;
  // 81 points 0.05 apart: x = 1 is one of them, x = 1.025 falls between two.
  auto inked = [&](double px, double py) {
    Point3D p{};
    oPoint pt{};
    ValuesToP3D(px, py, 0, &p);
    P3DToPix(&p, &pt);
    // The target pixel and its eight neighbours are searched, which allows for a rounding of one
    // pixel either way.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.pixel(pt.x - gLimits.gbounds.left + dx, pt.y - gLimits.gbounds.top + dy) == qRgb(c.r, c.g, c.b)) return true;
    return false;
  };
  InGraph(g, [&] {
    // A failed ASSERT leaves only the lambda, so the check on x below still runs.
    ASSERT_EQ(oCatchError([&] { PlotCurvePlot(curve); }), 0);
    image = Area();
    EXPECT_TRUE(inked(1, 1));
    EXPECT_TRUE(inked(-2, 4));
    EXPECT_FALSE(inked(1, 3)) << "off the curve";
  });
  EXPECT_TRUE(HasNoValue(x));
}

// The pixels one marker of the size draws, alone in an empty graph.
class Markers : public Scatter {
 protected:
  QImage Draw(Obj** size, int marker) {
    Obj** g = Graph(-1, 1, -1, 1);
    // Without ranges nothing steps, and the one marker lands at (0, 0), the middle of the graph.
    Obj** plot = Plot(g, NewInt(0), NewInt(0), NewUnk(), size);
    SetPlotPopupValue(plot, 1, kMarkerMenu, marker);
    Erase();
    QImage image;
    InGraph(g, [&] {
      PlotScatPlot(plot);
      image = Area();
    });
    DisposeObj(TakeMe(g));
    return image;
  }
};

TEST_F(Markers, ANegativeSizeDrawsLikeItsMagnitudeAndNothingDrawsNothing) {
  for (int marker : {1, 2, 3, 4, 5, 6, 17, 21}) {
    const QImage four = Draw(NewInt(4), marker);
    EXPECT_GT(Ink(four), 0) << marker;
    EXPECT_EQ(Draw(nNegate(NewInt(4)), marker), four) << marker;
    EXPECT_EQ(Ink(Draw(NewInt(0), marker)), 0) << marker;
  }
  // A size that is not a number draws nothing; one unit or less a dot.
  EXPECT_EQ(Ink(Draw(nDiv(NewInt(0), NewInt(0)), 1)), 0);
  const QImage dot = Draw(NewInt(1), 21);
  EXPECT_GT(Ink(dot), 0);
  EXPECT_LE(InkBox(dot).width(), 2);
}

TEST_F(Markers, OutlinesAndFillsSpanTheirSize) {
  struct Case {
    int marker;
    int width, height;  // of the ink at size 20 (h = 10), pen 2
  };
  // Outlines 1 to 5 measure the size plus the pen, 20 + 2 = 22. The fills 17 and 21 have no pen
  // and stay at 20, while marker 6 reaches out to 32.
  for (const Case& c : {Case{1, 22, 22}, Case{2, 22, 22}, Case{3, 22, 22}, Case{4, 22, 22}, Case{5, 22, 22},
                        Case{6, 32, 32}, Case{17, 20, 20}, Case{21, 20, 20}}) {
    const QRect box = InkBox(Draw(NewInt(20), c.marker));
    EXPECT_NEAR(box.width(), c.width, 2) << c.marker;
    EXPECT_NEAR(box.height(), c.height, 2) << c.marker;
  }
}

TEST_F(Markers, AFilledCircleInA3DGraphHasALighterHighlight) {
  Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
  InsertObj(main, (*main)->count, g);
  Compile(main);
  Obj** plot = Add(g, NewScatPlot(nList(NewInt(0), NewInt(0), NewInt(0)), NewUnk(), NewInt(20), 5));
  SetPlotPopupValue(plot, 1, kMarkerMenu, 17);
  const oColor c = *PlotColorOf(plot, 2);
  // Each channel lies halfway to white, in integer division: 200 gives (200 + 255) / 2 = 227.
  const QRgb light = qRgb((c.r + 255) / 2, (c.g + 255) / 2, (c.b + 255) / 2);
  Erase();
  QImage image;
  InGraph(g, [&] {
    PrepScatPlot(plot);
    // DrawMarker reads point 0 from the cache, so PrepScatPlot has to come first.
    DrawMarker(plot, 0);
    image = Area();
  });
  int full = 0, lighter = 0;
  for (int yy = 0; yy < image.height(); ++yy)
    for (int xx = 0; xx < image.width(); ++xx) {
      full += image.pixel(xx, yy) == qRgb(c.r, c.g, c.b);
      lighter += image.pixel(xx, yy) == light;
    }
  EXPECT_GT(full, 100);
  EXPECT_GT(lighter, 4);
  EXPECT_LT(lighter, full);
}

// Every marker shape, a dot, and sizes from an expression, compared with their golden image
// (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
TEST_F(Scatter, MarkersMatchTheirGoldenImage) {
  Obj** g = Graph(0, 10, -1, 3);
  const int markers[] = {1, 2, 3, 4, 5, 6, 17, 21};
  // All ten plots are gathered before the one Erase and then drawn into the same image.
  std::vector<Obj**> plots;
  for (int k = 0; k < 8; ++k) {
    Obj** plot = Plot(g, NewInt(k + 1), NewInt(2), NewUnk(), NewInt(14));
    SetPlotPopupValue(plot, 1, kMarkerMenu, markers[k]);
    plots.push_back(plot);
  }
  // A row of plus signs growing with x, and a row of dots.
  plots.push_back(Plot(g, Ref(x), NewInt(0), Range(x, 1, 9), Ref(x)));
  SetPlotPopupValue(plots.back(), 1, kMarkerMenu, 2);
  plots.push_back(Plot(g, Ref(x), NewReal(-0.6), Range(x, 1, 9), NewInt(1)));
  Erase();
  QImage image;
  InGraph(g, [&] {
    for (Obj** plot : plots) PlotScatPlot(plot);
    image = Area();
  });
  ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/markers.png", "markers");
}

}  // namespace
}  // namespace graphtest
