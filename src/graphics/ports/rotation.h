// Turning points and zones by quarter and half turns (angles in hundredths of a degree).
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

// 9000 a quarter turn counter-clockwise on the screen, -9000 clockwise, +-18000 a half turn.
void oRotateCoords(int angle, int32_t* x, int32_t* y);
// Turns the corners and puts them in order again; axis and baseline are not changed.
void oRotateZone(int angle, oZone* z);
