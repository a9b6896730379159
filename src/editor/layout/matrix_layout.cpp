// Matrix layout: the uniform grid, the galley of paragraphs, row and column boundaries, highlight
// and the click rule with its gap selections.
#include <algorithm>

#include "editor/editing/clicks.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"

namespace {

int32_t heightOf(const eExpr* n) { return n->zone.bottom - n->zone.top; }
int32_t widthOf(const eExpr* n) { return n->zone.right - n->zone.left; }

}  // namespace

// Only the first cell decides: a single column that starts with a paragraph is a galley, whatever
// follows. An empty first cell makes it a grid.
bool eMatrix::isGalley() {
  eExpr* first = columns == 1 && rows > 0 ? getMat(0, 0) : nullptr;
  return first && first->isDxString();
}

// Measures every cell before placing any, because the grid gives all rows and columns the same
// overall maxima. Axis and baseline come last, as they read the placed cells.
void eMatrix::size() {
  int32_t above = 0, below = 0, width = 0, largest = 6 * Magnify2;
  for (int i = 0; i < count; ++i) {
    eExpr* cell = get(i);
    if (!cell) continue;
    SizeSubExpr(cell);
    above = std::max(above, cell->zone.axis);
    below = std::max(below, heightOf(cell) - cell->zone.axis);
    width = std::max(width, widthOf(cell));
    largest = std::max(largest, cell->fontSize);
  }
  zone.left = zone.top = 0;
  if (isGalley()) {
    sizeGalley(largest);
    zone.right = width;
  } else {
    sizeNormal(above, below, width, largest);
  }
  eExpr* first = getMat(0, 0);
  // With 3 rows the axis is that of row 1; with 4 it lies halfway between rows 1 and 2. Missing
  // cells and an empty matrix fall back to half the height.
  if (rows % 2 == 1 || rows == 0) {
    eExpr* mid = rows > 0 ? getMat(rows / 2, 0) : nullptr;
    zone.axis = mid ? mid->zone.top + mid->zone.axis : heightOf(this) / 2;
  } else {
    eExpr* upper = getMat(rows / 2 - 1, 0);
    eExpr* lower = getMat(rows / 2, 0);
    zone.axis = upper && lower ? (upper->zone.bottom + lower->zone.top) / 2 : heightOf(this) / 2;
  }
  eExpr* last = rows > 0 ? getMat(rows - 1, 0) : first;
  zone.baseline = last ? last->zone.top + last->zone.baseline : zone.axis;
  fontSize = largest;
  flags |= kLayoutValid | kLaidOutOnce;
}

// The rule thickness p is split so that its halves always add up to p. At size 96, p = 3; with
// above = 10 and below = 6 the bands are 10 + 12 + 1 = 23 and 6 + 12 + 2 = 20, so each row is 43
// high.
void eMatrix::sizeNormal(int32_t above, int32_t below, int32_t width, int32_t size) {
  const int32_t p = std::max<int32_t>(1, size / 32);
  const int32_t bandAbove = above + size / 8 + p / 2;
  const int32_t bandBelow = below + size / 8 + (p + 1) / 2;
  const int32_t columnWidth = size / 4 + width + p;
  const int32_t rowHeight = bandAbove + bandBelow;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      eExpr* cell = getMat(i, j);
      if (!cell) continue;
      // Cells are centred across the column, while vertically their axes meet at bandAbove. Guide1
      // is the margin before the grid; Guide2 is twice that and covers both sides.
      const int32_t x = Guide1 + j * columnWidth + (columnWidth - widthOf(cell)) / 2;
      const int32_t y = i * rowHeight + Guide1 + (bandAbove - cell->zone.axis);
      eOffsetSub(cell, x, y);
    }
  zone.right = columns * columnWidth + Guide2;
  zone.bottom = rows * rowHeight + Guide2;
}

void eMatrix::sizeGalley(int32_t size) {
  int32_t y = 0;
  for (int i = 0; i < rows; ++i) {
    eExpr* cell = getMat(i, 0);
    if (!cell) continue;
    // The gap precedes a row, so there is none at the top or bottom, and a missing cell adds none.
    // y then continues from the placed bottom, which includes any tweak.
    if (i > 0) y += size / 8 + Guide2;
    eOffsetSub(cell, 0, y);
    y = cell->zone.bottom;
  }
  zone.bottom = y;
}

