// The geometry of the tool palette: button blocks and extents, sensitive zones, which code a
// point issues (split digit buttons included), default icons, copies of designs, and the help
// box's string and place.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/objects/zone.h"
#include "shell/palette/palette_designs.h"

// One cell is 24 x 8 units; buttons have a bevel of one unit.
constexpr int32_t ButtonXSpacing = 24, ButtonYSpacing = 8, ButtonBeveling = 1, ButtonBorder = 1;

// The block a run of equal cells is cut into, by code (rows, columns).
void PaletteBlockSize(int32_t code, int32_t* rows, int32_t* cols);
// The button holding cell (row, col): its top, height, left and width in cells.
void PaletteButtonExtent(const paldes& d, int32_t row, int32_t col, int32_t* top, int32_t* height,
                         int32_t* left, int32_t* width);
// The button's zone in units; answers whether (row, col) is not the button's top-left cell.
bool PaletteSensitiveZone(const paldes& d, int32_t row, int32_t col, oZone* zone);

// What a point of the palette (or, with popupBounds, of a pop-up drawn there) issues. Answers 1
// with the code when the point lies on a live button; inside tells whether it lay on a cell of a
// button at all (zone is then that button's zone, or the half of a split digit button).
struct oPaletteHit {
  bool inside = false;
  int32_t row = 0, col = 0, code = 0;
  oZone zone{};
};
bool QualifyLocation(oPoint p, const paldes& d, const oZone* popupBounds, oPaletteHit* hit);

// The icon of a code: the command table's, else the composite table's, else 0.
void SetDefaultIcon(PaletteButton* b);
// An empty design; a copy of d at a new size (a button that does not fit is an internal fault).
std::unique_ptr<paldes> NewPaletteDesign(int32_t rows, int32_t cols);
std::unique_ptr<paldes> CopyPalette(const paldes& d, int32_t rows, int32_t cols);
// Default icons on every cell.
void InitPalette(paldes* d);

// The general string of a code's help: the command table's (110 for 0), else the first help rule
// of the palette's table that matches; 0 when none does.
int32_t PaletteHelpString(int32_t code, int paletteNumber);
// The help box near the pointer lp (or beside an open pop-up), kept inside a pane of the size.
oZone PaletteHelpBox(oPoint lp, const oZone* popupBounds, int32_t paneWidth, int32_t paneHeight);
