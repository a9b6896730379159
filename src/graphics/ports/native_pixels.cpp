// Pixel copies between native ports and pixel maps, and the built-in images by id.
#include <algorithm>

#include "graphics/ports/native_port.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Where a map lands when copied at its natural size: its pixels are rescaled from the map's unit
// to the port's. A map 100 wide with unit 1 covers 200 pixels in a port of unit 2. Multiplying
// before dividing keeps the precision.
oPixelRect restoreRect(const oNativePort* port, int32_t x, int32_t y, const oPixMap* pm) {
  const oPoint at = port->toPlatform(x, y);
  return {at.x, at.y, pm->width * port->unit / pm->unit, pm->height * port->unit / pm->unit};
}

oInk plain(const oColor& c) { return {c, c, nullptr, kModeCopy}; }

}  // namespace

// Reads as many port pixels as the map has, with no unit conversion, unlike restorePix.
void oNativePort::savePix(int32_t x, int32_t y, oPixMap* pm) {
  mSetThePort(this);
  const oPoint at = toPlatform(x, y);
  surface()->readPixels({at.x, at.y, pm->width, pm->height}, pm);
}

void oNativePort::restorePix(int32_t x, int32_t y, oPixMap* pm) {
  mSetThePort(this);
  surface()->drawPixMap(restoreRect(this, x, y, pm), pm);
}

void oNativePort::restoreStretch(const oZone* z, oPixMap* pm) {
  mSetThePort(this);
  surface()->drawPixMap(toPlatform(*z), pm);
}

// The foreground is dereferenced and must not be null; the background is handed on as a pointer.
void oNativePort::restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* f,
                                  const oColor* b) {
  mSetThePort(this);
  surface()->drawPixMapColorized(restoreRect(this, x, y, pm), pm, *f, b);
}

void oNativePort::drawImage(int32_t id, const oZone* z, const oColor* f, const oColor* b,
                            unsigned char mode) {
  mSetThePort(this);
  int32_t w = 0, h = 0;
  surface()->imageSize(id, &w, &h);
  const oPixelRect dest = toPlatform(*z);
  const oColor foreColour = f ? *f : fore, backColour = b ? *b : back;
  if (surface()->imageIsPicture(id)) {
    // A picture fills the whole zone and ignores the foreground; only mode 0 paints the background
    // beneath it first.
    if (mode == 0) surface()->fillRect(dest, plain(backColour));
    surface()->drawImagePart(id, {0, 0, w, h}, dest, nullptr, nullptr);
    return;
  }
  // Icons are copied from their top-left corner for the zone's size in screen units, but never
  // from beyond the image's own bits.
  const int32_t srcW = std::min(dest.width / oScreenOnePoint, w);
  const int32_t srcH = std::min(dest.height / oScreenOnePoint, h);
  if (srcW <= 0 || srcH <= 0) return;
  // The target shrinks with the source, so icons are never stretched here. With oScreenOnePoint 2,
  // a zone 40 wide and an icon 16 wide, srcW is 16 and 32 pixels are painted.
  const oPixelRect clipped{dest.left, dest.top, srcW * oScreenOnePoint, srcH * oScreenOnePoint};
  surface()->drawImagePart(id, {0, 0, srcW, srcH}, clipped, &foreColour,
                           mode == 1 ? nullptr : &backColour);
}

// Unlike drawImage, this scales icons to the whole zone too, and takes both colours from the port.
void oNativePort::stretchImage(int32_t id, const oZone* z) {
  mSetThePort(this);
  int32_t w = 0, h = 0;
  surface()->imageSize(id, &w, &h);
  const oPixelRect dest = toPlatform(*z);
  if (surface()->imageIsPicture(id)) {
    surface()->fillRect(dest, plain(back));
    surface()->drawImagePart(id, {0, 0, w, h}, dest, nullptr, nullptr);
  } else {
    surface()->drawImagePart(id, {0, 0, w, h}, dest, &fore, &back);
  }
}
