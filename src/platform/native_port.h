// The native port: a drawing port over a pixel surface, and the graphics start-up and screen checks.
//
// Concrete native ports (pixel maps here; windows and panes in the shell) point nativePort at
// their mSurface in setPort and then call oNativePort::setPort. Coordinates are 32-bit.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include "graphics/ports.h"
#include "platform/surface.h"

class oNativePort : public oGraphPort {
 public:
  ~oNativePort() override;
  void setPort() override;
  void unsetPort() override;
  void setColors(const oColor* fore, const oColor* back) override;
  void clipToZone(const oZone* z) override;

  void drawDeluxeString(const char* s, int font, int32_t x, int32_t y, const oColor* colour,
                        unsigned char mode) override;
  void drawRotatedString(const char* s, int font, int32_t x, int32_t y, const oColor* colour,
                         unsigned char mode, int angle) override;
  void drawAsianString(const unsigned short* s, int font, int32_t x, int32_t y,
                       const oColor* colour, unsigned char mode, int angle) override;

  void startDeluxeLine(int32_t width, const oColor* colour, oLineStyle style,
                       unsigned char mode) override;
  void moveTo(int32_t x, int32_t y) override;
  void move(int32_t dx, int32_t dy) override;
  void lineTo(int32_t x, int32_t y) override;
  void line(int32_t dx, int32_t dy) override;
  void dotAt(int32_t x, int32_t y) override;
  void endLine() override;

  void paintZone(const oZone* z, const oColor* colour) override;
  void eraseZone(const oZone* z) override;
  void eraseArea(oRegion* area) override;
  void paintPolygon(int n, const oPoint* p, const oColor* fill, unsigned char mode, int32_t frame,
                    int flags) override;
  void frameZone(const oZone* z, int32_t width, const oColor* colour, oLineStyle style,
                 unsigned char mode) override;
  void paintCircle(const oZone* z) override;
  void integralSign(const oZone* z, int32_t step, int count, int flags, int32_t thickness,
                    int angle) override;
  void paintHorn(const oZone* z, int32_t thickness, int quadrant, unsigned char vertical) override;

  void savePix(int32_t x, int32_t y, oPixMap* pm) override;
  void restorePix(int32_t x, int32_t y, oPixMap* pm) override;
  void restoreStretch(const oZone* z, oPixMap* pm) override;
  void restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* fore,
                       const oColor* back) override;
  void drawImage(int32_t id, const oZone* z, const oColor* fore, const oColor* back,
                 unsigned char mode) override;
  void stretchImage(int32_t id, const oZone* z) override;

  mSurface* surface() const { return static_cast<mSurface*>(nativePort); }
  // Pixel position on the surface of a port point: the point plus the origin, less the surface's
  // own platform offset.
  QPoint toPlatform(int32_t x, int32_t y) const {
    return {x + originX - surface()->device.x(), y + originY - surface()->device.y()};
  }
  QRect toPlatform(const oZone& z) const {
    return QRect(toPlatform(z.left, z.top), QSize(z.right - z.left, z.bottom - z.top));
  }
  // True when the port's pixels are colour (its patterns then only shape styled lines).
  bool drawsInColour() const;

 private:
  void drawUpright(const oZone* z, int32_t step, int count, int flags, int32_t thickness);
  void segmentTo(int32_t x, int32_t y);
};

// ---- Line and fill styles (one set for the program, since one port is current) ----
extern bool doingline;
extern int32_t xhere, yhere;
extern oLineStyle mTheLineStyle;
extern int theMonoLineColor;

void SetDrawStyle(oNativePort* port, int32_t width, const oColor* colour, oLineStyle style,
                  unsigned char mode);
void mSetSolidColor(const oColor* colour);
void fillStyle(oNativePort* port, const oColor* colour);
void mSetFillStyle(oNativePort* port, const oColor* colour);

// ---- Background and highlight ----
// Sets the platform background; the highlight follows it (see mHighlightFor).
void mSetBack(const oColor* c);
extern QColor mHighlightColor;
// System highlight on white; white on dark backgrounds (red + green <= 200), else black.
QColor mHighlightFor(const oColor& back, const QColor& system);

// ---- Start-up and screens ----
// Scratch ports, screen depth, scale, windows hook, fonts and pattern tables.
void mInitGraphics();
void FixColorDepth();
// Called on every event: when the screens changed, rebuilds and invalidates cached pixel maps.
void mCheckScreenDepth();
// Set by the shell: redraws every cached pixel map later (palette, graph and comment images).
extern void (*gInvalidatePixMapsHook)();
// Set by the shell: initialises the windows layer during mInitGraphics.
extern void (*gInitWindowsHook)();

// ---- Zone and rectangle conversions (each returns one static buffer) ----
struct mRect {
  int32_t top, left, bottom, right;
};
struct mPMRect {
  double top, left, bottom, right;
};
mRect* mZoneToRect(const oZone* z);
oZone* mRectToZone(const mRect* r);
oZone* mPMRectToZone(const mPMRect* r);
