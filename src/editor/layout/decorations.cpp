// Marks (accents over or under a row), roots, boxes and overstrikes: layout and strokes.
#include <algorithm>
#include <cstdint>

#include "editor/layout/layout.h"
#include "editor/nodes/template.h"
#include "graphics/ports/ports.h"

namespace {

// The pens of a decoration at font size s.
struct Pens {
  int32_t t, t2, l, d;
  explicit Pens(int32_t s)
      : t(std::max(1, (4 * s + 64) / 128)),
        t2(std::max(1, (4 * s + 32) / 64)),
        l(std::max(1, (12 * s + 128) / 256)),
        d(std::max(1, (12 * s + 64) / 128)) {}
};

// Per mark (0-15): its height in pens, its least width in eighths of the font size, and the
// width in eighths it is narrowed to.
struct MarkShape {
  int lPens, tPens, minEighths, narrowEighths;
};
constexpr MarkShape kMarks[16] = {
    {1, 1, 6, 0}, {0, 2, 1, 1}, {0, 2, 2, 2}, {1, 2, 4, 4}, {1, 4, 4, 4}, {1, 4, 6, 6},
    {1, 0, 2, 2}, {1, 3, 3, 3}, {1, 2, 6, 6}, {0, 2, 3, 7}, {1, 4, 4, 4}, {4, 0, 2, 2},
    {1, 1, 6, 0}, {1, 1, 6, 0}, {1, 1, 6, 0}, {1, 1, 6, 0},
};

int32_t markHeight(int mark, const Pens& p) {
  const MarkShape& m = kMarks[mark & 15];
  return m.lPens * p.l + m.tPens * p.t;
}

void line(int32_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  DrawPort->startLine(pen);
  DrawPort->moveTo(x0, y0);
  DrawPort->lineTo(x1, y1);
  DrawPort->endLine();
}

void dot(int32_t cx, int32_t y, int32_t d) {
  const oZone z{cx - d / 2, y - d, cx - d / 2 + d, y, 0, 0};
  DrawPort->paintCircle(&z);
}

// An arrow head of two strokes at (x, y) pointing right (dir 1) or left (-1).
void head(int32_t x, int32_t y, int dir, const Pens& p) {
  line(p.l, x, y, x - dir * 2 * p.t, y - 2 * p.t);
  line(p.l, x, y, x - dir * 2 * p.t, y + 2 * p.t);
}

void drawMark(int mark, bool under, int32_t x0, int32_t w, int32_t y, int32_t s, const Pens& p) {
  const int32_t e = w / 8, q = w / 4, right = x0 + w;
  switch (mark) {
    case 1: return dot(x0 + w / 2, y, p.d);
    case 2: dot(x0 + e, y, p.d); return dot(right - e, y, p.d);
    case 9: dot(x0 + e, y, p.d); dot(x0 + w / 2, y, p.d); return dot(right - e, y, p.d);
    case 3:
      DrawPort->startLine(p.l);
      DrawPort->moveTo(x0 + e, y - p.l);
      DrawPort->line(q - e, -2 * p.t);
      DrawPort->line(e, 0);
      DrawPort->lineTo(right - e - q - p.l, y - p.l);
      DrawPort->line(e, 0);
      DrawPort->line(q - e, -2 * p.t);
      return DrawPort->endLine();
    case 4: case 5: case 10: {
      const int32_t shaft = y - 2 * p.t, from = x0 + e, to = right - e;
      line(p.l, from, shaft, to, shaft);
      if (mark != 10) head(to, shaft, 1, p);
      if (mark != 4) head(from, shaft, -1, p);
      return;
    }
    case 6: {
      const int32_t inset = (s + 8) / 16;
      return line(p.l, x0 + inset, y - p.l, right - inset, y - p.l);
    }
    case 7: {
      const int32_t rise = under ? 3 * p.t : -3 * p.t, base = under ? y - 3 * p.t - p.l : y - p.l;
      DrawPort->startLine(p.l);
      DrawPort->moveTo(x0 + e, base);
      DrawPort->lineTo(x0 + w / 2, base + rise);
      DrawPort->lineTo(right - e, base);
      return DrawPort->endLine();
    }
    case 8: {
      const int32_t base = y - p.l, top = base - 3 * p.t / 2;
      DrawPort->startLine(p.l);
      DrawPort->moveTo(x0 + e, base);
      DrawPort->lineTo(x0 + 2 * e, top);
      DrawPort->lineTo(right - 2 * e, top);
      DrawPort->lineTo(right - e, base);
      return DrawPort->endLine();
    }
    case 11:
      line(p.l, x0, y - p.l, right, y - p.l);
      return line(p.l, x0, y - 3 * p.l, right, y - 3 * p.l);
    default: return;
  }
}

}  // namespace

