// Surfaces in 3-D graphs: the panes sampled for the depth sort and drawn by optical style.
#include <QImage>
#include <QPainter>

#include "foundation/objects/errors.h"
#include "graph_fixture.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_colors.h"
#include "graphs/plots/surface_plot.h"
#include "platform/image_compare.h"
#include "platform/pixel_map.h"
#include "shell/menus/menus.h"

namespace graphtest {
namespace {

class Surfaces3D : public GraphTest {
 protected:
  // A 3-D graph over -1 .. 1 in x, y and u with a surface [x, y, x y] coloured by shade.
  Obj** Graph3D(int resolution, Obj** shade) {
    Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
    InsertObj(main, (*main)->count, g);
    SetGraphResolution(g, resolution);
    Compile(main);
    Compile(g);
    Obj** vector = nList(Ref(x), Ref(y), nTimes(Ref(x), Ref(y)));
    Obj** plot = NewSurfacePlot(vector, Range(x, -1, 1), Range(y, -1, 1), shade, resolution);
    InsertObj(g, (*g)->count, plot);
    Compile(g);
    return g;
  }
  static Obj** PlotOf(Obj** g) { return SubObj(g, FirstProp(g)); }
  QImage Image() const { return static_cast<mGWorld*>(canvas.get())->image; }
};

// Cells sit a ten-thousandth of a step past their grid points, but the two corners no pane
// starts or ends at are taken at the exact range ends; a pane's colour comes from its centre.
TEST_F(Surfaces3D, PanesAreSampledAtTheirCornersAndColouredAtTheirCentres) {
  Obj** g = Graph3D(2, nEqual(Ref(x), nRange(NewReal(-1), NewReal(1))));
  Obj** plot = PlotOf(g);
  oInitPopupValue(PlotPopupOf(plot, kSurfaceMappingPopup), 188, 2);
  SetLimits(g);
  DrawGraphImage(g);
  Obj** sch = Slot(plot, 0).obj;
  ASSERT_EQ(SheetRows(sch), 5);
  SetLimits(g);
  auto expect = [&](int i, int j, double px, double py) {
    Point3D want{};
    ValuesToP3D(px, py, px * py, &want);
    const Point3D* c = SheetCell(sch, i, j);
    EXPECT_EQ((std::vector<int>{c->x, c->y, c->z}), (std::vector<int>{want.x, want.y, want.z})) << i << "," << j;
  };
  expect(4, 0, 1, -1);
  expect(0, 4, -1, 1);
  expect(4, 4, -1 + 4.0001 * 0.5, -1 + 4.0001 * 0.5);
  expect(2, 1, -1 + 2.0001 * 0.5, -1 + 1.0001 * 0.5);
  for (int i = 0; i < 4; ++i) {
    oColor want{};
    MapGradient((-1 + (i + 0.5001) * 0.5 + 1) / 2, &oWhite, &oBlack, &want);
    EXPECT_EQ(SheetCell(sch, i, 0)->r, want.r) << i;
  }
  EXPECT_FALSE(SheetCell(sch, 4, 4)->flags & kP3DColorComputed) << "no pane starts at the last cell";
  double v = 0;
  EXPECT_FALSE(TryCalcToReal(Ref(x), &v)) << "x kept a temporary value";
}

// The six optical styles of one surface side by side (ORVANTA_UPDATE_GOLDEN=1 rewrites the image).
TEST_F(Surfaces3D, TheSixOpticalStylesMatchTheirGoldenImage) {
  Obj** g = Graph3D(3, nEqual(nTimes(Ref(x), Ref(y)), nRange(NewReal(-1), NewReal(1))));
  Obj** plot = PlotOf(g);
  oInitPopupValue(PlotPopupOf(plot, kSurfaceMappingPopup), 188, 3);
  oInitPopupValue(PlotPopupOf(plot, kSurfaceFirstColor), 189, 3);
  SetGraphFrame(g, {0, 0, 240, 200, 0, 0});
  QImage sheet(3 * 240, 2 * 200, QImage::Format_RGB32);
  QPainter painter(&sheet);
  for (int style = 1; style <= 6; ++style) {
    oInitPopupValue(PlotPopupOf(plot, kSurfaceOpticalPopup), 185, style);
    SetLimits(g);
    DrawGraphImage(g);
    const oZone v = gLimits.vbounds;
    painter.drawImage(((style - 1) % 3) * 240, ((style - 1) / 3) * 200, Image().copy(v.left, v.top, 240, 200));
  }
  painter.end();
  ExpectMatchesGolden(sheet, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/optical_styles.png", "optical_styles");
}

}  // namespace
}  // namespace graphtest
