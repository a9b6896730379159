// Pixel maps: the factory, becoming current through the scratch surfaces, pixels, purging, turning.
#include "platform/pixel_map.h"

#include <algorithm>
#include <new>

#include "foundation/errors.h"
#include "graphics/rotation.h"
#include "graphics/screen.h"
#include "graphics/zone_ops.h"

namespace {

// Platform scratch surfaces through which one-bit and screen-depth maps are drawn into.
mSurface gPixGrafPort;
mSurface gPixCGrafPort;
QImage gOneBitPixels;

// Largest pixel block we ask for (bytes); beyond it the request fails as out of memory.
constexpr int64_t kMaxBlockBytes = int64_t(1) << 30;
constexpr int64_t kMaxRowBytes = 0x7FFF;

void expandBits(const oPixelBlock& block, QImage& out) {
  if (out.width() != block.width || out.height() != block.height)
    out = QImage(block.width, block.height, QImage::Format_RGB32);
  for (int32_t y = 0; y < block.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int32_t x = 0; x < block.width; ++x)
      row[x] = block.bit(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
}

void foldBits(const QImage& in, oPixelBlock& block) {
  const QImage rgb = in.format() == QImage::Format_RGB32 || in.format() == QImage::Format_ARGB32
                         ? in
                         : in.convertToFormat(QImage::Format_RGB32);
  for (int32_t y = 0; y < block.height && y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int32_t x = 0; x < block.width && x < rgb.width(); ++x)
      block.setBit(x, y, qGray(row[x]) < 128);
  }
}

void allocateBlock(oPixelBlock& block, int32_t w, int32_t h, int kind) {
  const int32_t bpp = kind == kPixMapScreen ? oScreenDepth : 1;
  // The header keeps row bytes in 15 bits (the top bit marks colour rows): a wider map cannot be
  // described, and is refused like any other request too large to hold.
  const int64_t rowBytes = (int64_t(w) * bpp + 15) / 16 * 2;
  if (rowBytes > kMaxRowBytes || rowBytes * h > kMaxBlockBytes) oError(kErrMemoryFull);
  try {
    block.allocate(w, h, bpp, kind == kPixMapScreen);
  } catch (const std::bad_alloc&) {
    oError(kErrMemoryFull);
  }
}

}  // namespace

oPixMap* oNewPixMap(const oZone* z, int32_t scale, int kind) {
  const int32_t w = z->right - z->left, h = z->bottom - z->top;
  if (!mColorQuickdraw) kind = kPixMapOneBit;
  oPixMap* pm;
  if (kind == kPixMap32) {
    if (w < 0 || h < 0) oAssertionFailure("mNewGWorldPixMap");
    if (int64_t(w) * h * 4 > kMaxBlockBytes) oError(kErrMemoryFull);
    auto* world = new mGWorld(*z);
    if (world->image.isNull() && w > 0 && h > 0) {
      delete world;
      oError(kErrMemoryFull);
    }
    pm = world;
    pm->originX = pm->originY = 0;
  } else {
    if (w < 0 || h < 0) oAssertionFailure("oNewPixMap");
    auto* map = new oPixMap;
    try {
      allocateBlock(map->block, w, h, kind);
    } catch (...) {
      delete map;
      throw;
    }
    pm = map;
    pm->originX = -z->left;
    pm->originY = -z->top;
  }
  pm->kind = kind;
  pm->width = w;
  pm->height = h;
  pm->zone = *z;
  pm->clipZone = *z;
  pm->fore = oBlack;
  pm->back = oWhite;
  pm->scale = scale;
  pm->unit = std::max(1, oUnitForScale(scale));
  pm->measureOnly = false;
  return pm;
}

oPixMap* oTryPixMap(const oZone* z) {
  if (z->right - z->left > mMaxDeviceRect.right || z->bottom - z->top > mMaxDeviceRect.bottom)
    return nullptr;
  oPixMap* pm = nullptr;
  if (oCatchError([&] { pm = oNewPixMap(z, oScreenSixteenPoints, kPixMapScreen); }) != 0) {
    oDropError();
    return nullptr;
  }
  return pm;
}

oPixMap* oRotatePixMap(oPixMap* pm, int angle) {
  oZone turned = pm->zone;
  oRotateZone(angle, &turned);
  oPixMap* out = oNewPixMap(&turned, pm->scale, pm->kind);
  for (int32_t y = pm->zone.top; y < pm->zone.bottom; ++y) {
    for (int32_t x = pm->zone.left; x < pm->zone.right; ++x) {
      int32_t nx = x, ny = y;
      switch (angle) {
        case 9000: nx = y; ny = -x - 1; break;
        case -9000: nx = -y - 1; ny = x; break;
        case 18000:
        case -18000: nx = -x - 1; ny = -y - 1; break;
        default: break;
      }
      out->setPixel(nx, ny, pm->getPixel(x, y));
    }
  }
  return out;
}

// ---- oPixMap ----

oPixMap::~oPixMap() {
  if (kind != kPixMap32 && nativePort) unsetPort();
}

void oPixMap::syncPixels() {
  if (currentport == this) mResetThePort();
}

void oPixMap::setPort() {
  if (kind == kPixMapOneBit) {
    expandBits(block, gOneBitPixels);
    gPixGrafPort.attach(&gOneBitPixels);
    gPixGrafPort.colour = false;
    nativePort = &gPixGrafPort;
  } else if (kind == kPixMapScreen) {
    view_ = std::make_unique<QImage>(block.row(0), width, height, block.rowBytes(),
                                     QImage::Format_RGB32);
    gPixCGrafPort.attach(view_.get());
    nativePort = &gPixCGrafPort;
  } else {
    oAssertionFailure("setPort 24");
  }
  oNativePort::setPort();
}

