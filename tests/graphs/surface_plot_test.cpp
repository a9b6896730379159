// Surface plots: the record, resolution steps of the sheet, 2-D sampling and drawing, panes, and
// the sheet saved with a notebook.
#include <QImage>
#include <cmath>
#include <random>

#include "display/statement_body_services.h"
#include "foundation/objects/errors.h"
#include "graph_fixture.h"
#include "graphics/ports/colors.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_colors.h"
#include "graphs/plots/surface_plot.h"
#include "notebook/file/file_format.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"
#include "platform/image_compare.h"
#include "platform/pixel_map.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

// Builds surface plots, draws them and checks their sheet, the grid of cells that keeps sampled
// positions and colours. Surface appends a plot to a graph, Method sets its pop-ups, and Draw puts
// the graph's limits and theory in force before it samples and paints. SurfaceRecords adds the way
// through a notebook file: a graph is written as text and read back with Paste. A step of
// resolution or a Paste can replace the sheet, so the tests fetch it from slot 0 again afterwards.
class Surfaces : public GraphTest {
 protected:
  // A surface of [x, y] over the two ranges, coloured by shade, appended to the graph.
  Obj** Surface(Obj** graph, Obj** shade, double x0, double x1, double y0, double y1) {
    // The graph's resolution is copied into the plot here, so a test calls SetGraphResolution
    // before Surface, not after.
    Obj** plot = NewSurfacePlot(nList(Ref(x), Ref(y)), Range(x, x0, x1), Range(y, y0, y1), shade, GraphResolutionOf(graph));
    InsertObj(graph, (*graph)->count, plot);
    Compile(graph);
    return plot;
  }
  static void Method(Obj** plot, int mapping, int menu = 0, int value = 0) {
    oInitPopupValue(PlotPopupOf(plot, kSurfaceMappingPopup), 188, mapping);
    // A menu of 0 leaves this pop-up untouched; mapping 3, for one, needs menu 189 to name its
    // colour map.
    if (menu) oInitPopupValue(PlotPopupOf(plot, kSurfaceFirstColor), menu, value);
  }
  // Draws a 2-D graph's surface the way the graph's drawing does, inside its limits and theory.
  static void Draw(Obj** graph, Obj** plot) {
    SetLimits(graph);
    // The scope object is made before SetTheory so that it spans the change of theory and ends
    // with the function.
    const TheoryScope keep;
    SetTheory(graph);
    PlotSurface(plot);
  }
  QImage Image() const { return static_cast<mGWorld*>(canvas.get())->image; }
  static bool HasTemporaryValue(Obj** var) {
    double v = 0;
    // A bare reference to the variable can be evaluated only while the variable holds a value, so
    // success means that a loop left one behind.
    return TryCalcToReal(MakeVarRef(var), &v);
  }
};

TEST_F(Surfaces, ANewSurfaceHasItsDefaultsAndAnUncomputedSheet) {
  Obj** plot = NewSurfacePlot(nList(Ref(x), Ref(y)), Range(x, 0, 1), Range(y, 0, 1), Ref(x), 5);
  Obj** sch = Slot(plot, 0).obj;
  // Resolution 5 means 2^5 = 32 steps and so 33 points a side, which makes (32, 32) the last cell.
  EXPECT_EQ(SheetRows(sch), 33);
  EXPECT_EQ(SheetCols(sch), 33);
  EXPECT_FALSE(SheetCell(sch, 32, 32)->flags & kP3DComputed);
  EXPECT_EQ(PlotPopupOf(plot, kSurfaceMeshPopup)->value, 2);
  EXPECT_EQ(PlotPopupOf(plot, kSurfaceOpticalPopup)->value, 5);
  EXPECT_EQ(PlotPopupOf(plot, kSurfaceMappingPopup)->value, 1);
  EXPECT_EQ(oPackColor(PlotColorOf(plot, kSurfaceFirstColor)), 0xFFFFFF);
  EXPECT_EQ(oPackColor(PlotColorOf(plot, kSurfaceSecondColor)), 0);
  DisposeObj(plot);
  Obj** fine = NewSurfacePlot(nList(Ref(x), Ref(y)), Range(x, 0, 1), Range(y, 0, 1), Ref(x), 12);
  // 2^10 + 1 = 1025 points a side come to about a million cells; an exponent of 12 would ask for
  // 4097 a side, nearly 17 million.
  EXPECT_EQ(SheetRows(Slot(fine, 0).obj), 1025) << "the exponent is held to 10";
  DisposeObj(fine);
}

