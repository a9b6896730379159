// The drawing interface: measuring ports, drawing ports, and the one-current-port discipline.
//
// Every device (windows, pixel maps, pictures, printers, PostScript) derives from oGraphPort.
// The abstract level supplies drawString and startLine in terms of their deluxe forms, a false
// saveIsOK, and a fatal assertion "oGr::<name>" for every other operation it does not implement.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/regions.h"

class oPixMap;

// A platform drawing target (a pixel surface of the platform layer, or the measuring scratch port).
class oPlatformPort {
 public:
  virtual ~oPlatformPort() = default;
};

// The platform's current drawing target, and the scratch target used for measuring text.
extern oPlatformPort* mThePlatformPort;
extern oPlatformPort* mMiscGrafPort;

// 0 solid, 1 dotted, 2 dashed, 3 sparse.
using oLineStyle = int;
// Combining modes of lines, frames and fills.
enum : unsigned char { kModeCopy = 0, kModeOr = 1, kModeSubtract = 2, kModeBlend = 3 };

class oMeasurePort {
 public:
  oMeasurePort() = default;
  oMeasurePort(const oMeasurePort&) = delete;
  oMeasurePort& operator=(const oMeasurePort&) = delete;
  virtual ~oMeasurePort();

  virtual int32_t stringWidth(const char* s, int font);
  virtual void stringZone(const char* s, int font, oZone* z);
  virtual void getAccentLoc(const char* s, int font, int32_t* left, int32_t* right, int32_t* shift);
  virtual void unsetPort();
  virtual void setPort();
  // The width of a zero-terminated string of two-byte character codes in the font.
  int32_t asianStringWidth(const unsigned short* s, int font);

  oPlatformPort* nativePort = nullptr;
  int32_t scale = 16;
  int32_t unit = 1;
  bool measureOnly = false;
};

class oGraphPort : public oMeasurePort {
 public:
  void unsetPort() override;
  void setPort() override;
  virtual void drawString(const char* s, int font, int32_t x, int32_t y);
  virtual void drawDeluxeString(const char* s, int font, int32_t x, int32_t y, const oColor* colour,
                                unsigned char mode);
  virtual void drawRotatedString(const char* s, int font, int32_t x, int32_t y,
                                 const oColor* colour, unsigned char mode, int angle);
  virtual void drawAsianString(const unsigned short* s, int font, int32_t x, int32_t y,
                               const oColor* colour, unsigned char mode, int angle);
  virtual void startDeluxeLine(int32_t width, const oColor* colour, oLineStyle style,
                               unsigned char mode);
  virtual void startLine(int32_t width);
  virtual void moveTo(int32_t x, int32_t y);
  virtual void move(int32_t dx, int32_t dy);
  virtual void lineTo(int32_t x, int32_t y);
  virtual void line(int32_t dx, int32_t dy);
  virtual void dotAt(int32_t x, int32_t y);
  virtual void endLine();
  virtual void paintZone(const oZone* z, const oColor* colour);
  virtual void eraseZone(const oZone* z);
  virtual void eraseArea(oRegion* area);
  virtual void paintPolygon(int n, const oPoint* p, const oColor* fill, unsigned char mode,
                            int32_t frame, int flags);
  virtual void frameZone(const oZone* z, int32_t width, const oColor* colour, oLineStyle style,
                         unsigned char mode);
  virtual void paintCircle(const oZone* z);
  virtual void integralSign(const oZone* z, int32_t step, int count, int flags, int32_t thickness,
                            int angle);
  virtual void paintHorn(const oZone* z, int32_t thickness, int quadrant, unsigned char vertical);
  virtual bool saveIsOK(int32_t x, int32_t y, const oPoint* size);
  virtual void savePix(int32_t x, int32_t y, oPixMap* pm);
  virtual void restorePix(int32_t x, int32_t y, oPixMap* pm);
  virtual void restoreStretch(const oZone* z, oPixMap* pm);
  virtual void restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* fore,
                               const oColor* back);
  virtual void drawImage(int32_t id, const oZone* z, const oColor* fore, const oColor* back,
                         unsigned char mode);
  virtual void stretchImage(int32_t id, const oZone* z);
  virtual void clipToZone(const oZone* z);
  virtual void setColors(const oColor* fore, const oColor* back);

  int32_t originX = 0, originY = 0;
  int32_t width = 0, height = 0;
  oZone zone{};
  oZone clipZone{};
  oColor fore = oBlack;
  oColor back = oWhite;
};

// The port that is current, or null.
extern oMeasurePort* currentport;

// Makes port current: unsets the previous current port and sets this one, unless it already is.
void mSetThePort(oMeasurePort* port);
// Unsets the current port so that the next mSetThePort applies origin, zone or clip changes.
void mResetThePort();
// For measuring only: makes sure some platform port is current, without changing currentport.
void mSetAnyPort();
void mSetAPortLikeThis(oMeasurePort* port);
// Hook called by the measuring-port factories after filling the fields; does nothing.
void oInitMeasurePort(oMeasurePort* port);

oMeasurePort* oNewMeasurePort(int32_t scale, unsigned char measureOnly);
