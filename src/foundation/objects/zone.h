// The plain geometry records shared by every layer: a point and a layout zone (32-bit coordinates).
//
// They live at the bottom because every math object carries its layout zone; the arithmetic on
// zones, regions and colours belongs to the graphics layer.
#pragma once

#include <cstdint>

struct oPoint {
  int32_t x;
  int32_t y;
};

// Right and bottom are exclusive; axis and baseline are offsets from the top.
struct oZone {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t axis;
  int32_t baseline;
};
