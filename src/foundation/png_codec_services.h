// The PNG coder that the graphics layer supplies to embedded pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/streams/embedded_objects.h"

// The PNG coder the graphics layer supplies.
struct oPNGCodec {
  // Encodes the image as PNG with one text chunk "ExprEncoding" holding text; raises on failure.
  // Filled by InstallGraphics with EncodeImagePNG (graphics/pictures/png_memory.cpp).
  void (*encode)(std::string* png, const oRGBImage& image, const char* text) = nullptr;
  // Decodes a PNG of exactly the image's size into its pixels; raises on failure.
  // Filled by InstallGraphics with DecodeImagePNG (graphics/pictures/png_memory.cpp).
  void (*decode)(oRGBImage* image, const unsigned char* png, long length) = nullptr;
};

extern oPNGCodec gPNGCodec;
