// The Qt surface: fills solid and patterned through QPainter, subtract and blend by our own
// combining, text, pixel-map copies and built-in images.
#include "platform/surface.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPalette>
#include <QPen>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/images.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"
#include "platform/qt_fonts.h"
#include "platform/two_byte_text.h"

namespace {

template <class Ink>
bool isSolid(const Ink& ink) { return !ink.pattern || *ink.pattern == mBlackPat; }
template <class Ink>
bool isClear(const Ink& ink) { return ink.pattern && *ink.pattern == mWhitePat; }

// A one-bit image (dark pixels set) in two colours; a null back leaves clear pixels transparent.
QImage colorize(const QImage& bits, const QColor& fore, const QColor* back) {
  QImage out(bits.size(), QImage::Format_ARGB32);
  const QImage rgb = bits.convertToFormat(QImage::Format_RGB32);
  const QRgb set = fore.rgb(), clear = back ? back->rgb() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < rgb.width(); ++x) o[x] = qGray(in[x]) < 128 ? set : clear;
  }
  return out;
}

// Solid copy and or inks go straight through the painter.
template <class Ink>
bool isPlain(const Ink& ink) { return isSolid(ink) && (ink.mode == kModeCopy || ink.mode == kModeOr); }

// A solid brush of a colour, set only when the painter's is another: each change costs the painter
// its brush set-up at the next drawing.
void setSolidBrush(QPainter& p, const QColor& c) {
  const QBrush& brush = p.brush();
  if (brush.style() == Qt::SolidPattern && brush.color() == c) return;
  p.setBrush(c);
}

// A solid pen of a colour for text, set only when the painter's is another: setting one makes a
// new pen each time, and text takes only its colour.
void setTextPen(QPainter& p, const QColor& c) {
  const QPen& pen = p.pen();
  if (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color() == c) return;
  p.setPen(c);
}

QPolygon polygonOf(const std::vector<oPoint>& points) {
  QPolygon poly(int(points.size()));
  for (size_t i = 0; i < points.size(); ++i) poly[int(i)] = QPoint(points[i].x, points[i].y);
  return poly;
}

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

QRect mLogicalRect(const QImage& image) {
  const QSizeF size = image.deviceIndependentSize();
  return QRect(0, 0, qRound(size.width()), qRound(size.height()));
}

QRect mDeviceRect(const QImage& image, const QRect& r) {
  const qreal ratio = image.devicePixelRatio();
  if (ratio == 1.0) return r;
  const int left = qFloor(r.left() * ratio), top = qFloor(r.top() * ratio);
  return QRect(left, top, qCeil((r.left() + r.width()) * ratio) - left, qCeil((r.top() + r.height()) * ratio) - top);
}

QRect mQRect(const oPixelRect& r) { return QRect(r.left, r.top, r.width, r.height); }

oPixelRect mPixelRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

QColor mHighlightColor = QColor(0x33, 0x99, 0xFF);

QColor mHighlightFor(const oColor& back, const QColor& system) {
  if (back.r == 255 && back.g == 255 && back.b == 255) return system;
  return back.r + back.g <= 200 ? QColor(Qt::white) : QColor(Qt::black);
}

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
  if (image_ != view_.get()) view_.reset();
  drawn_ = image_ ? QRegion(mLogicalRect(*image_)) : QRegion();
}

QRegion mSurface::takeDrawn() {
  QRegion drawn;
  drawn.swap(drawn_);
  clipNoted_ = false;
  return drawn;
}

void mSurface::attachPixels(uint8_t* bits, int32_t width, int32_t height, int32_t bytesPerLine) {
  finish();
  if (!bits) {
    image_ = nullptr;
    view_.reset();
    return;
  }
  view_ = std::make_unique<QImage>(bits, width, height, bytesPerLine, QImage::Format_RGB32);
  image_ = view_.get();
}

void mSurface::setBackground(const oColor& c) {
  background = c;
  QColor system(0x33, 0x99, 0xFF);
  if (qGuiApp) system = QGuiApplication::palette().color(QPalette::Highlight);
  mHighlightColor = mHighlightFor(c, system);
}

mSurface::Ink mSurface::qtInk(const oInk& ink) {
  return {mQColor(ink.fore), mQColor(ink.back), ink.pattern, ink.mode};
}

QPainter& mSurface::painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(image_);
    painterFont = nullptr;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(Qt::NoPen);
    if (clipSet_) painter_->setClipRect(clip_);
  }
  // Every drawing asks for the painter: what it may change is inside the clip.
  if (!clipNoted_) {
    const QRect all = mLogicalRect(*image_);
    drawn_ += clipSet_ ? all.intersected(clip_) : all;
    clipNoted_ = true;
  }
  return *painter_;
}

void mSurface::finish() { painter_.reset(); }