TEST_F(Surfaces, ResolutionStepsKeepThePointsOnTheNewGrid) {
  Obj** plot = NewSurfacePlot(nList(Ref(x), Ref(y)), Range(x, 0, 1), Range(y, 0, 1), Ref(x), 5);
  Obj** sch = Slot(plot, 0).obj;
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) {
      Point3D* c = SheetCell(sch, i, j);
      // Each cell is marked with its own indices, so after a step it tells which grid point it
      // came from.
      c->x = static_cast<SFixed>(i), c->y = static_cast<SFixed>(j);
      c->flags = kP3DComputed | kP3DColorComputed;
    }
  ASSERT_TRUE(gStatementBodyServices.ResolveSurfacePlot);
  // The first step goes through the service table, which also checks that the entry leads to the
  // real function; the later steps call it directly.
  gStatementBodyServices.ResolveSurfacePlot(plot, -1);
  sch = Slot(plot, 0).obj;
  ASSERT_EQ(SheetRows(sch), 17);
  ASSERT_EQ(SheetCols(sch), 17);
  for (int i = 0; i < 17; ++i)
    for (int j = 0; j < 17; ++j) {
      const Point3D* c = SheetCell(sch, i, j);
      // Every second row and column survives: coarse cell (3, 5) holds what was fine cell (6, 10).
      ASSERT_EQ(c->x, 2 * i);
      ASSERT_EQ(c->y, 2 * j);
      ASSERT_EQ(c->flags, kP3DComputed) << "positions stay, colours are computed again";
    }
  ResolveSurfacePlot(plot, 1);
  sch = Slot(plot, 0).obj;
  ASSERT_EQ(SheetRows(sch), 33);
  for (int i = 0; i < 33; ++i)
    for (int j = 0; j < 33; ++j) {
      const Point3D* c = SheetCell(sch, i, j);
      // Old points return to the even indices, where coarse cell i / 2 carries the mark 2 * (i /
      // 2) = i. A cell with an odd index lies between old points, so it has no position yet and
      // must be sampled.
      if (i % 2 == 0 && j % 2 == 0) {
        ASSERT_EQ(c->x, i);
        ASSERT_TRUE(c->flags & kP3DComputed);
      } else {
        ASSERT_EQ(c->x, kNoSFixed);
        ASSERT_FALSE(c->flags & kP3DComputed);
      }
    }
  // At the finest grid a finer step keeps the sheet.
  _DisposeObjHandle(Slot(plot, 0).obj);
  // 1025 is 2^10 + 1, the largest side a sheet may have. Building it directly spares the steps up
  // from 33.
  Slot(plot, 0).obj = NewSheetCache(1025, 1025);
  sch = Slot(plot, 0).obj;
  ResolveSurfacePlot(plot, 1);
  // The handles are compared, so an equal copy would not pass: the sheet itself must stay.
  EXPECT_EQ(Slot(plot, 0).obj, sch);
  DisposeObj(plot);
}

// Every cell of random planes holds the position of its grid point and the colour of the pane
// centre half a step before it, coloured over the fixed value range.
TEST_F(Surfaces, SampledCellsHoldTheirPositionsAndCentreColours) {
  // The fixed seed gives the same planes in each run, so a trial number in a failure message can
  // be traced again.
  std::mt19937 random(120);
  std::uniform_real_distribution<double> coefficient(-2, 2);
  for (int trial = 0; trial < 12; ++trial) {
    const double a = coefficient(random), b = coefficient(random);
    // The fabs keeps x0 within -3 .. -1 and x1 within 1 .. 3, so a range is at least 2 wide and
    // contains 0.
    const double x0 = -1 - std::fabs(coefficient(random)), x1 = 1 + std::fabs(coefficient(random));
    const double y0 = -1 - std::fabs(coefficient(random)), y1 = 1 + std::fabs(coefficient(random));
    Obj** g = Graph(x0, x1, y0, y1);
    SetGraphResolution(g, 3);
    // The plane can reach 2 * 3 + 2 * 3 = 12, well beyond the fixed range of -4 .. 4, so clamped
    // colours are covered as well.
    Obj** shade = nEqual(nPlus(nTimes(NewReal(a), Ref(x)), nTimes(NewReal(b), Ref(y))), nRange(NewReal(-4), NewReal(4)));
    Obj** plot = Surface(g, shade, x0, x1, y0, y1);
    Method(plot, 2);
    Draw(g, plot);
    EXPECT_FALSE(HasTemporaryValue(x));
    EXPECT_FALSE(HasTemporaryValue(y));
    Obj** sch = Slot(plot, 0).obj;
    ASSERT_EQ(SheetRows(sch), 9);
    // Resolution 3 gives 9 points a side and therefore 8 steps.
    const double s1 = (x1 - x0) / 8, s2 = (y1 - y0) / 8;
    SetLimits(g);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) {
        const Point3D* c = SheetCell(sch, i, j);
        // Samples sit a ten-thousandth of a step past the grid point. Over -2 .. 2 the step is
        // 0.5, and cell 4 is taken at -2 + 4.0001 * 0.5 = 0.00005, not at 0.
        const double px = x0 + (i + 0.0001) * s1, py = y0 + (j + 0.0001) * s2;
        Point3D want{};
        ValuesToP3D(px, py, 0, &want);
        ASSERT_EQ(c->x, want.x) << "trial " << trial << " cell " << i << "," << j;
        ASSERT_EQ(c->y, want.y) << "trial " << trial << " cell " << i << "," << j;
        ASSERT_TRUE(c->flags & kP3DColorComputed) << "row 0 and column 0 are coloured too";
        oColor colour{};
        // Adding 4 and dividing by 8 maps -4 .. 4 onto 0 .. 1. In row 0 and column 0 the centre
        // lies half a step outside the range, and the shade is still evaluated there.
        MapGradient((a * (px - s1 / 2) + b * (py - s2 / 2) + 4) / 8, &oWhite, &oBlack, &colour);
        // Red stands for all three channels, as a blend of white and black is grey. The tolerance
        // of 1 covers truncation on either side of a step.
        ASSERT_NEAR(c->r, colour.r, 1) << "trial " << trial << " cell " << i << "," << j;
      }
    DisposeObj(TakeMe(g));
  }
}

