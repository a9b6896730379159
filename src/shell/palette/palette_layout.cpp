// Palette geometry: blocks, extents, hit qualification, default icons, copies and help boxes.
#include "shell/palette/palette_layout.h"

#include <algorithm>

#include "foundation/objects/errors.h"

namespace {

// Turns a grid of palette cells into buttons and finds the code a point issues. A button has no
// record of its own: it is a run of neighbouring cells with equal codes, cut into blocks whose
// size depends on the code. A hit test goes from units to a cell, from the cell to its block and
// from the block to a zone, which is then shifted for a pop-up or halved for a split digit button.
// The remaining functions fill icons, make and copy designs, and choose the help string and the
// place of its box.
bool IsPopupOpenFace(const paldes& d, int32_t row, int32_t col) { return row == d.faceRow && col == d.faceCol; }

// One help rule: (code & mask) == value gives the string; `only` limits it to palette 1 or 2.
struct HelpRule {
  int32_t mask, value, string;
  int only;
};

// The first match wins, so narrow rules must stand before the wide ones that also cover them:
// 0x5571 gives 500, 0x5572 gives 501, and other codes of that group fall through to 499. The
// 0x6800 group rule stays last for the same reason.
constexpr HelpRule kHelpRules[] = {
    {0xFFFF, 0x0000, 117, 0}, {0xE000, 0x0000, 110, 0}, {0xFFFF, 0x6000, 112, 0}, {0xFF00, 0x6000, 111, 0},
    {0xFF00, 0x6700, 114, 0}, {0xFF00, 0x5200, 115, 0}, {0xFFFF, 0x5568, 498, 0}, {0xFFF8, 0x5560, 498, 0},
    {0xFFFF, 0x556F, 500, 0}, {0xFFFE, 0x5570, 500, 0}, {0xFFF0, 0x5570, 501, 0}, {0xFF00, 0x5500, 499, 0},
    {0xFFFF, 0x4608, 486, 0}, {0xFFFF, 0x4801, 487, 0}, {0xFFFF, 0x4810, 488, 0}, {0x7000, 0x4000, 497, 0},
    {0xFFFF, 0x6400, 113, 0}, {0xFF00, 0x5600, 502, 0},
    {0xFFFF, 0x6800, 493, 0}, {0xFFFF, 0x6801, 494, 0}, {0xFFFF, 0x6802, 495, 0}, {0xFFFF, 0x6803, 496, 0},
    {0xFFFF, 0x6804, 491, 2}, {0xFFFF, 0x6805, 490, 0}, {0xFFFF, 0x6806, 560, 0},
    {0xFFFF, 0x6808, 555, 0}, {0xFFFF, 0x6809, 556, 0}, {0xFFFF, 0x680A, 557, 0}, {0xFFFF, 0x680B, 558, 0},
    {0xFFFF, 0x680C, 559, 0}, {0xFFFF, 0x6807, 489, 0}, {0xFFFF, 0x680D, 529, 0}, {0xFFFF, 0x680E, 535, 0},
    {0xFFFF, 0x680F, 532, 0}, {0xFFFF, 0x6810, 539, 0}, {0xFFFF, 0x6811, 545, 1}, {0xFFFF, 0x6811, 561, 2},
    {0xFFFF, 0x6812, 548, 1}, {0xFFFF, 0x6812, 562, 2}, {0xFFFF, 0x6813, 563, 2}, {0xFFFF, 0x6814, 564, 2},
    {0xFFFF, 0x6815, 565, 2}, {0xFFFF, 0x6816, 566, 2}, {0xFFFF, 0x6817, 574, 0}, {0xFFFF, 0x6818, 575, 0},
    {0xFFFF, 0x6819, 576, 0}, {0xFFFF, 0x681A, 577, 0}, {0xFFFF, 0x681B, 578, 0}, {0xFFFF, 0x681C, 579, 0},
    {0xFFFF, 0x681D, 573, 0}, {0xFFFF, 0x681E, 580, 0}, {0xFFFF, 0x681F, 581, 0}, {0xFFFF, 0x6820, 529, 0},
    {0xFF00, 0x6800, 116, 0},
};

}  // namespace

