// Areas of native ports: zones, erase areas, frames, ellipses, polygons, horns and integral signs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ports/rotation.h"
#include "graphics/ports/screen.h"
#include "graphics/ports/native_drawing.h"
#include "graphics/ports/pixel_map.h"

namespace {

// Fills and outlines areas on the port's raster surface. Zones are mapped to pixels by toPlatform,
// the program-wide fill or line style is set, and only then is the ink taken from that style, so
// the order matters. Curved strokes go through ellipseRing, which returns one-pixel-high runs for
// fillRects. paintHorn takes tapering arcs from it, drawUpright joins horns, stems and dots into
// integral signs, and integralSign turns such signs by way of a pixel map.
enum Quarter { kTopRight, kBottomRight, kBottomLeft, kTopLeft };

// An ellipse's bounds in platform pixels, wide enough that doubling a zone cannot overflow.
struct Bounds {
  int64_t left, top, right, bottom;
};

// Pixels of the ring between the ellipse inscribed in r and the one inscribed in r inset by the pen,
// within one quarter (or all four), tested at pixel centres. Only the pixels inside `limit` (the
// surface's drawable area) are visited, so a huge ellipse costs no more than the surface.
std::vector<oPixelRect> ellipseRing(const Bounds& r, int32_t penW, int32_t penH, int quarter,
                                    const oPixelRect& limit) {
  std::vector<oPixelRect> path;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  // A pen as wide as the radius leaves an inner radius of zero or less; inside then rejects every
  // point, so the ring becomes a filled ellipse.
  const double ix = rx - penW, iy = ry - penH;
  auto inside = [](double dx, double dy, double ax, double ay) {
    return ax > 0 && ay > 0 && (dx * dx) / (ax * ax) + (dy * dy) / (ay * ay) <= 1.0;
  };
  const bool right = quarter == kTopRight || quarter == kBottomRight;
  const bool bottom = quarter == kBottomRight || quarter == kBottomLeft;
  // Rounding outwards lets both halves visit the middle column, and the sign test below gives it
  // to one of them: with bounds 0 to 5, column 2 has dx 0 and goes to the right half only.
  int64_t x0 = quarter < 0 ? r.left : (right ? int64_t(std::floor(cx)) : r.left);
  int64_t x1 = quarter < 0 ? r.right : (right ? r.right : int64_t(std::ceil(cx)));
  int64_t y0 = quarter < 0 ? r.top : (bottom ? int64_t(std::floor(cy)) : r.top);
  int64_t y1 = quarter < 0 ? r.bottom : (bottom ? r.bottom : int64_t(std::ceil(cy)));
  x0 = std::max<int64_t>(x0, limit.left);
  x1 = std::min<int64_t>(x1, limit.right());
  y0 = std::max<int64_t>(y0, limit.top);
  y1 = std::min<int64_t>(y1, limit.bottom());
  for (int64_t y = y0; y < y1; ++y) {
    int64_t runStart = -1;
    bool inRun = false;
    // One step past the last pixel, where on is false, closes a run that reaches the edge.
    for (int64_t x = x0; x <= x1; ++x) {
      const double dx = double(x) + 0.5 - cx, dy = double(y) + 0.5 - cy;
      const bool on = x < x1 && inside(dx, dy, rx, ry) && !inside(dx, dy, ix, iy) &&
                      (quarter < 0 || ((dx >= 0) == right && (dy >= 0) == bottom));
      if (on && !inRun) {
        runStart = x;
        inRun = true;
      }
      if (!on && inRun) {
        path.push_back({int32_t(runStart), int32_t(y), int32_t(x - runStart), 1});
        inRun = false;
      }
    }
  }
  return path;
}

Bounds boundsOf(const oPixelRect& r) { return {r.left, r.top, r.right(), r.bottom()}; }

oInk plain(const oColor& c) { return {c, c, nullptr, kModeCopy}; }

}  // namespace

void oNativePort::paintZone(const oZone* z, const oColor* colour) {
  mSetFillStyle(this, colour);
  surface()->fillRect(toPlatform(*z), mFillInk(this, kModeCopy));
}

void oNativePort::eraseZone(const oZone* z) {
  mSetThePort(this);
  // mSetBack acts on the platform port, so this port has to be current first.
  mSetBack(&back);
  surface()->fillRect(toPlatform(*z), plain(back));
}

void oNativePort::eraseArea(oRegion* area) {
  mSetThePort(this);
  mSetBack(&back);
  for (const oZone& r : oRegionRects(*area))
    surface()->fillRect(toPlatform(r), plain(back));
}

