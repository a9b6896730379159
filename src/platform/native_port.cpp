// Native port basics: becoming current, clip and colours, background and highlight, conversions.
#include "platform/native_port.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/screen.h"

// Makes a port the current drawing target and converts between zones, rectangles and colours.
// setPort first publishes the port's surface as mThePlatformPort, then sets its clip and calls
// mSetBack, which writes to that published surface, so the order matters. mSetBack also derives
// the shared mHighlightColor from the background. clipToZone only records the clip, cut to the
// port's zone, and leaves applying it to mResetThePort.
QColor mHighlightColor = QColor(0x33, 0x99, 0xFF);

oNativePort::~oNativePort() {
  if (currentport == this) {
    // A port that is current must not leave currentport pointing at it once destroyed.
    if (surface()) surface()->finish();
    currentport = nullptr;
  }
}

bool oNativePort::drawsInColour() const { return surface() && surface()->colour && oScreenDepth != 1; }

void oNativePort::setPort() {
  mThePlatformPort = nativePort;
  const oZone& c = clipZone;
  // A clip outside the port has right below left: a zone 150 to 200 on a port 0 to 100 gives left
  // 150 and right 100. The width of -50 becomes 0.
  surface()->setClip(QRect(toPlatform(c.left, c.top),
                           QSize(std::max(0, c.right - c.left), std::max(0, c.bottom - c.top))));
  mSetBack(&back);
}

void oNativePort::unsetPort() {
  if (surface()) surface()->finish();
  currentport = nullptr;
}

void oNativePort::setColors(const oColor* f, const oColor* b) {
  fore = f ? *f : oBlack;
  back = b ? *b : oWhite;
}

void oNativePort::clipToZone(const oZone* z) {
  if (!z) {
    clipZone = zone;
  } else {
    clipZone.left = std::max(z->left, zone.left);
    clipZone.top = std::max(z->top, zone.top);
    clipZone.right = std::min(z->right, zone.right);
    clipZone.bottom = std::min(z->bottom, zone.bottom);
  }
  mResetThePort();
}

QColor mHighlightFor(const oColor& back, const QColor& system) {
  if (back.r == 255 && back.g == 255 && back.b == 255) return system;
  // Blue does not count, so pure blue sums to 0 and gets white.
  return back.r + back.g <= 200 ? QColor(Qt::white) : QColor(Qt::black);
}

void mSetBack(const oColor* c) {
  if (!mColorQuickdraw) return;
  if (auto* s = dynamic_cast<mSurface*>(mThePlatformPort)) s->background = mQColor(*c);
  QColor system(0x33, 0x99, 0xFF);
  if (qGuiApp) system = QGuiApplication::palette().color(QPalette::Highlight);
  mHighlightColor = mHighlightFor(*c, system);
}

mRect* mZoneToRect(const oZone* z) {
  // The result lives in one static, so the next call overwrites it; the same holds for the two
  // conversions below.
  static mRect r;
  r = {z->top, z->left, z->bottom, z->right};
  return &r;
}

oZone* mRectToZone(const mRect* r) {
  static oZone z;
  z.left = r->left;
  z.top = r->top;
  z.right = r->right;
  z.bottom = r->bottom;
  return &z;
}

oZone* mPMRectToZone(const mPMRect* r) {
  static oZone z;
  auto toLong = [](double v) {
    // NaN passes through clamp unchanged and its cast would be undefined, so it is handled first.
    // Other values drop their fraction and saturate: -2.7 gives -2, and 3e9 gives 2147483647.
    if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
    v = std::trunc(v);
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                   double(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(v);
  };
  z.left = toLong(r->left);
  z.top = toLong(r->top);
  z.right = toLong(r->right);
  z.bottom = toLong(r->bottom);
  return &z;
}
