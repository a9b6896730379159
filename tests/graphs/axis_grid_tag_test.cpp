// Axes, grids and tags: tick values, grid lines and their line table, tag text and its comment.
#include <QImage>

#include <vector>

#include <functional>

#include "display/display_fixture.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/constructors.h"
#include "notebook/install.h"
#include "numeric/evaluator/evaluator.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined.h"
#include "graph_fixture.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/contour_plot.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/animation/background_render.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/surface_plot.h"
#include "graphs/plots/tag_plot.h"
#include "notebook/comments/comments.h"
#include "platform/image_compare.h"
#include "platform/pixel_map.h"

namespace graphtest {
namespace {

class AxesGridsTags : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    InstallCommentServices();  // tags' comments are freed with their notebook
    GeneratePreDef(main, kPredefLog);
    Compile(main);
    StartCalc(true);  // the graph drawing evaluates with a fresh value stack
  }
  Obj** LogRange(Obj** decl, double lo, double hi) {
    return nEqual(nFcall(kPredefLog, Ref(decl)), nRange(NewReal(lo), NewReal(hi)));
  }
  // The tick values of a range (and where the name goes), the loop ended afterwards.
  std::vector<double> Ticks(Obj** range, double inc, double* name = nullptr, std::vector<bool>* major = nullptr) {
    OwnedRange owned{range};
    AxisRangeLoop a;
    const AxisLoopScope scope(a);
    SetAxisRange(range, &a, inc);
    std::vector<double> values;
    for (int32_t k = 0; k >= 0 && k <= a.loop.last; ++k) {
      PutAxisRange(&a, k);
      values.push_back(a.loop.current);
      if (major) major->push_back(MajorGridLine(&a));
    }
    if (name) {
      PutAxisRange(&a, kAxisNameTick);
      *name = a.loop.current;
    }
    return values;
  }
  struct OwnedRange {
    Obj** h;
    ~OwnedRange() { DisposeObjSilently(h); }
  };
  // Appends a plot to the graph and draws it alone on a white canvas inside the graph's limits.
  Obj** Add(Obj** graph, Obj** plot) {
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  void Draw(Obj** graph, Obj** plot) {
    static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white);
    SetLimits(graph);
    const TheoryScope keep;
    SetTheory(graph);
    PlotPlot(plot);
  }
  QImage Shot(const oZone& z) {
    return static_cast<mGWorld*>(canvas.get())->image.copy(z.left, z.top, z.right - z.left, z.bottom - z.top).convertToFormat(QImage::Format_RGB32);
  }
  // A 3-D graph over -1 .. 1 in x, y and u at resolution 3, at the end of the main theory.
  Obj** Cube3D() {
    Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
    InsertObj(main, (*main)->count, g);
    SetGraphResolution(g, 3);
    Compile(main);
    Compile(g);
    return g;
  }
  // Draws a 3-D graph through the depth sort on a white canvas, without the progress bar.
  short DrawSorted(Obj** g) {
    static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white);
    gInhibitBarGraph = true;
    SetLimits(g);
    const short error = oCatchError([&] { SortNDrawGraph(g); });
    gInhibitBarGraph = false;
    return error;
  }
  void Golden(Obj** graph, const char* name) {
    ExpectMatchesGolden(Shot(gLimits.vbounds), std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/" + name + ".png", name);
  }
  // A horizontal axis along y = 0 over x = lo .. hi, labelled with x.
  Obj** XAxis(Obj** graph, Obj** range) {
    return Add(graph, NewAxis(nList(Ref(x), NewInt(0)), range, Ref(x), GraphResolutionOf(graph)));
  }
  // Whether the variable evaluates to a number (a temporary value left behind).
  static bool HasValue(Obj** decl) {
    OwnedObj ref(Ref(decl));
    double v = 0;
    return TryCalcToReal(ref.h, &v);
  }
  short ErrorOf(const std::function<void()>& f) {
    const short e = oCatchError(f);
    ResetErrorNObj();
    return e;
  }
};

void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << what << " tick " << i;
}

