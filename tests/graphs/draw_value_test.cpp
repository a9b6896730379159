// The number writer of graphs: the texts of numbers and where their zones are placed.
#include "graphs/graph/draw_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/loop/main_loop.h"

namespace {

struct TextCase {
  double v;
  int digits;
  char decimal;
  const char* text;
  const char* exponent;
};

TEST(DrawValue, TextsOfNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  const TextCase cases[] = {
      {1234567, 9, '.', "1 234 567", ""},
      {0.000012, 2, '.', "1.2x10", "-05"},
      {0.000012, 2, ',', "1,2x10", "-05"},
      {12345.678901, 11, ',', "12 345,678 901", ""},
      {-1234, 6, '.', "-1 234", ""},
      {123, 6, '.', "123", ""},
      {1e20, 3, '.', "1x10", "+20"},
      {0.5, 3, '.', "0.5", ""},
      {1e-320, 3, '.', "0", ""},
      {inf, 3, '.', "\xB0", ""},
      {-inf, 3, '.', "\xB0", ""},
      {std::nan(""), 3, '.', "?", ""},
  };
  const char saved = oDecimalChar;
  for (const TextCase& c : cases) {
    oDecimalChar = c.decimal;
    std::string exponent = "junk";
    EXPECT_EQ(ValueText(c.v, c.digits, &exponent), c.text) << c.v;
    EXPECT_EQ(exponent, c.exponent) << c.v;
  }
  oDecimalChar = saved;
}

// Tick values of a logarithmic axis: powers of ten that would need an exponent or many zeros are
// 10 with the exponent alone; other exponents lose their plus sign and leading zeros.
TEST(DrawValue, TextsOfLogarithmicTicks) {
  const TextCase cases[] = {
      {1e5, 2, '.', "10", "5"},      {1e-4, 2, '.', "10", "-4"},  {1e4, 6, '.', "10", "4"},
      {1e20, 3, '.', "10", "20"},    {100, 3, '.', "100", ""},     {0.01, 3, '.', "0.01", ""},
      {1, 3, '.', "1", ""},          {2e5, 2, '.', "2x10", "5"},  {0.000012, 2, '.', "1.2x10", "-5"},
      {5e-9, 1, '.', "5x10", "-9"},
  };
  for (const TextCase& c : cases) {
    std::string exponent = "junk";
    EXPECT_EQ(LogValueText(c.v, c.digits, &exponent), c.text) << c.v;
    EXPECT_EQ(exponent, c.exponent) << c.v;
  }
}

TEST(DrawValue, LabelZoneAnchors) {
  struct Case {
    int hx, hy;
    oZone at;
  } cases[] = {
      {-1, -1, {100, 50, 120, 60, 0, 0}},  // (x, y) at the top-left corner
      {0, 0, {90, 45, 110, 55, 0, 0}},     // centred
      {1, 1, {80, 40, 100, 50, 0, 0}},     // bottom-right
      {1, -1, {80, 50, 100, 60, 0, 0}},    // top-right
  };
  for (const Case& c : cases) {
    oZone z{0, 0, 20, 10, 0, 0};
    LocateALabel(&z, 100, 50, c.hx, c.hy);
    EXPECT_EQ(z.left, c.at.left) << c.hx << c.hy;
    EXPECT_EQ(z.top, c.at.top) << c.hx << c.hy;
    EXPECT_EQ(z.right, c.at.right) << c.hx << c.hy;
    EXPECT_EQ(z.bottom, c.at.bottom) << c.hx << c.hy;
  }
}

}  // namespace