void PaletteBlockSize(int32_t code, int32_t* rows, int32_t* cols) {
  const int32_t group = code & 0xFF00;
  *rows = 3;
  *cols = 1;
  // 99 columns keeps a run of up to 99 cells as one button; PaletteButtonExtent trims the width to
  // the real run.
  if (code == 0x5330 || group == 0x4900) *rows = 1;
  else if (group == 0x5600) *rows = 2, *cols = 99;
  else if (group == 0x6400) *cols = 99;
  else if (group == 0x6900) *rows = 1, *cols = 99;
}

void PaletteButtonExtent(const paldes& d, int32_t row, int32_t col, int32_t* top, int32_t* height,
                         int32_t* left, int32_t* width) {
  // The cell is read at once, so the caller must first make sure that the design holds it.
  const int32_t code = d.at(row, col).code;
  int32_t first = row, last = row, firstCol = col, lastCol = col;
  while (firstCol > 0 && d.at(row, firstCol - 1).code == code) --firstCol;
  while (first > 0 && d.at(first - 1, col).code == code) --first;
  // A blank cell is not extended right or down, so its extent ends at the cell itself.
  if (code) {
    while (lastCol + 1 < d.cols && d.at(row, lastCol + 1).code == code) ++lastCol;
    while (last + 1 < d.rows && d.at(last + 1, col).code == code) ++last;
  }
  int32_t blockRows = 0, blockCols = 0;
  // Blocks are counted from the start of the run. With three-row blocks, a run over rows 2 to 7
  // and row 6 asked, top steps from 2 to 5 and the height is 3. A last block cut short by the end
  // of the run gets only the rows or columns left.
  PaletteBlockSize(code, &blockRows, &blockCols);
  *top = first;
  while (*top <= row - blockRows) *top += blockRows;
  *left = firstCol;
  while (*left <= col - blockCols) *left += blockCols;
  *width = std::min(lastCol, *left + blockCols - 1) - *left + 1;
  *height = std::min(last, *top + blockRows - 1) - *top + 1;
}

bool PaletteSensitiveZone(const paldes& d, int32_t row, int32_t col, oZone* zone) {
  int32_t top = 0, height = 0, left = 0, width = 0;
  PaletteButtonExtent(d, row, col, &top, &height, &left, &width);
  *zone = {left * ButtonXSpacing, top * ButtonYSpacing, left * ButtonXSpacing + width * ButtonXSpacing,
           top * ButtonYSpacing + height * ButtonYSpacing, 0, 0};
  return top != row || left != col;
}

bool QualifyLocation(oPoint p, const paldes& d, const oZone* popupBounds, oPaletteHit* hit) {
  hit->inside = false;
  if (popupBounds) p = {p.x - popupBounds->left, p.y - popupBounds->top};
  // This must come before the divisions, which round toward zero: x = -5 would otherwise land in
  // column 0.
  if (p.x < 0 || p.y < 0) return false;
  hit->row = p.y / ButtonYSpacing;
  hit->col = p.x / ButtonXSpacing;
  // The row and column are already written here, but inside stays false, so the caller must not
  // use the zone.
  if (!d.holds(hit->row, hit->col) || IsPopupOpenFace(d, hit->row, hit->col)) return false;
  PaletteSensitiveZone(d, hit->row, hit->col, &hit->zone);
  // The zone was computed from the pop-up's own corner; this brings it back to the coordinates the
  // point came in.
  if (popupBounds) {
    hit->zone.left += popupBounds->left, hit->zone.right += popupBounds->left;
    hit->zone.top += popupBounds->top, hit->zone.bottom += popupBounds->top;
  }
  hit->inside = true;
  hit->code = d.at(hit->row, hit->col).code;
  // Blank cells and the 0x6900 group issue nothing, yet inside, zone and code are already filled
  // in for the caller.
  if (hit->code == 0 || (hit->code & 0xFF00) == 0x6900) return false;
  if ((hit->code & 0xFF00) == 0x4900) {
    // Split digit buttons: the left half types one digit, the right half the next.
    const int32_t half = ButtonXSpacing / 2, n = hit->code & 0xFF;
    const bool left = p.x % ButtonXSpacing < half;
    if (left) hit->zone.right -= half;
    else hit->zone.left += half;
    // The issued code replaces the cell's own: 0x4903 gives 0x0F33 on the left and 0x0F34 on the
    // right. 0x490A does not follow the sequence and has its own pair.
    if (n == 0x0A) hit->code = left ? 0x12A5 : 0x0F2E;
    else hit->code = left ? 0x0F30 + n : 0x0F31 + n;
  }
  return true;
}