TEST_F(Surfaces, AnEvaluationErrorLeavesNoTemporaryValueBehind) {
  Obj** g = Graph(-1, 1, -1, 1);
  Obj** plot = Surface(g, nPlus(Ref(x), Ref(u)), -1, 1, -1, 1);
  // Mapping 2 colours by the shade, and u has no value, so the error comes while x and y hold
  // their grid values.
  Method(plot, 2);
  EXPECT_NE(oCatchError([&] { Draw(g, plot); }), 0);
  ResetErrorNObj();
  EXPECT_FALSE(HasTemporaryValue(x));
  EXPECT_FALSE(HasTemporaryValue(y));
}

// One pane over a grey ground, by optical style, outline and the cell's flags.
TEST_F(Surfaces, APaneIsFilledByItsStyleAndOutlinedByItsMesh) {
  Obj** g = Graph(-1, 1, -1, 1);
  SetLimits(g);
  struct Case {
    const char* what;
    int style, outline;
    uint8_t flags;  // of the first corner
    QColor centre;
    bool black;  // an outline shows
  };
  // Subtracting takes the complement of the pane from the ground: 128 - (255 - 200) = 73, and the
  // other two channels fall below 0 and stop there. Blending weighs the pane three to one: (3 *
  // 200 + 128) / 4 = 182. A pane without fill keeps its outline, but a corner without value
  // suppresses both.
  const Case cases[] = {
      {"plain", 3, 0, 0, QColor(200, 100, 50), false},
      {"subtract", 1, 0, 0, QColor(73, 0, 0), false},
      {"blend", 2, 0, 0, QColor(182, 107, 69), false},
      {"shaded styles fill plainly in 2-D", 5, 0, 0, QColor(200, 100, 50), false},
      {"outlined", 3, 1, 0, QColor(200, 100, 50), true},
      {"no fill", 3, 1, kP3DNoFill, QColor(128, 128, 128), true},
      {"a corner without value", 3, 1, kP3DNoValue, QColor(128, 128, 128), false},
  };
  const oColor grey{128, 128, 128, 0xFF};
  for (const Case& c : cases) {
    // The ground is painted anew for each case, because styles 1 and 2 mix with what is already
    // there.
    DrawPort->paintZone(&gLimits.vbounds, &grey);
    Point3D p[4]{};
    const double corners[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int k = 0; k < 4; ++k) ValuesToP3D(corners[k][0], corners[k][1], 0, &p[k]);
    p[0].r = 200, p[0].g = 100, p[0].b = 50;
    // The flags are added after ValuesToP3D and with |=, so whatever the conversion set stays.
    // Only the first corner carries the pane's colour and the flag under test.
    p[0].flags |= c.flags;
    gDrawPane(&p[0], &p[1], &p[2], &p[3], c.outline, c.style);
    const QImage image = Image();
    oPoint mid{};
    ValuesToP3D(0, 0, 0, &p[0]);
    P3DToPix(&p[0], &mid);
    EXPECT_EQ(image.pixelColor(mid.x, mid.y), c.centre) << c.what;
    // None of the expected fills is black, the darkest being (73, 0, 0), so black pixels can only
    // come from the outline.
    int black = 0;
    for (int yy = 0; yy < image.height(); ++yy)
      for (int xx = 0; xx < image.width(); ++xx) black += image.pixelColor(xx, yy) == QColor(0, 0, 0);
    EXPECT_EQ(black > 0, c.black) << c.what;
  }
}

