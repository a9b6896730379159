// What the graphics layer knows of the screens: depth, grey levels, bounds and colour-table seed.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

extern int32_t oScreenDepth;
extern int32_t oScreenGrays;
extern int32_t TheColorTableSeed;
extern oZone mMaxDeviceRect;
extern bool mColorQuickdraw;

// Distinct grey levels a screen of this depth (1, 2, 4, 8, 16, 32) can show.
int32_t oScreenGraysFor(int32_t depth, bool colourScreen);
