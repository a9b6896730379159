// Fences: delimiters that stretch with their content, upright or sideways, and the sideways
// drawing operations they share with tree diagrams.
#include <algorithm>
#include <utility>

#include "editor/layout/layout.h"
#include "editor/layout/sideways.h"
#include "editor/nodes/template.h"
#include "graphics/ports/ports.h"

// While nonzero, the Side functions exchange x and y, so one set of drawing routines serves
// upright and sideways fences.
unsigned char SideVertical = 0;

void SideFlip(int32_t* a, int32_t* b) {
  if (SideVertical) std::swap(*a, *b);
}

// Mirrors the zone's edges: left 10, top 20, right 50, bottom 100 become 20, 10, 100, 50. Applying
// it twice restores them; axis and baseline are carried over unchanged.
oZone SideZone(const oZone& z) {
  if (!SideVertical) return z;
  return oZone{z.top, z.left, z.bottom, z.right, z.axis, z.baseline};
}

void SideMoveTo(int32_t x, int32_t y) {
  SideFlip(&x, &y);
  DrawPort->moveTo(x, y);
}
void SideLineTo(int32_t x, int32_t y) {
  SideFlip(&x, &y);
  DrawPort->lineTo(x, y);
}
void SideMove(int32_t dx, int32_t dy) {
  SideFlip(&dx, &dy);
  DrawPort->move(dx, dy);
}
void SideLine(int32_t dx, int32_t dy) {
  SideFlip(&dx, &dy);
  DrawPort->line(dx, dy);
}
void SideHorn(const oZone* zone, int32_t pen, int kind) {
  const oZone z = SideZone(*zone);
  DrawPort->paintHorn(&z, pen, kind, SideVertical);
}

// The width one delimiter needs. Layout and drawing must both use it, or the fence and its content
// would drift apart. Kinds 1 to 3 widen with the height: size 64 and height 160 give 10 + 8 + 2 =
// 20 for kind 1.
int32_t GoodFenceWidth(int32_t height, int32_t size, int kind) {
  const int32_t bracket = size / 16 + size / 8 + 2;
  switch (kind) {
    case 0: return 0;
    case 1: return height / 16 + size / 8 + 2;
    case 2: return size / 4 + height / 16 + 3;
    case 3: return std::max(1, (size + height) / 8);
    case 4: return std::max(1, size / 4);
    case 8: return size / 4 + size / 8 + 2;
    // The second bar stands two pens further in, hence the added term: size 64 gives 16 + 2 * 3 =
    // 22.
    case 10: return std::max(1, size / 4) + 2 * std::max(1, (12 * size + 128) / 256);
    default: return bracket;  // 5, 6, 7, 9 and the undrawn 11-15
  }
}

