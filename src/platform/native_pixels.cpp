// Pixel copies between native ports and pixel maps, and the built-in images by id.
#include <QPainter>
#include <algorithm>
#include <map>

#include "foundation/errors.h"
#include "graphics/zone_ops.h"
#include "platform/images.h"
#include "platform/pixel_map.h"

namespace {

// Paints an image onto the port's surface in rect, copying its pixels (no blending, no smoothing).
void copyInto(oNativePort* port, const QRect& rect, const QImage& image,
              QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver) {
  // The painter belongs to the surface and outlives this call, so a composition mode set here
  // stays on it until it is changed back.
  QPainter& p = port->surface()->painter();
  p.setCompositionMode(mode);
  p.drawImage(rect, image);
  // Without this, a copy made with Source would leave that mode on for whatever the painter draws
  // next.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// A one-bit image (dark pixels set) in two colours; a null back leaves clear pixels transparent.
QImage colorize(const QImage& bits, const QColor& fore, const QColor* back) {
  // The result needs an alpha channel: with a null back, the clear pixels have alpha 0 and a
  // SourceOver copy leaves the port's pixels under them.
  QImage out(bits.size(), QImage::Format_ARGB32);
  // One QRgb per pixel, whatever the depth of the input, lets the loop below index by x.
  const QImage rgb = bits.convertToFormat(QImage::Format_RGB32);
  const QRgb set = fore.rgb(), clear = back ? back->rgb() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The threshold splits at mid grey: 127 counts as set, 128 as clear.
    for (int x = 0; x < rgb.width(); ++x) o[x] = qGray(in[x]) < 128 ? set : clear;
  }
  return out;
}

// The map's size is scaled from its own unit to the port's. A map 10 wide with unit 2 covers 5 on
// a port with unit 1, and 20 on one with unit 4. Multiplying before dividing keeps the fraction
// until the end.
QRect restoreRect(const oNativePort* port, int32_t x, int32_t y, const oPixMap* pm) {
  return QRect(port->toPlatform(x, y),
               QSize(pm->width * port->unit / pm->unit, pm->height * port->unit / pm->unit));
}

}  // namespace

void oNativePort::savePix(int32_t x, int32_t y, oPixMap* pm) {
  mSetThePort(this);
  // The surface's drawing has to be finished before its image is read.
  surface()->finish();
  const QImage source =
      surface()->image()->copy(QRect(toPlatform(x, y), QSize(pm->width, pm->height)));
  // mSetupBitmap would give only a copy of a one-bit map, so the pixels go straight to
  // mReleaseBitmap, which turns them into bits.
  if (pm->kind == kPixMapOneBit) {
    mReleaseBitmap(pm, source);
    return;
  }
  QImage target = pm->kind == kPixMap32 ? static_cast<mGWorld*>(pm)->image : mSetupBitmap(pm);
  {
    // A 32-bit map is painted through its own image member. QImage copies share pixels only until
    // one is written, so painting on target would detach it and leave the map unchanged.
    QPainter p(pm->kind == kPixMap32 ? &static_cast<mGWorld*>(pm)->image : &target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, source);
  }
  mReleaseBitmap(pm, target);
}

void oNativePort::restorePix(int32_t x, int32_t y, oPixMap* pm) {
  mSetThePort(this);
  copyInto(this, restoreRect(this, x, y, pm), mSetupBitmap(pm), QPainter::CompositionMode_Source);
}

void oNativePort::restoreStretch(const oZone* z, oPixMap* pm) {
  mSetThePort(this);
  copyInto(this, toPlatform(*z), mSetupBitmap(pm), QPainter::CompositionMode_Source);
}

void oNativePort::restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* f,
                                  const oColor* b) {
  mSetThePort(this);
  const QColor foreColour = mQColor(*f);
  const QColor backColour = b ? mQColor(*b) : QColor();
  // The default SourceOver mode matters here: with a null b the clear pixels are transparent and
  // the port shows through.
  copyInto(this, restoreRect(this, x, y, pm),
           colorize(mSetupBitmap(pm), foreColour, b ? &backColour : nullptr));
}

void oNativePort::drawImage(int32_t id, const oZone* z, const oColor* f, const oColor* b,
                            unsigned char mode) {
  const QImage& image = mImageById(id, "mDrawImage", "d");
  mSetThePort(this);
  const QRect dest = toPlatform(*z);
  const QColor foreColour = mQColor(f ? *f : fore), backColour = mQColor(b ? *b : back);
  // Pictures keep their own colours and are scaled to the zone, so the fore colour has no effect
  // on them. Mode 0 first fills the zone with the back colour, which shows where the picture is
  // transparent.
  if (mImageIsPicture(id)) {
    if (mode == 0)
      surface()->fillRect(dest, {backColour, backColour, nullptr, kModeCopy});
    copyInto(this, dest, image);
    return;
  }
  // Icons are copied from their top-left corner for the zone's size in screen units, but never
  // from beyond the image's own bits.
  const int srcW = std::min(dest.width() / oScreenOnePoint, image.width());
  const int srcH = std::min(dest.height() / oScreenOnePoint, image.height());
  if (srcW <= 0 || srcH <= 0) return;
  const QImage part = image.copy(0, 0, srcW, srcH);
  // The target shrinks with the part, so nothing is stretched. With oScreenOnePoint 2, a zone 64
  // wide asks for 32 columns; an image 16 wide supplies 16, and clipped is 32 wide.
  const QRect clipped(dest.topLeft(), QSize(srcW * oScreenOnePoint, srcH * oScreenOnePoint));
  copyInto(this, clipped, colorize(part, foreColour, mode == 1 ? nullptr : &backColour));
}

// Unlike drawImage, this scales icons too: the whole image fills the zone, in the port's own
// colours.
void oNativePort::stretchImage(int32_t id, const oZone* z) {
  const QImage& image = mImageById(id, "mDrawImage", "d");
  mSetThePort(this);
  const QRect dest = toPlatform(*z);
  const QColor foreColour = mQColor(fore), backColour = mQColor(back);
  if (mImageIsPicture(id)) {
    surface()->fillRect(dest, {backColour, backColour, nullptr, kModeCopy});
    copyInto(this, dest, image);
  } else {
    copyInto(this, dest, colorize(image, foreColour, &backColour));
  }
}
