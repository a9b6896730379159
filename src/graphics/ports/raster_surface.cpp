// The platform's raster services (installed at graphics start-up; none until then).
#include "graphics/ports/raster_surface.h"

#include <string>

#include "graphics/raster_services.h"

oRasterServices gRaster;

// Codes above 0xFF become two bytes, high byte first, and the others one: 0x8140 gives 0x81 0x40,
// while 0x0041 gives 0x41. The length passed on therefore counts bytes, not codes.
void oRasterSurface::drawTwoByteText(oPoint at, const oTextSettings& text, const unsigned short* codes,
                                     size_t n, const oColor& colour, bool opaque) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) {
    if (codes[i] > 0xFF) bytes.push_back(static_cast<char>(codes[i] >> 8));
    bytes.push_back(static_cast<char>(codes[i] & 0xFF));
  }
  drawText(at, text, bytes.data(), bytes.size(), colour, opaque);
}