namespace {

// A pen of at least one device point on fine ports.
int32_t atLeastAPoint(int32_t pen) {
  // At scale 160 the pen is at least 5; at scales up to 31 it stays as computed.
  const int32_t scale = DrawPort->scale;
  return scale > 31 ? std::max(pen, scale / 32) : pen;
}

// Callers move the end points in by the pen's thickness at the right and bottom edges, so that the
// stroke stays within the zone.
void sideStroke(int32_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  DrawPort->startLine(pen);
  SideMoveTo(x0, y0);
  SideLineTo(x1, y1);
  DrawPort->endLine();
}

void drawParenthesis(const oZone& z, int32_t s, bool closing) {
  // The pen is a sixteenth of the size, rounded and at least 1: size 64 gives 4.
  const int32_t pen = std::max(1, (4 * s + 32) / 64), half = (z.bottom - z.top) / 2;
  oZone horn{z.left, z.top, z.right, z.top + half, 0, 0};
  SideHorn(&horn, pen, closing ? 1 : 4);
  horn.top += half;
  horn.bottom += half;
  SideHorn(&horn, pen, closing ? 2 : 3);
}

// Four horns stacked from top to bottom, the middle two shifted outward to form the point. For an
// opening brace 20 wide with p 4, h is 8: the end horns span 0 + 8 to 20 and the middle ones 0 to
// 12, sharing the 4 units of the stem.
void drawBrace(const oZone& z, int32_t s, bool closing) {
  const int32_t p = std::max(1, (4 * s + 32) / 64), q = (z.bottom - z.top + 2) / 4;
  const int32_t h = (z.right - z.left - p) / 2;
  const int32_t left = closing ? z.right - p - 2 * h : z.left + h;
  const int32_t right = closing ? z.right - h : z.left + p + 2 * h;
  static constexpr int kOpening[4] = {4, 2, 1, 3}, kClosing[4] = {1, 3, 4, 2};
  for (int i = 0; i < 4; ++i) {
    const int32_t outward = (i == 1 || i == 2) ? (closing ? h : -h) : 0;
    const oZone horn{left + outward, z.top + i * q, right + outward, z.top + (i + 1) * q, 0, 0};
    SideHorn(&horn, p, closing ? kClosing[i] : kOpening[i]);
  }
}

// One connected line from the top end to the tip at half height and back to the bottom end;
// closing swaps the sides of tip and ends.
void drawAngle(const oZone& z, int32_t s, bool closing) {
  const int32_t p = std::max(1, (12 * s + 128) / 256);
  const int32_t tip = closing ? z.right - p : z.left, ends = closing ? z.left : z.right - p;
  DrawPort->startLine(p);
  SideMoveTo(ends, z.top);
  SideLineTo(tip, (z.top + z.bottom - p) / 2);
  SideLineTo(ends, z.bottom - p);
  DrawPort->endLine();
}

void drawBars(const oZone& z, int32_t s, bool closing, bool twice) {
  const int32_t pen = atLeastAPoint(std::max(1, (12 * s + 128) / 256));
  const int32_t right = z.right - pen, bottom = z.bottom - pen;
  const int32_t x = closing ? right : z.left;
  sideStroke(pen, x, z.top, x, bottom);
  if (twice) {
    // The inner bar lies towards the content, leaving a gap one pen wide between the two strokes.
    const int32_t inner = closing ? x - 2 * pen : x + 2 * pen;
    sideStroke(pen, inner, z.top, inner, bottom);
  }
}

void drawBracket(const oZone& z, int32_t s, bool closing, int kind) {
  const int32_t thick = atLeastAPoint(std::max(1, (4 * s + 32) / 64));
  const int32_t thin = atLeastAPoint(std::max(1, (2 * s + 32) / 64));
  // Kind 5 has no top stroke and kind 6 no bottom one; kinds 7 and 9 have both.
  if (kind != 5) sideStroke(thin, z.left, z.top, z.right - thin, z.top);
  if (kind != 6) sideStroke(thin, z.left, z.bottom - thin, z.right - thin, z.bottom - thin);
  // An opening bracket has its upright on the left and a closing one on the right; kind 9 reverses
  // both.
  const bool outer = (kind != 9) != closing;  // the stroke on the left of the zone
  const int32_t x = outer ? z.left : z.right - thick;
  sideStroke(thick, x, z.top, x, z.bottom - thick);
}

void drawDoubleBracket(const oZone& z, int32_t s, bool closing) {
  const int32_t p = std::max(1, (4 * s + 32) / 64), across = std::max(1, p / 2);
  sideStroke(across, z.left, z.top, z.right - across, z.top);
  sideStroke(across, z.left, z.bottom - across, z.right - across, z.bottom - across);
  // The second upright stands in the middle of the zone for either side: with width 26 and p 4 it
  // starts at 11.
  const int32_t outer = closing ? z.right - p : z.left, middle = (z.left + z.right - p) / 2;
  sideStroke(p, outer, z.top, outer, z.bottom - p);
  sideStroke(p, middle, z.top, middle, z.bottom - p);
}

}  // namespace

