// Off-screen pixel maps: one-bit (kind 0), screen-depth (kind 1) and 32-bit (kind 2, the platform's).
#pragma once

#include <memory>
#include <string>

#include "graphics/ports/native_port.h"
#include "graphics/ports/pixel_block.h"

enum : int { kPixMapOneBit = 0, kPixMapScreen = 1, kPixMap32 = 2 };

class oPixMap : public oNativePort {
 public:
  ~oPixMap() override;
  void setPort() override;
  void unsetPort() override;
  bool saveIsOK(int32_t x, int32_t y, const oPoint* size) override;

  // The one-bit pixels as text, and read back (text that does not fit raises 13136).
  virtual std::string saveData();
  virtual void restoreData(const char* text);
  virtual void get24Data(unsigned char** base, int32_t* rowBytes, unsigned char);
  virtual void set24Data(unsigned char* base, unsigned char, unsigned char);
  virtual bool isPurged();
  virtual bool realloc();
  virtual void purgeable();

  void setOrigin(int32_t x, int32_t y);
  bool getPixel(int32_t x, int32_t y);
  void setPixel(int32_t x, int32_t y, unsigned char v);
  // Hexadecimal rows for PostScript images (masks the bits beyond the width in the block).
  std::string savePSData(bool invert);

  // The pixels of kinds 0 and 1 (kind 2 keeps its own).
  oPixelBlock block;
  int32_t kind = kPixMapOneBit;

 protected:
  friend oPixMap* oNewPixMap(const oZone* z, int32_t scale, int kind);
  // Makes sure the block holds the latest pixels (a current one-bit map draws elsewhere).
  void syncPixels();
};

oPixMap* oNewPixMap(const oZone* z, int32_t scale, int kind);
// A screen-depth map over z, or null when z is larger than the screen or memory runs short.
oPixMap* oTryPixMap(const oZone* z);
// A new map of pm's kind and scale over pm's zone turned by angle, holding pm's pixels turned.
oPixMap* oRotatePixMap(oPixMap* pm, int angle);