void eMark::size() {
  const eKids k = layOutKids();
  const int32_t s = k.size[0];
  const Pens p(s);
  const int mark = variant & 15;
  int32_t lift = markHeight(mark, p) + p.t2;
  if (!(variant & 0x10)) lift = std::max(0, lift - s / 5);
  zone.right = std::max(kMarks[mark].minEighths * s / 8, k.width[0]);
  zone.bottom = lift + k.height[0];
  const bool under = variant & 0x20;
  zone.axis = k.where[0].axis + (under ? 0 : lift);
  zone.baseline = k.where[0].baseline + (under ? 0 : lift);
  place(0, (zone.right - k.width[0] + 1) / 2, under ? 0 : lift);
}

void eMark::draw() {
  eExpr::draw();
  eExpr* slot = get(0);
  if (!slot) return;
  const int32_t s = fontSize;
  const Pens p(s);
  const int mark = variant & 15;
  const bool under = variant & 0x20;
  const oZone& z = eWhere;
  int32_t y;
  if (under)
    y = z.bottom;
  else
    y = z.top + slot->zone.top - p.t2 + (variant & 0x10 ? 0 : s / 5);
  int32_t a = 0, b = 0, shift = 0;
  slot->getAccentLoc(&a, &b, &shift);
  int32_t x0 = under ? z.left : z.left + a;
  int32_t w = (b - a) + (zone.right - zone.left) - (slot->zone.right - slot->zone.left);
  if (variant & 0x40 && mark >= 1 && mark <= 11) {
    const int32_t n = kMarks[mark].narrowEighths * s / 8;
    if (w > n) {
      const int32_t side = (w - n) / 2;
      x0 += side;
      w -= 2 * side;
    }
  }
  drawMark(mark, under, x0, w, y, s, p);
}

void eMark::getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) {
  eExpr* slot = get(0);
  if (!slot) return eExpr::getAccentLoc(left, right, shift);
  slot->getAccentLoc(left, right, shift);
  *left += slot->zone.left;
  *right += slot->zone.left;
  *shift += slot->zone.left;
}

void eRoot::size() {
  const eKids k = layOutKids();
  const int32_t t = Pens(k.size[0]).t;
  const int32_t half = std::max((k.height[0] + 1) / 2 + 2 * t, 2 * t + k.height[1]);
  const int32_t height = 2 * half;
  const int32_t j = std::max(k.width[1], 2 * t + 2 * half / 4);
  const int32_t g = height / 8;
  zone.right = g + j + height / 4 + k.width[0] + 2 * g;
  zone.bottom = height;
  const int32_t drop = height - k.height[0];
  zone.axis = k.where[0].axis + drop;
  zone.baseline = k.where[0].baseline + drop;
  place(0, zone.right - k.width[0] - g, drop);
  place(1, (j - k.width[1]) / 2 + g, (half - k.height[1]) / 2);
}

void eRoot::draw() {
  eExpr::draw();
  eExpr* radicand = get(0);
  if (!radicand) return;
  const oZone& z = eWhere;
  const int32_t t = Pens(fontSize).t;
  const int32_t x0 = z.left + radicand->zone.left;
  DrawPort->startLine(t);
  DrawPort->moveTo(z.right - t, z.top);
  DrawPort->lineTo(x0, z.top);
  DrawPort->endLine();
  const int32_t h = z.bottom - z.top, mid = z.top + h / 2;
  const int32_t a = x0 - h / 3, b = a - h / 6, q = 3 * t / 4, qx = std::max(1, q);
  const oPoint p0{x0 - qx, z.top}, p1{a + q, z.bottom - 18 * t / 4}, p2{b + q, mid};
  // The tick's tip: on the line through p2 parallel to p0-p1.
  const int32_t tipX = std::min(b - h / 12, b - h / 16 - 3 * t / 4);
  const int64_t dx = int64_t(p1.x) - p0.x, dy = int64_t(p1.y) - p0.y;
  const int32_t tipY = dx ? static_cast<int32_t>(p2.y + (int64_t(tipX) - p2.x) * dy / dx) : p2.y;
  const oPoint sign[9] = {p0,       p1, p2, {tipX, tipY}, {tipX + 1, tipY + 1}, {b, mid + 18 * t / 4},
                          {a, z.bottom}, {x0, z.top + t}, {x0, z.top}};
  DrawPort->paintPolygon(9, sign, &DrawPort->fore, kModeCopy, 0, 0);
}

