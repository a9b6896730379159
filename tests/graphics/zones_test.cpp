// Zones, regions and colours: the edge cases of their arithmetic.
#include <gtest/gtest.h>

#include "graphics/ports/colors.h"
#include "graphics/ports/regions.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Expected zones are written in field order: left, top, right, bottom, axis, baseline.
bool sameZone(const oZone& a, const oZone& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
         a.axis == b.axis && a.baseline == b.baseline;
}

TEST(Zones, EdgeCases) {
  oZone z{1, 2, 3, 4, 5, 9};
  oSetZone(&z, 10, 20, 30, 40, 0, 0);
  EXPECT_TRUE(sameZone(z, {10, 20, 30, 40, 5, 9})) << "axis and baseline kept when 0 given";
  // Axis and baseline are judged separately: 6 replaces the axis, while -1, like 0 above, leaves
  // the baseline at 9.
  oSetZone(&z, 10, 20, 30, 40, 6, -1);
  EXPECT_EQ(z.axis, 6);
  EXPECT_EQ(z.baseline, 9);

  // Clears the four edges and the axis but not the baseline, so 9 survives.
  oZeroZone(&z);
  EXPECT_TRUE(sameZone(z, {0, 0, 0, 0, 0, 9}));

  oZone in{0, 0, 10, 10, 5, 8};
  // Axis and baseline are heights measured from the top, so both shrink by the vertical inset
  // alone: 5 - 3 = 2 and 8 - 3 = 5. A plain offset, as below, leaves them unchanged.
  oInsetZone(&in, 2, 3);
  EXPECT_TRUE(sameZone(in, {2, 3, 8, 7, 2, 5}));

  oZone moved{0, 0, 10, 10, 5, 8};
  oOffsetZone(&moved, 7, -3);
  EXPECT_TRUE(sameZone(moved, {7, -3, 17, 7, 5, 8}));

  // The result starts with 77 and 88 so that a write to its axis or baseline would show.
  oZone a{0, 0, 10, 10, 1, 1}, b{10, 0, 20, 10, 0, 0}, s{0, 0, 0, 0, 77, 88};
  EXPECT_FALSE(oSectZone(&a, &b, &s)) << "touching zones do not intersect";
  EXPECT_EQ(s.right, s.left);
  EXPECT_EQ(s.axis, 77) << "axis of the result is not written";
  oZone c{5, 5, 15, 15, 0, 0};
  EXPECT_TRUE(oSectZone(&a, &c, &s));
  EXPECT_TRUE(sameZone(s, {5, 5, 10, 10, 77, 88}));

  oUnionZone(&a, &a, &c);
  EXPECT_TRUE(sameZone(a, {0, 0, 15, 15, 0, 0})) << "result may be an argument; axis 0";

  oZone box{0, 0, 10, 10, 0, 0};
  struct {
    oPoint p;
    // Left and top edges belong to the zone, right and bottom do not: 9 is inside a zone ending at
    // 10, and 10 is outside.
    bool inside;
  } points[] = {{{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 0}, false}};
  for (auto& t : points) EXPECT_EQ(oPtInZone(&box, &t.p), t.inside) << t.p.x << "," << t.p.y;

  oPoint far{1000, -50};
  oPinZone(&box, &far);
  EXPECT_EQ(far.x, 10) << "pinned onto the exclusive edge";
  EXPECT_EQ(far.y, 0);

  oZone m{0, 0, 20, 12, 5, 9};
  // Places the zone so that its axis falls on y = 50: top is 50 - 5 = 45, and the height of 12 is
  // kept.
  oMathZone(&m, 100, 50);
  EXPECT_TRUE(sameZone(m, {100, 45, 120, 57, 5, 9}));
}

TEST(Zones, TrimKeepsAwayFromObstacleOnTheFarSide) {
  oZone z{0, 0, 100, 100, 0, 0};
  oPoint p{50, 50};
  oZone leftObstacle{0, 0, 20, 100, 0, 0};
  // The point decides which edge gives way. The obstacle lies left of x = 50, so the left edge
  // moves to the obstacle's right edge, 20.
  oTrimZone(&z, &p, &leftObstacle);
  EXPECT_EQ(z.left, 20);
  oZone below{0, 70, 100, 90, 0, 0};
  oTrimZone(&z, &p, &below);
  EXPECT_EQ(z.bottom, 70);
  EXPECT_EQ(z.right, 100);
  EXPECT_EQ(z.top, 0);
}