// The ticks of an axis are the lines of a grid over the same range; the major lines are the
// multiples of ten steps and the powers of ten.
TEST_F(AxesGridsTags, TicksAndMajorGridLinesOfLinearAndLogarithmicRanges) {
  const bool T = true, F = false;
  struct Case {
    const char* what;
    bool log;
    double lo, hi, inc;
    std::vector<double> ticks;
    std::vector<bool> major;
  } cases[] = {
      {"automatic 0 .. 10", F, 0, 10, 0, {2, 4, 6, 8}, {F, F, F, F}},
      {"increment 2 keeps the ends", F, 0, 10, 2, {0, 2, 4, 6, 8, 10}, {T, F, F, F, F, F}},
      {"increment 1: 11 lines", F, 0, 10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {T, F, F, F, F, F, F, F, F, F, T}},
      {"descending", F, 10, 0, 0, {8, 6, 4, 2}, {F, F, F, F}},
      {"decades 10^0 .. 10^3", T, 0, 3, 0, {10, 100}, {F, F}},
      {"table 1 over one decade", T, 0, 1, 0, {1, 1.5, 2, 3, 4, 5, 6, 8}, {T, F, F, F, F, F, F, F}},
      {"table 0 over two decades", T, 0, 2, 0, {1, 2, 5, 10, 20, 50}, {T, F, F, T, F, F}},
      {"descending decade", T, 1, 0, 0, {10, 8, 6, 5, 4, 3, 2, 1.5}, {T, F, F, F, F, F, F, F}},
      {"narrow: linear in value space", T, 0, 0.1, 0, {1.05, 1.1, 1.15, 1.2, 1.25}, {F, F, F, F, F}},
  };
  for (const Case& c : cases) {
    std::vector<bool> major;
    ExpectValues(Ticks(c.log ? LogRange(x, c.lo, c.hi) : Range(x, c.lo, c.hi), c.inc, nullptr, &major), c.ticks, c.what);
    EXPECT_EQ(major, c.major) << c.what;
  }
  EXPECT_FALSE(HasValue(x)) << "the tick loop gives the variable back";
}

TEST_F(AxesGridsTags, TheNameStandsHalfAnIntervalAfterTheFirstTick) {
  double name = 0;
  Ticks(Range(x, 0, 10), 0, &name);
  EXPECT_DOUBLE_EQ(name, 3);
  Ticks(LogRange(x, 0, 3), 0, &name);
  EXPECT_NEAR(name, std::pow(10.0, 1.5), 1e-9);
  Ticks(LogRange(x, 0, 1), 0, &name);
  EXPECT_DOUBLE_EQ(name, 1.25);
}

TEST_F(AxesGridsTags, ARangeNotOfTheFormVarLoToHiIs13176) {
  Obj** bad[] = {nEqual(Ref(x), NewInt(5)), nEqual(nPlus(Ref(x), Ref(y)), nRange(NewInt(0), NewInt(1))),
                 nRange(NewInt(0), NewInt(1)), nEqual(nFcall(kPredefLog, NewInt(3)), nRange(NewInt(0), NewInt(1)))};
  for (Obj** range : bad) {
    EXPECT_EQ(ErrorOf([&] { Ticks(range, 0); }), kErrBadAxisRange);
    EXPECT_FALSE(HasValue(x));
  }
}

// A tick at or past the last cached point stays on the last segment; one before the line has no
// place at its first segment's start either, and both give the perpendicular of max-norm 4.
// An axis named by a real writes it with the digits of the notebook whose graph is drawn.
TEST_F(AxesGridsTags, AnAxisNameWritesARealWithTheDigitsOfItsNotebook) {
  Obj** g = Graph(-1, 11, -5, 5);
  Obj** axis = Add(g, NewAxis(nList(Ref(x), NewInt(0)), Range(x, 0, 10), NewReal(2.0 / 3), GraphResolutionOf(g)));
  Notebook* other = new Notebook;
  nb->prefs.digits = 3;
  other->prefs.digits = 10;
  auto written = [&](Notebook* n) {
    TextsOnlyPort port;
    port.zone = canvas->zone;
    port.scale = canvas->scale;
    {
      const GraphPrefsScope scope(n);
      SetDrawPort(&port);
      Draw(g, axis);
    }
    SetDrawPort(canvas.get());
    return port.written();
  };
  EXPECT_NE(written(nb).find("0.667 "), std::string::npos) << written(nb);
  EXPECT_NE(written(other).find("0.6666666667 "), std::string::npos) << written(other);
  EXPECT_NE(written(nb).find("0.667 "), std::string::npos) << written(nb);
  ForgetNotebookDisplay(other);
  delete other;
}