namespace {
constexpr int32_t kBoxWeights[16] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48};

int32_t boxUnit(int32_t variant) { return (kBoxWeights[variant & 15] * SizePort->scale + 32) / 64; }
}  // namespace

void eBox::size() {
  const eKids k = layOutKids();
  const int32_t s = k.size[0], u = boxUnit(variant);
  const int32_t d1 = u ? 2 * u : 2, d2 = u ? 4 * u : 4;
  int32_t width, height, axis;
  if (variant & 0x80) {
    const int32_t cell = 9 * s / 8 + 2;
    width = cell * ((k.width[0] + cell) / cell);
  } else {
    width = k.width[0] + s / 4;
  }
  if (variant & 0x40) {
    const int32_t halfCell = std::max(1, (9 * s / 8 + 2) / 2);
    const int32_t m = std::max(k.where[0].axis, k.below(0));
    axis = halfCell * ((m + halfCell) / halfCell);
    height = 2 * axis;
  } else {
    axis = k.where[0].axis + s / 8;
    height = k.height[0] + s / 4;
  }
  axis += d1;
  height += d2;
  width += d2;
  const bool shadow = variant & 0x10, left = variant & 0x20;
  place(0, (width - k.width[0]) / 2 + (shadow && left ? d1 : 0), axis - k.where[0].axis);
  if (shadow) {
    width += d1;
    height += d1;
  }
  zone.right = width;
  zone.bottom = height;
  zone.axis = axis;
  zone.baseline = axis - k.where[0].axis + k.where[0].baseline;
}

void eBox::draw() {
  eExpr::draw();
  const int32_t v = std::max(1, (kBoxWeights[variant & 15] * DrawPort->scale + 32) / 64);
  oZone z{eWhere.left + v, eWhere.top + v, eWhere.right - v, eWhere.bottom - v, 0, 0};
  if (variant & 0x10) {
    DrawPort->startLine(2 * v);
    z.bottom -= 2 * v;
    if (variant & 0x20) {
      z.left += 2 * v;
      DrawPort->moveTo(z.right - 4 * v, z.bottom);
      DrawPort->lineTo(z.left - 2 * v, z.bottom);
      DrawPort->lineTo(z.left - 2 * v, z.top + 2 * v);
    } else {
      z.right -= 2 * v;
      DrawPort->moveTo(z.left + 2 * v, z.bottom);
      DrawPort->lineTo(z.right, z.bottom);
      DrawPort->lineTo(z.right, z.top + 2 * v);
    }
    DrawPort->endLine();
  }
  DrawPort->frameZone(&z, v, &DrawPort->fore, 0, 1);
}

void eOverstrike::size() {
  const eKids k = layOutKids();
  const int32_t axis = std::max(k.where[0].axis, k.where[1].axis);
  zone.right = std::max(k.width[0], k.width[1]);
  zone.bottom = axis + std::max(k.below(0), k.below(1));
  zone.axis = axis;
  zone.baseline = axis + k.where[0].baseline - k.where[0].axis;
  for (int i = 0; i < 2; ++i) place(i, (zone.right - k.width[i]) / 2, axis - k.where[i].axis);
}

void eOverstrike::getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) {
  eExpr* a = get(0);
  eExpr* b = get(1);
  if (!a || !b) return eExpr::getAccentLoc(left, right, shift);
  int32_t l[2], r[2], s[2];
  a->getAccentLoc(&l[0], &r[0], &s[0]);
  b->getAccentLoc(&l[1], &r[1], &s[1]);
  *left = std::min(l[0] + a->zone.left, l[1] + b->zone.left);
  *right = std::max(r[0] + a->zone.left, r[1] + b->zone.left);
  *shift = std::min(s[0] + a->zone.left, s[1] + b->zone.left);
}
