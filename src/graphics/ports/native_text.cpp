// Text on native ports: upright strings, and strings turned through a one-bit pixel map.
#include <cstring>
#include <memory>
#include <string>

#include "graphics/fonts/fonts.h"
#include "graphics/ports/native_port.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/rotation.h"
#include "graphics/ports/screen.h"
#include "graphics/ports/zone_ops.h"

void oNativePort::drawDeluxeString(const char* s, int font, int32_t x, int32_t y,
                                   const oColor* colour, unsigned char mode) {
  mSetThePort(this);
  mSetFontIX(font, scale);
  // The platform Symbol font at 14 points draws a lone "f" with a blank after it.
  const bool loneF = mTextSettings.family == kSymbolFamily && mTextSettings.size == 14 &&
                     std::strcmp(s, "f") == 0;
  const char* text = loneF ? "f " : s;
  oRasterSurface* surf = surface();
  const oColor ink = mColorQuickdraw && surf->colour ? *colour : oBlack;
  surf->drawText(toPlatform(x, y), mTextSettings, text, std::strlen(text), ink, mode != kModeOr);
}

void oNativePort::drawRotatedString(const char* s, int font, int32_t x, int32_t y,
                                    const oColor* colour, unsigned char mode, int angle) {
  if (angle == 0) {
    drawDeluxeString(s, font, x, y, colour, mode);
    return;
  }
  oZone z{};
  stringZone(s, font, &z);
  if (oZoneEmpty(z)) return;  // nothing to turn
  int32_t ax = z.left, ay = z.top + z.baseline;
  std::unique_ptr<oPixMap> upright(oNewPixMap(&z, scale, kPixMapOneBit));
  upright->unit = unit;
  upright->eraseZone(&z);
  upright->drawDeluxeString(s, font, ax, ay, &oBlack, kModeCopy);
  std::unique_ptr<oPixMap> turned(oRotatePixMap(upright.get(), angle));
  oRotateZone(angle, &z);
  oRotateCoords(angle, &ax, &ay);
  // Turned text is always opaque: the port's back colour fills behind the glyphs.
  restoreColorize(x + z.left - ax, y + z.top - ay, turned.get(), colour, &back);
}

void oNativePort::drawAsianString(const unsigned short* s, int font, int32_t x, int32_t y,
                                  const oColor* colour, unsigned char mode, int angle) {
  if (angle == 0) {
    mSetThePort(this);
    mSetFontIX(font, scale);
    oRasterSurface* surf = surface();
    const oColor ink = mColorQuickdraw && surf->colour ? *colour : oBlack;
    size_t n = 0;
    while (s[n]) ++n;
    surf->drawTwoByteText(toPlatform(x, y), mTextSettings, s, n, ink, mode != kModeOr);
    return;
  }
  // Turned: the bytes through the one-bit map of turned strings.
  std::string bytes;
  for (const unsigned short* c = s; *c; ++c) {
    bytes.push_back(static_cast<char>(*c >> 8));
    bytes.push_back(static_cast<char>(*c & 0xFF));
  }
  drawRotatedString(bytes.c_str(), font, x, y, colour, mode, angle);
}
