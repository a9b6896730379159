// Embedded pictures drawn into pixel, picture and PostScript ports, and pictures made from pixels.
#include "graphics/pictures/ufo_drawing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/pictures/pict_port.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/raster_services.h"
#include "graphics/ports/raster_surface.h"
#include "graphics/pictures/ufo.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Pixels between two oTakeABreath calls inside a row; the same step places the optional blanks,
// one after every 48 hexadecimal digits.
constexpr int kPixelsPerBreath = 16;

// Sixteen scale units make one magnification step, rounded to the nearest: 16 gives 1, 24 gives 2,
// 40 gives 3. Scales below 8 would give 0 and are held at 1.
int32_t magnification(int32_t scale) { return std::max<int32_t>(1, (scale + 8) / 16); }

// The picture's frame at the origin, in magnified pixels. Negative sizes become 0, so the frame
// may be empty but is never inverted; callers that need pixels widen it themselves.
oZone drawingFrame(const mUFO* ufo, int32_t scale) {
  int32_t width = 0, height = 0, ascent = 0;
  oGetUFOInfo(ufo, &width, &height, &ascent, nullptr);
  const int32_t m = magnification(scale);
  return {0, 0, std::max(width, 0) * m, std::max(height, 0) * m, 0, 0};
}

bool isVersion1(const mUFO* ufo) {
  // Starts true, so that a flag left unwritten by oGetUFOInfo selects the 32-bit path rather than
  // the one-bit one.
  bool notVersion1 = true;
  int32_t w, h, a;
  oGetUFOInfo(ufo, &w, &h, &a, &notVersion1);
  return !notVersion1;
}

// Scale 16 stands for 72 dots per inch, so each unit is worth 4.5: 32 gives 144. The integer
// division drops a half (5 gives 22), and the result is at least 1.
int32_t resolutionOfScale(int scale) { return scale == 16 ? 72 : std::max(1, scale * 9 / 2); }

void requireRaster() { oRequireService(gRaster.newWorld); }

// One row: three digits a pixel (top 4 bits of red, green, blue), "0" more for an odd width.
void writeHexRow(oPostScriptPort* port, const oFramePixels& px, int32_t y, const char* prefix,
                 bool blankEvery16) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string row = prefix;
  const unsigned char* p = &px.bytes[size_t(y) * size_t(px.rowBytes)];
  for (int32_t x = 0; x < px.width; ++x) {
    // Byte 0 of each four-byte pixel is skipped; bytes 1 to 3 are red, green and blue. Keeping the
    // high halves turns 12 AB 7F into "1A7".
    for (int k = 1; k <= 3; ++k) row += kHex[p[size_t(x) * 4 + size_t(k)] >> 4];
    if ((x + 1) % kPixelsPerBreath == 0) {
      if (blankEvery16) row += ' ';
      oTakeABreath();
    }
  }
  // An odd width gives an odd number of digits, and the extra one completes the last byte. Width 3
  // gives 9 digits plus 1, which is the 5 bytes that oWriteUFOPSImage computes for a row.
  if (px.width % 2 != 0) row += '0';
  row += '\n';
  port->stream->putText(row.data(), long(row.size()));
  oTakeABreath();
}

void writeRows(oPostScriptPort* port, const oFramePixels& px, const char* prefix, bool blanks) {
  for (int32_t y = 0; y < px.height; ++y) writeHexRow(port, px, y, prefix, blanks);
}

// Version 1 pictures go out as a one-bit map through the port's own restorePix; others are
// rasterised at 32 bits and written as colour rows. Both are drawn at the port's scale.
void drawIntoPostScript(mUFO* ufo, oPostScriptPort* port, int32_t x, int32_t y) {
  if (isVersion1(ufo)) {
    std::unique_ptr<oPixMap> map = oRasterizeUFO(ufo, port->scale, kPixMapOneBit);
    port->restorePix(x, y, map.get());
    return;
  }
  std::unique_ptr<oPixMap> map = oRasterizeUFO(ufo, port->scale, kPixMap32);
  oWriteUFOPSImage(port, oGetFramePixels(map.get()), x, y);
}

}  // namespace

std::unique_ptr<oPixMap> oRasterizeUFO(const mUFO* ufo, int32_t scale, int kind) {
  if (kind == kPixMap32) requireRaster();
  oZone frame = drawingFrame(ufo, scale);
  // An empty picture still gets a map of one pixel, so callers can read pixels from the result
  // without a special case.
  frame.right = std::max(frame.right, 1);
  frame.bottom = std::max(frame.bottom, 1);
  std::unique_ptr<oPixMap> map(oNewPixMap(&frame, scale, kind));
  map->eraseZone(&frame);
  mDrawPicture(map.get(), ufo->picture.data(), ufo->picture.size(), &frame);
  mResetThePort();
  return map;
}

