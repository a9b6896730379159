// The native port: a drawing port over a raster surface, the same drawing for every device.
//
// Concrete native ports (pixel maps; widgets, panes and windows in the shell) point nativePort at
// their surface in setPort and then call oNativePort::setPort. Coordinates are 32-bit.
#pragma once

#include "graphics/ports/ports.h"
#include "graphics/ports/raster_surface.h"

// Drawing further than this from the surface's pixels is held at this distance, so that shapes
// of any 32-bit size keep their sums and products within 64 bits (and their pixels within 32).
constexpr int32_t kFarPixels = 1 << 28;
inline int32_t mFarClamp(int64_t v) { return int32_t(v < -kFarPixels ? -kFarPixels : v > kFarPixels ? kFarPixels : v); }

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

  oRasterSurface* surface() const { return static_cast<oRasterSurface*>(nativePort); }
  // Pixel position on the surface of a port point: the point plus the origin, less the surface's
  // own platform offset, computed in 64 bits and held within kFarPixels of the surface.
  oPoint toPlatform(int32_t x, int32_t y) const {
    return {mFarClamp(int64_t(x) + originX - surface()->device.x), mFarClamp(int64_t(y) + originY - surface()->device.y)};
  }
  oPixelRect toPlatform(const oZone& z) const {
    const oPoint p = toPlatform(z.left, z.top), q = toPlatform(z.right, z.bottom);
    return {p.x, p.y, q.x - p.x, q.y - p.y};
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

// ---- Background ----
// Sets the background of the platform port when it is a surface (the highlight follows it).
void mSetBack(const oColor* c);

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
