// The complex colour wheel: yellow on the positive reals, then red, magenta, blue on the negative
// reals, cyan, green and back to yellow, with the imaginary part weighted by 0.6.
#include "graphics/ports/complex_color.h"

#include <cmath>
#include <cstdint>

namespace {

// A component: truncated toward zero, its low 8 bits; not a number gives 0.
uint8_t Byte(double v) {
  if (std::isnan(v) || std::isinf(v)) return 0;
  const double t = std::trunc(v);
  if (t >= 9.2e18 || t <= -9.2e18) return 0;
  return static_cast<uint8_t>(static_cast<int64_t>(t) & 0xFF);
}

}  // namespace

void SetComplexColoring(cx z, oColor* colour, unsigned char muted) {
  const double x = z.re, y = 0.6 * z.im;
  double r = 0, g = 0, b = 0;
  // The sectors in the order they are tested; a value with a NaN part may match none (black).
  if (y > 0 && y < x) {
    const double t = y / x;
    if (muted) r = (t + 4) * 51, g = (1 - t) * 204;
    else r = 255, g = (1 - t) * 255;
  } else if (y > 0 && y >= x && y >= -x) {
    const double t = x / y;
    r = 255, b = (1 - t) * 127.5;
  } else if (y > 0 && y < -x) {
    const double t = -y / x;
    r = t * 255, b = 255;
  } else if (y <= 0 && -y >= x && y <= x) {
    const double t = x / y;
    g = 255, b = t * 127.5 + 127.5;
  } else if (y <= 0 && -y >= x && y > x) {
    const double t = y / x;
    g = t * 255, b = 255;
  } else if (y <= 0 && -y < x) {
    const double t = y / x;
    if (muted) r = (1 + t) * 204, g = (4 - t) * 51;
    else r = (1 + t) * 255, g = 255;
  }
  colour->r = Byte(r);
  colour->g = Byte(g);
  colour->b = Byte(b);
}
