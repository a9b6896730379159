// Vector field plots: the grid of arrows, their automatic scale and byte form, and their drawing.
#include <cmath>
#include <random>
#include <vector>

#include "foundation/interaction/selection.h"
#include "graphs/plots/field_plot.h"
#include "graphs/records/graph_records.h"
#include "graphs/graph/multi_range.h"
#include "platform/image_compare.h"
#include "shell/menus/menu_resources.h"
#include "shell/menus/menus.h"
#include "point_plot_fixture.h"

namespace graphtest {
namespace {

// Builds vector field plots, samples them into a cache of arrows and checks the stored points, the
// component bytes and the drawn pixels. Field or Grid makes a plot, Set changes its pop-up values,
// and Prep samples it; the density has to be set before Prep because it decides the number of
// arrows. Expected places come from ValuesToP3D and P3DToPix, which depend on the current graph
// and so run inside InGraph. The numbers declared here select a pop-up and also index the menu
// table in Set, so the two must stay in step.
enum : int { kArms = 1, kHead = 2, kDensity = 3, kSize = 4 };

class Fields : public PointPlotTest {
 protected:
  // The ranges may be a single range, a product of ranges, or an unknown, which gives one lone
  // arrow.
  Obj** Field(Obj** graph, Obj** location, Obj** vector, Obj** ranges) {
    return Add(graph, NewFieldP(location, vector, ranges, GraphResolutionOf(graph)));
  }
  // The usual grid: arrows [a, b] at [x, y] over x, y = -2 .. 2.
  Obj** Grid(Obj** graph, Obj** a, Obj** b) {
    return Field(graph, nList(Ref(x), Ref(y)), nList(a, b), nTimes(Range(x, -2, 2), Range(y, -2, 2)));
  }
  short Prep(Obj** graph, Obj** plot) {
    short code = 0;
    // The error is caught inside InGraph, so InGraph finishes normally and the code, 0 for
    // success, still reaches the test.
    InGraph(graph, [&] { code = oCatchError([&] { PrepFieldP(plot); }); });
    return code;
  }
  static void Set(Obj** plot, int k, int32_t value) {
    // Pop-ups are numbered from 1, so entry 0 only fills the place.
    static const int menus[] = {0, kFieldArmsMenu, kFieldHeadMenu, kFieldDensityMenu, kFieldSizeMenu};
    SetPlotPopupValue(plot, k, menus[k], value);
  }
  // Arrow i drawn alone on a white canvas.
  QImage DrawOne(Obj** graph, Obj** plot, int i) {
    // Clearing first makes all ink in the result belong to arrow i. The image begins at the corner
    // of gbounds, so tests subtract that corner from canvas coordinates.
    Erase();
    QImage image;
    InGraph(graph, [&] {
      DrawArrow(plot, i);
      image = Area();
    });
    return image;
  }
};

TEST_F(Fields, ComponentsBecomeBytesAroundTheMiddle) {
  struct Case {
    double v, scale;
    int want;
  };
  // The byte is 128 plus 127 times v / scale, cut toward zero: 0.5 gives 128 + 63 = 191 and -0.5
  // gives 128 - 63 = 65. Ratios beyond 1 are held at 255 or 1, which leaves 0 to mark a component
  // that is not finite. A scale that is not a number gives the middle.
  for (const Case& c : {Case{0, 1, 128}, Case{1, 1, 255}, Case{-1, 1, 1}, Case{0.5, 1, 191}, Case{-0.5, 1, 65},
                        Case{3, 2, 255}, Case{-40, 2, 1}, Case{NAN, 1, 0}, Case{INFINITY, 1, 0}, Case{-INFINITY, 1, 0},
                        Case{1, NAN, 128}})
    EXPECT_EQ(FloatToByte(c.v, c.scale), c.want) << c.v << " at scale " << c.scale;
}

TEST_F(Fields, TheScaleIgnoresAFewOutliersAmongManyArrows) {
  std::vector<double> ones(96, 1.0);  // 48 arrows of [1, 1]: exponent 1
  // The scale is a power of two taken from the exponent of the components: 1 is 0.5 x 2^1, so the
  // scale is 2.
  EXPECT_EQ(ComponentScale(ones, 48), 2);
  std::vector<double> withHuge = ones;
  withHuge[5] = 1e6;
  EXPECT_EQ(ComponentScale(withHuge, 48), 2) << "one huge value does not shrink the others";
  std::vector<double> mixed(96, 0.3);  // exponent -1, with three larger outliers (exponents 4, 3, 3)
  mixed[0] = 10, mixed[1] = 5, mixed[2] = 6;
  // 0.3 is 0.6 x 2^-1, so the scale is 2^-1 = 0.5. The three larger values among 96 are passed
  // over and do not raise it to 16.
  EXPECT_EQ(ComponentScale(mixed, 48), 0.5);
  // Under 16 arrows nothing is passed over: the largest exponent sets the scale, so arrows show.
  EXPECT_EQ(ComponentScale({1, 2}, 1), 4);
  EXPECT_EQ(ComponentScale({0, 0, 0, 0}, 2), 1) << "no component: the scale stays finite";
}

TEST_F(Fields, DensityHalvesTheGridStepPerUnit) {
  struct Case {
    int density;
    int count;
    double step;
  };
  // With two ranges, each 4 wide, the step is 4 / 2^density. Density 3 gives 0.5, so 9 points per
  // range and 81 arrows; density 5 gives 0.125, so 33 per range and 1089.
  for (const Case& c : {Case{3, 81, 0.5}, Case{1, 9, 2}, Case{5, 1089, 0.125}}) {
    Obj** g = Graph(-3, 3, -3, 3);
    Obj** plot = Grid(g, Ref(y), nNegate(Ref(x)));
    Set(plot, kDensity, c.density);
    ASSERT_EQ(Prep(g, plot), 0);
    ASSERT_EQ(CacheCount(Cache(plot)), c.count) << c.density;
    InGraph(g, [&] {
      EXPECT_NEAR(ValueX(At(plot, 0)), -2, 1e-3);
      EXPECT_NEAR(ValueY(At(plot, 0)), -2, 1e-3);
      EXPECT_NEAR(ValueY(At(plot, 1)), -2 + c.step, 1e-3) << "the second range varies fastest";
      EXPECT_NEAR(ValueX(At(plot, c.count - 1)), 2, 1e-3);
    });
    // Sampling gives x and y temporary values, which must be gone once it has finished.
    EXPECT_TRUE(HasNoValue(x) && HasNoValue(y));
    DisposeObj(TakeMe(g));
  }
}

// The density items, from "Very Sparse" to "Very Dense", give ever more arrows over the same ranges.
TEST_F(Fields, DensityItemsGiveMoreArrowsAsTheirLabelsDensify) {
  const char* const sparsestFirst[] = {"Very Sparse", "Sparse", "Normal", "Dense", "Very Dense"};
  const oMenuResource* menu = oFindMenuResource(kFieldDensityMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemCount, 5);
  // Starting from 0 also demands at least one arrow of the sparsest item.
  int32_t fewer = 0;
  for (long item = 1; item <= menu->itemCount; ++item) {
    SCOPED_TRACE(sparsestFirst[item - 1]);
    EXPECT_STREQ(menu->items[item - 1].text, sparsestFirst[item - 1]);
    int32_t value = 0;
    // An item's number is not taken as its density; the value comes from the menu table, as it
    // does for a chosen item.
    ASSERT_TRUE(mMenuTableValue(kFieldDensityMenu, item, &value));
    Obj** g = Graph(-3, 3, -3, 3);
    Obj** plot = Grid(g, Ref(y), nNegate(Ref(x)));
    Set(plot, kDensity, value);
    ASSERT_EQ(Prep(g, plot), 0);
    const int32_t arrows = CacheCount(Cache(plot));
    EXPECT_GT(arrows, fewer);
    fewer = arrows;
    DisposeObj(TakeMe(g));
  }
}

TEST_F(Fields, ErrorsReachTheCallerWithNothingLeftSet) {
  Obj** g = Graph(-3, 3, -3, 3);
  // u has no range and no value here, so the vector cannot be evaluated.
  Obj** failing = Grid(g, Ref(u), Ref(x));
  EXPECT_NE(Prep(g, failing), 0);
  ResetErrorNObj();
  // Four ranges at the finest density make 17^4 points, more than a plot may hold.
  Obj** ranges = nTimes(Range(x, 0, 1), Range(y, 0, 1), Range(x, 0, 1), Range(y, 0, 1));
  Obj** huge = Field(g, nList(Ref(x), Ref(y)), nList(Ref(x), Ref(y)), ranges);
  Set(huge, kDensity, 5);
  // 17^4 is 83521 points, refused with an error code that the caller receives like the evaluation
  // error above.
  EXPECT_EQ(Prep(g, huge), kErrMemoryFull);
  EXPECT_TRUE(HasNoValue(x) && HasNoValue(y));
}

// Random affine fields: every tip is the location plus the vector, and every component byte
// points the way of its component.
TEST_F(Fields, TipsAndBytesFollowTheVector) {
  std::mt19937 random(116);
  std::uniform_real_distribution<double> coefficient(-1, 1);
  for (int trial = 0; trial < 12; ++trial) {
    const double a = coefficient(random), b = coefficient(random), c = coefficient(random), d = coefficient(random);
    Obj** g = Graph(-4, 4, -4, 4);
    Obj** plot = Grid(g, nPlus(nTimes(NewReal(a), Ref(x)), NewReal(b)), nPlus(nTimes(NewReal(c), Ref(y)), NewReal(d)));
    ASSERT_EQ(Prep(g, plot), 0);
    InGraph(g, [&] {
      for (int i = 0; i < CacheCount(Cache(plot)); ++i) {
        // The location is read back from the stored point rather than recomputed from the grid, so
        // the expected tip carries a small rounding error; hence the tolerance of 2.
        const Point3D& p = At(plot, i);
        const double px = ValueX(p), py = ValueY(p);
        const double vx = a * px + b, vy = c * py + d;
        Point3D tip{};
        ValuesToP3D(px + vx, py + vy, 0, &tip);
        ASSERT_NEAR(p.tipx, tip.x, 2) << "trial " << trial << " point " << i;
        ASSERT_NEAR(p.tipy, tip.y, 2) << "trial " << trial << " point " << i;
        // Components near zero can land on the middle byte. Here they stay within 3 in size, so
        // the scale is at most 4: 0.03 gives 127 x 0.03 / 4, cut to 0 and stored as 128, while
        // 0.05 already gives 129.
        if (std::fabs(vx) > 0.05) {
          ASSERT_EQ(p.r > 128, vx > 0) << "trial " << trial << " point " << i;
        }
        if (std::fabs(vy) > 0.05) {
          ASSERT_EQ(p.g > 128, vy > 0) << "trial " << trial << " point " << i;
        }
      }
    });
    DisposeObj(TakeMe(g));
  }
}

TEST_F(Fields, ACoarseFieldStillDrawsItsArrows) {
  Obj** g = Graph(-3, 3, -3, 3);
  Obj** plot = Field(g, nList(Ref(x), NewInt(0)), nList(NewInt(1), NewInt(1)), Range(x, -2, 2));
  Set(plot, kDensity, 1);  // step 4 / 2 / 2 = 1: five arrows
  ASSERT_EQ(Prep(g, plot), 0);
  ASSERT_EQ(CacheCount(Cache(plot)), 5);
  // 128 would mean a component of zero. With only five arrows no outlier is passed over, and a
  // component of 1 must remain visible in its byte.
  EXPECT_NE(At(plot, 0).r, 128);
  EXPECT_GT(Ink(DrawOne(g, plot, 2)), 10);
}

TEST_F(Fields, NormalisedCentredArrowsHaveOneLengthAndSitOnTheirLocations) {
  Obj** g = Graph(-3, 3, -3, 3);
  // The first component grows from 0.1 at x = 0 to 4.1 at x = 2, so equal lengths can only come
  // from normalising. The 0.1 keeps the first vector from being zero, which would have no
  // direction.
  Obj** plot = Field(g, nList(Ref(x), NewInt(0)), nList(nPlus(NewReal(0.1), nTimes(NewInt(2), Ref(x))), NewInt(0)), Range(x, 0, 2));
  Set(plot, kArms, 6);
  // Without a head the ink is a bare shaft, whose box is symmetric about the arrow's middle.
  Set(plot, kHead, 0);
  ASSERT_EQ(Prep(g, plot), 0);
  std::vector<int> widths;
  for (int i = 0; i < CacheCount(Cache(plot)); ++i) {
    const QRect box = InkBox(DrawOne(g, plot, i));
    oPoint B{};
    InGraph(g, [&] { P3DToPix(&At(plot, i), &B); });
    const int centre = B.x - gLimits.gbounds.left;
    EXPECT_NEAR((box.left() + box.right()) / 2.0, centre, 1.5) << "arrow " << i;
    widths.push_back(box.width());
  }
  ASSERT_GE(widths.size(), 3u);
  // Rules out a row of mere dots, which would also be equal in width.
  EXPECT_GT(widths[0], 10);
  for (int w : widths) EXPECT_NEAR(w, widths[0], 2);
}

TEST_F(Fields, ASelectedConstantVectorMakesOneTrueSizeArrowFromTheOrigin) {
  Obj** v = DeclareIn(main, "v");
  Compile(main);
  // The equation has the real 2.0 where the plot's vector has the integer 2, so the match must go
  // by value and not by the form of the number.
  Obj** equation = Assume(main, nEqual(Ref(v), nList(NewInt(1), NewReal(2.0))));
  Compile(main);
  // The equation must be selected before Field is called, since the selection is consulted while
  // the plot is made; it is cleared right after.
  Select(equation, kSelWhole);
  Obj** g = Graph(-3, 3, -3, 3);
  Obj** plot = Field(g, nList(Ref(x), Ref(y)), nList(NewInt(1), NewInt(2)), nTimes(Range(x, -2, 2), Range(y, -2, 2)));
  ZeroTheSel();
  // The ranges given to Field have been replaced by an unknown, which is why a single arrow is
  // sampled below.
  EXPECT_EQ((*SubObj(plot, 3))->type, '?');
  EXPECT_EQ(PlotPopupOf(plot, kSize)->value, kTrueSize);
  EXPECT_EQ((*SubObj(equation, 0))->type, '=') << "the equation is left as it was";
  ASSERT_EQ(Prep(g, plot), 0);
  ASSERT_EQ(CacheCount(Cache(plot)), 1);
  Set(plot, kHead, 0);
  const QRect box = InkBox(DrawOne(g, plot, 0));
  oPoint origin{}, tip{};
  InGraph(g, [&] {
    Point3D o{}, t{};
    ValuesToP3D(0, 0, 0, &o);
    ValuesToP3D(1, 2, 0, &t);
    P3DToPix(&o, &origin);
    P3DToPix(&t, &tip);
  });
  const int left = gLimits.gbounds.left, top = gLimits.gbounds.top;
  EXPECT_NEAR(box.left(), origin.x - left, 2);
  // Pixel rows grow downward, so the arrow from (0, 0) up to (1, 2) has its origin at the bottom
  // left of the box and its tip at the top right.
  EXPECT_NEAR(box.bottom(), origin.y - top, 2);
  EXPECT_NEAR(box.right(), tip.x - left, 2);
  EXPECT_NEAR(box.top(), tip.y - top, 2);
}

// In a 3-D graph a scaled arrow follows the projected axes: it points from its location toward
// where its tip projects, for random vectors.
TEST_F(Fields, ThreeDArrowsPointTowardTheirProjectedTips) {
  Obj** g = NewG3D(Range(x, -2, 2), Range(y, -2, 2), Range(u, -2, 2));
  InsertObj(main, (*main)->count, g);
  Compile(main);
  std::mt19937 random(9116);
  std::uniform_real_distribution<double> component(-1, 1);
  for (int trial = 0; trial < 10; ++trial) {
    const double a = component(random), b = component(random), c = component(random);
    Obj** plot = Field(g, nList(NewInt(0), NewInt(0), NewInt(0)), nList(NewReal(a), NewReal(b), NewReal(c)), NewUnk());
    Set(plot, kHead, 0);
    Set(plot, kSize, 4);  // the longest scaled arrows
    ASSERT_EQ(Prep(g, plot), 0);
    const QImage image = DrawOne(g, plot, 0);
    oPoint B{}, T{};
    InGraph(g, [&] {
      const Point3D& p = At(plot, 0);
      Point3D tip{};
      // P3DToPix projects the x, y and z of a point, so the tip's coordinates are moved into a
      // point of their own.
      tip.x = p.tipx, tip.y = p.tipy, tip.z = p.tipz;
      P3DToPix(&p, &B);
      P3DToPix(&tip, &T);
    });
    // The ink farthest from the location is the arrow's end.
    double far = 0, fx = 0, fy = 0;
    for (int yy = 0; yy < image.height(); ++yy)
      for (int xx = 0; xx < image.width(); ++xx) {
        if (image.pixel(xx, yy) == qRgb(255, 255, 255)) continue;
        // Adding the corner of gbounds turns image pixels back into canvas pixels, measured here
        // from the arrow's location.
        const double dx = xx + gLimits.gbounds.left - B.x, dy = yy + gLimits.gbounds.top - B.y;
        if (std::hypot(dx, dy) > far) far = std::hypot(dx, dy), fx = dx, fy = dy;
      }
    const double tx = T.x - B.x, ty = T.y - B.y;
    // A tip projected closer than 8 pixels gives a direction dominated by rounding, so such
    // vectors are not judged.
    if (std::hypot(tx, ty) < 8) continue;  // nearly along the line of sight
    ASSERT_GT(far, 4) << "trial " << trial;
    // This is the cosine of the angle between the ink and the projected tip; above 0.9 means
    // within about 26 degrees. Only direction is compared, because a scaled arrow's length differs
    // from that of its vector.
    EXPECT_GT((fx * tx + fy * ty) / (far * std::hypot(tx, ty)), 0.9) << "trial " << trial;
    DisposeObj(TakeMe(plot));
  }
}

// A rotation field with heads and a normalised, centred source field, each compared with its
// golden image (ORVANTA_UPDATE_GOLDEN=1 rewrites them).
TEST_F(Fields, ArrowsMatchTheirGoldenImages) {
  struct Case {
    const char* name;
    int arms, density, size;
    bool rotation;
  };
  // Density 2 gives a step of 4 / 2^2 = 1 over each range, so each image holds a grid of 5 x 5
  // locations, with a zero vector at the origin.
  for (const Case& c : {Case{"arrows", 1, 2, 2, true}, Case{"arrows-centred", 6, 2, 1, false}}) {
    Obj** g = Graph(-3, 3, -3, 3);
    Obj** plot = c.rotation ? Grid(g, nNegate(Ref(y)), Ref(x)) : Grid(g, Ref(x), Ref(y));
    Set(plot, kArms, c.arms);
    Set(plot, kDensity, c.density);
    Set(plot, kSize, c.size);
    Erase();
    QImage image;
    InGraph(g, [&] {
      // Prep is not called here: PlotFieldP gets a plot that has not been sampled, so the image
      // covers the whole way from ranges to ink.
      PlotFieldP(plot);
      image = Area();
    });
    ExpectMatchesGolden(image, std::string(ORVANTA_GRAPHS_GOLDEN_DIR) + "/" + c.name + ".png", c.name);
    DisposeObj(TakeMe(g));
  }
}

}  // namespace
}  // namespace graphtest
