// Surface colours: the colour mappings of surface panes, the colour maps and the hue wheel.
#include "graphs/plots/surface_colors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/ports/complex_color.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/surface_plot.h"
#include "numeric/evaluator/evaluator.h"

namespace {

// Five colours per map, at 0, 1/4, 1/2, 3/4 and 1.
constexpr uint8_t kCustomMap[kColorMapCount][5][3] = {
    {{0, 0, 0}, {64, 64, 0}, {255, 0, 0}, {255, 255, 0}, {255, 255, 255}},
    {{0, 0, 0}, {0, 0, 255}, {128, 0, 128}, {255, 0, 0}, {255, 255, 255}},
    {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {255, 255, 255}},
    {{0, 0, 0}, {0, 192, 0}, {240, 240, 0}, {255, 16, 16}, {255, 255, 255}},
    {{0, 0, 0}, {192, 0, 96}, {255, 0, 0}, {255, 128, 0}, {255, 255, 255}},
    {{0, 0, 0}, {128, 64, 0}, {96, 96, 96}, {48, 0, 208}, {255, 255, 255}},
    {{64, 0, 128}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}},
};


oColor Grey(int level) {
  const auto v = static_cast<uint8_t>(level);
  return {v, v, v, 0xFF};
}

// The colour of a direct mapping of (c1, c2, c3); false for an unknown mapping.
bool DirectColor(int mapping, double c1, double c2, double c3, oColor* out) {
  // Only the three colour bytes are written; the fourth stays as the caller set it.
  auto set = [&](int r, int g, int b) {
    out->r = static_cast<uint8_t>(r);
    out->g = static_cast<uint8_t>(g);
    out->b = static_cast<uint8_t>(b);
  };
  oColor hue{}, grey{};
  switch (mapping) {
    case kRGB: set(clamp255(c1), clamp255(c2), clamp255(c3)); return true;
    case kCMY: set(clamp255(1 - c1), clamp255(1 - c2), clamp255(1 - c3)); return true;
    case kHLS:
      GetHueColor(static_cast<float>(c1), &hue);
      grey = Grey(clamp255(c2));
      // The weight of the hue peaks at c2 = 0.5 and falls to 0 at both ends, leaving pure black or
      // white. With c3 = 1, c2 = 0.25 and c2 = 0.75 both give 0.5.
      MapGradient(c2 < 0.5 ? 2 * c2 * c3 : 2 * c3 * (1 - c2), &grey, &hue, out);
      return true;
    case kHSV:
      GetHueColor(static_cast<float>(c1), &hue);
      grey = Grey(clamp255(c3));
      // The hue counts by c2 * c3 against a grey of level c3: c2 = 0 gives plain grey, and c3 = 0
      // black.
      MapGradient(c2 * c3, &grey, &hue, out);
      return true;
    // Each sum is clamped only after mixing. With c2 and c3 both 0 the three sums equal c1, a
    // grey.
    case kYIQ:
      set(clamp255(c1 + 0.95 * c2 + 0.62 * c3), clamp255(c1 - 0.28 * c2 - 0.64 * c3), clamp255(c1 - 1.1 * c2 + 1.72 * c3));
      return true;
    default: return false;
  }
}


// The colour of the cell by the method; false: no colour (the pane is left unfilled).
bool ComputeColor(Obj** plot, Obj** expr, bool ranged, double lo, double hi, oColor* out) {
  const popm* mapping = PlotPopupOf(plot, kSurfaceMappingPopup);
  const popm* first = PlotPopupOf(plot, kSurfaceFirstColor);
  const PlotFields* f = PlotFieldsOf(plot);
  // Without its pop-ups the plot leaves out untouched, so the cell keeps the colour it had.
  if (!mapping || !first || !f) return true;
  const oColor& one = f->colours[kSurfaceFirstColor - 1];
  const oColor& two = f->colours[kSurfaceSecondColor - 1];
  auto scaled = [&] {
    const double v = CalcToReal(expr);
    // With lo = 2 and hi = 6 a value of 3 becomes 0.25. Equal limits give NaN when the value
    // equals them too, and the pane is then left unfilled.
    return ranged ? (v - lo) / (hi - lo) : v;
  };
  switch (mapping->value) {
    case kMapOneColor:
      out->r = one.r, out->g = one.g, out->b = one.b;
      return true;
    case kMapGradient: {
      const double v = scaled();
      // Tested here because MapGradient would turn NaN into the second colour.
      if (std::isnan(v)) return false;
      MapGradient(v, &one, &two, out);
      return true;
    }
    case kMapColorMap: {
      const double v = scaled();
      if (std::isnan(v)) return false;
      // The first colour's pop-up holds the number of the colour map under this method.
      MapColor(first->value, v, out);
      return true;
    }
    case kMapComplex: {
      const cx z = CalcToComplex(expr);
      if (std::isnan(z.re) || std::isnan(z.im)) return false;
      oColor hue{0, 0, 0, 0xFF};
      SetComplexColoring(z, &hue, 0);
      const double m = std::hypot(z.re, z.im);
      // Small magnitudes fade to black and large ones to white: 0.5 is half black, 4 is three
      // quarters white. Both branches give the full hue at 1, so there is no jump there.
      if (m >= 1) MapGradient(1 / m, &oWhite, &hue, out);
      else MapGradient(m, &oBlack, &hue, out);
      return true;
    }
    case kMapDirect: {
      double c[3] = {0, 0, 0};
      CalcTo3Vector(expr, &c[0], &c[1], &c[2]);
      if (ranged) {
        const double scale = 1 / (hi - lo);
        // One pair of limits scales all three components.
        for (double& ci : c) ci = (ci - lo) * scale;
      }
      if (std::isnan(c[0]) || std::isnan(c[1]) || std::isnan(c[2])) return false;
      // An unknown mapping leaves out as it was, and the pane still counts as filled.
      DirectColor(first->value, c[0], c[1], c[2], out);
      return true;
    }
    default: return true;
  }
}

}  // namespace

