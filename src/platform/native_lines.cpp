// Pen and fill styles and the line protocol (startDeluxeLine ... endLine) of native ports.
//
// The pen is a rectangle hanging right and below its position; a segment paints every pen
// position along it, so a segment is the convex hull of the pen at its two ends.
#include <QPolygon>
#include <algorithm>
#include <array>

#include "foundation/errors.h"
#include "graphics/screen.h"
#include "platform/native_drawing.h"

bool doingline = false;
int32_t xhere = 0, yhere = 0;
oLineStyle mTheLineStyle = 0;
int theMonoLineColor = 0;

namespace {

// The pen of the open run or of the last style set-up.
struct Pen {
  int32_t width = 1, height = 1;
  unsigned char mode = kModeOr;
  QColor colour = Qt::black;
  const oPattern* pattern = &mBlackPat;
} gPen;

mInk penInk(const oNativePort* port) {
  return {gPen.colour, port->surface()->background, gPen.pattern, gPen.mode};
}

void setDirectionPattern(int32_t dx, int32_t dy) {
  gPen.pattern = MacLinePats[oLineDirection(dx, dy) * 12 + mTheLineStyle * 3 + theMonoLineColor];
}

int64_t cross(const QPoint& o, const QPoint& a, const QPoint& b) {
  return int64_t(a.x() - o.x()) * (b.y() - o.y()) - int64_t(a.y() - o.y()) * (b.x() - o.x());
}

// Convex hull of the pen rectangles at both ends (monotone chain).
QPolygon penHull(QPoint a, QPoint b, int32_t w, int32_t h) {
  std::array<QPoint, 8> pts{a, a + QPoint(w, 0), a + QPoint(0, h), a + QPoint(w, h),
                            b, b + QPoint(w, 0), b + QPoint(0, h), b + QPoint(w, h)};
  std::sort(pts.begin(), pts.end(), [](const QPoint& p, const QPoint& q) {
    return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
  });
  QPolygon hull;
  for (int pass = 0; pass < 2; ++pass) {
    const int start = hull.size();
    for (int i = 0; i < 8; ++i) {
      const QPoint& p = pass == 0 ? pts[size_t(i)] : pts[size_t(7 - i)];
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
        hull.removeLast();
      hull.append(p);
    }
    hull.removeLast();
  }
  return hull;
}

}  // namespace

void mPaintSegment(oNativePort* port, QPoint from, QPoint to, int32_t penWidth, int32_t penHeight,
                   const mInk& ink) {
  if (penWidth <= 0 || penHeight <= 0) return;  // a pen of no size draws nothing
  if (penWidth == 1 && penHeight == 1 && from != to) {
    port->surface()->strokeThin(QPolygon({from, to}), false, ink);
    return;
  }
  if (from == to) {
    port->surface()->fillRect(QRect(from.x(), from.y(), penWidth, penHeight), ink);
    return;
  }
  port->surface()->fillPolygon(penHull(from, to, penWidth, penHeight), ink);
}

void mSetSolidColor(const oColor* colour) {
  gPen.pattern = &mBlackPat;
  gPen.colour = mQColor(*colour);
}

void SetDrawStyle(oNativePort* port, int32_t width, const oColor* colour, oLineStyle style,
                  unsigned char mode) {
  mSetThePort(port);
  if (port->drawsInColour()) {
    mSetSolidColor(colour);
    theMonoLineColor = 0;
  } else {
    theMonoLineColor = oMonoColor(*colour);
    gPen.colour = Qt::black;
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
    gPen.colour = Qt::black;
  }
}

void mSetFillStyle(oNativePort* port, const oColor* colour) {
  mSetThePort(port);
  fillStyle(port, colour);
  gPen.mode = kModeCopy;
}

// The ink of the last fill style set-up, in a mode.
mInk mFillInk(const oNativePort* port, unsigned char mode) {
  mInk ink = penInk(port);
  ink.mode = mode;
  return ink;
}

// The ink and pen of the last draw style set-up, with the pattern of a direction.
mInk mLineInk(const oNativePort* port, int direction) {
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

void oNativePort::move(int32_t dx, int32_t dy) {
  xhere += dx;
  yhere += dy;
}

void oNativePort::segmentTo(int32_t x, int32_t y) {
  if (mTheLineStyle != 0) setDirectionPattern(x - xhere, y - yhere);
  mPaintSegment(this, toPlatform(xhere, yhere), toPlatform(x, y), gPen.width, gPen.height,
                penInk(this));
  xhere = x;
  yhere = y;
}

void oNativePort::lineTo(int32_t x, int32_t y) { segmentTo(x, y); }

void oNativePort::line(int32_t dx, int32_t dy) { segmentTo(xhere + dx, yhere + dy); }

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
