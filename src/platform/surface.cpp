// Surface fills: solid and patterned through QPainter, subtract and blend by our own combining.
#include "platform/surface.h"

#include <QBitmap>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <utility>

namespace {

bool isSolid(const mInk& ink) { return !ink.pattern || *ink.pattern == mBlackPat; }
bool isClear(const mInk& ink) { return ink.pattern && *ink.pattern == mWhitePat; }

// Narrows the steps [first, last] of a line from a by (dx, dy) in `steps` steps to those that can
// land inside area (with a pixel to spare); false when none can. A line far longer than the
// surface then costs no more than the surface.
bool visibleSteps(QPoint a, double dx, double dy, int64_t steps, const QRect& area, int64_t* first,
                  int64_t* last) {
  if (area.isEmpty()) return false;
  if (steps == 0) return true;
  double lo = 0, hi = double(steps);
  auto narrow = [&](double start, double delta, double min, double max) {
    if (delta == 0) return start >= min && start <= max;
    double k0 = (min - start) * double(steps) / delta, k1 = (max - start) * double(steps) / delta;
    if (k0 > k1) std::swap(k0, k1);
    lo = std::max(lo, k0);
    hi = std::min(hi, k1);
    return lo <= hi;
  };
  if (!narrow(a.x(), dx, area.left() - 1.0, area.right() + 1.0) ||
      !narrow(a.y(), dy, area.top() - 1.0, area.bottom() + 1.0))
    return false;
  *first = std::max(*first, int64_t(std::floor(lo)) - 1);
  *last = std::min(*last, int64_t(std::ceil(hi)) + 1);
  return *first <= *last;
}

}  // namespace

QColor mQColor(const oColor& c) { return QColor(c.r, c.g, c.b); }

QBrush mPatternBrush(const oPattern& pattern, const QColor& colour) {
  static std::map<oPattern, QBitmap> bitmaps;
  auto it = bitmaps.find(pattern);
  if (it == bitmaps.end()) {
    QImage bits(8, 8, QImage::Format_Mono);
    bits.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
    for (int y = 0; y < 8; ++y) *bits.scanLine(y) = pattern[size_t(y)];
    it = bitmaps.emplace(pattern, QBitmap::fromImage(bits)).first;
  }
  return QBrush(colour, it->second);
}

mSurface::~mSurface() { finish(); }

void mSurface::attach(QImage* image) {
  if (image == image_) return;
  finish();
  image_ = image;
}

QPainter& mSurface::painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(image_);
    painterFont = nullptr;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(Qt::NoPen);
    if (clipSet_) painter_->setClipRect(clip_);
  }
  return *painter_;
}

void mSurface::finish() { painter_.reset(); }

QRect mSurface::drawable() const {
  if (!image_) return QRect();
  return clipSet_ ? image_->rect().intersected(clip_) : image_->rect();
}

void mSurface::setClip(const QRect& clip) {
  clip_ = clip;
  clipSet_ = true;
  if (painter_) painter_->setClipRect(clip_);
}

template <class Draw>
void mSurface::fill(const QRect& bounds, const mInk& ink, Draw draw) {
  if (ink.mode == kModeSubtract || ink.mode == kModeBlend) {
    combine(bounds, ink, draw);
    return;
  }
  QPainter& p = painter();
  p.setPen(Qt::NoPen);
  if (isClear(ink)) {
    if (ink.mode != kModeCopy) return;
    p.setBrush(ink.back);
  } else if (isSolid(ink)) {
    p.setBrush(ink.fore);
  } else {
    p.setBackgroundMode(ink.mode == kModeCopy ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(ink.back);
    p.setBrush(mPatternBrush(*ink.pattern, ink.fore));
  }
  draw(p);
  p.setBackgroundMode(Qt::TransparentMode);
}

// Subtract darkens by the colour's complement (pinned at 0); blend mixes 75 % colour.
template <class Draw>
void mSurface::combine(const QRect& bounds, const mInk& ink, Draw draw) {
  QRect area = bounds.intersected(image_->rect());
  if (clipSet_) area = area.intersected(clip_);
  if (area.isEmpty()) return;
  finish();
  QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter mp(&mask);
    mp.translate(-area.topLeft());
    mp.setPen(Qt::NoPen);
    mp.setBrush(isSolid(ink) ? QBrush(Qt::black) : mPatternBrush(*ink.pattern, Qt::black));
    draw(mp);
  }
  const int cr = ink.fore.red(), cg = ink.fore.green(), cb = ink.fore.blue();
  auto mix = [&](int d, int c) {
    return ink.mode == kModeSubtract ? std::max(0, d - (255 - c)) : (3 * c + d) / 4;
  };
  for (int y = 0; y < area.height(); ++y) {
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    auto* d = reinterpret_cast<QRgb*>(image_->scanLine(area.top() + y)) + area.left();
    for (int x = 0; x < area.width(); ++x)
      if (qAlpha(m[x]) >= 128)
        d[x] = qRgb(mix(qRed(d[x]), cr), mix(qGreen(d[x]), cg), mix(qBlue(d[x]), cb));
  }
}

void mSurface::fillRect(const QRect& r, const mInk& ink) {
  fill(r, ink, [&](QPainter& p) { p.drawRect(r); });
}

void mSurface::fillPolygon(const QPolygon& poly, const mInk& ink) {
  fill(poly.boundingRect().adjusted(-1, -1, 1, 1), ink,
       [&](QPainter& p) { p.drawPolygon(poly, Qt::WindingFill); });
}

void mSurface::fillPath(const QPainterPath& path, const mInk& ink) {
  fill(path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1), ink,
       [&](QPainter& p) { p.drawPath(path); });
}

void mSurface::fillEllipse(const QRect& r, const mInk& ink) {
  fill(r, ink, [&](QPainter& p) { p.drawEllipse(r); });
}

void mSurface::strokeThin(const QPolygon& points, bool closed, const mInk& ink) {
  if (isSolid(ink) && (ink.mode == kModeCopy || ink.mode == kModeOr)) {
    QPainter& p = painter();
    p.setPen(QPen(ink.fore, 0));
    p.setBrush(Qt::NoBrush);
    if (closed)
      p.drawPolygon(points);
    else
      p.drawPolyline(points);
    p.setPen(Qt::NoPen);
    return;
  }
  // Patterned or combined: each step of the line as one-pixel rectangles, in one fill.
  QPainterPath path;
  const int n = points.size(), last = closed ? n : n - 1;
  for (int i = 0; i < last; ++i) {
    const QPoint a = points[i], b = points[(i + 1) % n];
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    const int64_t steps = int64_t(std::max(std::abs(dx), std::abs(dy)));
    int64_t first = i == 0 ? 0 : 1, last = steps;
    if (!visibleSteps(a, dx, dy, steps, drawable(), &first, &last)) continue;
    for (int64_t k = first; k <= last; ++k) {
      const double t = steps ? double(k) / double(steps) : 0.0;
      path.addRect(double(std::llround(a.x() + dx * t)), double(std::llround(a.y() + dy * t)), 1, 1);
    }
  }
  path.setFillRule(Qt::WindingFill);
  fillPath(path, ink);
}
