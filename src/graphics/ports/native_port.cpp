// Native port basics: becoming current, clip and colours, background, conversions.
#include "graphics/ports/native_port.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/ports/screen.h"

// Manages a native port's time as the current port and converts between zones and the platform's
// rectangles. Clip and background are kept in the port and reach its surface through setPort,
// while a port that is unset or destroyed while current finishes its surface and clears
// currentport. The rectangle converters return static storage, which the next call of the same
// converter overwrites.
oNativePort::~oNativePort() {
  if (currentport == this) {
    if (surface()) surface()->finish();
    currentport = nullptr;
  }
}

bool oNativePort::drawsInColour() const { return surface() && surface()->colour && oScreenDepth != 1; }

void oNativePort::setPort() {
  mThePlatformPort = nativePort;
  const oPixelRect clip = toPlatform(clipZone);
  // clipToZone leaves an inverted zone when the two do not overlap: right 100 with left 150. Its
  // negative size becomes 0 here, an empty clip.
  surface()->setClip({clip.left, clip.top, std::max(0, clip.width), std::max(0, clip.height)});
  // Must follow the assignment of mThePlatformPort, through which mSetBack finds the surface.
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

void mSetBack(const oColor* c) {
  if (!mColorQuickdraw) return;
  if (auto* s = dynamic_cast<oRasterSurface*>(mThePlatformPort)) s->setBackground(*c);
}

mRect* mZoneToRect(const oZone* z) {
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
    // NaN is caught first because clamp would pass it on, and converting it or an out-of-range
    // double to an integer is undefined.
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
