// What writing and reading embedded pictures and movies need of the equation editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/streams/embedded_objects.h"

class mUFO;

// What the equation editor supplies for writing and reading its embedded objects. Disposal goes
// through gUFOServices (ufo_services.h).
// An empty entry: that component is neither written nor read, and no picture is drawn or made.
struct oUFOTextServices {
  // The picture frame's size.
  // Filled by InstallGraphics with UFOTextInfo (graphics/pictures/ufo.cpp).
  void (*getInfo)(mUFO* ufo, int32_t* width, int32_t* height) = nullptr;
  // Writes the native components "p" and "q" through oWriteUFOBinary.
  // Filled by InstallGraphics with oWriteUFOComponents (graphics/pictures/ufo.cpp).
  void (*writeComponents)(oOStream* s, const char* separator, mUFO* ufo) = nullptr;
  // Draws the object at its size (scale 16) into the image.
  // Filled by InstallGraphics with oDrawUFOIntoImage (graphics/pictures/ufo_drawing.cpp).
  void (*draw)(mUFO* ufo, oRGBImage* image) = nullptr;
  // Makes an object from deep-colour pixels, or from one-bit pixels (rows of rowBytes bytes,
  // most significant bit first), to be shown at the given scale (16 is one pixel per point).
  // Filled by InstallGraphics with oMakeImageUFO (graphics/pictures/ufo_drawing.cpp).
  mUFO* (*makeFromImage)(const oRGBImage& image, int scale) = nullptr;
  // Filled by InstallGraphics with oMakeBitsUFO (graphics/pictures/ufo_drawing.cpp).
  mUFO* (*makeFromBits)(const unsigned char* bits, long rowBytes, int32_t width, int32_t height,
                        int scale) = nullptr;
  // The readers of "p" (picture) and "q" (movie data for the object "p" made).
  // Filled by InstallGraphics with PictHandle (graphics/pictures/ufo.cpp).
  oUFOReadHandler readPicture = nullptr;
  // Filled by InstallGraphics with MovieHandle (graphics/pictures/ufo.cpp).
  oUFOReadHandler readMovie = nullptr;
  // The screen resolution in dots per inch.
  int screenResolution = 72;
};

extern oUFOTextServices gUFOTextServices;
