// Zone arithmetic: setting, moving, insetting, union, intersection, pinning and trimming.
#include "graphics/ports/zone_ops.h"

#include <algorithm>

// Does in-place arithmetic on zones that the callers own. The axis is a distance down from the top
// edge, so moving a zone leaves it alone while insetting has to shift it. Hit tests count the
// right and bottom edges as outside.
int32_t oScreenSixteenPoints = 16;
int32_t oScreenOnePoint = 1;
int32_t oScreenResolution = 72, oScreenResolutionX = 72, oScreenResolutionY = 72;

void oZeroZone(oZone* z) { z->left = z->top = z->right = z->bottom = z->axis = 0; }

void oSetZone(oZone* z, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t axis,
              int32_t baseline) {
  z->left = left;
  z->top = top;
  z->right = right;
  z->bottom = bottom;
  // Zero or a negative number keeps the axis or baseline the zone already has.
  if (axis > 0) z->axis = axis;
  if (baseline > 0) z->baseline = baseline;
}

void oOffsetZone(oZone* z, int32_t dx, int32_t dy) {
  z->left += dx;
  z->right += dx;
  z->top += dy;
  z->bottom += dy;
}

void oInsetZone(oZone* z, int32_t dx, int32_t dy) {
  z->left += dx;
  z->right -= dx;
  z->top += dy;
  z->bottom -= dy;
  z->axis -= dy;
  z->baseline -= dy;
}

void oUnionZone(oZone* result, const oZone* a, const oZone* b) {
  // Built in a local first, so result may be the same zone as a or b.
  oZone u{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom), 0, 0};
  *result = u;
}

bool oSectZone(const oZone* a, const oZone* b, oZone* result) {
  int32_t left = std::max(a->left, b->left), top = std::max(a->top, b->top);
  int32_t right = std::min(a->right, b->right), bottom = std::min(a->bottom, b->bottom);
  // Written even when the zones do not meet; the return value tells, and zones that merely touch
  // count as apart.
  result->left = left;
  result->top = top;
  result->right = right;
  result->bottom = bottom;
  return bottom > top && right > left;
}

bool oPtInZone(const oZone* z, const oPoint* p) {
  return p->x >= z->left && p->x < z->right && p->y >= z->top && p->y < z->bottom;
}

// The right and bottom edges are allowed here, so a pinned point can still fail oPtInZone.
void oPinZone(const oZone* z, oPoint* p) {
  p->x = std::min(z->right, std::max(z->left, p->x));
  p->y = std::min(z->bottom, std::max(z->top, p->y));
}

void oMathZone(oZone* z, int32_t x, int32_t y) {
  // Puts the axis on y: with y 50 and axis 8 the top goes to 42.
  oOffsetZone(z, x - z->left, (y - z->axis) - z->top);
}

// Cuts a side back when the obstacle lies wholly beyond p on that side: with z from 0 to 100 and p
// at 50, an obstacle ending at 30 moves left to 30.
void oTrimZone(oZone* z, const oPoint* p, const oZone* obstacle) {
  if (obstacle->right < p->x && obstacle->right > z->left) z->left = obstacle->right;
  if (obstacle->left > p->x && obstacle->left < z->right) z->right = obstacle->left;
  if (obstacle->bottom < p->y && obstacle->bottom > z->top) z->top = obstacle->bottom;
  if (obstacle->top > p->y && obstacle->top < z->bottom) z->bottom = obstacle->top;
}
