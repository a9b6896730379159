// Display matrices: settings, layout with per-row and per-column measures, stored boundaries, rules.
#include <algorithm>
#include <vector>

#include "editor/layout/layout.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "editor/editing/traversal.h"
#include "graphics/ports/ports.h"

// Lays out and draws matrices whose rows and columns can each keep a measure of their own. One
// allocation holds the cell slots, then rows + 1 row boundaries, then columns + 1 column
// boundaries. size() measures the cells, turns each axis into boundaries through Bands and places
// the cells against them. The offset methods and draw() read those stored boundaries, and shrink()
// converts them, so their values mean something only once size() has run.
oObject* eDxMatrix::dupBytes() const { return oDupBytes(*this); }
bool eDxMatrix::isDxMatrix() const { return true; }

// The boundaries start behind the slots. An empty matrix still has room for one slot, which must
// agree with the max(n, 1) in eNewDxMatrix.
int32_t* eDxMatrix::rowBounds() const {
  return reinterpret_cast<int32_t*>(slotArray() + (count > 0 ? count : 1));
}
int32_t* eDxMatrix::columnBounds() const { return rowBounds() + rows + 1; }

// The tail must fit all that rowBounds() and columnBounds() address: a 2 x 3 matrix needs 6 slots
// and 3 + 4 = 7 boundaries. The fill comes after init because rowBounds() finds its place from
// count. A model passes on settings and rules, not its cells or boundaries.
eDxMatrix* eNewDxMatrix(int rows, int columns, const eDxMatrix* model) {
  const int n = rows * columns;
  const long tail = static_cast<long>(std::max(n, 1)) * sizeof(eExpr*) +
                    static_cast<long>(rows + columns + 2) * sizeof(int32_t);
  eDxMatrix* m = eNewWithTail<eDxMatrix>(tail);
  m->tailOffset = eTailOffset<eDxMatrix>();
  m->rows = rows;
  m->columns = columns;
  m->init(n);
  std::fill(m->rowBounds(), m->rowBounds() + rows + columns + 2, 0);
  if (model) {
    m->verticalAlign = model->verticalAlign;
    m->columnAlign = model->columnAlign;
    m->rowSizing = model->rowSizing;
    m->columnSizing = model->columnSizing;
    m->edge = model->edge;
    m->colour = model->colour;
    std::copy(model->hRules, model->hRules + 8, m->hRules);
    std::copy(model->vRules, model->vRules + 8, m->vRules);
  }
  return m;
}

eMatrix* eDxMatrix::newShape(int r, int c) const { return eNewDxMatrix(r, c, this); }

// An index outside the range is clamped to the outer boundary, so callers may pass any k.
int32_t eDxMatrix::leftOffset(int k) { return columnBounds()[std::clamp<int>(k, 0, columns)]; }
int32_t eDxMatrix::topOffset(int k) { return rowBounds()[std::clamp<int>(k, 0, rows)]; }

namespace {

// One axis of the layout: per band (row or column) the parts before and after the alignment
// line, sized uniformly or each to its own, with gap g, rule t and the edge flag.
struct Bands {
  std::vector<int32_t> lead, trail, fluff;  // per band
  int32_t maxLead = 0, maxTrail = 0;

  explicit Bands(int n) : lead(n, 0), trail(n, 0), fluff(n, 0) {}
  // Leads and trails are maximised separately, so a band can exceed its largest cell: parts 10 + 2
  // and 4 + 9 make a band of 10 + 9 = 19.
  void take(int k, int32_t l, int32_t r) {
    lead[k] = std::max(lead[k], l);
    trail[k] = std::max(trail[k], r);
    maxLead = std::max(maxLead, lead[k]);
    maxTrail = std::max(maxTrail, trail[k]);
  }
  // Fills bounds (n + 1 entries) and the fluffs; uniform bands take the overall maxima.
  void fixup(int32_t* bounds, bool sized, bool edge, int32_t g, int32_t t) {
    const int n = static_cast<int>(lead.size());
    int32_t at = 0;
    for (int k = 0; k < n; ++k) {
      if (!sized) {
        lead[k] = maxLead;
        trail[k] = maxTrail;
      }
      // With the edge flag the first band loses its gap before and the last its gap after. Two
      // bands of 10 + 10 with g = 2 and t = 1 then give the boundaries 0, 23, 46; without the flag
      // they give 0, 25, 50.
      const int32_t before = lead[k] + (edge && k == 0 ? 0 : g);
      const int32_t after = trail[k] + (edge && k == n - 1 ? 0 : g);
      bounds[k] = at;
      fluff[k] = before + after - lead[k] - trail[k];
      at += before + after + t;
    }
    bounds[n] = at;
  }
  // The offset of a cell from its band's start by the fluff rule (see size).
  int32_t fluffShift(int k, bool edge, bool doubled) const {
    const int n = static_cast<int>(lead.size());
    // An inner band has a gap on both sides, so half its fluff lies before the cell. With the edge
    // flag the first cell starts at once, and the last has its whole fluff in front.
    if (!edge || (k > 0 && k < n - 1)) return doubled ? fluff[k] : fluff[k] / 2;
    if (k == 0) return 0;
    return doubled ? 2 * fluff[k] : fluff[k];
  }
};

int32_t heightOf(const eExpr* n) { return n->zone.bottom - n->zone.top; }
int32_t widthOf(const eExpr* n) { return n->zone.right - n->zone.left; }

}  // namespace

