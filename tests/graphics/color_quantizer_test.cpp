// The colour quantiser: histogram cells, the greedy merge, palette rounding and dithering.
#include "graphics/animation/color_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace {

// Filler-first pixels from 0xRRGGBB values.
std::vector<unsigned char> pixels32(const std::vector<uint32_t>& rgb) {
  std::vector<unsigned char> out;
  for (uint32_t c : rgb) out.insert(out.end(), {0, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  return out;
}

std::vector<uint32_t> photoLike(int32_t w, int32_t h) {
  // The seed is fixed and the generator's raw output is used, so every run builds the same frame.
  // Red and green are ramps with noise of -12 to 11; blue gets 0 to 39. The clamp keeps a sum
  // below 0 or above 255 from spilling into the neighbouring channel when the three are packed.
  std::mt19937 rng(11);
  std::vector<uint32_t> rgb;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int r = std::clamp(x * 255 / w + int(rng() % 24) - 12, 0, 255);
      const int g = std::clamp(y * 255 / h + int(rng() % 24) - 12, 0, 255);
      const int b = std::clamp((x + y) * 128 / (w + h) + int(rng() % 40), 0, 255);
      rgb.push_back(uint32_t(r << 16 | g << 8 | b));
    }
  return rgb;
}

}  // namespace

TEST(ColorQuantizer, PureRedCellAndItsPaletteRounding) {
  // Each channel keeps its top five bits: 255 >> 3 is 31, and 31 << 10 is 0x7C00.
  EXPECT_EQ(oColorKey555(255, 0, 0), 0x7C00);
  struct Case {
    int pixels;
    int paletteRed;
  };
  // The expected sums fit red scaled by 2.5 and cut for each pixel: 255 * 2.5 = 637.5 becomes 637.
  // Going back, 637 / 2.5 = 254.8, which is expected as 254 for one pixel but 255 for two, so the
  // rounding depends on the count.
  for (const Case c : {Case{1, 254}, Case{2, 255}}) {
    CQuantizer q(256, 8);
    const std::vector<unsigned char> px = pixels32(std::vector<uint32_t>(size_t(c.pixels), 0xFF0000));
    q.ProcessImage(c.pixels, 1, 32, c.pixels * 4, px.data());
    ASSERT_EQ(q.GetColorCount(), 1);
    EXPECT_EQ(q.cell(0).red, 637 * c.pixels);
    EXPECT_EQ(q.cell(0).count, c.pixels);
    EXPECT_EQ(q.red[0], c.paletteRed) << c.pixels << " pixels";
    EXPECT_EQ(q.green[0], 0);
  }
}

TEST(ColorQuantizer, TwoHundredCellsStayUnmergedInKeyOrder) {
  std::vector<uint32_t> rgb;
  // Channels are multiples of 8, so they differ in the five bits the key keeps and each pixel gets
  // a cell of its own. Pixel 21, for example, is (8, 8, 40). With 200 cells under the limit of
  // 256, nothing has to merge.
  for (int i = 0; i < 200; ++i) rgb.push_back(uint32_t((i % 20) * 8 << 16 | (i / 20) * 8 << 8 | 40));
  const std::vector<unsigned char> px = pixels32(rgb);
  CQuantizer q(256, 8);
  q.ProcessImage(200, 1, 32, 800, px.data());
  ASSERT_EQ(q.GetColorCount(), 200);
  std::set<uint32_t> palette;
  for (int k = 0; k < 200; ++k) palette.insert(uint32_t(q.red[k] << 16 | q.green[k] << 8 | q.blue[k]));
  EXPECT_EQ(palette.size(), 200u);
  // The strict comparison checks both that keys rise along the palette and that no two entries
  // share a cell.
  for (int k = 1; k < 200; ++k)
    EXPECT_LT(oColorKey555(q.red[k - 1], q.green[k - 1], q.blue[k - 1]), oColorKey555(q.red[k], q.green[k], q.blue[k]));
  for (int i = 0; i < 200; ++i) {  // every pixel is its own palette colour, exactly
    const unsigned idx = q.output()[size_t(i)];
    EXPECT_EQ(uint32_t(q.red[idx] << 16 | q.green[idx] << 8 | q.blue[idx]), rgb[size_t(i)]) << i;
  }
}

