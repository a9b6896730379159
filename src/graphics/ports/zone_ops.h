// Device units and the arithmetic on points and zones that every drawing port shares.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

// The screen's scale (device units per 16 points) and unit (device units per point).
extern int32_t oScreenSixteenPoints;
extern int32_t oScreenOnePoint;
// The screen's nominal resolution in dots per inch.
extern int32_t oScreenResolution, oScreenResolutionX, oScreenResolutionY;

// Device units per point for a scale: (scale + 8) / 16.
constexpr int32_t oUnitForScale(int32_t scale) { return (scale + 8) / 16; }
// Scale of a device of r dots per inch: (2r + 4) / 9.
constexpr int32_t oScaleForResolution(int32_t dpi) { return (2 * dpi + 4) / 9; }

void oZeroZone(oZone* z);
void oSetZone(oZone* z, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t axis,
              int32_t baseline);
void oOffsetZone(oZone* z, int32_t dx, int32_t dy);
void oInsetZone(oZone* z, int32_t dx, int32_t dy);
void oUnionZone(oZone* result, const oZone* a, const oZone* b);
bool oSectZone(const oZone* a, const oZone* b, oZone* result);
bool oPtInZone(const oZone* z, const oPoint* p);
void oPinZone(const oZone* z, oPoint* p);
void oMathZone(oZone* z, int32_t x, int32_t y);
void oTrimZone(oZone* z, const oPoint* p, const oZone* obstacle);

inline int32_t oZoneWidth(const oZone& z) { return z.right - z.left; }
inline int32_t oZoneHeight(const oZone& z) { return z.bottom - z.top; }
inline bool oZoneEmpty(const oZone& z) { return z.right <= z.left || z.bottom <= z.top; }