void oPixMap::unsetPort() {
  if (auto* s = surface()) {
    s->finish();
    if (kind == kPixMapOneBit) foldBits(gOneBitPixels, block);
    s->attach(nullptr);
  }
  view_.reset();
  nativePort = nullptr;
  currentport = nullptr;
}

bool oPixMap::saveIsOK(int32_t x, int32_t y, const oPoint* size) {
  return x >= zone.left && x + size->x <= zone.right && y >= zone.top && y + size->y <= zone.bottom;
}

std::string oPixMap::saveData() {
  syncPixels();
  return oBitsToText(block);
}

void oPixMap::restoreData(const char* text) {
  syncPixels();
  oTextToBits(block, text);
}

void oPixMap::get24Data(unsigned char**, int32_t*, unsigned char) {
  oAssertionFailure("can't do a get24 on a non-color24 pm");
}

void oPixMap::set24Data(unsigned char*, unsigned char, unsigned char) {
  oAssertionFailure("can't do a set24 on a non-color24 pm");
}

// Pixel blocks are ordinary memory here: never reclaimed behind the owner's back.
bool oPixMap::isPurged() { return false; }
bool oPixMap::realloc() { return true; }
void oPixMap::purgeable() {}

void oPixMap::setOrigin(int32_t x, int32_t y) {
  if (nativePort) mResetThePort();
  oOffsetZone(&clipZone, x - zone.left, y - zone.top);
  zone.left = x;
  zone.top = y;
  zone.right = x + width;
  zone.bottom = y + height;
  originX = -x;
  originY = -y;
}

bool oPixMap::getPixel(int32_t x, int32_t y) {
  // A 32-bit map has no pixel block: none of its pixels can be read this way.
  if (kind == kPixMap32 || x < zone.left || x >= zone.right || y < zone.top || y >= zone.bottom)
    oAssertionFailure("GetPixelOutOfBounds");
  syncPixels();
  return block.bit(x + originX, y + originY);
}

void oPixMap::setPixel(int32_t x, int32_t y, unsigned char v) {
  // A 32-bit map has no pixel block: none of its pixels can be read this way.
  if (kind == kPixMap32 || x < zone.left || x >= zone.right || y < zone.top || y >= zone.bottom)
    oAssertionFailure("SetPixelOutOfBounds");
  syncPixels();
  block.setBit(x + originX, y + originY, v != 0);
}

std::string oPixMap::savePSData(bool invert) {
  syncPixels();
  return oBitsToHex(block, invert);
}

// ---- mGWorld ----

mGWorld::mGWorld(const oZone& z)
    : image(std::max(0, z.right - z.left), std::max(0, z.bottom - z.top), QImage::Format_RGB32) {
  surface_.attach(&image);
  surface_.device = QPoint(z.left, z.top);
}

mGWorld::~mGWorld() {
  if (currentport == this) unsetPort();
  surface_.finish();
}

void mGWorld::setPort() {
  nativePort = &surface_;
  oNativePort::setPort();
}

void mGWorld::unsetPort() {
  surface_.finish();
  currentport = nullptr;
}

std::string mGWorld::saveData() { oAssertionFailure("mGWorld::saveData"); }
void mGWorld::restoreData(const char*) { oAssertionFailure("mGWorld::restoreData"); }
bool mGWorld::isPurged() { oAssertionFailure("mGWorld::isPurged"); }
bool mGWorld::realloc() { oAssertionFailure("mGWorld::realloc"); }
void mGWorld::purgeable() { oAssertionFailure("mGWorld::purgeable"); }
void mGWorld::unpurgeable() { oAssertionFailure("mGWorld::unpurgeable"); }

void mGWorld::get24Data(unsigned char** base, int32_t* rowBytes, unsigned char) {
  surface_.finish();
  *base = image.bits();
  *rowBytes = static_cast<int32_t>(image.bytesPerLine());
}

void mGWorld::set24Data(unsigned char* base, unsigned char, unsigned char) {
  if (base != image.constBits()) oAssertionFailure("mGWorld::set24Data");
}

// ---- Pixel copies ----

QImage mSetupBitmap(oPixMap* pm) {
  if (currentport == pm) mResetThePort();
  switch (pm->kind) {
    case kPixMapOneBit: {
      QImage bits(pm->width, pm->height, QImage::Format_Mono);
      bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
      const int32_t n = (pm->width + 7) / 8;
      for (int32_t y = 0; y < pm->height; ++y)
        std::copy_n(pm->block.row(y), n, bits.scanLine(y));
      return bits;
    }
    case kPixMapScreen:
      return QImage(pm->block.row(0), pm->width, pm->height, pm->block.rowBytes(),
                    QImage::Format_RGB32);
    case kPixMap32:
      return static_cast<mGWorld*>(pm)->image;
    default:
      oAssertionFailure("mSetupBitmap");
  }
}

void mReleaseBitmap(oPixMap* pm, const QImage& written) {
  switch (pm->kind) {
    case kPixMapOneBit: foldBits(written, pm->block); break;
    case kPixMapScreen:
    case kPixMap32: break;  // written in place
    default: oAssertionFailure("mReleaseBitmap");
  }
}