TEST(ColorQuantizer, ClosestCellsMergeAndTheLastCellMovesIntoTheFreedSlot) {
  // Cells in key order: black, (8, 0, 0), white. The first two are closest.
  const std::vector<unsigned char> px = pixels32({0x000000, 0x080000, 0xFFFFFF});
  // Three cells against a limit of two force exactly one merge. Merging the first two leaves slot
  // 0 free and the last cell fills it, so after a merge the palette no longer follows key order.
  CQuantizer q(2, 8);
  q.ProcessImage(3, 1, 32, 12, px.data());
  ASSERT_EQ(q.GetColorCount(), 2);
  // Slot 0 now holds white; slot 1 the merged cell: red sum 0 + 20 over 2 pixels.
  EXPECT_EQ(q.cell(0).count, 1);
  // Red 8 enters the sum as 8 * 2.5 = 20, and black adds 0.
  EXPECT_EQ(q.cell(1).red, 20);
  EXPECT_EQ(q.cell(1).count, 2);
  // White is a single pixel, so its red comes back as 254, while green and blue return 255. The
  // merged red is 20 over 2 pixels, or 10, and 10 / 2.5 = 4.
  EXPECT_EQ(std::vector<int>({q.red[0], q.green[0], q.blue[0], q.red[1], q.green[1], q.blue[1]}),
            std::vector<int>({254, 255, 255, 4, 0, 0}));
  // Black and (8, 0, 0) both point at the merged slot 1, and white follows its cell to slot 0.
  EXPECT_EQ(std::vector<int>(q.output().begin(), q.output().end()), std::vector<int>({1, 1, 0}));
}

TEST(ColorQuantizer, PhotoLikeFrameEndsWithExactly256ColoursAndKeepsItsTone) {
  // Both sides are multiples of 10, so the blocks below cover the frame without running past an
  // edge.
  const int32_t w = 120, h = 90;
  const std::vector<uint32_t> rgb = photoLike(w, h);
  const std::vector<unsigned char> px = pixels32(rgb);
  CQuantizer q(256, 8);
  q.ProcessImage(w, h, 32, w * 4, px.data());
  EXPECT_EQ(q.GetColorCount(), 256);
  // Dithering keeps the average colour of each 10 x 10 block close to the source's.
  for (int32_t by = 0; by < h; by += 10)
    for (int32_t bx = 0; bx < w; bx += 10) {
      double source[3] = {}, made[3] = {};
      for (int32_t y = by; y < by + 10; ++y)
        for (int32_t x = bx; x < bx + 10; ++x) {
          const uint32_t c = rgb[size_t(y * w + x)];
          const unsigned idx = q.output()[size_t(y * w + x)];
          source[0] += c >> 16, source[1] += (c >> 8) & 0xFF, source[2] += c & 0xFF;
          made[0] += q.red[idx], made[1] += q.green[idx], made[2] += q.blue[idx];
        }
      // The sums cover 100 pixels, so dividing by 100 gives means; each channel may drift by at
      // most 6 levels.
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(made[c] / 100, source[c] / 100, 6.0) << bx << "," << by;
    }
}

TEST(ColorQuantizer, TwentyFourBitRowsWithPaddingReadLikeThirtyTwo) {
  const std::vector<uint32_t> rgb = photoLike(20, 10);
  const std::vector<unsigned char> px32 = pixels32(rgb);
  std::vector<unsigned char> px24(size_t(64) * 10, 0xAB);  // rows of 64 bytes, 60 used
  for (size_t i = 0; i < rgb.size(); ++i) {
    // Rows start 64 bytes apart though only 60 hold pixels: pixel 21 is at 64 + 3 = 67. A reader
    // stepping by width * 3 would take the 0xAB padding for colour and drift further with each
    // row.
    unsigned char* p = &px24[(i / 20) * 64 + (i % 20) * 3];
    p[0] = uint8_t(rgb[i] >> 16), p[1] = uint8_t(rgb[i] >> 8), p[2] = uint8_t(rgb[i]);
  }
  CQuantizer a(256, 8), b(256, 8);
  a.ProcessImage(20, 10, 32, 80, px32.data());
  b.ProcessImage(20, 10, 24, 64, px24.data());
  EXPECT_EQ(a.output(), b.output());
  EXPECT_EQ(0, std::memcmp(a.red, b.red, 256));
}