TEST_F(AxesGridsTags, LabelsAreLocatedOnTheDrawnLineClampedToItsLastSegment) {
  Obj** g = Graph(-1, 11, -5, 5);
  Obj** axis = XAxis(g, Range(x, 0, 10));
  Draw(g, axis);
  Obj** cch = Slot(axis, 0).obj;
  oPoint first{}, last{};
  ASSERT_TRUE(P3DToPix(&CachePoints(cch)[0].point, &first));
  ASSERT_TRUE(P3DToPix(&CachePoints(cch)[CacheCount(cch) - 1].point, &last));
  struct Case {
    double v;
    int32_t x;
  } cases[] = {{0, first.x}, {10, last.x}, {5, (first.x + last.x) / 2}};
  for (const Case& c : cases) {
    AxisRangeLoop a;
    a.loop.current = c.v;
    BargeAxisIn(cch, &a, 0, 10);
    int32_t px = 0, py = 0, dx = 0, dy = 0;
    ASSERT_TRUE(LocateLabel(&px, &py, &dx, &dy)) << c.v;
    EXPECT_NEAR(px, c.x, 1) << c.v;
    EXPECT_EQ(py, first.y) << c.v;
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 4) << "a horizontal line's labels go below it";
  }
}

TEST_F(AxesGridsTags, DrawingFewerGridLinesReleasesTheirCaches) {
  Obj** g = Graph(0, 10, 0, 10);
  Obj** grid = Add(g, NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), Range(x, 0, 10), NewInt(1)));
  Draw(g, grid);
  Obj** gch = Slot(grid, 0).obj;
  int drawn = 0;
  for (int32_t i = 0; i < GridCacheCount(gch); ++i) drawn += GridLine(gch, i) != nullptr;
  EXPECT_EQ(drawn, 11);
  SetObj(grid, 4, NewInt(0));
  Compile(g);
  Draw(g, grid);
  drawn = 0;
  for (int32_t i = 0; i < GridCacheCount(gch); ++i) drawn += GridLine(gch, i) != nullptr;
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(GridLine(gch, 4), nullptr);
  InvalGCache(gch);
  EXPECT_EQ(CacheCount(GridLine(gch, 0)), 30);
  EXPECT_EQ(CacheState(GridLine(gch, 0)), kCacheNotComputed);
}

TEST_F(AxesGridsTags, TheLineTableGrowsOnlyWithinItsLimit) {
  Obj** gch = NewGridCache(20);
  AllocGridCache(gch, 10);
  EXPECT_EQ(GridCacheCount(gch), 20) << "a table that holds more is left alone";
  AllocGridCache(gch, 30);
  EXPECT_EQ(GridCacheCount(gch), 50);
  EXPECT_EQ(GridLine(gch, 49), nullptr);
  EXPECT_EQ(ErrorOf([&] { AllocGridCache(gch, 501); }), kErrTooManyGridLines);
  _DisposeObjHandle(gch);
  Obj** g = Graph(0, 10, 0, 10);
  Obj** grid = Add(g, NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), Range(x, 0, 10), NewReal(0.01)));
  EXPECT_EQ(ErrorOf([&] { Draw(g, grid); }), kErrTooManyGridLines);
  EXPECT_FALSE(HasValue(x));
}

TEST_F(AxesGridsTags, ACopiedGridComputesItsOwnLines) {
  Obj** g = Graph(0, 10, 0, 10);
  Obj** grid = Add(g, NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), Range(x, 0, 10), NewInt(2)));
  Draw(g, grid);
  Obj** copy = DupObj(grid);
  ASSERT_NE(Slot(copy, 0).obj, Slot(grid, 0).obj);
  EXPECT_EQ(GridLine(Slot(copy, 0).obj, 0), nullptr);
  EXPECT_NE(GridLine(Slot(grid, 0).obj, 0), nullptr);
  DisposeObj(copy);
  EXPECT_NE(GridLine(Slot(grid, 0).obj, 0), nullptr);
}

TEST_F(AxesGridsTags, ATagWithoutItsCommentOneLevelDeeperIs13315) {
  Obj** g = Graph(0, 10, 0, 10);
  Obj** tag = Add(g, NewTagPlot(nList(NewInt(5), NewInt(5)), nList(NewInt(1), NewInt(1)), GraphResolutionOf(g)));
  EXPECT_EQ(ErrorOf([&] { Draw(g, tag); }), kErrTagNoComment) << "no comment after it";
  Obj** comment = NewComment("abcd", 0, 0);
  InsertObj(g, (*g)->count, comment);
  (*comment)->level = static_cast<uint8_t>((*tag)->level + 1);
  EXPECT_EQ(ErrorOf([&] { Draw(g, tag); }), 0);
  (*comment)->level = (*tag)->level;
  EXPECT_EQ(ErrorOf([&] { Draw(g, tag); }), kErrTagNoComment) << "moved out from under the tag";
}