// The zone must already be in flipped coordinates when SideVertical is set, as eFence::draw passes
// it; the Side functions flip it back.
void fencedraw(const oZone* zone, int32_t size, int kind, unsigned char closing) {
  const oZone& z = *zone;
  switch (kind) {
    case 1: return drawParenthesis(z, size, closing);
    case 2: return drawBrace(z, size, closing);
    case 3: return drawAngle(z, size, closing);
    case 4: return drawBars(z, size, closing, false);
    case 10: return drawBars(z, size, closing, true);
    case 5: case 6: case 7: case 9: return drawBracket(z, size, closing, kind);
    case 8: return drawDoubleBracket(z, size, closing);
    default: return;  // 0 and 11-15 draw nothing
  }
}

namespace {
// Holds SideVertical for one layout or drawing.
struct Sideways {
  // Initialised before the constructor body runs, so it holds the previous value, which the
  // destructor restores even on a raise or when fences nest.
  unsigned char saved = SideVertical;
  explicit Sideways(bool on) { SideVertical = on ? 1 : 0; }
  ~Sideways() { SideVertical = saved; }
};
int32_t padOf(int32_t f) { return std::max(1, (4 * f + 32) / 64); }
}  // namespace

void eFence::size() {
  // The content is laid out before SideVertical changes, so this fence's direction does not reach
  // nested nodes.
  const eKids k = layOutKids();
  const bool sideways = variant & 0x100;
  Sideways side(sideways);
  const int32_t f = k.size[0], pad = padOf(f);
  int32_t childWidth = k.width[0], childHeight = k.height[0];
  // From here to the second SideFlip, height is the length along which the fences stretch and
  // width runs across them, in both directions of layout.
  SideFlip(&childWidth, &childHeight);
  int32_t height, e;
  if (sideways) {
    height = std::max(f, childHeight);
    e = GoodFenceWidth(height, f, openingKind()) + 2 * pad;
    zone.axis = e + k.where[0].axis;
  } else {
    // The fences reach at least half the font size to either side of the axis: with f 64, a child
    // axis of 40 and 20 below it, the height is 40 + 32 = 72.
    zone.axis = std::max(f / 2, k.where[0].axis);
    height = zone.axis + std::max(f / 2, k.below(0));
    e = GoodFenceWidth(height, f, openingKind()) + 2 * pad;
  }
  // Each fence has a pad on both sides; e already contains the opening one with its two pads, and
  // is where the content starts.
  int32_t width = e + childWidth + GoodFenceWidth(height, f, closingKind()) + 2 * pad;
  SideFlip(&width, &height);
  zone.right = width;
  zone.bottom = height;
  // The baseline moves by the same distance as the axis, which keeps the child's spacing between
  // them.
  zone.baseline = zone.axis - k.where[0].axis + k.where[0].baseline;
  if (sideways)
    place(0, (width - k.width[0]) / 2, e);
  else
    place(0, e, zone.axis - k.where[0].axis);
}

void eFence::draw() {
  // The content is drawn with the surrounding SideVertical, before this fence sets its own.
  eExpr::draw();
  Sideways side(variant & 0x100);
  const oZone z = SideZone(eWhere);
  // Height is measured after the flip, so it is the stretch length and GoodFenceWidth is asked in
  // the same terms as in size.
  const int32_t f = fontSize, pad = padOf(f), height = z.bottom - z.top;
  const int32_t o = GoodFenceWidth(height, f, openingKind());
  const int32_t c = GoodFenceWidth(height, f, closingKind());
  const oZone opening{z.left + pad, z.top, z.left + pad + o, z.bottom, 0, 0};
  // Measured back from the far edge, which leaves one pad outside the fence and one between it and
  // the content.
  const oZone closing{z.right - pad - c, z.top, z.right - pad, z.bottom, 0, 0};
  fencedraw(&opening, f, openingKind(), 0);
  fencedraw(&closing, f, closingKind(), 1);
}
