// Rotation of coordinates and zones.
#include "graphics/ports/rotation.h"

#include <utility>

// Handles quarter and half turns; other angles leave the point unchanged. At 9000, (3, 4) becomes
// (4, -3).
void oRotateCoords(int angle, int32_t* x, int32_t* y) {
  const int32_t x0 = *x, y0 = *y;
  switch (angle) {
    case 9000: *x = y0; *y = -x0; break;
    case -9000: *x = -y0; *y = x0; break;
    case 18000:
    case -18000: *x = -x0; *y = -y0; break;
    default: break;
  }
}

void oRotateZone(int angle, oZone* z) {
  oRotateCoords(angle, &z->left, &z->top);
  oRotateCoords(angle, &z->right, &z->bottom);
  // Turning can exchange opposite edges: at 9000, top 0 and bottom -10 are swapped back into
  // order.
  if (z->left > z->right) std::swap(z->left, z->right);
  if (z->top > z->bottom) std::swap(z->top, z->bottom);
}