void SetDefaultIcon(PaletteButton* b) {
  b->icon = 0;
  if (!b->code) return;
  if (const oPaletteCommandInfo* row = FindPaletteCommand(b->code)) b->icon = row->icon;
  else if (const oPaletteCompositeInfo* comp = FindPaletteComposite(b->code)) b->icon = comp->icon;
}

std::unique_ptr<paldes> NewPaletteDesign(int32_t rows, int32_t cols) {
  auto d = std::make_unique<paldes>();
  d->rows = rows;
  d->cols = cols;
  // A negative product gives a design with no cells.
  d->cells.resize(static_cast<size_t>(std::max(0, rows * cols)));
  return d;
}

std::unique_ptr<paldes> CopyPalette(const paldes& d, int32_t rows, int32_t cols) {
  auto copy = NewPaletteDesign(rows, cols);
  copy->faceRow = d.faceRow;
  copy->faceCol = d.faceCol;
  for (int32_t r = 0; r < d.rows; ++r)
    for (int32_t c = 0; c < d.cols; ++c) {
      // Only a cell with a code counts as lost; blank cells outside the new size are dropped
      // silently. Cells beyond the old size stay blank.
      if (copy->holds(r, c)) copy->at(r, c) = d.at(r, c);
      else if (d.at(r, c).code) oAssertionFailure("CopyPalette Looses Button");
    }
  return copy;
}

void InitPalette(paldes* d) {
  for (PaletteButton& b : d->cells) SetDefaultIcon(&b);
}

int32_t PaletteHelpString(int32_t code, int paletteNumber) {
  if (const oPaletteCommandInfo* row = FindPaletteCommand(code)) return row->help ? row->help : 110;
  // Any number other than 2 counts as palette 1. If the command table lacks 0x6804, palette 2 gets
  // 491, while palette 1 skips that rule and ends at the group's 116.
  const int table = paletteNumber == 2 ? 2 : 1;
  for (const HelpRule& rule : kHelpRules)
    if ((rule.only == 0 || rule.only == table) && (code & rule.mask) == rule.value) return rule.string;
  return 0;
}

oZone PaletteHelpBox(oPoint lp, const oZone* popup, int32_t paneWidth, int32_t paneHeight) {
  constexpr int32_t kWidth = 200, kHeight = 50;
  oZone box = popup ? oZone{popup->left - 205, popup->top, popup->left - 5, popup->top + kHeight, 0, 0}
                    : oZone{lp.x + 24, lp.y, lp.x + 224, lp.y + kHeight, 0, 0};
  // With a pane 400 high and the pointer at y = 380, the box moves from 380-430 to 345-395. The
  // test for a negative top comes later, so in a very low pane the top edge wins.
  if (box.bottom > paneHeight - 5) box.top = paneHeight - 55, box.bottom = paneHeight - 5;
  if (!popup && box.right > paneWidth) box.left = lp.x - 224, box.right = lp.x - 24;
  if (box.top < 0) box.top = 0, box.bottom = kHeight;
  // Reached after the flip to the left. If the pointer's box does not fit there either, it returns
  // to the right, even past the pane's edge.
  if (box.left < 0) {
    if (!popup) {
      box.left = lp.x + 24, box.right = lp.x + 224;
    } else if (popup->left - 5 <= 99) {
      // With less than 100 units free left of the pop-up, the box goes to its right, cut at the
      // pane's edge but at least 100 wide. A pop-up from 90 to 200 in a pane 350 wide gives 205 to
      // 350.
      box.left = popup->right + 5;
      box.right = std::min(popup->right + kWidth + 5, std::max(paneWidth, popup->right + 105));
    } else {
      // Only the left edge moves, so the box narrows: a pop-up at 150 leaves 0 to 145.
      box.left = 0;
    }
  }
  return box;
}