void oNativePort::frameZone(const oZone* z, int32_t w, const oColor* colour, oLineStyle style,
                            unsigned char mode) {
  SetDrawStyle(this, w, colour, style, mode);
  const oInk ink = mLineInk(this, kDirFrame);
  const oPixelRect r = toPlatform(*z);
  if (r.empty()) return;
  // A pen thicker than the zone is cut to its shorter side: 10 by 4 pixels with w 9 gives t 4, and
  // the first piece alone fills the zone.
  const int32_t t = std::min<int32_t>(w, std::min(r.width, r.height));
  if (t <= 0) return;  // a pen of no width draws nothing
  // Four pieces that do not overlap, so subtract and blend apply once per pixel.
  std::vector<oPixelRect> frame{{r.left, r.top, r.width, t}};
  if (r.height > t) frame.push_back({r.left, r.top + r.height - t, r.width, t});
  if (r.height > 2 * t) {
    frame.push_back({r.left, r.top + t, t, r.height - 2 * t});
    if (r.width > t) frame.push_back({r.left + r.width - t, r.top + t, t, r.height - 2 * t});
  }
  surface()->fillRects(frame, ink);
}

void oNativePort::paintCircle(const oZone* z) {
  mSetFillStyle(this, &fore);
  surface()->fillEllipse(toPlatform(*z), mFillInk(this, kModeCopy));
}

void oNativePort::paintPolygon(int n, const oPoint* p, const oColor* fill, unsigned char mode,
                               int32_t frame, int /*flags: the screen is never short of colours*/) {
  if (n <= 0) return;
  mSetThePort(this);
  std::vector<oPoint> poly(size_t(n), oPoint{0, 0});
  for (int i = 0; i < n; ++i) poly[size_t(i)] = toPlatform(p[i].x, p[i].y);
  oInk fillInk;
  if (fill) {
    fillStyle(this, fill);
    // Taken now, because the frame below replaces the shared style.
    fillInk = mFillInk(this, mode);
  }
  // A one-pixel frame goes to the surface as a single outline. Other widths, and a lone point, are
  // painted segment by segment; the modulo closes the shape and makes a single point a segment
  // onto itself.
  if (frame == 1 && n > 1) {
    SetDrawStyle(this, frame, &fore, 0, kModeOr);
    const oInk ink = mLineInk(this, kDirHorizontal);
    if (fill) surface()->fillAndFramePolygon(poly, fillInk, ink);
    else surface()->strokeThin(poly, true, ink);
    return;
  }
  if (fill) surface()->fillPolygon(poly, fillInk);
  if (frame != 0) {
    SetDrawStyle(this, frame, &fore, 0, kModeOr);
    const oInk ink = mLineInk(this, kDirHorizontal);
    for (int i = 0; i < n; ++i)
      mPaintSegment(this, poly[size_t(i)], poly[size_t((i + 1) % n)], frame, frame, ink);
  }
}

// The zone holds one quarter of an ellipse. Mirroring it across one horizontal and one vertical
// side gives the full bounds, of which ellipseRing keeps the quarter inside the zone. With q 1,
// not vertical, and a zone from 0,0 to 10,20, L becomes -10 and B 40, so the centre is 0,20 and
// the top-right quarter is the zone. The unequal pen makes the stroke taper from thickness to one
// pixel.
void oNativePort::paintHorn(const oZone* z, int32_t thickness, int q, unsigned char vertical) {
  mSetThePort(this);
  const Bounds zb = boundsOf(toPlatform(*z));
  int64_t T = zb.top, L = zb.left, B = zb.bottom, R = zb.right;
  int quarter;
  int32_t penW, penH;
  if (!vertical) {
    if (q & 2) T = 2 * T - B; else B = 2 * B - T;
    if (q > 2) R = 2 * R - L; else L = 2 * L - R;
    quarter = (q - 1) & 3;  // start 90q - 90: 1 top-right, 2 bottom-right, 3 bottom-left, 4 top-left
    penW = thickness;
    penH = 1;
  } else {
    if (q > 2) B = 2 * B - T; else T = 2 * T - B;
    if (q & 2) L = 2 * L - R; else R = 2 * R - L;
    const int start[5] = {0, kBottomLeft, kBottomRight, kTopRight, kTopLeft};  // 90(3 - q)
    quarter = start[(q >= 1 && q <= 4) ? q : 0];
    penW = 1;
    penH = thickness;
  }
  mSetFillStyle(this, &fore);
  const oInk ink = mFillInk(this, kModeCopy);
  const oPixelRect limit = surface()->drawable();
  surface()->fillRects(ellipseRing({L, T, R, B}, penW, penH, quarter, limit), ink);
  // Again on a rectangle one unit narrower on its far sides: thickens the thin end.
  if (L == zb.left) --R; else ++L;
  // The side on the zone stays and the mirrored one moves in: in the example above L goes to -9
  // and B to 39, so the curve still touches the zone's top and right.
  if (T == zb.top) --B; else ++T;
  surface()->fillRects(ellipseRing({L, T, R, B}, penW, penH, quarter, limit), ink);
}