TEST_F(AxesGridsTags, AStemIsCutIntoEqualPieces) {
  Obj** g = Graph(-1, 1, -1, 1);
  Obj** tag = Add(g, NewTagPlot(nList(NewInt(0), NewInt(0)), nList(NewInt(1), NewReal(-0.5)), GraphResolutionOf(g)));
  InitPlotPopup(tag, 2, 194, 1);
  SetLimits(g);
  const TheoryScope keep;
  SetTheory(g);
  PrepTagPlot(tag);
  Obj** cch = Slot(tag, 0).obj;
  const int32_t n = CacheCount(cch) - 1;
  ASSERT_GE(n, 2);
  const Point3D& end = CachePoints(cch)[n].point;
  EXPECT_EQ(end.x, RealToSFixed(1));
  EXPECT_EQ(end.y, RealToSFixed(-0.5));
  EXPECT_EQ(CachePoints(cch)[n / 2].point.x, RealToSFixed(1) * (n / 2) / n);
}

// Where a tag's text stands for each alignment 10 v + h: the bounding box of its ink.
TEST_F(AxesGridsTags, AlignmentPlacesTheTextCornerAtThePoint) {
  Obj** g = Graph(0, 10, 0, 10);
  Obj** tag = Add(g, NewTagPlot(nList(NewInt(5), NewInt(5)), nList(NewInt(5), NewInt(5)), GraphResolutionOf(g)));
  Obj** comment = NewComment("abcd", 0, 0);
  InsertObj(g, (*g)->count, comment);
  (*comment)->level = static_cast<uint8_t>((*tag)->level + 1);
  const QImage* image = &static_cast<mGWorld*>(canvas.get())->image;
  auto ink = [&] {
    QRect box;
    for (int yy = 0; yy < image->height(); ++yy)
      for (int xx = 0; xx < image->width(); ++xx)
        if (qGray(image->pixel(xx, yy)) < 128) box |= QRect(xx, yy, 1, 1);
    return box;
  };
  oPoint at{};
  auto draw = [&](int item) {
    InitPlotPopup(tag, 1, 193, item);
    Draw(g, tag);
    P3DToPix(&CachePoints(Slot(tag, 0).obj)[0].point, &at);
    return ink();
  };
  const QRect topLeft = draw(1);  // item 1: value 11, text right of and below the point
  EXPECT_GE(topLeft.left(), at.x - 1);
  EXPECT_GE(topLeft.top(), at.y - 1);
  const QRect topRight = draw(3);  // value 13: top-right corner at the point
  EXPECT_EQ(PlotPopupOf(tag, 1)->value, 13);
  EXPECT_LE(topRight.right(), at.x + 1);
  EXPECT_GE(topRight.top(), at.y - 1);
  EXPECT_LT(topRight.right(), topLeft.left() + topLeft.width());
}

// 2-D drawings compared with their golden images (ORVANTA_UPDATE_GOLDEN=1 rewrites them).
TEST_F(AxesGridsTags, AxesMatchTheirGoldenImage) {
  Obj** g = Graph(-1, 11, -5, 5);
  XAxis(g, Range(x, 0, 10));
  Add(g, NewAxis(nList(NewInt(0), Ref(y)), Range(y, -4, 4), Ref(y), GraphResolutionOf(g)));
  Obj** reversed = XAxis(g, Range(x, 0, 10));
  SetObj(reversed, 1, nList(Ref(x), NewInt(3)));
  InitPlotPopup(reversed, 1, 191, 2);
  Compile(g);
  static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white);
  SetLimits(g);
  const TheoryScope keep;
  SetTheory(g);
  for (int i = FirstProp(g); i < (*g)->count; ++i)
    if (PlotOps((*SubObj(g, i))->type)) PlotPlot(SubObj(g, i));
  Golden(g, "axes");
}

