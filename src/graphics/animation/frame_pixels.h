// The pixels of an animation frame as 4-byte pixels, filler byte first, then red, green, blue.
#pragma once

#include <cstdint>
#include <vector>

class oPixMap;

struct oFramePixels {
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;
  std::vector<unsigned char> bytes;  // filler 0
};

// The frame's zone as a 32-bit copy: a 32-bit map is read as it is, another kind is first
// drawn into a new 32-bit map of its zone and scale.
oFramePixels oGetFramePixels(const oPixMap* frame);

// Raises 13154 with a detail when the frame is not width x height.
void oCheckFrameSize(const oFramePixels& frame, int32_t width, int32_t height);
