// Clipboard images converted to our own picture data and to PNG.
#include "platform/clipboard_pictures.h"

#include <QBuffer>
#include <cstring>
#include <memory>

#include "graphics/ports/pixel_map.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_drawing.h"

namespace {

struct DisposeUFO {
  void operator()(mUFO* ufo) const { oDisposeUFO(ufo); }
};

}  // namespace

std::string mPictFromImage(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const oZone zone{0, 0, rgb.width(), rgb.height(), 0, 0};
  std::unique_ptr<oPixMap> map(oNewPixMap(&zone, 16, kPixMap32));
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  map->get24Data(&base, &rowBytes, 0);
  // A 32-bit map holds native words 0xFFRRGGBB, as Format_RGB32 does.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(base + size_t(y) * size_t(rowBytes), rgb.constScanLine(y), size_t(rgb.width()) * 4);
  std::unique_ptr<mUFO, DisposeUFO> ufo(oMakePixmapUFO(map.get(), 72));
  return std::string(ufo->picture.begin(), ufo->picture.end());
}

std::string mPNGFromImage(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(bytes.constData(), size_t(bytes.size()));
}
