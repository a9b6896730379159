// Fractions (stacked, and four diagonal styles) and long division: layout and strokes.
#include <algorithm>

#include "editor/layout/layout.h"
#include "editor/nodes/template.h"
#include "graphics/ports/ports.h"

namespace {
// Rounds f / 32 to the nearest whole and never returns less than 1: a size of 48 gives 2, a size
// of 10 gives 1.
int32_t penOf(int32_t f) { return std::max(1, (4 * f + 64) / 128); }

void stroke(int32_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  DrawPort->startLine(pen);
  DrawPort->moveTo(x0, y0);
  DrawPort->lineTo(x1, y1);
  DrawPort->endLine();
}
}  // namespace

void eFraction::size() {
  if (variant != 1) return sizeDiagonal();
  const eKids k = layOutKids();
  // The gap g is f / 8 rounded, at least 1. It lies on both sides of the bar, so the height is
  // both parts, the pen and two gaps. With f = 32, t is 1 and g is 4.
  const int32_t f = k.size[0], t = penOf(f), g = std::max(1, (8 * f + 32) / 64);
  zone.bottom = t + k.height[0] + k.height[1] + 2 * g;
  // The axis runs through the middle of the bar; draw subtracts the same t / 2 to get back to g
  // below the numerator.
  zone.axis = g + k.height[0] + t / 2;
  zone.baseline = zone.bottom - k.height[1] + k.where[1].baseline;
  zone.right = std::max(k.width[0], k.width[1]) + f / 8 + 2 * t;
  place(0, (zone.right - k.width[0]) / 2, 0);
  place(1, (zone.right - k.width[1]) / 2, zone.bottom - k.height[1]);
}

void eFraction::draw() {
  eExpr::draw();
  if (variant != 1) return drawDiagonal();
  const int32_t t = penOf(fontSize);
  const oZone& z = eWhere;
  const int32_t y = z.top + zone.axis - t / 2;
  // Stops 2 * t short of the right edge: with a width of 60 and t = 2 the line runs from 2 to 56.
  stroke(t, z.left + t, y, z.left + t + (z.right - z.left) - 3 * t, y);
}

void eFraction::sizeDiagonal() {
  const eKids k = layOutKids();
  const int32_t t = penOf(k.size[0]);
  const int32_t minAxis = std::min(k.where[0].axis, k.where[1].axis);
  const int32_t minBelow = std::min(k.below(0), k.below(1));
  // Starts from the two parts set corner to corner with 3 * t to spare; the variants below then
  // trade height for width or width for height to suit their slope.
  int32_t right = k.width[0] + k.width[1] + 3 * t;
  int32_t bottom = k.height[0] + k.height[1] + 3 * t;
  switch (variant) {
    case 5:
      bottom = std::max(k.where[0].axis, k.where[1].axis) + std::max(k.below(0), k.below(1));
      right += 8 * (minAxis + minBelow) / 30;
      break;
    case 2: {
      // With minAxis + minBelow = 40, the box loses 20 in height and gains 8 in width.
      const int32_t m = (minAxis + minBelow) / 2;
      bottom -= m;
      right += 8 * m / 20;
      break;
    }
    case 6: {
      // A width of 90 becomes 60, and the height grows by 3 * 30 / 8 = 11.
      const int32_t third = right / 3;
      right -= third;
      bottom += 3 * third / 8;
      break;
    }
    case 7: {
      const int32_t m = 7 * (minAxis + minBelow) / 8;
      bottom -= m;
      right += m / 3;
      break;
    }
    default: break;
  }
  zone.right = right;
  zone.bottom = bottom;
  // Halfway between the two parts' axes, the denominator's being measured from its place at the
  // bottom.
  zone.axis = (k.where[0].axis + bottom - k.height[1] + k.where[1].axis) / 2;
  zone.baseline = bottom - k.height[1] + k.where[1].baseline;
  place(0, 0, 0);
  place(1, right - k.width[1], bottom - k.height[1]);
}

