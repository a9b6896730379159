// Animation frames as filler-first pixels, from the platform's native 32-bit words.
#include "graphics/animation/frame_pixels.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/objects/errors.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/pictures/png_memory.h"

namespace {

// A 32-bit map holds native words 0xXXRRGGBB, whatever the machine's byte order.
void readWords(oPixMap* map, oFramePixels* out) {
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  map->get24Data(&base, &rowBytes, 0);
  for (int32_t y = 0; y < out->height; ++y)
    for (int32_t x = 0; x < out->width; ++x) {
      uint32_t word;
      // Copying four bytes needs no alignment of the row, and the shifts below work on the value,
      // not on its byte order: 0x00FF8040 becomes 0, 255, 128, 64.
      std::memcpy(&word, base + size_t(y) * size_t(rowBytes) + size_t(x) * 4, 4);
      unsigned char* p = &out->bytes[size_t(y) * size_t(out->rowBytes) + size_t(x) * 4];
      p[0] = 0;
      p[1] = static_cast<unsigned char>(word >> 16);
      p[2] = static_cast<unsigned char>(word >> 8);
      p[3] = static_cast<unsigned char>(word);
    }
}

}  // namespace

oFramePixels oGetFramePixels(const oPixMap* frame) {
  auto* source = const_cast<oPixMap*>(frame);
  oFramePixels out;
  out.width = frame->zone.right - frame->zone.left;
  out.height = frame->zone.bottom - frame->zone.top;
  // Checked before the size is used for the allocation, where a negative width or height would
  // turn into a huge size_t.
  if (out.width < 1 || out.height < 1) {
    oErrorAuxString("the frame is empty");
    oError(kErrPNG);
  }
  out.rowBytes = out.width * 4;
  out.bytes.assign(size_t(out.rowBytes) * size_t(out.height), 0);
  // Words can be read directly only if the map is 32-bit and its stored size equals its zone,
  // since readWords walks the zone's width and height.
  if (frame->kind == kPixMap32 && frame->width == out.width && frame->height == out.height) {
    readWords(source, &out);
    return out;
  }
  // Other frames are first copied into a temporary 32-bit map with the same zone and scale, which
  // is freed on return.
  std::unique_ptr<oPixMap> copy(oNewPixMap(&frame->zone, frame->scale, kPixMap32));
  copy->restorePix(frame->zone.left, frame->zone.top, source);
  readWords(copy.get(), &out);
  return out;
}

// Returns quietly when both dimensions match; otherwise the detail text is set first and then
// kErrPNG is raised.
void oCheckFrameSize(const oFramePixels& frame, int32_t width, int32_t height) {
  if (frame.width == width && frame.height == height) return;
  const std::string detail = "the frame is " + std::to_string(frame.width) + " x " +
                             std::to_string(frame.height) + " pixels, the animation " +
                             std::to_string(width) + " x " + std::to_string(height);
  oErrorAuxString(detail.c_str());
  oError(kErrPNG);
}