int32_t eMatrix::leftOffset(int k) {
  if (columns <= 0) return Guide1;
  // Multiplying before dividing makes the last boundary exact: width 64 with guides and 3 columns
  // gives 22 for k = 1 and 62 for k = 3.
  return (widthOf(this) - Guide2) * k / columns + Guide1;
}

int32_t eMatrix::topOffset(int k) {
  if (rows <= 0) return Guide1;
  if (!isGalley()) return (heightOf(this) - Guide2) * k / rows + Guide1;
  // Galley rows differ in height, so an inner boundary lies midway between two paragraphs: bottom
  // 40 and top 48 give 44. The outer boundaries are the matrix's own edges.
  if (k <= 0) return 0;
  if (k >= rows) return heightOf(this);
  eExpr* above = getMat(k - 1, 0);
  eExpr* below = getMat(k, 0);
  return above && below ? (above->zone.bottom + below->zone.top) / 2 : heightOf(this) * k / rows;
}

void eMatrix::getHiliteArea(esel* sel) {
  // eWhere holds the whole matrix on entry. Its corner is saved first because the lines below
  // overwrite it.
  const int32_t left = eWhere.left, top = eWhere.top;
  eWhere.left = left + leftOffset(sel->a);
  eWhere.right = left + leftOffset(sel->b);
  eWhere.top = top + topOffset(sel->c);
  eWhere.bottom = top + topOffset(sel->d);
}

void eMatrix::click(oPoint* press, oPoint* release, esel* sel) { handClick(press, release, sel, false); }
void eMatrix::rclick(oPoint* press, oPoint* release, esel* sel) { handClick(press, release, sel, true); }

void eMatrix::handClick(oPoint* press, oPoint* release, esel* sel, bool right) {
  for (int i = 0; i < count; ++i)
    if (eExpr* cell = get(i); cell && (right ? eLocateRClick(cell, press, release, sel)
                                             : eLocateClick(cell, press, release, sel)))
      return;
  *sel = esel{this, 0, columns, 0, rows};
  const bool twice = gEditorServices.mouse && gEditorServices.mouse().doubleClick;
  if (!twice) {
    // Each boundary is passed when the point lies beyond three quarters (the start) or one
    // quarter (the end) of the way from the previous boundary to it.
    auto walk = [](int32_t lo, int32_t hi, int n, int32_t origin, auto offset, int32_t* first,
                   int32_t* end) {
      *first = *end = 0;
      int32_t previous = origin;
      for (int k = 0; k <= n; ++k) {
        const int32_t at = origin + offset(k);
        // With boundaries 0, 40 and 80, a click at 20 gives 0..1, the first band, and a click at
        // 35 gives 1..1, the gap after it.
        if (lo > previous + (at - previous) * 3 / 4) *first = k;
        if (hi > previous + (at - previous) / 4) *end = k;
        previous = at;
      }
    };
    walk(std::min(press->y, release->y), std::max(press->y, release->y), rows, eWhere.top,
         [this](int k) { return topOffset(k); }, &sel->c, &sel->d);
    walk(std::min(press->x, release->x), std::max(press->x, release->x), columns, eWhere.left,
         [this](int k) { return leftOffset(k); }, &sel->a, &sel->b);
  }
  // A fully selected matrix becomes one item of its parent; without a parent the range stays as it
  // is.
  if (sel->a == 0 && sel->b == columns && sel->c == 0 && sel->d == rows && parent) {
    *sel = esel{parent, index, index + 1, 0, 0};
  } else if (sel->b - sel->a == 1 && sel->d - sel->c == 1) {
    // A single cell is replaced by its contents, so the selection moves into the cell.
    eExpr* cell = getMat(sel->c, sel->a);
    *sel = esel{cell, 0, cell ? cell->count : 0, 0, 0};
  } else if (sel->a == sel->b) {
    // In a galley a click beside a paragraph selects a gap between rows. For row 2 (c = 2, d = 3)
    // the left side gives the gap at 2 and the right side the gap at 3.
    if (isGalley() && sel->c < sel->d) {
      if (sel->a == 0)
        sel->d = sel->d - 1;
      else
        sel->c = sel->c + 1;
      sel->a = 0;
      sel->b = 1;
    } else {
      // A gap between columns runs the full height of the matrix.
      sel->c = 0;
      sel->d = rows;
    }
  } else if (sel->c == sel->d) {
    // Likewise a gap between rows runs across all columns.
    sel->a = 0;
    sel->b = columns;
  }
}
