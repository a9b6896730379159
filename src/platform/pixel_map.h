// Off-screen pixel maps: one-bit (kind 0), screen-depth (kind 1) and 32-bit (kind 2, mGWorld).
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "graphics/pixel_block.h"
#include "platform/native_port.h"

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

  // The pixels as an image to copy from or into (see mSetupBitmap).
  oPixelBlock block;
  int32_t kind = kPixMapOneBit;

 protected:
  friend oPixMap* oNewPixMap(const oZone* z, int32_t scale, int kind);
  // Makes sure the block holds the latest pixels (a current one-bit map draws elsewhere).
  void syncPixels();
  std::unique_ptr<QImage> view_;
};

class mGWorld : public oPixMap {
 public:
  mGWorld(const oZone& z);
  ~mGWorld() override;
  void setPort() override;
  void unsetPort() override;
  std::string saveData() override;
  void restoreData(const char* text) override;
  void get24Data(unsigned char** base, int32_t* rowBytes, unsigned char) override;
  void set24Data(unsigned char* base, unsigned char, unsigned char) override;
  bool isPurged() override;
  bool realloc() override;
  void purgeable() override;
  virtual void unpurgeable();

  QImage image;

 private:
  mSurface surface_;
};

oPixMap* oNewPixMap(const oZone* z, int32_t scale, int kind);
// A screen-depth map over z, or null when z is larger than the screen or memory runs short.
oPixMap* oTryPixMap(const oZone* z);
// A new map of pm's kind and scale over pm's zone turned by angle, holding pm's pixels turned.
oPixMap* oRotatePixMap(oPixMap* pm, int angle);

// The pixels of a map as an image for a pixel copy (kinds 1 and 2 share their memory; kind 0 is
// a one-bit copy), and the storing back of a copy made into a one-bit map.
QImage mSetupBitmap(oPixMap* pm);
void mReleaseBitmap(oPixMap* pm, const QImage& written);