namespace {

// A zone coordinate of the sign, computed in 64 bits, held to 32.
int32_t Narrow(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

oZone ZoneOf(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {Narrow(left), Narrow(top), Narrow(right), Narrow(bottom), 0, 0};
}

}  // namespace

void oNativePort::drawUpright(const oZone* z, int32_t step, int count, int flags, int32_t thickness) {
  for (int i = 0; i < count; ++i) {
    const int64_t T = z->top, L = z->left + int64_t(i) * step, B = z->bottom, R = z->right + int64_t(i) * step;
    // An even height lets two half-height horns meet exactly: 41 becomes 40, and each horn takes
    // 20.
    const int64_t w = R - L, h = (B - T) & ~int64_t(1);
    // Across the width lie dot, gap, stem, gap, dot: with L 0, w 20 and t 4, gap is 4, stem 8 and
    // tip 20. When 3t exceeds w the gap turns negative and the parts overlap within the width: w
    // 10 and t 4 give gap -1 and tip 10.
    const int64_t t = std::min<int64_t>(thickness, w), half = (t + 1) / 2, gap = (w - 3 * t) / 2;
    const int64_t stem = L + t + gap, foot = T + h, tip = stem + 2 * t + gap;
    const int64_t horn = (flags & 16) ? h / 4 : h / 2;
    // The upper horn is thick on its left and the lower on its right, so both cover the stem's
    // columns, 8 to 11 in that example. The half insets end each thin end at the centre of its
    // dot.
    const oZone upper = ZoneOf(stem, T, tip - half, T + horn);
    paintHorn(&upper, Narrow(t), 4, 0);
    const oZone lower = ZoneOf(L + half, foot - horn, stem + t, foot);
    paintHorn(&lower, Narrow(t), 2, 0);
    if (flags & 16) {
      startLine(Narrow(t));
      moveTo(Narrow(stem), Narrow(T + horn));
      lineTo(Narrow(stem), Narrow(foot - horn - t));
      endLine();
    }
    const oZone upperEnd = ZoneOf(tip - t, T, tip, T + t);
    const oZone lowerEnd = ZoneOf(L, foot - t, L + t, foot);
    paintCircle(&upperEnd);
    paintCircle(&lowerEnd);
  }
  if (!(flags & 3)) return;
  const int64_t e = step / 8, cy = (int64_t(z->top) + z->bottom) / 2;
  const int32_t pen = Narrow((int64_t(thickness) + 3) / 4);
  // One oval spans the first sign to the last: with step 16, count 3 and a zone from 0 to 20 it
  // runs from 2 to 50, and 6 units above and below the middle.
  const oZone oval = ZoneOf(z->left + e, cy - (3 * int64_t(step)) / 8, z->right + int64_t(step) * (count - 1) - e,
                            cy + (3 * int64_t(step)) / 8);
  mSetFillStyle(this, &fore);
  const oPixelRect o = toPlatform(oval);
  surface()->fillRects(ellipseRing(boundsOf(o), pen, pen, -1, surface()->drawable()),
                       mFillInk(this, kModeCopy));
  if (!(flags & 2)) return;
  // o lies within kFarPixels of the surface; the pen and the hook's size are held there too.
  const int32_t p = std::clamp(pen, 0, kFarPixels), ex = mFarClamp(e);
  const int32_t oRight = o.left + o.width, oBottom = o.top + o.height;
  const int32_t my = o.top + (oBottom - o.top) / 2;
  const int32_t ax = (flags & 1) ? oRight - p : o.left;
  // Clears the upper half of one side of the oval, right with flag 1 and left otherwise, two pens
  // wide. The two strokes below form an arrowhead there, its apex near the middle height and both
  // tails ex lower.
  const oPixelRect gapRect = (flags & 1) ? oPixelRect{oRight - 2 * p, o.top, 2 * p, my - o.top}
                                         : oPixelRect{o.left, o.top, 2 * p, my - o.top};
  surface()->fillRect(gapRect, plain(back));
  const oInk ink = mFillInk(this, kModeCopy);
  const oPoint start{ax + ex, my + ex - p}, apex{ax, my - p}, end{ax - ex, my + ex - p};
  mPaintSegment(this, start, apex, p, p, ink);
  mPaintSegment(this, apex, end, p, p, ink);
}

void oNativePort::integralSign(const oZone* z, int32_t step, int count, int flags,
                               int32_t thickness, int angle) {
  if (angle == 0) {
    drawUpright(z, step, count, flags, thickness);
    return;
  }
  // Drawn upright into a one-bit map over the turned zone, turned back, and copied in fore.
  oZone turned = *z;
  oRotateZone(angle, &turned);
  std::unique_ptr<oPixMap> upright(oNewPixMap(&turned, scale, 0));
  upright->eraseZone(&turned);
  static_cast<oNativePort*>(upright.get())->drawUpright(&turned, step, count, flags, thickness);
  std::unique_ptr<oPixMap> rotated(oRotatePixMap(upright.get(), angle));
  // The turned map has a zone of its own, so the place comes from z.
  restoreColorize(z->left, z->top, rotated.get(), &fore, nullptr);
}