int clamp255(double x) {
  if (x < 0) return 0;
  if (!(x <= 1)) return 255;  // above 1, infinite or NaN
  // The factor just under 256 gives the 256 levels nearly equal shares while 1 still yields 255;
  // 0.5 gives 127.
  return static_cast<int>(x * 255.99);
}

void MapGradient(double t, const oColor* a, const oColor* b, oColor* out) {
  // Values outside 0 to 1 stick to the nearer end, and NaN goes to the second colour. The ends are
  // exact: k = 0 returns a and k = 255 returns b.
  const int k = t < 0 ? 0 : !(t <= 1) ? 255 : static_cast<int>(t * 255.99);
  auto blend = [k](uint8_t x, uint8_t y) { return static_cast<uint8_t>(((255 - k) * x + k * y) / 255); };
  out->r = blend(a->r, b->r);
  out->g = blend(a->g, b->g);
  out->b = blend(a->b, b->b);
}

void GetHueColor(float angle, oColor* out) {
  // The angle is in radians and the wheel has six sectors of pi / 3, so x counts sectors.
  float x = std::fmod(angle / static_cast<float>(std::numbers::pi / 3), 6.0f);
  if (!std::isfinite(x)) x = 0;
  // fmod keeps the sign, so a negative angle is moved up one turn: -pi / 3 gives -1 and then 5.
  if (x < 0) x += 6;
  // Rounding can leave x at 6 exactly: that is the end of the last sector.
  const int s = std::min(static_cast<int>(std::floor(x)), 5);
  const int v = std::clamp(static_cast<int>((x - static_cast<float>(s)) * 255.99f), 0, 255);
  // In each sector one channel is full, one is 0 and one moves with v. An angle of pi / 2 gives x
  // = 1.5, sector 1 and v = 127, so the colour is (128, 255, 0).
  const int rgb[6][3] = {{255, v, 0}, {255 - v, 255, 0}, {0, 255, v}, {0, 255 - v, 255}, {v, 0, 255}, {255, 0, 255 - v}};
  out->r = static_cast<uint8_t>(rgb[s][0]);
  out->g = static_cast<uint8_t>(rgb[s][1]);
  out->b = static_cast<uint8_t>(rgb[s][2]);
}

void MapColor(int map, double v, oColor* out) {
  const auto& row = kCustomMap[std::clamp(map, 1, kColorMapCount) - 1];
  // Ten bits: the upper two choose one of the four segments and the lower eight the place within
  // it. As k stops at 1023, s + 1 stays inside the row of five.
  const int k = v < 0 ? 0 : !(v <= 1) ? 1023 : static_cast<int>(v * 1023.99);
  const int s = k >> 8;
  int f = k & 255;
  // Moves 128 .. 255 up to 129 .. 256, so a segment's last step reaches the next colour exactly: v
  // = 0.5 gives k = 511, s = 1 and f = 256, the middle colour.
  if (f >= 128) ++f;
  auto mix = [&](int c) { return static_cast<uint8_t>((row[s][c] * (256 - f) + row[s + 1][c] * f) >> 8); };
  out->r = mix(0);
  out->g = mix(1);
  out->b = mix(2);
}

void CalcColor(Obj** plot, Obj** expr, Point3D* cell, bool ranged, double lo, double hi) {
  // A cell is coloured once; InvalSCache clears this bit to have it computed again.
  if (cell->flags & kP3DColorComputed) return;
  cell->flags &= static_cast<uint8_t>(~kP3DNoFill);
  // Starts from the cell's present colour, which survives when ComputeColor writes nothing.
  oColor c{cell->r, cell->g, cell->b, 0xFF};
  if (ComputeColor(plot, expr, ranged, lo, hi, &c)) {
    cell->r = c.r;
    cell->g = c.g;
    cell->b = c.b;
  } else {
    cell->flags |= kP3DNoFill;
  }
  // Set for unfilled cells too, so an expression that gave no colour is not evaluated again for
  // them.
  cell->flags |= kP3DColorComputed;
}