TEST_F(AxesGridsTags, GridsMatchTheirGoldenImage) {
  Obj** g = Graph(0, 10, 0, 10);
  Obj** grid = Add(g, NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), Range(x, 0, 10), NewReal(0.5)));
  Draw(g, grid);
  Golden(g, "grid-linear");
  Obj** gl = Graph(1, 100, 0, 10);
  Obj** logGrid = Add(gl, NewGrid(nList(Ref(x), Ref(y)), Range(y, 0, 10), LogRange(x, 0, 2), NewInt(0)));
  Draw(gl, logGrid);
  Golden(gl, "grid-log");
}

TEST_F(AxesGridsTags, TagAlignmentsMatchTheirGoldenImage) {
  Obj** g = Graph(0, 10, 0, 10);
  static_cast<mGWorld*>(canvas.get())->image.fill(Qt::white);
  const int items[] = {1, 2, 3, 5, 6, 7, 9, 10, 11};  // values 11 .. 33; 4 and 8 are separators
  for (int i = 0; i < 9; ++i) {
    const int item = items[i];
    const double px = 2 + 3 * (i % 3), py = 8 - 3 * (i / 3);
    Obj** tag = Add(g, NewTagPlot(nList(NewReal(px), NewReal(py)), nList(NewReal(px - 0.7), NewReal(py - 0.7)), GraphResolutionOf(g)));
    InitPlotPopup(tag, 1, 193, item);
    InitPlotPopup(tag, 2, 194, 1);  // the stem marks the point the text is aligned to
    Obj** comment = NewComment("tag", 0, 0);
    InsertObj(g, (*g)->count, comment);
    (*comment)->level = static_cast<uint8_t>((*tag)->level + 1);
  }
  Compile(g);
  SetLimits(g);
  const TheoryScope keep;
  SetTheory(g);
  for (int i = FirstProp(g); i < (*g)->count; ++i)
    if ((*SubObj(g, i))->type == 'Y') PlotPlot(SubObj(g, i));
  Golden(g, "tags");
}

// An axis with its ticks and name, a grid and a tag with a stem in a 3-D graph, drawn through the
// depth sort.
TEST_F(AxesGridsTags, AxesGridsAndTagsIn3DMatchTheirGoldenImage) {
  Obj** g = Cube3D();
  Add(g, NewGrid(nList(Ref(x), Ref(y), NewInt(-1)), Range(y, -1, 1), Range(x, -1, 1), NewReal(0.5)));
  Add(g, NewAxis(nList(Ref(x), NewInt(-1), NewInt(-1)), Range(x, -1, 1), Ref(x), 3));
  Add(g, NewAxis(nList(NewInt(-1), NewInt(-1), Ref(u)), Range(u, -1, 1), Ref(u), 3));
  Obj** tag = Add(g, NewTagPlot(nList(NewInt(1), NewInt(1), NewInt(1)), nList(NewInt(1), NewInt(1), NewInt(0)), 3));
  InitPlotPopup(tag, 2, 194, 1);
  Obj** comment = NewComment("top", 0, 0);
  InsertObj(g, (*g)->count, comment);
  (*comment)->level = static_cast<uint8_t>((*tag)->level + 1);
  Compile(g);
  ASSERT_EQ(DrawSorted(g), 0);
  Golden(g, "axes-grid-tag-3d");
}

// One 3-D graph of every kind of piece: a surface with the contours of its height lying on it, a
// space curve crossing it and two axes, all drawn through the one depth sort.
TEST_F(AxesGridsTags, ASurfaceContoursACurveAndAxesIn3DMatchTheirGoldenImage) {
  Obj** g = Cube3D();
  auto saddle = [&] { return nList(Ref(x), Ref(y), nTimes(Ref(x), Ref(y))); };
  Add(g, NewSurfacePlot(saddle(), Range(x, -1, 1), Range(y, -1, 1), nTimes(Ref(x), Ref(y)), 3));
  Add(g, NewContourPlot(saddle(), Range(x, -1, 1), Range(y, -1, 1), nTimes(Ref(x), Ref(y)), 3));
  Add(g, NewCurvePlot(nList(Ref(x), nNegate(Ref(x)), NewReal(0.5)), Range(x, -1, 1), 3));
  Add(g, NewAxis(nList(Ref(x), NewInt(-1), NewInt(-1)), Range(x, -1, 1), Ref(x), 3));
  Add(g, NewAxis(nList(NewInt(-1), NewInt(-1), Ref(u)), Range(u, -1, 1), Ref(u), 3));
  ASSERT_EQ(DrawSorted(g), 0);
  Golden(g, "mixed-3d");
}

}  // namespace
}  // namespace graphtest
