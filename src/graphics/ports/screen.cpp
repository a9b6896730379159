// Screen globals and the grey-level table.
#include "graphics/ports/screen.h"

// Holds the default screen state as plain globals and turns a pixel depth into a grey-level count
// by table.
int32_t oScreenDepth = 32;
int32_t oScreenGrays = 255;
int32_t TheColorTableSeed = 0;
oZone mMaxDeviceRect{0, 0, 1024, 768, 0, 0};
bool mColorQuickdraw = true;

int32_t oScreenGraysFor(int32_t depth, bool colourScreen) {
  static constexpr int32_t kGrey[6] = {2, 4, 16, 255, 255, 255};
  static constexpr int32_t kColour[6] = {2, 3, 5, 12, 32, 255};
  // Depth 8 stops at index 3, giving 255 greys, or 12 on a colour screen.
  int index = 0;
  while (index < 5 && (1 << index) < depth) ++index;
  return colourScreen ? kColour[index] : kGrey[index];
}
