// Pattern bytes and the tables built from them at start-up.
#include "graphics/ports/patterns.h"

#include <cstdlib>

// Holds the 8 by 8 patterns and works out which one suits a colour or a line. mInitPatTables fills
// MacLinePats, whose entries are null until it has run; oLineDirection and oMonoColor give two
// parts of an index into that table, and oGrayIndex gives the index into MacGrayPat.
const oPattern mWhitePat{0, 0, 0, 0, 0, 0, 0, 0};
const oPattern mLtGrayPat{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
const oPattern mGrayPat{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
const oPattern mDkGrayPat{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD};
const oPattern mBlackPat{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const oPattern hordot{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
const oPattern hordash{0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
const oPattern horsparse{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
const oPattern verdot{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF};
const oPattern verdash{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
const oPattern versparse{0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF};
const oPattern framedot{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
const oPattern framedash{0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0};
const oPattern framesparse{0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};

const oPattern* MacLinePats[36];
const oPattern* MacGrayPat[5] = {&mBlackPat, &mDkGrayPat, &mGrayPat, &mLtGrayPat, &mWhitePat};
const int linemodetab[4] = {8, 9, 35, 32};

void mInitPatTables() {
  // Dot, dash and sparse patterns of each direction.
  const oPattern* styled[3][3] = {{&hordot, &hordash, &horsparse},
                                  {&verdot, &verdash, &versparse},
                                  {&framedot, &framedash, &framesparse}};
  for (int dir = 0; dir < 3; ++dir) {
    const oPattern** row = &MacLinePats[dir * 12];
    row[0] = &mBlackPat;
    row[1] = &mGrayPat;
    row[2] = &mWhitePat;
    for (int style = 1; style <= 3; ++style) {
      // Dark and middle colours share the styled pattern, while light ones draw white. A vertical
      // dash in a middle colour is entry 1 * 12 + 2 * 3 + 1 = 19, verdash.
      row[style * 3 + 0] = styled[dir][style - 1];
      row[style * 3 + 1] = styled[dir][style - 1];
      row[style * 3 + 2] = &mWhitePat;
    }
  }
}

// With 8-bit components white gives 1530 / 512 = 2, pure green 765 / 512 = 1 and pure red 510 /
// 512 = 0.
int oMonoColor(const oColor& c) { return (2 * c.r + 3 * c.g + c.b) / 512; }

int oGrayIndex(const oColor& c) { return (2 * (c.r + c.g) + c.b) / 256; }

// Equal lengths, and a segment of no length, count as horizontal.
int oLineDirection(int64_t dx, int64_t dy) {
  return std::llabs(dx) < std::llabs(dy) ? kDirVertical : kDirHorizontal;
}
