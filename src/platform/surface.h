// A pixel surface that native ports draw into: a 32-bit image, its clip, and the fills of all shapes.
//
// Every shape ends as a fill with an ink: a colour, a one-bit pattern (pattern bits in the colour,
// clear bits in the background for copy mode, untouched for or mode) and a combining mode.
// Copy and or go straight through QPainter; subtract and blend are combined pixel by pixel.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <memory>

#include "graphics/patterns.h"
#include "graphics/ports.h"

struct mInk {
  QColor fore = Qt::black;
  QColor back = Qt::white;
  const oPattern* pattern = nullptr;  // null: solid
  unsigned char mode = kModeCopy;
};

class mSurface : public oPlatformPort {
 public:
  mSurface() = default;
  explicit mSurface(QImage* image) : image_(image) {}
  ~mSurface() override;

  // Draws into image from now on (not owned); ends any painting on the previous image.
  void attach(QImage* image);
  QImage* image() const { return image_; }
  // The painter on the image, begun on first use with the clip applied.
  QPainter& painter();
  // Ends painting so that the image can be read, replaced or freed.
  void finish();
  void setClip(const QRect& clip);
  const QRect& clip() const { return clip_; }
  // The pixels drawing can reach: the image, within the clip when one is set.
  QRect drawable() const;

  void fillRect(const QRect& r, const mInk& ink);
  void fillPolygon(const QPolygon& poly, const mInk& ink);
  void fillPath(const QPainterPath& path, const mInk& ink);
  void fillEllipse(const QRect& r, const mInk& ink);
  // The pixels a one-unit pen paints along a polyline (closed: back to its start), both ends
  // included; solid inks go straight to QPainter's one-pixel lines.
  void strokeThin(const QPolygon& points, bool closed, const mInk& ink);

  // True when the pixels are colour (false for the one-bit scratch surface).
  bool colour = true;
  // The platform coordinate of pixel (0, 0).
  QPoint device{0, 0};
  // The font last given to the painter (null after the painter begins), to skip setting it again.
  const QFont* painterFont = nullptr;
  QColor background = Qt::white;

 private:
  template <class Draw>
  void fill(const QRect& bounds, const mInk& ink, Draw draw);
  template <class Draw>
  void combine(const QRect& bounds, const mInk& ink, Draw draw);

  QImage* image_ = nullptr;
  std::unique_ptr<QPainter> painter_;
  QRect clip_;
  bool clipSet_ = false;
};

// The brush of a pattern in a colour (cached bitmaps).
QBrush mPatternBrush(const oPattern& pattern, const QColor& colour);
QColor mQColor(const oColor& c);
