// The Qt raster surface: native ports draw into a 32-bit QImage through QPainter.
//
// Coordinates are points; an image with a device pixel ratio above 1 (a HiDPI window) is drawn at
// its device resolution, and pixel operations (combining, reading pixels) work on its device pixels.
//
// Copy and or go straight through QPainter; subtract and blend are combined pixel by pixel.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <memory>
#include <string>

#include "graphics/ports/raster_surface.h"

class mSurface;
// A new surface with no pixels yet, for the graphics layer's ports.
oRasterSurface* mNewSurface();

class mSurface : public oRasterSurface {
 public:
  mSurface() = default;
  explicit mSurface(QImage* image) : image_(image) {}
  ~mSurface() override;

  // Draws into image from now on (not owned); ends any painting on the previous image.
  void attach(QImage* image);
  QImage* image() const { return image_; }
  // The painter on the image, begun on first use with the clip applied.
  QPainter& painter();
  const QRect& clip() const { return clip_; }
  // The rectangles (in points) that drawing may have changed since the last call: the clip of
  // every drawing, and all of the image when one was attached.
  QRegion takeDrawn();

  // ---- oRasterSurface ----
  void attachPixels(uint8_t* bits, int32_t width, int32_t height, int32_t bytesPerLine) override;
  void finish() override;
  void setClip(const oPixelRect& clip) override;
  oPixelRect drawable() const override;
  void setBackground(const oColor& c) override;
  void fillRect(const oPixelRect& r, const oInk& ink) override;
  void fillRects(const std::vector<oPixelRect>& rects, const oInk& ink) override;
  void fillPolygon(const std::vector<oPoint>& points, const oInk& ink) override;
  void fillEllipse(const oPixelRect& r, const oInk& ink) override;
  void strokeThin(const std::vector<oPoint>& points, bool closed, const oInk& ink) override;
  void fillAndFramePolygon(const std::vector<oPoint>& points, const oInk& fill, const oInk& frame) override;
  void drawText(oPoint at, const oTextSettings& text, const char* s, size_t n, const oColor& colour,
                bool opaque) override;
  void drawTwoByteText(oPoint at, const oTextSettings& text, const unsigned short* codes, size_t n,
                       const oColor& colour, bool opaque) override;
  void readPixels(const oPixelRect& src, oPixMap* pm) override;
  void drawPixMap(const oPixelRect& dest, oPixMap* pm) override;
  void drawPixMapColorized(const oPixelRect& dest, oPixMap* pm, const oColor& fore,
                           const oColor* back) override;
  void imageSize(int32_t id, int32_t* width, int32_t* height) override;
  bool imageIsPicture(int32_t id) override;
  void drawImagePart(int32_t id, const oPixelRect& src, const oPixelRect& dest, const oColor* fore,
                     const oColor* back) override;

  // The font last given to the painter (null after the painter begins), to skip setting it again.
  const QFont* painterFont = nullptr;

 private:
  // An ink with Qt colours.
  struct Ink {
    QColor fore, back;
    const oPattern* pattern;
    unsigned char mode;
  };
  static Ink qtInk(const oInk& ink);
  // Unicode text in the settings' font, the left end of the baseline at `at`.
  void drawQString(oPoint at, const oTextSettings& text, const QString& s, const oColor& colour,
                   bool opaque);
  void fillPath(const QPainterPath& path, const Ink& ink);
  template <class Draw>
  void fill(const QRect& bounds, const Ink& ink, Draw draw);
  template <class Draw>
  void combine(const QRect& bounds, const Ink& ink, Draw draw);
  // Paints an image over rect, copying its pixels (no blending, no smoothing).
  void copyInto(const QRect& rect, const QImage& image,
                QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);

  // The last text drawn, as bytes in a family and as Unicode.
  int16_t lastFamily_ = -1;
  std::string lastBytes_;
  QString lastText_;
  QImage* image_ = nullptr;
  // The image over memory given to attachPixels.
  std::unique_ptr<QImage> view_;
  std::unique_ptr<QPainter> painter_;
  QRect clip_;
  bool clipSet_ = false;
  QRegion drawn_;
  bool clipNoted_ = false;  // the clip is already part of drawn_
};

// An image's rectangle in points (its size over its device pixel ratio).
QRect mLogicalRect(const QImage& image);
// A rectangle in points as the device pixels of image it covers.
QRect mDeviceRect(const QImage& image, const QRect& r);

// The brush of a pattern in a colour (cached bitmaps).
QBrush mPatternBrush(const oPattern& pattern, const QColor& colour);
QColor mQColor(const oColor& c);
QRect mQRect(const oPixelRect& r);
oPixelRect mPixelRect(const QRect& r);
