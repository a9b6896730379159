// Loading the built-in images from the program's resource folder, once each.
#include "platform/images.h"

#include <QString>
#include <map>
#include <string>

#include "foundation/objects/errors.h"

namespace {

enum Kind { kIcon = 0x1000, kSmallIcon = 0x2000, kPicture = 0x3000, kPicture2 = 0x4000 };
constexpr int kIconSize = 32, kSmallIconSize = 16;

QImage loadResource(const char* prefix, int32_t number) {
  const QString path =
      QString("%1/images/%2_%3.png").arg(ORVANTA_RESOURCE_DIR).arg(prefix).arg(number);
  return QImage(path);
}

}  // namespace

// Pictures count from 0x3000, so a 0x4000 picture has a number of its own (0x4010 -> 1057);
// icons and small icons use the same sixteen ids per number within their own kind.
int32_t mImageResourceNumber(int32_t id) {
  const int32_t low = id & 0xFFFF;
  return mImageIsPicture(id) ? 800 + (low - 0x3000) / 16 : 800 + (low & 0xFFF) / 16;
}

bool mImageIsPicture(int32_t id) {
  const int kind = id & 0xF000;
  return kind == kPicture || kind == kPicture2;
}

const QImage& mImageById(int32_t id, const char* otherKindLabel, const char* use) {
  static std::map<int32_t, QImage> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  const int32_t number = mImageResourceNumber(id);
  QImage image;
  switch (id & 0xF000) {
    case kIcon:
      image = loadResource("icon", number);
      if (image.isNull()) oAssertionFailure("No ICON");
      image = image.copy(0, 0, kIconSize, kIconSize);
      break;
    case kSmallIcon: {
      const QImage list = loadResource("sicn", number);
      const int position = id & 0xF;
      if (list.isNull() || list.height() < (position + 1) * kSmallIconSize)
        oAssertionFailure("No SICN");
      image = list.copy(0, position * kSmallIconSize, kSmallIconSize, kSmallIconSize);
      break;
    }
    case kPicture:
    case kPicture2:
      image = loadResource("pict", number);
      if (image.isNull()) oAssertionFailure((std::string("No PICT ") + use).c_str());
      break;
    default:
      oAssertionFailure(otherKindLabel);
  }
  return cache.emplace(id, image.convertToFormat(QImage::Format_ARGB32)).first->second;
}

void oGetImageSize(int32_t id, int32_t* w, int32_t* h) {
  const QImage& image = mImageById(id, "oNativePort::drawImage", "s");
  *w = image.width();
  *h = image.height();
}
