// Text drawn in lines broken to fit a zone's width, on any port (at most 100 lines).
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"
#include "graphics/ports/colors.h"

class oGraphPort;

// Height used by the last word-wrapped text, for the caller's layout.
extern int32_t odwwHeight;

void oDrawWordWrap(oGraphPort* port, const char* text, int font, const oZone* z);
void oDrawWordWrapDeluxe(oGraphPort* port, const char* text, int font, const oZone* z,
                         const oColor* colour, unsigned char mode);
