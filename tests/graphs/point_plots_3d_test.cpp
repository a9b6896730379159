// Scatter and field plots in 3-D graphs, drawn one element per point through the depth sort.
#include "graphs/depth/depth_sort.h"
#include "graphs/plots/field_plot.h"
#include "graphs/records/graph_records.h"
#include "graphs/plots/scatter_plot.h"
#include "platform/image_compare.h"
#include "point_plot_fixture.h"

namespace graphtest {
namespace {

class PointPlots3D : public PointPlotTest {
 protected:
  Obj** Graph3D() {
    Obj** g = NewG3D(Range(x, -1, 1), Range(y, -1, 1), Range(u, -1, 1));
    InsertObj(main, (*main)->count, g);
    Compile(main);
    Compile(g);
    return g;
  }
};

// A diagonal of filled circles through a floor of upward arrows, against its golden image
// (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
TEST_F(PointPlots3D, MarkersAndArrowsAreSortedByDepthAndMatchTheirGoldenImage) {
  Obj** g = Graph3D();
  auto tenth = [&](int sign) { return nTimes(NewReal(0.1 * sign), Ref(x)); };
  Obj** scatter = Add(g, NewScatPlot(nList(tenth(1), tenth(-1), tenth(1)), Range(x, -10, 10), NewInt(10), 5));
  SetPlotPopupValue(scatter, 1, kMarkerMenu, 17);
  Obj** field = Add(g, NewFieldP(nList(Ref(x), Ref(y), NewInt(-1)), nList(NewInt(0), NewInt(0), NewInt(1)),
                                 nTimes(Range(x, -1, 1), Range(y, -1, 1)), 5));
  SetPlotPopupValue(field, 3, kFieldDensityMenu, 1);
  Erase();
  QImage image;
  InGraph(g, [&] {
    ASSERT_EQ(oCatchError([&] { SortNDrawGraph(g); }), 0);
    image = Area();
  });
  EXPECT_EQ(CacheCount(Cache(scatter)), 21);
  EXPECT_EQ(CacheCount(Cache(field)), 9);
  EXPECT_TRUE(HasNoValue(x) && HasNoValue(y));
  ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/points3d.png", "points3d");
}

}  // namespace
}  // namespace graphtest