// The mesh pop-up: item 1 draws the panes without outline, item 2 outlines them in black.
TEST_F(Surfaces, MeshItemOneDrawsNoOutline) {
  Obj** g = Graph(-1, 1, -1, 1);
  SetGraphResolution(g, 2);
  // The mapping stays at its default of one colour, which is white, so the shade adds no black of
  // its own to the count.
  Obj** plot = Surface(g, Ref(x), -1, 1, -1, 1);
  for (int item : {1, 2}) {
    InitPlotPopup(plot, kSurfaceMeshPopup, 186, item);
    // The sheet is invalidated and the zone erased so that the second item starts afresh, with no
    // cells or ink of the first.
    InvalSCache(Slot(plot, 0).obj);
    DrawPort->eraseZone(&gLimits.vbounds);
    Draw(g, plot);
    const QImage image = Image();
    int black = 0;
    for (int yy = 0; yy < image.height(); ++yy)
      for (int xx = 0; xx < image.width(); ++xx) black += image.pixelColor(xx, yy) == QColor(0, 0, 0);
    EXPECT_EQ(black > 0, item == 2) << "mesh item " << item;
  }
}

// A density plot with its mesh, compared with its golden image (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
TEST_F(Surfaces, ADensityPlotMatchesItsGoldenImage) {
  Obj** g = Graph(-2, 2, -2, 2);
  SetGraphResolution(g, 4);
  // Over this square x^2 - y^2 runs exactly from -4 to 4, so the whole colour map is used: (2, 0)
  // scales to 1, (0, 2) to 0 and the origin to 0.5.
  Obj** shade = nEqual(nMinus(nSquare(Ref(x)), nSquare(Ref(y))), nRange(NewReal(-4), NewReal(4)));
  Obj** plot = Surface(g, shade, -2, 2, -2, 2);
  Method(plot, 3, 189, 1);
  SetLimits(g);
  DrawGraphImage(g);
  const oZone v = gLimits.vbounds;
  const QImage image = Image().copy(v.left, v.top, v.right - v.left, v.bottom - v.top).convertToFormat(QImage::Format_RGB32);
  ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/density.png", "density");
}

// ---- The sheet in a notebook file ----

class SurfaceRecords : public Surfaces {
 protected:
  void SetUp() override {
    Surfaces::SetUp();
    SavingGraphCaches = true;
  }
  void TearDown() override {
    // The flag is global, so it is cleared again before other tests write graphs.
    SavingGraphCaches = false;
    Surfaces::TearDown();
  }
  // Reads text in place of the main theory's graphs; the error code.
  short Paste(const std::string& text) {
    // Going backwards keeps the indices still to be visited valid, since a deletion moves only the
    // statements after it.
    for (int i = (*main)->count - 1; i >= FirstProp(main); --i) {
      // The declarations stay for the pasted graph; DeleteObj disposes of the graph it removes.
      if (IsGraph(SubObj(main, i))) DeleteObj(main, i, i + 1);
    }
    ZeroTheSel();
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    return oCatchError([&] { ReadInObj(in.get()); });
  }
  Obj** FirstPlot() {
    Obj** g = SubObj(main, (*main)->count - 1);  // the pasted graph comes after the declarations
    return SubObj(g, FirstProp(g));
  }
};

