// Fixed-point numbers and the projection of plot points into device units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/ports/colors.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/plots/plot_limits.h"

namespace {

// SFixed counts 4096 steps to the unit, so 1.0 is 4096 and 7.99975 (32766.976) rounds to 32767.
// Both 8.0 and -8.0 are refused, although -32768 would fit in 16 bits.
TEST(FixedPoint, ConversionsRoundAndBound) {
  struct Case {
    double v;
    SFixed expected;
  };
  for (const Case& c : {Case{1.0, 4096}, Case{-0.5, -2048}, Case{8.0, kNoSFixed}, Case{-8.0, kNoSFixed},
                        Case{7.99975, 32767}, Case{0.0, 0}})
    EXPECT_EQ(RealToSFixed(c.v), c.expected) << c.v;
  // The bound is three units either way, 3 * 4096 = 12288 inclusive; one step beyond gives
  // kNoSFixed.
  EXPECT_EQ(BoundSFixed(12288), 12288);
  EXPECT_EQ(BoundSFixed(12289), kNoSFixed);
  EXPECT_EQ(BoundSFixed(-12289), kNoSFixed);
  EXPECT_TRUE(std::isnan(SFixedToReal(kNoSFixed)));
}

// The product is divided by 4096 and an exact half goes towards plus infinity: 2048 * 1 is 0.5 and
// gives 1, while -2048 * 1 is -0.5 and gives 0.
TEST(FixedPoint, ProductsRoundHalvesUp) {
  struct Case {
    SFixed a, b, expected;
  };
  for (const Case& c : {Case{4096, 4096, 4096}, Case{2048, 1, 1}, Case{-2048, 1, 0}, Case{1, 1, 0}, Case{-4096, 4096, -4096}})
    EXPECT_EQ(MultSFixed(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

class Projection : public ::testing::Test {
 protected:
  // The limits are global, so each test starts from cleared ones; a test wanting 3D must call
  // Set3D itself. The plotting area is 200 by 200 units.
  void SetUp() override {
    gLimits = PlotLimits{};
    gLimits.gbounds = {100, 50, 300, 250, 0, 0};
  }
  void Set3D(int32_t distance) {
    PlotLimits& l = gLimits;
    l.threeD = true;
    l.xratio = l.yratio = l.zratio = 1;
    const double m[9] = {0.9073061, 0.4204796, 0, 0.0428826, -0.09253023, -0.9947823, -0.4182852, 0.9025714, -0.1019805};
    // Both pointer tables must keep the order of m, since one index fills the real and the
    // fixed-point copy of each coefficient.
    double* d[9] = {&l.mxx, &l.mxy, &l.mxz, &l.myx, &l.myy, &l.myz, &l.mzx, &l.mzy, &l.mzz};
    int16_t* s[9] = {&l.sfmxx, &l.sfmxy, &l.sfmxz, &l.sfmyx, &l.sfmyy, &l.sfmyz, &l.sfmzx, &l.sfmzy, &l.sfmzz};
    for (int i = 0; i < 9; ++i) *d[i] = m[i], *s[i] = RealToSFixed(m[i]);
    l.rDistance = distance;
    l.iDistance = distance * 4096;
    l.iMagnification = 13;
    l.rMagnification = 13;
    l.iFactor = 100;
  }
};

TEST_F(Projection, TwoDimensionalEndsLandOnThePlottingAreaEdges) {
  gLimits.hmin = -2, gLimits.hspan = 4, gLimits.vmin = 0, gLimits.vspan = 10;
  Point3D p{};
  oPoint pt{};
  ValuesToP3D(-2, 0, 0, &p);
  ASSERT_TRUE(P3DToPix(&p, &pt));
  EXPECT_EQ(pt.x, 100);
  EXPECT_EQ(pt.y, 250);
  // Device y grows downwards, so the largest v lands on the top edge, 50, and the smallest on 250.
  ValuesToP3D(2, 10, 0, &p);
  ASSERT_TRUE(P3DToPix(&p, &pt));
  EXPECT_EQ(pt.x, 300);
  EXPECT_EQ(pt.y, 50);
  EXPECT_EQ(p.flags & kP3DComputed, kP3DComputed);
  // More than one plotting width beyond an edge: no value.
  ValuesToP3D(6.1, 5, 0, &p);
  // (6.1 + 2) / 4 = 2.025 widths from the left edge, which is 1.025 beyond the right one.
  EXPECT_FALSE(P3DToPix(&p, &pt));
  EXPECT_EQ(p.flags & kP3DNoValue, kP3DNoValue);
  ValuesToP3D(0, std::nan(""), 0, &p);
  EXPECT_FALSE(P3DToPix(&p, &pt));
}

TEST_F(Projection, CubeCentreProjectsToTheCentreWithAndWithoutPerspective) {
  for (int32_t distance : {0, 4}) {
    Set3D(distance);
    Point3D p{};
    oPoint pt{};
    ValuesToP3D(0, 0, 0, &p);
    ASSERT_TRUE(P3DToPix(&p, &pt)) << distance;
    // The sum is an integer division, 401 / 2 = 200, so it agrees with the real result of
    // Norm3DToPix below.
    EXPECT_EQ(pt.x, (100 + 300 + 1) / 2) << distance;
    EXPECT_EQ(pt.y, (50 + 250 + 1) / 2) << distance;
    double h = 0, v = 0;
    Norm3DToPix(0, 0, 0, &h, &v);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(v, 150);
  }
}

TEST_F(Projection, PointsNearTheEyeAreInvisible) {
  Set3D(2);
  PlotLimits& l = gLimits;
  // Rotation that leaves z as it is, so that the rotated depth is the point's z.
  l.sfmxx = l.sfmyy = l.sfmzz = 4096;
  l.sfmxy = l.sfmxz = l.sfmyx = l.sfmyz = l.sfmzx = l.sfmzy = 0;
  Point3D p{};
  oPoint pt{};
  // The eye is at 2 * 4096 = 8192, so this depth leaves 8192 - 7168 = 1024, a quarter unit, which
  // is still too near. One step further, 1025, is visible.
  p.z = -7168;
  EXPECT_FALSE(P3DToPix(&p, &pt));
  p.z = -7167;
  EXPECT_TRUE(P3DToPix(&p, &pt));
  EXPECT_EQ(gProjection.xydenom, 8192 - 7167);
}

TEST_F(Projection, ShadingKeepsADegeneratePaneAndDarkensATiltedOne) {
  Set3D(0);
  // Rows are coordinates and columns are corners. With all four corners at one point the pane has
  // no normal, and the colour must come back unchanged.
  for (int k = 0; k < 4; ++k) gProjection.corners[0][k] = gProjection.corners[1][k] = gProjection.corners[2][k] = 100;
  oColor c{200, 100, 50, 0xFF};
  IlluminateColor(&c, 4);
  EXPECT_EQ(c.r, 200);
  EXPECT_EQ(c.g, 100);
  // A pane facing the viewer: normal along z only.
  const int16_t corners[3][4] = {{0, 100, 0, 100}, {0, 0, 100, 100}, {0, 0, 0, 0}};
  std::copy(&corners[0][0], &corners[0][0] + 12, &gProjection.corners[0][0]);
  c = {64, 64, 64, 0xFF};
  IlluminateColor(&c, 4);
  // nz = 256 (or -256), L(1, -1) = 4 * 256 / 7 = 146, f = (100 + 146) / 5 = 49.
  EXPECT_EQ(c.r, 49);
  EXPECT_EQ(c.b, 49);
}

}  // namespace
