// 32-bit pixel maps over QImage, and the pixels of any map as an image for pixel copies.
#include "platform/pixel_map.h"

#include <algorithm>

#include "foundation/objects/errors.h"

namespace {

// Backs a 32-bit map with a QImage and presents the pixels of a map as an image for copies.
// mSetupBitmap hands out the image and mReleaseBitmap ends a copy made into it: a one-bit map is
// copied out and must be folded back bit by bit, while the other kinds need no storing. A
// mGWorld's surface draws into its image, so the surface is finished before get24Data gives out
// the pixels and before the world is destroyed.
void foldBits(const QImage& in, oPixelBlock& block) {
  const QImage rgb = in.format() == QImage::Format_RGB32 || in.format() == QImage::Format_ARGB32
                         ? in
                         : in.convertToFormat(QImage::Format_RGB32);
  // Only the area common to both is written; bits of the block beyond the image keep their values.
  for (int32_t y = 0; y < block.height && y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int32_t x = 0; x < block.width && x < rgb.width(); ++x)
      block.setBit(x, y, qGray(row[x]) < 128);
  }
}

}  // namespace

oPixMap* mNewGWorld(const oZone& z) {
  auto* world = new mGWorld(z);
  // An empty zone also gives a null image, but that is a valid empty world; only a zone with an
  // area and no image is a failure.
  if (world->image.isNull() && z.right - z.left > 0 && z.bottom - z.top > 0) {
    delete world;
    return nullptr;
  }
  return world;
}

// ---- mGWorld ----

mGWorld::mGWorld(const oZone& z)
    : image(std::max(0, z.right - z.left), std::max(0, z.bottom - z.top), QImage::Format_RGB32) {
  // The surface is given the address of the image member, which is declared before surface_ and so
  // is destroyed after it.
  surface_.attach(&image);
  surface_.device = oPoint{z.left, z.top};
}

mGWorld::~mGWorld() {
  if (currentport == this) unsetPort();
  surface_.finish();
}

void mGWorld::setPort() {
  // nativePort must be set first, because the base setPort copies it into mThePlatformPort.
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
  // Only the address of the image's own pixels is accepted, so there is nothing to copy back.
  // constBits compares without detaching the image, which could move the pixels.
  if (base != image.constBits()) oAssertionFailure("mGWorld::set24Data");
}

// ---- Pixel copies ----

QImage mSetupBitmap(oPixMap* pm) {
  if (currentport == pm) mResetThePort();
  switch (pm->kind) {
    case kPixMapOneBit: {
      QImage bits(pm->width, pm->height, QImage::Format_Mono);
      bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
      // Rows are rounded up to whole bytes: 9 pixels take (9 + 7) / 8 = 2. They are copied one at
      // a time because QImage pads its rows to 4 bytes.
      const int32_t n = (pm->width + 7) / 8;
      for (int32_t y = 0; y < pm->height; ++y)
        std::copy_n(pm->block.row(y), n, bits.scanLine(y));
      return bits;
    }
    case kPixMapScreen:
      // This image wraps the block's memory without owning it, so the block must outlive it.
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