TEST(Zones, UnitsFromScale) {
  struct {
    // These fit scale / 16 rounded to nearest, halves up: 24 / 16 = 1.5 gives 2, and 4 / 16 = 0.25
    // gives 0.
    int32_t scale, unit;
  } cases[] = {{16, 1}, {24, 2}, {267, 17}, {4, 0}};
  for (auto& c : cases) EXPECT_EQ(oUnitForScale(c.scale), c.unit) << c.scale;
  EXPECT_EQ(oScaleForResolution(72), 16);
  EXPECT_EQ(oScaleForResolution(300), 67);
}

TEST(Regions, XorCancelsOverlapsAndCounts) {
  const int32_t before = RegionCount;
  oZone whole{0, 0, 10, 10, 0, 0}, inner{2, 2, 5, 5, 0, 0};
  oRegion* r = oNewEraseArea(&whole);
  oXorEraseArea(r, &inner);
  EXPECT_EQ(RegionCount, before + 1);
  // Ten rows minus a 3x3 hole: 100 - 9 pixels.
  int64_t area = 0;
  // The sum equals the area only if the rectangles do not overlap.
  for (const oZone& q : oRegionRects(*r)) area += int64_t(q.right - q.left) * (q.bottom - q.top);
  EXPECT_EQ(area, 91);

  oRegion* copy = oDuplicateRegion(r);
  EXPECT_TRUE(oEqualRegion(r, copy));
  // Equality goes by the pixels covered, not by the steps that built the region.
  oXorRegion(copy, &inner);  // putting the hole back gives the plain rectangle
  oRegion* plain = oNewRegion(&whole);
  EXPECT_TRUE(oEqualRegion(copy, plain));
  oXorRegion(copy, &whole);
  oRegion* empty = oNewRegion(nullptr);
  EXPECT_TRUE(oEqualRegion(copy, empty)) << "x xor x is empty";

  oOffsetRegion(plain, 5, -2);
  oZone moved{5, -2, 15, 8, 0, 0};
  oRegion* expected = oNewRegion(&moved);
  EXPECT_TRUE(oEqualRegion(plain, expected));

  // Two pieces built in different orders hold the same pixels.
  oZone left{0, 0, 5, 10, 0, 0}, right{5, 0, 10, 10, 0, 0};
  oRegion* halves = oNewRegion(&right);
  oXorRegion(halves, &left);
  oRegion* full = oNewRegion(&whole);
  EXPECT_TRUE(oEqualRegion(halves, full));

  // Each region made here is owned by the test, and the count returns to its start only if all
  // seven are disposed.
  for (oRegion* q : {r, copy, plain, empty, expected, halves, full}) oDisposeRegion(q);
  EXPECT_EQ(RegionCount, before);
}

TEST(Colors, PackUnpackAndBytes) {
  oColor c{};
  // -1 unpacks to the same red as white, so the set byte, 0 here and 0xFF for white, is what tells
  // them apart.
  oUnpackColor(&c, -1);
  EXPECT_EQ(c.set, 0);
  EXPECT_EQ(c.r, 0xFF);
  EXPECT_EQ(oPackColor(&c), -1);
  oUnpackColor(&c, 0x00FFFFFF);
  EXPECT_TRUE(oSameColor(c, oWhite));
  EXPECT_EQ(c.set, 0xFF);
  EXPECT_EQ(oPackColor(&oDarkRed), 0x7C2F1A);

  unsigned char b = 0;
  ColorToByte(&b, &oWhite);
  EXPECT_EQ(b, 0xFF);
  struct {
    unsigned char byte;
    oColor colour;
  } bytes[] = {{0xFF, {0xFF, 0xFF, 0xFF, 0}}, {0x01, {0, 0, 0x49, 0}},
               {0x02, {0, 0, 0xB6, 0}},       {0x24, {0x24, 0x24, 0, 0}}};
  for (auto& t : bytes) {
    // The 7 marks the set byte; oSameColor ignores that byte, since the expected colours hold 0
    // there.
    oColor out{0, 0, 0, 7};
    ByteToColor(t.byte, &out);
    EXPECT_TRUE(oSameColor(out, t.colour)) << int(t.byte);
    EXPECT_EQ(out.set, 7) << "set byte not written";
  }
  for (int v = 0; v < 256; ++v) {  // byte -> colour -> byte is the identity
    oColor out{};
    ByteToColor(static_cast<unsigned char>(v), &out);
    ColorToByte(&b, &out);
    ASSERT_EQ(b, v);
  }
  // Components between two steps of the byte format move to a step it can hold: 0x30 becomes 0x24
  // and 0x55 becomes 0x49.
  oColor odd{0x30, 0, 0x55, 0xFF};
  ColorToByte(&b, &odd);
  ByteToColor(b, &odd);
  EXPECT_EQ(odd.r, 0x24);
  EXPECT_EQ(odd.b, 0x49);
}

}  // namespace
