// Pen and fill styles and the line protocol (startDeluxeLine ... endLine) of native ports.
//
// The pen is a rectangle hanging right and below its position; a segment paints every pen
// position along it, so a segment is the convex hull of the pen at its two ends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/objects/errors.h"
#include "graphics/ports/screen.h"
#include "graphics/ports/native_drawing.h"

bool doingline = false;
int32_t xhere = 0, yhere = 0;
oLineStyle mTheLineStyle = 0;
int theMonoLineColor = 0;

namespace {

// The pen of the open run or of the last style set-up.
struct Pen {
  int32_t width = 1, height = 1;
  unsigned char mode = kModeOr;
  oColor colour = oBlack;
  const oPattern* pattern = &mBlackPat;
} gPen;

oInk penInk(const oNativePort* port) {
  return {gPen.colour, port->surface()->background, gPen.pattern, gPen.mode};
}

void setDirectionPattern(int64_t dx, int64_t dy) {
  gPen.pattern = MacLinePats[oLineDirection(dx, dy) * 12 + mTheLineStyle * 3 + theMonoLineColor];
}

int64_t cross(const oPoint& o, const oPoint& a, const oPoint& b) {
  return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) - (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
}

oPoint offset(oPoint p, int32_t dx, int32_t dy) { return {p.x + dx, p.y + dy}; }

// Convex hull of the pen rectangles at both ends (monotone chain).
std::vector<oPoint> penHull(oPoint a, oPoint b, int32_t w, int32_t h) {
  std::array<oPoint, 8> pts{a, offset(a, w, 0), offset(a, 0, h), offset(a, w, h),
                            b, offset(b, w, 0), offset(b, 0, h), offset(b, w, h)};
  std::sort(pts.begin(), pts.end(), [](const oPoint& p, const oPoint& q) {
    return p.x < q.x || (p.x == q.x && p.y < q.y);
  });
  std::vector<oPoint> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (int i = 0; i < 8; ++i) {
      const oPoint& p = pass == 0 ? pts[size_t(i)] : pts[size_t(7 - i)];
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
        hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
  }
  return hull;
}

}  // namespace

void mPaintSegment(oNativePort* port, oPoint from, oPoint to, int32_t penWidth, int32_t penHeight,
                   const oInk& ink) {
  if (penWidth <= 0 || penHeight <= 0) return;  // a pen of no size draws nothing
  penWidth = std::min(penWidth, kFarPixels);
  penHeight = std::min(penHeight, kFarPixels);
  const bool dot = from.x == to.x && from.y == to.y;
  if (penWidth == 1 && penHeight == 1 && !dot) {
    port->surface()->strokeThin({from, to}, false, ink);
    return;
  }
  if (dot) {
    port->surface()->fillRect({from.x, from.y, penWidth, penHeight}, ink);
    return;
  }
  port->surface()->fillPolygon(penHull(from, to, penWidth, penHeight), ink);
}

void mSetSolidColor(const oColor* colour) {
  gPen.pattern = &mBlackPat;
  gPen.colour = *colour;
}

void SetDrawStyle(oNativePort* port, int32_t width, const oColor* colour, oLineStyle style,
                  unsigned char mode) {
  mSetThePort(port);
  if (port->drawsInColour()) {
    mSetSolidColor(colour);
    theMonoLineColor = 0;
  } else {
    theMonoLineColor = oMonoColor(*colour);
    gPen.colour = oBlack;
  }
  gPen.width = gPen.height = width;
  gPen.mode = mode;
  // A style outside 0..3 (from a damaged record) draws solid rather than reading past the table.
  mTheLineStyle = style >= 0 && style <= 3 ? style : 0;
}

void fillStyle(oNativePort* port, const oColor* colour) {
  if (port->drawsInColour()) {
    mSetSolidColor(colour);
  } else {
    gPen.pattern = MacGrayPat[oGrayIndex(*colour)];
    gPen.colour = oBlack;
  }
}

void mSetFillStyle(oNativePort* port, const oColor* colour) {
  mSetThePort(port);
  fillStyle(port, colour);
  gPen.mode = kModeCopy;
}

// The ink of the last fill style set-up, in a mode.
oInk mFillInk(const oNativePort* port, unsigned char mode) {
  oInk ink = penInk(port);
  ink.mode = mode;
  return ink;
}

// The ink and pen of the last draw style set-up, with the pattern of a direction.
oInk mLineInk(const oNativePort* port, int direction) {
  gPen.pattern = MacLinePats[direction * 12 + mTheLineStyle * 3 + theMonoLineColor];
  return penInk(port);
}
int32_t mPenWidth() { return gPen.width; }

void oNativePort::startDeluxeLine(int32_t w, const oColor* colour, oLineStyle style,
                                  unsigned char mode) {
  if (doingline) oAssertionFailure("missing endLine");
  doingline = true;
  SetDrawStyle(this, w, colour, style, mode);
  gPen.pattern = MacLinePats[mTheLineStyle * 3 + theMonoLineColor];
}

void oNativePort::moveTo(int32_t x, int32_t y) {
  if (!doingline) oAssertionFailure("moveTo");
  xhere = x;
  yhere = y;
}

// The pen position stays a 32-bit point: a move past the edge of the plane stops there.
static int32_t Shifted(int32_t v, int32_t d) { return int32_t(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX)); }

void oNativePort::move(int32_t dx, int32_t dy) {
  xhere = Shifted(xhere, dx);
  yhere = Shifted(yhere, dy);
}

void oNativePort::segmentTo(int32_t x, int32_t y) {
  if (mTheLineStyle != 0) setDirectionPattern(int64_t(x) - xhere, int64_t(y) - yhere);
  mPaintSegment(this, toPlatform(xhere, yhere), toPlatform(x, y), gPen.width, gPen.height,
                penInk(this));
  xhere = x;
  yhere = y;
}

void oNativePort::lineTo(int32_t x, int32_t y) { segmentTo(x, y); }

void oNativePort::line(int32_t dx, int32_t dy) { segmentTo(Shifted(xhere, dx), Shifted(yhere, dy)); }

void oNativePort::dotAt(int32_t x, int32_t y) {
  if (!doingline) oAssertionFailure("dotAt");
  // The pattern follows the dot's own coordinates, as a zero-length segment from the origin would.
  if (mTheLineStyle != 0) setDirectionPattern(x, y);
  mPaintSegment(this, toPlatform(x, y), toPlatform(x, y), gPen.width, gPen.height, penInk(this));
  xhere = x;
  yhere = y;
}

void oNativePort::endLine() {
  if (!doingline) oAssertionFailure("endLine");
  doingline = false;
}
