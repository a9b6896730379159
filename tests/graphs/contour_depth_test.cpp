// Contour plots in 3-D graphs: one element per panel, each drawn with the label it places.
#include "contour_fixture.h"
#include "graphs/plots/sheet_cache.h"

namespace graphtest {
namespace {

class Contours3D : public Contours {
 protected:
  // A 3-D graph over x, y = -2 .. 2, u = -4 .. 4 holding the contours of x y on the saddle z = x y.
  Obj** Saddle(Obj** * plot) {
    Obj** g = NewG3D(Range(x, -2, 2), Range(y, -2, 2), Range(u, -4, 4));
    InsertObj(main, (*main)->count, g);
    Compile(main);
    Compile(g);
    *plot = NewContourPlot(nList(Ref(x), Ref(y), nTimes(Ref(x), Ref(y))), Range(x, -2, 2), Range(y, -2, 2),
                           nTimes(Ref(x), Ref(y)), 4);
    InsertObj(g, (*g)->count, *plot);
    Compile(g);
    return g;
  }
};

TEST_F(Contours3D, EachPanelIsDrawnWithTheLabelItPlaces) {
  Obj** plot = nullptr;
  Obj** g = Saddle(&plot);
  SetLimits(g);
  const TheoryScope keep;
  SetTheory(g);
  PrepContour(plot);
  SetDrawPort(&port);
  const int32_t n = SheetRows(Sheet(plot)) - 1;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const size_t segments = port.segments.size();
      const int labels = port.labels;
      DrawContourElement(plot, (i << 16) | j);
      EXPECT_TRUE(port.labels == labels || port.segments.size() > segments) << "a label without its panel";
      EXPECT_LE(port.labels, labels + 1) << "one label per panel at most";
    }
  SetDrawPort(canvas.get());
  EXPECT_GE(port.labels, 4);
  EXPECT_EQ(CountContourElements(plot), (n + 1) * (n + 1));
}

// The depth-sorted saddle compared with its golden image (ORVANTA_UPDATE_GOLDEN=1 rewrites it).
TEST_F(Contours3D, ASaddleMatchesItsGoldenImage) {
  Obj** plot = nullptr;
  ExpectGolden(Saddle(&plot), "contour_saddle_3d");
}

}  // namespace
}  // namespace graphtest