oPixelRect mSurface::drawable() const {
  if (!image_) return mPixelRect(QRect());
  const QRect all = mLogicalRect(*image_);
  return mPixelRect(clipSet_ ? all.intersected(clip_) : all);
}

void mSurface::setClip(const oPixelRect& clip) {
  clip_ = mQRect(clip);
  clipSet_ = true;
  clipNoted_ = false;
  if (painter_) painter_->setClipRect(clip_);
}

template <class Draw>
void mSurface::fill(const QRect& bounds, const Ink& ink, Draw draw) {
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
    setSolidBrush(p, ink.fore);
  } else {
    p.setBackgroundMode(ink.mode == kModeCopy ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(ink.back);
    p.setBrush(mPatternBrush(*ink.pattern, ink.fore));
  }
  draw(p);
  if (p.backgroundMode() != Qt::TransparentMode) p.setBackgroundMode(Qt::TransparentMode);
}

// Subtract darkens by the colour's complement (pinned at 0); blend mixes 75 % colour.
template <class Draw>
void mSurface::combine(const QRect& bounds, const Ink& ink, Draw draw) {
  QRect logical = bounds.intersected(mLogicalRect(*image_));
  if (clipSet_) logical = logical.intersected(clip_);
  const QRect area = mDeviceRect(*image_, logical).intersected(image_->rect());
  if (area.isEmpty()) return;
  finish();
  drawn_ += logical;
  QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter mp(&mask);
    mp.translate(-area.topLeft());
    mp.scale(image_->devicePixelRatio(), image_->devicePixelRatio());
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

void mSurface::fillRect(const oPixelRect& rect, const oInk& ink) {
  const QRect r = mQRect(rect);
  fill(r, qtInk(ink), [&](QPainter& p) { p.drawRect(r); });
}

void mSurface::fillRects(const std::vector<oPixelRect>& rects, const oInk& ink) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const oPixelRect& r : rects)
    path.addRect(double(r.left), double(r.top), double(r.width), double(r.height));
  fillPath(path, qtInk(ink));
}

void mSurface::fillPolygon(const std::vector<oPoint>& points, const oInk& ink) {
  const QPolygon poly = polygonOf(points);
  fill(poly.boundingRect().adjusted(-1, -1, 1, 1), qtInk(ink),
       [&](QPainter& p) { p.drawPolygon(poly, Qt::WindingFill); });
}

void mSurface::fillPath(const QPainterPath& path, const Ink& ink) {
  fill(path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1), ink,
       [&](QPainter& p) { p.drawPath(path); });
}

void mSurface::fillEllipse(const oPixelRect& rect, const oInk& ink) {
  const QRect r = mQRect(rect);
  fill(r, qtInk(ink), [&](QPainter& p) { p.drawEllipse(r); });
}

void mSurface::strokeThin(const std::vector<oPoint>& pointList, bool closed, const oInk& oink) {
  const QPolygon points = polygonOf(pointList);
  const Ink ink = qtInk(oink);
  if (isSolid(ink) && (ink.mode == kModeCopy || ink.mode == kModeOr)) {
    QPainter& p = painter();
    const bool hiDpi = image_->devicePixelRatio() != 1.0;
    // A thin line covers the pixels below and right of its points: one pixel at ratio 1, one
    // point (square, over the device pixels of that point) above it.
    if (hiDpi) {
      p.save();
      p.translate(0.5, 0.5);
      p.setPen(QPen(ink.fore, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    } else {
      p.setPen(QPen(ink.fore, 0));
    }
    p.setBrush(Qt::NoBrush);
    if (closed)
      p.drawPolygon(points);
    else
      p.drawPolyline(points);
    if (hiDpi) p.restore();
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
    if (!visibleSteps(a, dx, dy, steps, mQRect(drawable()), &first, &last)) continue;
    for (int64_t k = first; k <= last; ++k) {
      const double t = steps ? double(k) / double(steps) : 0.0;
      path.addRect(double(std::llround(a.x() + dx * t)), double(std::llround(a.y() + dy * t)), 1, 1);
    }
  }
  path.setFillRule(Qt::WindingFill);
  fillPath(path, ink);
}

void mSurface::fillAndFramePolygon(const std::vector<oPoint>& points, const oInk& fillInk, const oInk& frameInk) {
  const Ink fill = qtInk(fillInk), frame = qtInk(frameInk);
  // At one pixel a point, solid inks fill and frame in one call, as the two calls would.
  if (!isPlain(fill) || !isPlain(frame) || points.size() < 2 || image_->devicePixelRatio() != 1.0) {
    oRasterSurface::fillAndFramePolygon(points, fillInk, frameInk);
    return;
  }
  QPainter& p = painter();
  p.setPen(QPen(frame.fore, 0));
  setSolidBrush(p, fill.fore);
  p.drawPolygon(polygonOf(points), Qt::WindingFill);
}

void mSurface::drawText(oPoint at, const oTextSettings& text, const char* s, size_t n,
                        const oColor& colour, bool opaque) {
  // The same bytes in the same family are drawn again and again (operators, names): converted once.
  if (text.family != lastFamily_ || lastBytes_.compare(0, std::string::npos, s, n) != 0) {
    lastFamily_ = text.family;
    lastBytes_.assign(s, n);
    lastText_ = mToUnicode(text.family, s, n);
  }
  drawQString(at, text, lastText_, colour, opaque);
}

void mSurface::drawTwoByteText(oPoint at, const oTextSettings& text, const unsigned short* codes,
                               size_t n, const oColor& colour, bool opaque) {
  const std::u16string u = mInterfaceTwoByteText(codes, n);
  drawQString(at, text, QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size())), colour, opaque);
}

