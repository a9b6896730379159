// Pixel blocks (layout, text and hex forms) and the turning of points and zones.
#include <gtest/gtest.h>

#include "foundation/objects/errors.h"
#include "graphics/ports/pixel_block.h"
#include "graphics/ports/rotation.h"
#include "graphics/ports/screen.h"

namespace {

TEST(PixelBlock, RowBytesAndTextForm) {
  struct {
    int32_t width, bpp, rowBytes;
  } rows[] = {{17, 1, 4}, {8, 1, 2}, {16, 1, 2}, {1, 1, 2}, {3, 32, 12}};
  // Rows are rounded up to an even number of bytes: 17 bits need 3 bytes and take 4, and a single
  // bit takes 2. Three pixels of 32 bits take exactly 12.
  for (auto& r : rows) EXPECT_EQ(oRowBytes(r.width, r.bpp), r.rowBytes) << r.width;

  oPixelBlock wide;
  wide.allocate(17, 3, 1, false);
  EXPECT_EQ(wide.rowBytesWord(), 4);
  // The text leaves out the padding byte: 17 pixels need 3 bytes, or 24 bits, of the 4 in each
  // row.
  EXPECT_EQ(oBitsToText(wide).size(), 3u * 4u) << "ceil(24 / 6) characters per row";

  oPixelBlock one;
  one.allocate(8, 1, 1, false);
  one.setBit(0, 0, true);
  // Six pixels go into one character, the leftmost as the lowest bit, and 32 is added. One set
  // pixel gives 32 + 1, "!", and the empty rest gives 32, a space.
  EXPECT_EQ(oBitsToText(one), "! ");
  oPixelBlock back;
  back.allocate(8, 1, 1, false);
  oTextToBits(back, "! ");
  EXPECT_EQ(back.row(0)[0], 0x80);

  oPixelBlock colour;
  colour.allocate(3, 1, 32, true);
  // The high bit of the word marks a colour block; the row length itself is still 12.
  EXPECT_EQ(colour.rowBytesWord(), 0x8000 | 12);
}

TEST(PixelBlock, TextRoundTripsAndBadTextIsRefused) {
  oPixelBlock block;
  block.allocate(13, 5, 1, false);
  // A width of 13 is a multiple of neither 6 nor 8, so each row ends with a partly used character
  // and a partly used byte.
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 13; ++x) block.setBit(x, y, (x * 7 + y * 3) % 5 < 2);
  const std::string text = oBitsToText(block);
  // Six bits give 64 values, so with 32 added the characters run from 32 to 95.
  for (char c : text) ASSERT_TRUE(c >= 32 && c <= 95);
  oPixelBlock copy;
  copy.allocate(13, 5, 1, false);
  ASSERT_EQ(oCatchError([&] { oTextToBits(copy, text.c_str()); }), 0);
  EXPECT_EQ(copy.bytes, block.bytes);

  const std::string shortText = text.substr(0, text.size() - 1);
  // The text must have exactly the length the block calls for: one character less or one more is
  // refused, and so is '~', which is 126 and above the range.
  EXPECT_EQ(oCatchError([&] { oTextToBits(copy, shortText.c_str()); }), kErrBadInput);
  const std::string longText = text + "!";
  EXPECT_EQ(oCatchError([&] { oTextToBits(copy, longText.c_str()); }), kErrBadInput);
  std::string badChar = text;
  badChar[2] = '~';
  EXPECT_EQ(oCatchError([&] { oTextToBits(copy, badChar.c_str()); }), kErrBadInput);
}

TEST(PixelBlock, HexMasksTheTailInTheBlock) {
  oPixelBlock block;
  block.allocate(10, 2, 1, false);
  for (int32_t y = 0; y < 2; ++y) {
    block.row(y)[0] = 0xF0;
    block.row(y)[1] = 0xFF;
  }
  // With 10 pixels only the top two bits of the second byte count, so 0xFF becomes 0xC0.
  EXPECT_EQ(oBitsToHex(block, false), "f0c0f0c0");
  EXPECT_EQ(block.row(0)[1], 0xC0) << "masked in the block itself";
  // Inverting comes after masking, so the unused bits turn to ones: 0xC0 becomes 0x3F.
  EXPECT_EQ(oBitsToHex(block, true), "0f3f0f3f");

  oPixelBlock colour;
  colour.allocate(2, 2, 32, true);
  EXPECT_EQ(oBitsToHex(colour, false), "") << "nothing for colour rows";
}

TEST(Rotation, ZonesAndPoints) {
  struct {
    int angle;
    oZone result;
  } cases[] = {{9000, {0, -40, 10, 0, 3, 4}},
               {-9000, {-10, 0, 0, 40, 3, 4}},
               {18000, {-40, -10, 0, 0, 3, 4}},
               {-18000, {-40, -10, 0, 0, 3, 4}},
               {0, {0, 0, 40, 10, 3, 4}},
               {4500, {0, 0, 40, 10, 3, 4}}};
  // Angles are in hundredths of a degree, and only quarter and half turns take effect; 4500 leaves
  // the zone alone. At 9000 a point x, y goes to y, -x, so the corner 40, 10 lands on 10, -40, and
  // the edges are put back in order as 0, -40, 10, 0.
  for (auto& c : cases) {
    oZone z{0, 0, 40, 10, 3, 4};
    oRotateZone(c.angle, &z);
    EXPECT_EQ(z.left, c.result.left) << c.angle;
    EXPECT_EQ(z.top, c.result.top) << c.angle;
    EXPECT_EQ(z.right, c.result.right) << c.angle;
    EXPECT_EQ(z.bottom, c.result.bottom) << c.angle;
    // The axis is not a coordinate here and keeps its value through each turn.
    EXPECT_EQ(z.axis, 3);
  }
  int32_t x = 10, y = 0;
  oRotateCoords(9000, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -10);
}

TEST(Screen, GreyLevelsByDepth) {
  struct {
    int32_t depth;
    bool colour;
    int32_t grays;
  } cases[] = {{1, false, 2}, {2, true, 3}, {4, false, 16}, {8, true, 12}, {16, true, 32}, {32, true, 255}};
  // Without colour the count is two to the power of the depth: 2 for one bit and 16 for four. With
  // colour it is lower, 3 at two bits and 12 at eight.
  for (auto& c : cases) EXPECT_EQ(oScreenGraysFor(c.depth, c.colour), c.grays) << c.depth;
}

}  // namespace
