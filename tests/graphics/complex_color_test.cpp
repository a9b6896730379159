// The complex colour wheel: the colours at the axes, the muted yellow, and independence of size.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/ports/complex_color.h"

namespace {

oColor Colour(double re, double im, unsigned char muted = 0) {
  // Starting from 1, 2, 3 makes a channel that was never written show up in the comparisons.
  oColor c{1, 2, 3, 0x5A};
  SetComplexColoring(cx{re, im}, &c, muted);
  EXPECT_EQ(c.set, 0x5A);  // the fourth byte is left alone
  return c;
}

TEST(ComplexColoring, AxesAndZero) {
  struct Case {
    double re, im;
    unsigned char muted;
    int r, g, b;
  } cases[] = {
      {1, 0, 0, 255, 255, 0}, {1, 0, 1, 204, 204, 0}, {0, 1, 0, 255, 0, 127}, {-1, 0, 0, 0, 0, 255},
      {0, -1, 0, 0, 255, 127}, {0, 0, 0, 0, 255, 0},  {1, 1, 0, 255, 102, 0}, {NAN, 1, 0, 0, 0, 0},
  };
  // Zero has no direction and is expected as green, and a NaN part must give black. Muting takes
  // the yellow's 255 down to 204, four fifths.
  for (const Case& c : cases) {
    const oColor got = Colour(c.re, c.im, c.muted);
    EXPECT_EQ(got.r, c.r) << c.re << "+" << c.im << "i";
    EXPECT_EQ(got.g, c.g) << c.re << "+" << c.im << "i";
    EXPECT_EQ(got.b, c.b) << c.re << "+" << c.im << "i";
  }
}

TEST(ComplexColoring, SizePlaysNoPart) {
  for (double re : {-3.0, -0.5, 0.25, 2.0})
    for (double im : {-2.0, -0.1, 0.3, 5.0}) {
      // Scaling both parts by 7.5 keeps the angle, so the colour should match; the total
      // difference of 2 leaves room for rounding.
      const oColor a = Colour(re, im), b = Colour(7.5 * re, 7.5 * im);
      EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 2) << re << " " << im;
    }
}

}  // namespace
