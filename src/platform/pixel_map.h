// 32-bit pixel maps over a QImage (kind 2), and the pixels of any map as an image for pixel copies.
#pragma once

#include <QImage>
#include <string>

#include "graphics/ports/pixel_map.h"
#include "platform/native_port.h"
#include "platform/surface.h"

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
  // Pixels read from a HiDPI surface at its device resolution, while image still holds what was
  // read then (its cache key unchanged): restoring them puts the device pixels back unchanged.
  QImage devicePixels;
  qint64 devicePixelsOf = 0;

 private:
  mSurface surface_;
};

// A new mGWorld over z, or null when its image cannot be had (the raster services' newWorld).
oPixMap* mNewGWorld(const oZone& z);

// The pixels of a map as an image for a pixel copy (kinds 1 and 2 share their memory; kind 0 is
// a one-bit copy), and the storing back of a copy made into a one-bit map.
QImage mSetupBitmap(oPixMap* pm);
void mReleaseBitmap(oPixMap* pm, const QImage& written);