void oWriteUFOPSImage(oPostScriptPort* port, const oFramePixels& px, int32_t x, int32_t y) {
  const int64_t w = px.width, h = px.height;
  // Twelve bits a pixel, rounded up to whole bytes. The PostScript string below has this length,
  // so each readhexstring call takes exactly one row; it skips the blanks and line feeds between
  // digits.
  const int64_t rowBytes = (12 * w + 7) / 8;
  if (PSOutputType == 0) {
    port->putF("gsave /mUFOpicstr %lld string def ", static_cast<long long>(rowBytes));
    port->putPoint(x, y);
    port->putLine("translate");
    port->putFLine("%lld %lld 4 [1 0 0 %d 0 %d]", static_cast<long long>(w), static_cast<long long>(h), 1, 0);
    port->putLine("{currentfile mUFOpicstr readhexstring pop } false 3 colorimage");
    writeRows(port, px, "", true);
    port->putLine("grestore");
  } else if (PSOutputType == 1) {
    // Port units are turned into units of scale 16, and y is counted from the bottom because
    // PostScript's y axis points up. At scale 32, k is 0.5, so x 100 becomes 50, and y 200 in a
    // port 1000 high becomes 400.
    const double k = 16.0 / port->scale;
    const double left = k * x, top = k * (port->height - y), kw = k * double(w), kh = k * double(h);
    port->putLine("() 0 XG");
    port->putFLine("[1 0 0 1 %.5f %.5f ] %.5f %.5f 0 Xh", left, top, kw, kh);
    port->putFLine("[1 0 0 1 %.5f %.5f ] 0 0 %.5f %.5f %.5f %.5f 8 4 0 0 0 0 ", left, top, kw, kh, kw, kh);
    port->putFLine("%%%%BeginData: %lld", static_cast<long long>(rowBytes * h));
    port->putLine("XI");
    writeRows(port, px, "%", false);
    port->putLine("%%EndData");
    port->putLine("XH");
  } else {
    writeRows(port, px, "", false);
  }
}

// PostScript ports are tried first and get a rasterised image; native ports play the picture
// straight into the magnified frame moved to (x, y). A null argument or another kind of port draws
// nothing.
void oDrawUFO(mUFO* ufo, oGraphPort* port, int32_t x, int32_t y) {
  if (!ufo || !port) return;
  if (auto* ps = dynamic_cast<oPostScriptPort*>(port)) return drawIntoPostScript(ufo, ps, x, y);
  auto* native = dynamic_cast<oNativePort*>(port);
  if (!native) return;
  oZone frame = drawingFrame(ufo, port->scale);
  oOffsetZone(&frame, x, y);
  mSetThePort(native);
  // A damaged picture keeps what was drawn before the damage; drawing goes on.
  mDrawPicture(native, ufo->picture.data(), ufo->picture.size(), &frame);
}

mUFO* oMakePixmapUFO(oPixMap* pm, int32_t resolution) {
  std::unique_ptr<oPictPort> port(oNewPictPort(&pm->zone, 0, false, 0, resolution));
  port->restorePix(pm->zone.left, pm->zone.top, pm);
  // Until release() the unique_ptr frees the port if restorePix throws; from here on the port is
  // no longer owned by it and finishUFO has to deal with it.
  return port.release()->finishUFO();
}

void oDrawUFOIntoImage(mUFO* ufo, oRGBImage* image) {
  std::unique_ptr<oPixMap> map = oRasterizeUFO(ufo, 16, kPixMap32);
  const oFramePixels px = oGetFramePixels(map.get());
  // Only the area common to both is copied: image pixels beyond the picture keep their old values,
  // and picture pixels beyond the image are dropped.
  const int32_t w = std::min(px.width, image->width), h = std::min(px.height, image->height);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      std::memcpy(&image->pixels[size_t(y) * size_t(image->rowBytes) + size_t(x) * 3],
                  &px.bytes[size_t(y) * size_t(px.rowBytes) + size_t(x) * 4 + 1], 3);
}

mUFO* oMakeImageUFO(const oRGBImage& image, int scale) {
  requireRaster();
  const oZone zone{0, 0, image.width, image.height, 0, 0};
  std::unique_ptr<oPixMap> map(oNewPixMap(&zone, scale, kPixMap32));
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  map->get24Data(&base, &rowBytes, 0);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const unsigned char* p = &image.pixels[size_t(y) * size_t(image.rowBytes) + size_t(x) * 3];
      // The map takes whole 32-bit words with a full top byte, so the bytes 10 20 30 become
      // 0xFF102030. Each side steps by its own rowBytes, as rows may be padded differently.
      const uint32_t word = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      std::memcpy(base + size_t(y) * size_t(rowBytes) + size_t(x) * 4, &word, 4);
    }
  return oMakePixmapUFO(map.get(), resolutionOfScale(scale));
}

// Needs no raster service check, since the map has one bit a pixel. The leftmost pixel is the high
// bit: x 10 is read from byte 1 of its row, shifted right by 5.
mUFO* oMakeBitsUFO(const unsigned char* bits, long rowBytes, int32_t width, int32_t height,
                   int scale) {
  const oZone zone{0, 0, width, height, 0, 0};
  std::unique_ptr<oPixMap> map(oNewPixMap(&zone, scale, kPixMapOneBit));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      map->setPixel(x, y, (bits[size_t(y) * size_t(rowBytes) + size_t(x / 8)] >> (7 - x % 8)) & 1);
  return oMakePixmapUFO(map.get(), resolutionOfScale(scale));
}
