// The number writer of graphs: grouped digits, the locale's decimal character, a raised exponent.
#include "graphs/graph/draw_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/plots/plot_limits.h"
#include "shell/loop/main_loop.h"

namespace {

constexpr char kInfinityChar = '\xB0';  // MacRoman infinity
// Just above the smallest normal double, so zero and subnormal values are written as "0".
constexpr double kSmallest = 2.3e-308;

// Digits split into groups of three by blanks, counted from the right (integer part) or from the
// left (fraction).
std::string Grouped(const std::string& digits, bool fromRight) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // Counting from the right turns 12345 into "12 345", counting from the left into "123 45". The
    // test i > 0 keeps a blank from leading the text.
    const size_t counted = fromRight ? n - i : i;
    if (i > 0 && counted % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// The printed mantissa with its integer and fraction digits grouped and the decimal character.
std::string GroupMantissa(const std::string& m) {
  // The sign is set aside because it would count as a digit: "-123" would become "- 123".
  const size_t start = (!m.empty() && (m[0] == '-' || m[0] == '+')) ? 1 : 0;
  const size_t point = m.find('.');
  const std::string sign = m.substr(0, start);
  if (point == std::string::npos) return sign + Grouped(m.substr(start), true);
  return sign + Grouped(m.substr(start, point - start), true) + oDecimalChar + Grouped(m.substr(point + 1), false);
}

}  // namespace

void KeepLabelInside(oZone* zone) {
  oZone frame = gLimits.vbounds;
  oInsetZone(&frame, dOne, dOne);
  if (frame.right <= frame.left || frame.bottom <= frame.top) return;
  const int32_t dx = zone->right > frame.right ? frame.right - zone->right : 0;
  const int32_t dy = zone->bottom > frame.bottom ? frame.bottom - zone->bottom : 0;
  oOffsetZone(zone, dx, dy);
  // The left and top edges are corrected last, so a label larger than the frame keeps its
  // beginning visible and runs over at the right or bottom.
  oOffsetZone(zone, zone->left < frame.left ? frame.left - zone->left : 0, zone->top < frame.top ? frame.top - zone->top : 0);
}

std::string ValueText(double v, int digits, std::string* exponent) {
  exponent->clear();
  if (std::isinf(v)) return std::string(1, kInfinityChar);
  if (std::isnan(v)) return "?";
  if (std::fabs(v) < kSmallest) return "0";
  char buf[64];
  // %g changes to exponent form when the exponent is below -4 or reaches the precision: with 3
  // digits, 1234 prints as 1.23e+03, which returns "1.23x10" and the exponent "+03".
  std::snprintf(buf, sizeof buf, "%-1.*g", std::clamp(digits, 1, 17), v);
  const std::string printed = buf;
  const size_t e = printed.find('e');
  if (e == std::string::npos) return GroupMantissa(printed);
  *exponent = printed.substr(e + 1);
  return GroupMantissa(printed.substr(0, e)) + "x10";
}

std::string LogValueText(double v, int digits, std::string* exponent) {
  const std::string text = ValueText(v, digits, exponent);
  if (!(v > 0) || !std::isfinite(v)) return text;
  const double n = std::round(std::log10(v));
  // A power of ten, within a relative 1e-9, loses its mantissa: 10000 becomes "10" with exponent
  // "4". With 6 digits 1000 stays "1 000", since it printed without an exponent and n is only 3.
  if (std::fabs(v / std::pow(10.0, n) - 1) < 1e-9 && (!exponent->empty() || std::fabs(n) >= 4)) {
    *exponent = std::to_string(static_cast<int>(n));
    return "10";
  }
  if (exponent->empty()) return text;
  const bool negative = (*exponent)[0] == '-';
  // Drops the plus sign and the padding zeros of the printed exponent: "+05" becomes "5" and "-07"
  // becomes "-7".
  const size_t first = exponent->find_first_not_of("+-0");
  *exponent = (negative ? "-" : "") + (first == std::string::npos ? std::string("0") : exponent->substr(first));
  return text;
}

void LocateALabel(oZone* zone, int32_t x, int32_t y, int hx, int hy) {
  const int32_t w = zone->right - zone->left, h = zone->bottom - zone->top;
  // hx and hy choose which part of the label lies at the point: -1 its left or top edge, 0 its
  // middle, 1 its right or bottom edge. For w = 40 and x = 100, left becomes 100, 80 or 60.
  zone->left = x - (hx + 1) * w / 2;
  zone->top = y - (hy + 1) * h / 2;
  zone->right = zone->left + w;
  zone->bottom = zone->top + h;
}

namespace {

struct ValueLabel {
  std::string text, exponent;
  int32_t mantissaWidth = 0, raise = 0;
  oZone zone{};
};

ValueLabel LaidOutValue(double v, int32_t x, int32_t y, int hx, int hy, int digits, bool logarithmic) {
  ValueLabel l;
  l.text = logarithmic ? LogValueText(v, digits, &l.exponent) : ValueText(v, digits, &l.exponent);
  l.raise = l.exponent.empty() ? 0 : 3 * dOne;
  l.mantissaWidth = DrawPort->stringWidth(l.text.c_str(), dTinyFont);
  const int32_t width = l.mantissaWidth + (l.exponent.empty() ? 0 : DrawPort->stringWidth(l.exponent.c_str(), dTinyFont));
  // The height grows by the same raise as the exponent is lifted, so the zone that DrawValue
  // erases covers the exponent too.
  l.zone = oZone{0, 0, width + 2 * dOne, 3 * dTinySize / 4 + 2 * dOne + l.raise, 0, 0};
  LocateALabel(&l.zone, x, y, hx, hy);
  KeepLabelInside(&l.zone);
  return l;
}

}  // namespace

// Shares LaidOutValue with DrawValue, so for the same arguments and port it gives the zone that
// drawing would cover, after the shift into the frame. Text is measured with DrawPort, which must
// be set.
oZone ValueZone(double v, int32_t x, int32_t y, int hx, int hy, int digits, bool logarithmic) {
  return LaidOutValue(v, x, y, hx, hy, digits, logarithmic).zone;
}

oZone DrawValue(double v, int32_t x, int32_t y, int hx, int hy, int digits, bool logarithmic) {
  const ValueLabel l = LaidOutValue(v, x, y, hx, hy, digits, logarithmic);
  DrawPort->eraseZone(&l.zone);
  // The text starts one dOne inside the zone, using the margin of 2 * dOne that the layout added
  // to width and height.
  const int32_t left = l.zone.left + dOne, base = l.zone.bottom - dOne;
  DrawPort->drawString(l.text.c_str(), dTinyFont, left, base);
  if (!l.exponent.empty()) DrawPort->drawString(l.exponent.c_str(), dTinyFont, left + l.mantissaWidth, base - l.raise);
  return l.zone;
}
