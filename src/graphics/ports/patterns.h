// One-bit 8x8 patterns for lines and fills on ports of few colours, and the combining-mode table.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/ports/colors.h"

// Each byte one row, most significant bit leftmost.
using oPattern = std::array<uint8_t, 8>;

extern const oPattern mWhitePat, mLtGrayPat, mGrayPat, mDkGrayPat, mBlackPat;
extern const oPattern hordot, hordash, horsparse, verdot, verdash, versparse, framedot, framedash,
    framesparse;

enum : int { kDirHorizontal = 0, kDirVertical = 1, kDirFrame = 2 };

// Indexed by direction * 12 + line style * 3 + mono colour.
extern const oPattern* MacLinePats[36];
// Fill patterns by grey index 0 (black) .. 4 (white).
extern const oPattern* MacGrayPat[5];
// Platform pen mode of each combining mode: copy 8, or 9, subtract-pin 35, blend 32.
extern const int linemodetab[4];

void mInitPatTables();

// 0 dark, 1 middle, 2 light: (2r + 3g + b) / 512.
int oMonoColor(const oColor& c);
// 0 black .. 4 white: (2(r + g) + b) / 256.
int oGrayIndex(const oColor& c);
// The pattern of a line in a direction for a segment (dx, dy): vertical when |dx| < |dy|.
int oLineDirection(int64_t dx, int64_t dy);