void mSurface::drawQString(oPoint at, const oTextSettings& text, const QString& s,
                           const oColor& colour, bool opaque) {
  QPainter& p = painter();
  const QFont& qfont = mQFont(text, this->colour);
  if (painterFont != &qfont) {
    p.setFont(qfont);
    painterFont = &qfont;
  }
  // The pen stays for the next string (fills set their own).
  setTextPen(p, mQColor(colour));
  if (opaque) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(mQColor(background));
  }
  p.drawText(QPoint(at.x, at.y), s);
  if (opaque) p.setBackgroundMode(Qt::TransparentMode);
}

// ---- Pixel maps and images ----

void mSurface::copyInto(const QRect& rect, const QImage& image, QPainter::CompositionMode mode) {
  QPainter& p = painter();
  p.setCompositionMode(mode);
  p.drawImage(rect, image);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void mSurface::readPixels(const oPixelRect& src, oPixMap* pm) {
  finish();
  // Pixel maps hold points: device pixels are taken down to one a point (a 32-bit map also keeps
  // them whole, for restoring).
  QImage source = image_->copy(mDeviceRect(*image_, mQRect(src)));
  QImage device;
  if (image_->devicePixelRatio() != 1.0) {
    device = source;
    device.setDevicePixelRatio(image_->devicePixelRatio());
    source = source.scaled(src.width, src.height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    source.setDevicePixelRatio(1);
  }
  if (pm->kind == kPixMapOneBit) {
    mReleaseBitmap(pm, source);
    return;
  }
  QImage target = pm->kind == kPixMap32 ? static_cast<mGWorld*>(pm)->image : mSetupBitmap(pm);
  {
    QPainter p(pm->kind == kPixMap32 ? &static_cast<mGWorld*>(pm)->image : &target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, source);
  }
  mReleaseBitmap(pm, target);
  if (pm->kind == kPixMap32) {
    auto* world = static_cast<mGWorld*>(pm);
    world->devicePixels = device;
    world->devicePixelsOf = world->image.cacheKey();
  }
}

void mSurface::drawPixMap(const oPixelRect& dest, oPixMap* pm) {
  if (pm->kind == kPixMap32) {
    const auto* world = static_cast<const mGWorld*>(pm);
    const QImage& device = world->devicePixels;
    if (!device.isNull() && world->devicePixelsOf == world->image.cacheKey() &&
        device.devicePixelRatio() == image_->devicePixelRatio() && dest.width == pm->width &&
        dest.height == pm->height) {
      copyInto(mQRect(dest), device, QPainter::CompositionMode_Source);
      return;
    }
  }
  copyInto(mQRect(dest), mSetupBitmap(pm), QPainter::CompositionMode_Source);
}

void mSurface::drawPixMapColorized(const oPixelRect& dest, oPixMap* pm, const oColor& fore,
                                   const oColor* back) {
  const QColor foreColour = mQColor(fore);
  const QColor backColour = back ? mQColor(*back) : QColor();
  copyInto(mQRect(dest), colorize(mSetupBitmap(pm), foreColour, back ? &backColour : nullptr));
}

void mSurface::imageSize(int32_t id, int32_t* width, int32_t* height) {
  const QImage& image = mImageById(id);
  *width = image.width();
  *height = image.height();
}

bool mSurface::imageIsPicture(int32_t id) { return mImageIsPicture(id); }

void mSurface::drawImagePart(int32_t id, const oPixelRect& src, const oPixelRect& dest,
                             const oColor* fore, const oColor* back) {
  const QImage& image = mImageById(id);
  const QImage part = src.left == 0 && src.top == 0 && src.width == image.width() &&
                              src.height == image.height()
                          ? image
                          : image.copy(mQRect(src));
  if (!fore) {
    copyInto(mQRect(dest), part);
    return;
  }
  const QColor foreColour = mQColor(*fore);
  const QColor backColour = back ? mQColor(*back) : QColor();
  copyInto(mQRect(dest), colorize(part, foreColour, back ? &backColour : nullptr));
}

oRasterSurface* mNewSurface() { return new mSurface; }
