// The pixels a native port draws into: the raster operations it asks of the platform, in plain types.
//
// Every shape ends as a fill with an ink: a colour, a one-bit pattern (pattern bits in the colour,
// clear bits in the background for copy mode, untouched for or mode) and a combining mode.
// Coordinates are surface pixels; a rectangle of no width or height covers nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/objects/zone.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/font_engine.h"
#include "graphics/ports/patterns.h"
#include "graphics/ports/ports.h"

// A rectangle of pixels: its top-left pixel and its size.
struct oPixelRect {
  int32_t left = 0, top = 0, width = 0, height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  // Exclusive ends.
  int64_t right() const { return int64_t(left) + width; }
  int64_t bottom() const { return int64_t(top) + height; }
};

struct oInk {
  oColor fore = oBlack;
  oColor back = oWhite;
  const oPattern* pattern = nullptr;  // null: solid
  unsigned char mode = kModeCopy;
};

class oRasterSurface : public oPlatformPort {
 public:
  // Draws into rows of 32-bit pixels (0xFFRRGGBB; not owned) from now on; null draws nowhere.
  virtual void attachPixels(uint8_t* bits, int32_t width, int32_t height, int32_t bytesPerLine) = 0;
  // Ends any drawing in progress so that the pixels can be read, replaced or freed.
  virtual void finish() = 0;
  virtual void setClip(const oPixelRect& clip) = 0;
  // The pixels drawing can reach: the surface, within the clip when one is set.
  virtual oPixelRect drawable() const = 0;
  // The background changed (opaque text and clear pattern bits use it).
  virtual void setBackground(const oColor& c) { background = c; }

  virtual void fillRect(const oPixelRect& r, const oInk& ink) = 0;
  // The union of the rectangles, each pixel painted once.
  virtual void fillRects(const std::vector<oPixelRect>& rects, const oInk& ink) = 0;
  virtual void fillPolygon(const std::vector<oPoint>& points, const oInk& ink) = 0;
  // The ellipse inscribed in r.
  virtual void fillEllipse(const oPixelRect& r, const oInk& ink) = 0;
  // The pixels a one-unit pen paints along a polyline (closed: back to its start), both ends included.
  virtual void strokeThin(const std::vector<oPoint>& points, bool closed, const oInk& ink) = 0;
  // A polygon filled in one ink and framed by a one-unit pen in another: the pixels fillPolygon
  // and then a closed strokeThin give, which a surface may paint in one pass.
  virtual void fillAndFramePolygon(const std::vector<oPoint>& points, const oInk& fill, const oInk& frame) {
    fillPolygon(points, fill);
    strokeThin(points, true, frame);
  }
  // n bytes of text in the settings' font, the left end of the baseline at `at`; opaque fills
  // behind the glyphs with the background.
  virtual void drawText(oPoint at, const oTextSettings& text, const char* s, size_t n,
                        const oColor& colour, bool opaque) = 0;
  // n two-byte character codes of the interface script (high byte first) as drawText draws
  // text; a surface that cannot decode them draws their bytes.
  virtual void drawTwoByteText(oPoint at, const oTextSettings& text, const unsigned short* codes,
                               size_t n, const oColor& colour, bool opaque);

  // Copies the pixels of src into pm's pixels at its top left.
  virtual void readPixels(const oPixelRect& src, oPixMap* pm) = 0;
  // Draws pm's pixels scaled over dest, replacing what is there.
  virtual void drawPixMap(const oPixelRect& dest, oPixMap* pm) = 0;
  // Draws pm's dark pixels in fore and the others in back (null: left as they are), scaled over dest.
  virtual void drawPixMapColorized(const oPixelRect& dest, oPixMap* pm, const oColor& fore,
                                   const oColor* back) = 0;

  // The program's built-in images by id (a missing one stops the program): their size, whether
  // the id is a picture, and a part of one drawn over dest, as it is (null fore) or with its dark
  // pixels in fore and the others in back (null: left as they are).
  virtual void imageSize(int32_t id, int32_t* width, int32_t* height) = 0;
  virtual bool imageIsPicture(int32_t id) = 0;
  virtual void drawImagePart(int32_t id, const oPixelRect& src, const oPixelRect& dest,
                             const oColor* fore, const oColor* back) = 0;

  // True when the pixels are colour (false for the one-bit scratch surface).
  bool colour = true;
  // The platform coordinate of pixel (0, 0).
  oPoint device{0, 0};
  oColor background = oWhite;
};

// A surface that keeps nothing: the ports of windows that have no pixels draw into it.
class oNullSurface : public oRasterSurface {
 public:
  void attachPixels(uint8_t*, int32_t, int32_t, int32_t) override {}
  void finish() override {}
  void setClip(const oPixelRect&) override {}
  oPixelRect drawable() const override { return {}; }
  void fillRect(const oPixelRect&, const oInk&) override {}
  void fillRects(const std::vector<oPixelRect>&, const oInk&) override {}
  void fillPolygon(const std::vector<oPoint>&, const oInk&) override {}
  void fillEllipse(const oPixelRect&, const oInk&) override {}
  void strokeThin(const std::vector<oPoint>&, bool, const oInk&) override {}
  void drawText(oPoint, const oTextSettings&, const char*, size_t, const oColor&, bool) override {}
  void readPixels(const oPixelRect&, oPixMap*) override {}
  void drawPixMap(const oPixelRect&, oPixMap*) override {}
  void drawPixMapColorized(const oPixelRect&, oPixMap*, const oColor&, const oColor*) override {}
  void imageSize(int32_t, int32_t* width, int32_t* height) override { *width = *height = 0; }
  bool imageIsPicture(int32_t) override { return false; }
  void drawImagePart(int32_t, const oPixelRect&, const oPixelRect&, const oColor*,
                     const oColor*) override {}
};