TEST_F(SurfaceRecords, ASampledSheetSavesAndReadsBackTheSame) {
  Obj** g = Graph(-1, 1, -1, 1);
  SetGraphResolution(g, 2);
  Obj** plot = Surface(g, nTimes(Ref(x), Ref(y)), -1, 1, -1, 1);
  Method(plot, 3, 189, 4);
  Draw(g, plot);
  SheetHeader(Slot(plot, 0).obj)->valueStep = 0.1;  // as contours keep their level step
  // The 5 * 5 = 25 cells are copied out because Paste deletes the graph and its sheet along with
  // it.
  std::vector<Point3D> cells(SheetCells(Slot(plot, 0).obj), SheetCells(Slot(plot, 0).obj) + 25);
  const std::string text = ObjectAsText(g);
  // The record opens with the rows and columns, and the step must be written as the short 0.1 to
  // read back as the same double.
  ASSERT_NE(text.find("~gs5 5 0 0.1"), std::string::npos) << text;
  ASSERT_EQ(Paste(text), 0) << text;
  Obj** sch = Slot(FirstPlot(), 0).obj;
  ASSERT_EQ(SheetRows(sch), 5);
  ASSERT_EQ(SheetCols(sch), 5);
  EXPECT_EQ(SheetHeader(sch)->valueStep, 0.1);
  // Cell 0 is left out because reading resets it, as the check after the loop shows.
  for (int k = 1; k < 25; ++k) {
    const Point3D &a = cells[static_cast<size_t>(k)], &b = SheetCells(sch)[k];
    ASSERT_EQ((std::vector<int>{a.r, a.g, a.b, a.flags, a.x, a.y, a.z}), (std::vector<int>{b.r, b.g, b.b, b.flags, b.x, b.y, b.z})) << k;
  }
  EXPECT_FALSE(SheetCells(sch)[0].flags & (kP3DComputed | kP3DColorComputed)) << "the first cell is computed again";
  // Written again, the record is the same from its second cell on.
  auto cellsAfterFirst = [](const std::string& s) {
    // The first cell shares the header's line, so cutting at the line break drops both; the cells
    // end at the next tilde.
    const size_t at = s.find('\n', s.find("~gs"));
    return s.substr(at, s.find('~', at) - at);
  };
  EXPECT_EQ(cellsAfterFirst(ObjectAsText(SubObj(main, (*main)->count - 1))), cellsAfterFirst(text));
}

TEST_F(SurfaceRecords, ASheetWithOneRowIsSampledAnewAtThePlotsSize) {
  const std::string head = "~G1 1 160 352\n0 1 3 4 4\n(x=-1...1):(y=-1...1)~D2 5 1 16777215 ? ? (x):(y):(x=-1...1):(y=-1...1):(x)~p0\n1 ";
  ASSERT_EQ(Paste(head + "~gs1 3 0 0 ? 0 1 1 1\n0 1 1 1\n0 1 1 1\n~t~p0\n0 "), 0);
  Obj** sch = Slot(FirstPlot(), 0).obj;
  // A pane needs two rows and two columns, so a 1 by 3 sheet can show nothing. The paste still
  // succeeds, with a new sheet of 2^3 + 1 = 9 points a side in its place.
  EXPECT_EQ(SheetRows(sch), 9);
  EXPECT_EQ(SheetCols(sch), 9);
  // Cell (0, 1) had data in the record, and none of it may survive as a computed position.
  EXPECT_FALSE(SheetCell(sch, 0, 1)->flags & kP3DComputed);
}

// The main theory emptied statement by statement from its last, declarations included, after a
// surface was read: every statement goes once and nothing freed is read again.
TEST_F(SurfaceRecords, TheMainTheoryEmptiesOneStatementAtATimeAfterAPastedSurface) {
  const std::string head = "~G1 1 160 352\n0 1 3 4 4\n(x=-1...1):(y=-1...1)~D2 5 1 16777215 ? ? (x):(y):(x=-1...1):(y=-1...1):(x)~p0\n1 ";
  ASSERT_EQ(Paste(head + "~gs1 3 0 0 ? 0 1 1 1\n0 1 1 1\n0 1 1 1\n~t~p0\n0 "), 0);
  int statements = 0;
  // The count is read again on each pass, since DeleteObj shortens the theory; statements counts
  // the deletions.
  for (; (*main)->count > FirstProp(main); ++statements) DeleteObj(main, (*main)->count - 1, (*main)->count);
  EXPECT_GT(statements, 2);
  ZeroTheSel();
}

TEST_F(SurfaceRecords, DamagedSheetsAreRefused) {
  const std::string head = "~G1 1 160 352\n0 1 3 4 4\n(x=-1...1):(y=-1...1)~D2 5 1 16777215 ? ? (x):(y):(x=-1...1):(y=-1...1):(x)~p0\n1 ";
  // The first record announces 2 * 2 = 4 cells but gives two; the second announces 1030 rows, more
  // than the 1025 of the finest grid, and gives no cells.
  for (const char* sheet : {"~gs2 2 0 0 ? 0 1 1 1\n0 1 1 1\n~t~p0\n0 ", "~gs1030 2 0 0 ? ~t~p0\n0 "})
    EXPECT_EQ(Paste(head + sheet), kErrBadInput) << sheet;
}

}  // namespace
}  // namespace graphtest
