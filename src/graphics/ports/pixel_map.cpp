// Pixel maps: the factory, becoming current through the scratch surfaces, pixels, purging, turning.
#include "graphics/ports/pixel_map.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "foundation/objects/errors.h"
#include "graphics/raster_services.h"
#include "graphics/ports/rotation.h"
#include "graphics/ports/screen.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Platform scratch surfaces through which one-bit and screen-depth maps are drawn into, made on
// first use; one-bit maps are drawn as 32-bit pixels and folded back when unset.
std::unique_ptr<oRasterSurface> gPixGrafPort;
std::unique_ptr<oRasterSurface> gPixCGrafPort;
std::vector<uint32_t> gOneBitPixels;
int32_t gOneBitWidth = 0, gOneBitHeight = 0;
constexpr uint32_t kBlackPixel = 0xFF000000u, kWhitePixel = 0xFFFFFFFFu;

oRasterSurface* scratch(std::unique_ptr<oRasterSurface>& surface) {
  if (!surface) {
    if (!gRaster.newSurface) oAssertionFailure("no raster services");
    surface.reset(gRaster.newSurface());
  }
  return surface.get();
}

// Grey level of a 0xAARRGGBB pixel, weighted as the eye sees it.
int grayOf(uint32_t p) { return (int((p >> 16) & 0xFF) * 11 + int((p >> 8) & 0xFF) * 16 + int(p & 0xFF) * 5) / 32; }

// Largest pixel block we ask for (bytes); beyond it the request fails as out of memory.
constexpr int64_t kMaxBlockBytes = int64_t(1) << 30;
constexpr int64_t kMaxRowBytes = 0x7FFF;

void expandBits(const oPixelBlock& block) {
  gOneBitWidth = block.width;
  gOneBitHeight = block.height;
  gOneBitPixels.assign(size_t(block.width) * size_t(block.height), kWhitePixel);
  for (int32_t y = 0; y < block.height; ++y)
    for (int32_t x = 0; x < block.width; ++x)
      if (block.bit(x, y)) gOneBitPixels[size_t(y) * size_t(block.width) + size_t(x)] = kBlackPixel;
}

void foldBits(oPixelBlock& block) {
  for (int32_t y = 0; y < block.height && y < gOneBitHeight; ++y)
    for (int32_t x = 0; x < block.width && x < gOneBitWidth; ++x)
      block.setBit(x, y, grayOf(gOneBitPixels[size_t(y) * size_t(gOneBitWidth) + size_t(x)]) < 128);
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
    if (!gRaster.newWorld) oAssertionFailure("no raster services");
    pm = gRaster.newWorld(*z);
    if (!pm) oError(kErrMemoryFull);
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
    expandBits(block);
    oRasterSurface* s = scratch(gPixGrafPort);
    s->attachPixels(reinterpret_cast<uint8_t*>(gOneBitPixels.data()), gOneBitWidth, gOneBitHeight,
                    gOneBitWidth * 4);
    s->colour = false;
    nativePort = s;
  } else if (kind == kPixMapScreen) {
    oRasterSurface* s = scratch(gPixCGrafPort);
    s->attachPixels(block.row(0), width, height, block.rowBytes());
    nativePort = s;
  } else {
    oAssertionFailure("setPort 24");
  }
  oNativePort::setPort();
}

void oPixMap::unsetPort() {
  if (auto* s = surface()) {
    s->finish();
    if (kind == kPixMapOneBit) foldBits(block);
    s->attachPixels(nullptr, 0, 0, 0);
  }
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
