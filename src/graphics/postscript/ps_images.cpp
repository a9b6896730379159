// The PostScript port's images: pixel maps, image resources and two-byte text, as one-bit masks
// or RGB images whose rows are read from the file.
#include "graphics/postscript/ps_port.h"

#include <memory>
#include <string>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/raster_surface.h"
#include "graphics/ports/rotation.h"

namespace {

// The largest string PostScript holds: a mask that fits is written as one string, as it always was.
constexpr size_t kMaxPSString = 65535;

// Pixels take four bytes and the first is skipped: 00 FF 80 00 is written as "FF8000".
std::string rgbHexRow(const oFramePixels& px, int32_t y) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string row;
  row.reserve(size_t(px.width) * 6);
  // Rows are found by rowBytes, which may be larger than four times the width.
  const unsigned char* p = &px.bytes[size_t(y) * size_t(px.rowBytes)];
  for (int32_t x = 0; x < px.width; ++x)
    for (int k = 1; k <= 3; ++k) {
      row += kHex[p[x * 4 + k] >> 4];
      row += kHex[p[x * 4 + k] & 15];
    }
  return row;
}

}  // namespace

void oPostScriptPort::blit(const oZone* z, oPixMap* pm, const oColor* f, const oColor* b) {
  // A mask paints nothing where its bits are clear, so the background has to be laid down first.
  paintZone(z, b);
  const bool mask = pm->kind == kPixMapOneBit;
  if (mask) putColor(f);
  const int32_t mw = pm->width, mh = pm->height;
  std::string hex;
  oFramePixels rgb;
  if (mask)
    hex = pm->savePSData(false);
  else
    rgb = oGetFramePixels(pm);
  // One-bit rows are padded to whole bytes: a width of 20 takes 3 bytes, or 6 digits, against 120
  // digits in RGB.
  const size_t rowChars = mask ? size_t((mw + 7) / 8) * 2 : size_t(mw) * 6;
  const bool inlineData = mask && hex.size() / 2 <= kMaxPSString;
  // The reading string holds exactly one row, at two hexadecimal digits a byte.
  if (!inlineData) putFLine("/psrow %zu string def", rowChars / 2);
  putFLine("%d %d", mw, mh);
  putF(mask ? "true " : "8 ");
  // The matrix maps map pixels to the zone, so 100 pixels over a width of 200 give a factor of 2;
  // it is inverted because the image operators want the way from user space to the image. With
  // flip the rows run the other way, starting from height less the top.
  putFLine("[%d %d div 0 0 %d %d div %d %d] 6 array invertmatrix", z->right - z->left, mw,
           z->bottom - z->top, flip ? -mh : mh, z->left, flip ? height - z->top : z->top);
  if (inlineData) {
    // The procedure returns the whole mask as one string, so no row is read from the file.
    putLine("{<");
    for (int32_t y = 0; y < mh; ++y) {
      stream->putText(hex.data() + size_t(y) * rowChars, long(rowChars));
      stream->putChar('\n');
    }
    putF(">} ");
    putLine(" imagemask");
    return;
  }
  // The operator begins reading right after this line, so nothing may be written between it and
  // the rows.
  putLine(mask ? "{currentfile psrow readhexstring pop} imagemask"
               : "{currentfile psrow readhexstring pop} false 3 colorimage");
  for (int32_t y = 0; y < mh; ++y) {
    if (mask) {
      stream->putText(hex.data() + size_t(y) * rowChars, long(rowChars));
    } else {
      // Made one row at a time, so the hexadecimal form of a large image is never held whole.
      const std::string row = rgbHexRow(rgb, y);
      stream->putText(row.data(), long(row.size()));
    }
    stream->putChar('\n');
    oTakeABreath();
  }
}

void oPostScriptPort::restorePix(int32_t x, int32_t y, oPixMap* pm) {
  // A copy is moved, and the map keeps its own zone.
  oZone z = pm->zone;
  z.left += x;
  z.right += x;
  z.top += y;
  z.bottom += y;
  blit(&z, pm, &fore, &back);
  oTakeABreath();
}

void oPostScriptPort::restoreStretch(const oZone* z, oPixMap* pm) {
  blit(z, pm, &fore, &back);
  oTakeABreath();
}

void oPostScriptPort::restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* f,
                                      const oColor* b) {
  // Each pixel covers one point: at 10 units a point, a map 100 pixels wide covers 1000 units.
  const oZone z{x, y, x + pm->width * unit, y + pm->height * unit, 0, 0};
  blit(&z, pm, f, b);
  oTakeABreath();
}

namespace {

// A one-bit map of the image's size holding the image black on white.
std::unique_ptr<oPixMap> imageMap(int32_t id) {
  // The size is asked of a surface, so a one-by-one map is made first just to have one.
  const oZone empty{0, 0, 1, 1, 0, 0};
  std::unique_ptr<oPixMap> probe(oNewPixMap(&empty, 16, kPixMapOneBit));
  mSetThePort(probe.get());
  int32_t w = 0, h = 0;
  probe->surface()->imageSize(id, &w, &h);
  mResetThePort();
  // An image that reports no size still gets a map of one pixel, never an empty one.
  const oZone z{0, 0, std::max(w, 1), std::max(h, 1), 0, 0};
  std::unique_ptr<oPixMap> map(oNewPixMap(&z, 16, kPixMapOneBit));
  map->drawImage(id, &z, &oBlack, &oWhite, 0);
  mResetThePort();
  return map;
}

}  // namespace

void oPostScriptPort::drawImage(int32_t id, const oZone* z, const oColor* f, const oColor* b,
                                unsigned char) {
  if (id == 0) oAssertionFailure("PS::drawImage");
  auto map = imageMap(id);
  // A null colour means the port's own fore or back colour.
  blit(z, map.get(), f ? f : &fore, b ? b : &back);
  oTakeABreath();
}

void oPostScriptPort::stretchImage(int32_t id, const oZone* z) {
  if (id == 0) oAssertionFailure("oPostScriptPort::stretchImage");
  auto map = imageMap(id);
  blit(z, map.get(), &fore, &back);
  oTakeABreath();
}

void oPostScriptPort::drawAsianString(const unsigned short* s, int font, int32_t x, int32_t y,
                                      const oColor* c, unsigned char mode, int angle) {
  std::string bytes;
  for (const unsigned short* p = s; p && *p; ++p) {
    // Larger codes become two bytes, high byte first, so that stringZone can measure the text:
    // 0x8140 becomes 81 40, while 0x41 stays one byte.
    if (*p > 0xFF) bytes += char(*p >> 8);
    bytes += char(*p & 0xFF);
  }
  oZone z{};
  stringZone(bytes.c_str(), font, &z);
  std::unique_ptr<oPixMap> map(oNewPixMap(&z, scale, kPixMapOneBit));
  map->eraseZone(&z);
  // Drawn in black at 0,0 because the map is just a mask measured from the text's origin; the
  // place and the colour c are applied by the blit.
  map->drawAsianString(s, font, 0, 0, &oBlack, mode, 0);
  mResetThePort();
  int32_t px = x, py = y;
  if (angle != 0) {
    // The old map is released after the turned one has been made from it. Its zone changes with
    // the turn, so z is read again, and the text's origin is turned by the same angle.
    map.reset(oRotatePixMap(map.get(), angle));
    z = map->zone;
    oRotateCoords(angle, &px, &py);
  }
  const oZone placed{z.left + px, z.top + py, z.right + px, z.bottom + py, z.axis, z.baseline};
  blit(&placed, map.get(), c, &back);
  oTakeABreath();
}