// The stroke of a diagonal fraction. Variant 5 sets it right after the numerator when the
// numerator is at least as tall as the denominator (the stroke's top then clears the lower
// denominator), else right before the denominator: a rule on this fraction's own parts.
void eFraction::drawDiagonal() {
  const eKids k = placedKids();
  const oZone& z = eWhere;
  const int32_t t = penOf(fontSize);
  const int32_t h = z.bottom - z.top, w = z.right - z.left;
  const int32_t h1 = k.height[1], w1 = k.width[1];
  const int32_t xp = z.right - w1 - 2 * t;
  const int32_t yBase = z.top + zone.baseline - t;
  switch (variant) {
    case 5:
      if (k.height[0] >= k.height[1]) {
        const int32_t x0 = z.left + k.width[0] + t;
        stroke(t, x0, yBase, x0 + 8 * h / 30, z.top);
      } else {
        stroke(t, xp - 8 * h / 30, yBase, xp, z.top);
      }
      break;
    // The slope is 8 across for 20 up, with xp met about level with the denominator's top: h = 60
    // and h1 = 30 give a foot 12 left of xp and a top 12 right of it, unless z.right - t is
    // nearer.
    case 2: stroke(t, xp - 8 * h1 / 20, yBase, std::min(z.right - t, xp + 8 * (h - h1) / 20), z.top); break;
    case 7: stroke(t, xp - h1 / 3, yBase, xp + (h - h1) / 3, z.top); break;
    case 6:
      stroke(t, z.left, z.bottom - h1 - 2 * t + 3 * (w - w1) / 8, z.right - t, z.bottom - h1 - 2 * t - 3 * w1 / 8);
      break;
    default: break;
  }
}

void eLongDivision::size() {
  const eKids k = layOutKids();
  const int32_t f = k.size[0];
  const int32_t a = std::max(k.where[0].axis, k.where[1].axis);
  const int32_t b = std::max(k.below(0), k.below(1));
  const int32_t s = f / 4 + (a + b) / 8;
  // Children 0 and 1 share the axis. The taller of them starts f / 4 + 2 under child 2, and child
  // 3 follows f / 2 - f / 4 below them.
  zone.bottom = b + a + k.height[2] + k.height[3] + f / 2 + 2;
  zone.axis = a + f / 4 + k.height[2] + 2;
  zone.baseline = zone.bottom - k.height[3] + k.where[3].baseline;
  zone.right = s + std::max({k.width[0], k.width[2], k.width[3]}) + k.width[1];
  place(1, 0, zone.axis - k.where[1].axis);
  place(0, s + k.width[1], zone.axis - k.where[0].axis);
  place(2, s + k.width[1], 0);
  place(3, s + k.width[1], zone.bottom - k.height[3]);
}

void eLongDivision::draw() {
  eExpr::draw();
  const eKids k = placedKids();
  const oZone& z = eWhere;
  const int32_t p = std::max(1, fontSize / 16);
  const int32_t y = z.top + k.height[2] + 2 * p;
  const int32_t xl = z.left + k.where[0].left, xr = z.left + k.where[1].right;
  // The bracket takes the middle half of the gap between child 1 and child 0: edges at 40 and 60
  // give 45 and 55.
  const int32_t bracketLeft = (xl + 3 * xr) / 4, bracketRight = (xr + 3 * xl) / 4;
  stroke(p, z.right - p, y, bracketLeft, y);
  oZone bracket{bracketLeft, y, bracketRight,
                (y + z.top + p + std::max(k.where[0].bottom, k.where[1].bottom)) / 2, 0, 0};
  DrawPort->paintHorn(&bracket, p, 3, 1);
  DrawPort->paintHorn(&bracket, p, 1, 0);
  // The lower half reuses the box moved down by its own height, so it starts where the upper half
  // ends.
  const int32_t h = bracket.bottom - bracket.top;
  bracket.top += h;
  bracket.bottom += h;
  DrawPort->paintHorn(&bracket, p, 2, 0);
}