void eDxMatrix::size() {
  int32_t largest = 6 * Magnify2;
  Bands rowBands(rows), columnBands(columns);
  std::vector<int32_t> point(static_cast<size_t>(count), 0);  // each cell's alignment point
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      eString* cell = getMat(r, c);
      if (!cell) continue;
      SizeSubExpr(cell);
      largest = std::max(largest, cell->fontSize);
      const int32_t w = widthOf(cell);
      // Alignments 0, 1 and 2 put the point at the left, middle or right: 0, 4 or 9 for a width of
      // 9. Larger values are the character the column lines up on.
      const int32_t at = columnAlign <= 2 ? w * columnAlign / 2
                                          : WhereChar(cell, static_cast<char>(columnAlign));
      point[r * columns + c] = at;
      rowBands.take(r, cell->zone.axis, heightOf(cell) - cell->zone.axis);
      columnBands.take(c, at, w - at);
    }
  // Rule and gap follow the largest font: size 64 gives t = 2 and g = 8. Uniform bands need the
  // overall maxima, so both fixups wait until the last cell is measured.
  const int32_t t = std::max<int32_t>(1, largest / 32), g = largest / 8;
  rowBands.fixup(rowBounds(), rowSizing, edge, g, t);
  columnBands.fixup(columnBounds(), columnSizing, edge, g, t);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      eString* cell = getMat(r, c);
      if (!cell) continue;
      const int32_t before = columnBands.lead[c], after = columnBands.trail[c];
      // h is twice the shift, halved below together with the doubled fluff: a centred cell of 13
      // in a band of 20 with g = 4 moves by (7 + 8) / 2 = 7.
      const int32_t h = columnAlign <= 2 ? columnAlign * (before + after - widthOf(cell))
                                         : 2 * (before - point[r * columns + c]);
      // A boundary is where the rule begins, so the contents start t further on.
      const int32_t x = columnBounds()[c] + t + (h + columnBands.fluffShift(c, edge, true)) / 2;
      int32_t y = rowBounds()[r] + t + rowBands.fluffShift(r, edge, false);
      if (verticalAlign == 1) y += rowBands.lead[r] - cell->zone.axis;
      if (verticalAlign == 2) y += rowBands.lead[r] + rowBands.trail[r] - heightOf(cell);
      eOffsetSub(cell, x, y);
    }
  zone = oZone{0, 0, t + columnBounds()[columns], t + rowBounds()[rows], 0, 0};
  // The axis is read from placed cells, hence after the loop: the middle row for odd counts,
  // halfway between the two middle rows for even ones.
  if (rows % 2 == 1) {
    eExpr* mid = getMat(rows / 2, 0);
    zone.axis = mid ? mid->zone.top + mid->zone.axis : zone.bottom / 2;
  } else if (rows > 0) {
    eExpr* upper = getMat(rows / 2 - 1, 0);
    eExpr* lower = getMat(rows / 2, 0);
    zone.axis = upper && lower ? (upper->zone.bottom + lower->zone.top) / 2 : zone.bottom / 2;
  }
  eExpr* last = rows > 0 && columns > 0 ? getMat(rows - 1, 0) : nullptr;
  zone.baseline = last ? last->zone.top + last->zone.baseline : zone.axis;
  fontSize = largest;
  flags |= kLayoutValid | kLaidOutOnce;
}

void eDxMatrix::shrink() {
  int32_t* bounds = rowBounds();
  // The row and column boundaries are adjacent, so one loop converts both.
  for (int k = 0; k < rows + columns + 2; ++k) bounds[k] = eShrinkLength(bounds[k]);
  ShrinkNode(this);
}

void eDxMatrix::draw() {
  eExpr::draw();
  // The same formula as t in size(), so the pen fills the room left for the rule.
  const int32_t pen = std::max<int32_t>(1, fontSize / 32);
  const int32_t left = eWhere.left, top = eWhere.top;
  const int32_t* rb = rowBounds();
  const int32_t* cb = columnBounds();
  auto rule = [&](int style, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (style == 0) return;
    DrawPort->startDeluxeLine(pen, &DrawPort->fore, style == 1 ? 0 : 1, kModeCopy);
    DrawPort->moveTo(x0, y0);
    DrawPort->lineTo(x1, y1);
    DrawPort->endLine();
  };
  // The rule tables have 8 entries with two bits per position, so boundaries past the eighth get
  // no rule. hRules[0] = 5 (binary 0101) draws style 1 above the first two columns.
  for (int r = 0; r < std::min(rows + 1, 8); ++r)
    for (int j = 0; j < std::min(columns + 1, 8); ++j) {
      const int32_t x = left + cb[j], y = top + rb[r];
      if (r < rows) rule((vRules[r] >> (2 * j)) & 3, x, y, x, top + rb[r + 1]);
      if (j < columns) rule((hRules[r] >> (2 * j)) & 3, x, y, left + cb[j + 1], y);
    }
}
