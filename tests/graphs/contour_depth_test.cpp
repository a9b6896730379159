// Contour plots in 3-D graphs: one element per panel, each drawn with the label it places.
#include "contour_fixture.h"
#include "graphs/sheet_cache.h"

namespace graphtest {
namespace {

TEST_F(Contours, In3DEachPanelIsDrawnWithTheLabelItPlaces) {
  Obj** g = NewG3D(Range(x, -2, 2), Range(y, -2, 2), Range(u, -4, 4));
  InsertObj(main, (*main)->count, g);
  Compile(main);
  Compile(g);
  Obj** plot = NewContourPlot(nList(Ref(x), Ref(y), nTimes(Ref(x), Ref(y))), Range(x, -2, 2), Range(y, -2, 2),
                              nTimes(Ref(x), Ref(y)), 4);
  InsertObj(g, (*g)->count, plot);
  Compile(g);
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

}  // namespace
}  // namespace graphtest
