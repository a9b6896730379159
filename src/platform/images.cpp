// The built-in images, decoded once each from the copies compiled into the program.
#include "platform/images.h"

#include <cstdio>
#include <map>
#include <string>

#include "foundation/objects/errors.h"
#include "shell/files/image_resources.h"

namespace {

enum Kind { kIcon = 0x1000, kSmallIcon = 0x2000, kPicture = 0x3000, kPicture2 = 0x4000 };
constexpr int kIconSize = 32, kSmallIconSize = 16;
// "A picture the program draws is missing from it (named below) ..."
constexpr short kImageMissing = 13480;

QImage loadResource(const char* type, int32_t number) {
  const oImageResource* r = oFindImageResource(type, number);
  return r ? QImage::fromData(r->bytes, static_cast<int>(r->size), "PNG") : QImage();
}

// Names the missing image below the message and raises it. The image stays empty in the cache,
// so a window that draws it again draws nothing in its place and raises nothing more.
[[noreturn]] void raiseMissing(std::map<int32_t, QImage>& cache, int32_t id, const std::string& name) {
  cache.emplace(id, QImage());
  oErrorAuxString(name.c_str());
  oError(kImageMissing);
}

std::string imageName(const char* type, int32_t number) { return std::string(type) + " " + std::to_string(number); }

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

const QImage& mImageById(int32_t id) {
  static std::map<int32_t, QImage> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  const int32_t number = mImageResourceNumber(id);
  QImage image;
  switch (id & 0xF000) {
    case kIcon:
      image = loadResource("ICON", number);
      if (image.isNull()) raiseMissing(cache, id, imageName("ICON", number));
      image = image.copy(0, 0, kIconSize, kIconSize);
      break;
    case kSmallIcon: {
      const QImage list = loadResource("SICN", number);
      const int position = id & 0xF;
      if (list.isNull() || list.height() < (position + 1) * kSmallIconSize)
        raiseMissing(cache, id, imageName("SICN", number) + " #" + std::to_string(position));
      image = list.copy(0, position * kSmallIconSize, kSmallIconSize, kSmallIconSize);
      break;
    }
    case kPicture:
    case kPicture2:
      image = loadResource("PICT", number);
      if (image.isNull()) raiseMissing(cache, id, imageName("PICT", number));
      break;
    default: {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(id));
      raiseMissing(cache, id, std::string("image ") + hex);
    }
  }
  return cache.emplace(id, image.convertToFormat(QImage::Format_ARGB32)).first->second;
}

void oGetImageSize(int32_t id, int32_t* w, int32_t* h) {
  const QImage& image = mImageById(id);
  *w = image.width();
  *h = image.height();
}
