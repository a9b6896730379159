// 3-D graphs drawn by depth: the sort's order and tie rule, array doubling, the progress bar.
#include <QImage>
#include <algorithm>
#include <random>

#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/knowledge/predefined_table.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/animation/background_render.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/plots/plot_kinds.h"
#include "platform/image_compare.h"
#include "view_fixture.h"

namespace graphtest {
namespace {

bool operator==(const oColor& a, const oColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class DepthSort : public ViewedGraphTest {
 protected:
  void TearDown() override {
    gInhibitBarGraph = false;
    ViewedGraphTest::TearDown();
  }
  // A 3-D graph over x, y, u = -1 .. 1 at the end of the main theory, compiled.
  Obj** Graph3D(int resolution) {
    Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
    InsertObj(main, (*main)->count, g);
    SetGraphResolution(g, resolution);
    Compile(main);
    Compile(g);
    return g;
  }
  // A 3-D curve plot [a, b, c] over range, appended to the graph.
  Obj** Curve3D(Obj** graph, Obj** a, Obj** b, Obj** c, Obj** range) {
    Obj** plot = NewCurvePlot(nList(a, b, c), range, GraphResolutionOf(graph));
    InsertObj(graph, (*graph)->count, plot);
    Compile(main);
    Compile(graph);
    return plot;
  }
  // A helix of `turns` turns around the u axis, t = 0 .. 1.
  Obj** Helix(Obj** graph, int turns) {
    const QuietPredefScope declare;
    auto angle = [&] { return nTimes(NewReal(2 * 3.14159265358979 * turns), Ref(x)); };
    return Curve3D(graph, nTimes(NewReal(0.8), nFcall(kPredefSin + 1, angle())), nTimes(NewReal(0.8), nFcall(kPredefSin, angle())),
                   nMinus(nTimes(NewInt(2), Ref(x)), NewInt(1)), Range(x, 0, 1));
  }
  // Lays out and paints the notebook, renders what is pending, and paints again.
  void Render() {
    for (int pass = 0; pass < 2; ++pass) {
      world->image.fill(Qt::white);
      oZone z{};
      SizeNotebookTheory(main, canvas.get(), &z);
      const oZone all = kCanvasZone;
      DrawNotebookTheory(main, canvas.get(), &all);
      while (BackgroundGraphs(nb)) {
      }
    }
  }
  int BarPaints(const oColor& c) {
    return static_cast<int>(std::count_if(view.painted.begin(), view.painted.end(), [&](auto& p) { return p.second == c; }));
  }
};

std::vector<DepthElement> Elements(const std::vector<int32_t>& depths) {
  std::vector<DepthElement> e;
  for (size_t k = 0; k < depths.size(); ++k) e.push_back({nullptr, static_cast<int32_t>(k), depths[k]});
  return e;
}

// Farthest first; equal depths go to the part drawn first when met at an odd i + j, so the order
// of ties is neither kept nor reversed.
TEST(DepthOrder, EqualDepthsFollowTheParityRule) {
  struct Case {
    std::vector<int32_t> depths;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {
      {{4, 4}, {0, 1}},
      {{1, 3, 2}, {1, 2, 0}},
      {{5, 5, 5}, {2, 1, 0}},
      {{5, 5, 5, 5}, {0, 3, 2, 1}},
      {{1, 7, 7, 3}, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    std::vector<DepthElement> e = Elements(c.depths);
    SortElements(e.data(), 0, static_cast<int32_t>(e.size()));
    std::vector<int32_t> codes;
    for (const DepthElement& d : e) codes.push_back(d.code);
    EXPECT_EQ(codes, c.codes) << "depths " << testing::PrintToString(c.depths);
  }
}

// Random depths with many ties come out farthest first with every element kept once.
TEST(DepthOrder, RandomArraysComeOutSortedAndWhole) {
  std::mt19937 random(121);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = std::uniform_int_distribution<int>(0, 600)(random);
    const int spread = std::uniform_int_distribution<int>(1, 1000)(random);
    std::vector<int32_t> depths(n);
    for (int32_t& d : depths) d = std::uniform_int_distribution<int32_t>(-spread, spread)(random);
    std::vector<DepthElement> e = Elements(depths);
    SortElements(e.data(), 0, n);
    for (int k = 1; k < n; ++k) ASSERT_GE(e[k - 1].depth, e[k].depth) << "trial " << trial;
    std::vector<int32_t> codes;
    for (const DepthElement& d : e) codes.push_back(d.code);
    std::sort(codes.begin(), codes.end());
    for (int k = 0; k < n; ++k) ASSERT_EQ(codes[k], k) << "trial " << trial;
  }
}

TEST_F(DepthSort, AnEmptyGraphErasesItsFrameWithoutError) {
  Obj** g = Graph3D(3);
  world->image.fill(Qt::red);
  SettWhere(g);
  SetLimits(g);
  EXPECT_EQ(oCatchError([&] { DrawGraphImage(g); }), 0);
  const oZone& v = gLimits.vbounds;
  int red = 0;
  for (int32_t py = v.top; py < v.bottom; ++py)
    for (int32_t px = v.left; px < v.right; ++px) red += world->image.pixelColor(px, py) == QColor(Qt::red);
  EXPECT_EQ(red, 0);
  EXPECT_TRUE(GraphFlag(g, kGraphDrawnComplete));
}

// Records the codes the curve row draws, through the row itself.
std::vector<int32_t> gDrawn;
void (*gCurveDraw)(Obj**, int32_t) = nullptr;
void RecordingDraw(Obj** plot, int32_t code) {
  gDrawn.push_back(code);
  gCurveDraw(plot, code);
}

// The curve's count is taken before refining; a curve that refines far past it fills the array
// more than once, and every segment is drawn all the same.
TEST_F(DepthSort, ACurveRefiningPastItsCountDoublesTheArrayAndIsDrawnWhole) {
  Obj** g = Graph3D(3);
  Obj** helix = Helix(g, 16);
  const int64_t counted = PlotOps('L')->CountElements(helix);
  PlotKindOps* row = PlotOps('L');
  gCurveDraw = row->DrawElement;
  row->DrawElement = RecordingDraw;
  gDrawn.clear();
  Render();
  row->DrawElement = gCurveDraw;
  const int32_t segments = CacheCount(Cache(helix)) - 1;
  EXPECT_GT(segments, 2 * std::max<int64_t>(counted, 64)) << "the array was doubled at least twice";
  std::sort(gDrawn.begin(), gDrawn.end());
  ASSERT_EQ(static_cast<int32_t>(gDrawn.size()), segments);
  for (int32_t k = 0; k < segments; ++k) ASSERT_EQ(gDrawn[k], k);
}

TEST_F(DepthSort, TheBarShowsOnlyUntilTheGraphIsDrawnWholeAndNeverForExport) {
  Obj** g = Graph3D(3);
  Helix(g, 2);
  Render();
  const oColor lightBlue{180, 180, 255, 0xFF};
  EXPECT_GT(BarPaints(oDkGray), 0);
  EXPECT_GT(BarPaints(lightBlue), 0);
  const oZone& last = view.painted.back().first;
  SettWhere(g);
  SetBounds(g);
  EXPECT_EQ(last.top, (3 * gLimits.vbounds.bottom + gLimits.vbounds.top) / 4);
  EXPECT_TRUE(GraphFlag(g, kGraphDrawnComplete));

  view.painted.clear();
  DeDrawGraph(g, false);
  Render();
  EXPECT_TRUE(view.painted.empty()) << "drawn whole once already";

  view.painted.clear();
  SetGraphFlag(g, kGraphDrawnComplete, false);
  DeDrawGraph(g, false);
  gInhibitBarGraph = true;
  Render();
  EXPECT_TRUE(view.painted.empty()) << "drawn for export";
}

// A helix in front of a line through it, drawn through the sort, against its golden image
// (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
TEST_F(DepthSort, A3DCurveMatchesItsGoldenImage) {
  Obj** g = Graph3D(3);
  Obj** helix = Helix(g, 2);
  InitPlotPopup(helix, 1, 198, 5);
  Obj** line = Curve3D(g, Ref(x), NewInt(0), NewInt(0), Range(x, -1, 1));
  InitPlotPopup(line, 1, 198, 5);
  InitPlotPopup(line, 2, 210, 6);
  Render();
  SettWhere(g);
  SetBounds(g);
  const oZone& v = gLimits.vbounds;
  const QImage image = world->image.copy(v.left, v.top, v.right - v.left, v.bottom - v.top).convertToFormat(QImage::Format_RGB32);
  ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/curve3d.png", "curve3d");
}

}  // namespace
}  // namespace graphtest
