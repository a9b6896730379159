// Keyboard navigation of the selection for each node class: arrows, Tab, Escape, Select In/Out/First.
//
// Each operation receives the selection being worked on and selects the result itself (the
// command loop starts each command with an empty list); keeping a selection re-selects it.
#include <algorithm>

#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"

namespace {

// The selection the command started from, which Shift extends.
esel* origin(esel* sel) { return TheSel ? TheSel : sel; }

void keep(esel* sel) { eSelectSel(sel); }

// A caret at pos; a matrix column caret spans all rows.
void arrowTo(eExpr* node, int32_t pos, esel* sel) {
  // A matrix caret needs its row range filled in as well. With Shift down that caret is not used,
  // and eArrowSel works from the starting selection instead.
  if (node->isMatrix()) {
    const auto* m = static_cast<eMatrix*>(node);
    const esel caret{node, pos, pos, 0, m->rows};
    if (!eShiftDown) return eSelectSel(&caret);
  }
  eArrowSel(node, pos, 0, origin(sel));
}

// True for a row without a parent or directly below the topmost node. The arrow code relies on
// this test before it reads parent->parent.
bool isRootRow(const eExpr* row) { return !row->parent || !row->parent->parent; }

}  // namespace

// ---- eExpr: templates, and the defaults ----

void eExpr::escape(esel* sel) { keep(sel); }
void eExpr::selectNext(esel*) {}
void eExpr::arrowLeft(esel* sel) { keep(sel); }
void eExpr::arrowRight(esel* sel) { keep(sel); }
void eExpr::arrowUp(esel* sel) { keep(sel); }
void eExpr::arrowDown(esel* sel) { keep(sel); }

// Entering from the left lands at the start of the first child. A node without one is stepped
// over, to the position after it in its parent.
void eExpr::arrowFromLeft(esel* sel) {
  eExpr* first = count > 0 ? get(0) : nullptr;
  if (first) {
    arrowTo(first, 0, sel);
  } else if (parent) {
    eArrowSel(parent, index + 1, 0, origin(sel));
  }
}

// Mirror of arrowFromLeft: lands at the end of the last child, or in front of this node when there
// is none.
void eExpr::arrowFromRight(esel* sel) {
  eExpr* last = count > 0 ? get(count - 1) : nullptr;
  if (last) {
    esel end;
    last->getEndSel(&end);
    eArrowSel(end.expr, end.a, end.c, origin(sel));
  } else if (parent) {
    eArrowSel(parent, index, 0, origin(sel));
  }
}

// Selects each child separately, so one selection can turn into several.
void eExpr::selectIn(esel* sel) {
  eExpr* node = sel->expr;
  bool any = false;
  for (int i = 0; i < node->count; ++i)
    if (eExpr* child = node->get(i)) {
      eSelectWhole(child);
      any = true;
    }
  if (!any) keep(sel);
}

void eExpr::selectOut(esel* sel) {
  if (sel->expr->parent)
    eSelectWhole(sel->expr->parent);
  else
    keep(sel);
}

void eExpr::selectFirst(esel* sel) {
  eExpr* first = sel->expr->count > 0 ? sel->expr->get(0) : nullptr;
  if (first)
    eSelectWhole(first);
  else
    keep(sel);
}

// ---- eWord ----

void eWord::arrowLeft(esel* sel) {
  // With Shift, a step past the word's start goes to the word's slot in the row, so the selection
  // grows by slots there and not into the neighbouring word.
  if (eShiftDown) {
    if (sel->a > 0)
      eArrowSel(this, sel->a - 1, 0, origin(sel));
    else
      eArrowSel(parent, index, 0, origin(sel));
    return;
  }
  // A range first collapses to the edge in the arrow's direction: 2..5 becomes a caret at 2,
  // without a further step.
  if (sel->a != sel->b) return arrowTo(this, sel->a, sel);
  if (sel->a > 0) return arrowTo(this, sel->a - 1, sel);
  // At the start of the word the row takes over, with a caret in front of this word's slot, and
  // finds the node to the left.
  esel before{parent, index, index, 0, 0};
  parent->arrowLeft(&before);
}

void eWord::arrowRight(esel* sel) {
  if (eShiftDown) {
    if (sel->b < length)
      eArrowSel(this, sel->b + 1, 0, origin(sel));
    else
      eArrowSel(parent, index + 1, 0, origin(sel));
    return;
  }
  if (sel->a != sel->b) return arrowTo(this, sel->b, sel);
  if (sel->b < length) return arrowTo(this, sel->b + 1, sel);
  esel after{parent, index + 1, index + 1, 0, 0};
  parent->arrowRight(&after);
}

// The end of the previous node and the start of this word are one step apart at most, so entry
// skips the first character: "abc" is entered at 1, an Asian word at 2, capped at the length.
void eWord::arrowFromLeft(esel* sel) { arrowTo(this, std::min<int>(isAsian() ? 2 : 1, length), sel); }

void eWord::arrowFromRight(esel* sel) {
  // Entering "abc" from the right gives 3 - 1 = 2; max keeps a short word from yielding a negative
  // position.
  arrowTo(this, std::max(0, length - (isAsian() ? 2 : 1)), sel);
}

void eWord::escape(esel*) {
  esel whole;
  parent->getWholeSel(&whole);
  parent->escape(&whole);
}

void eWord::selectNext(esel*) {
  esel whole;
  parent->getWholeSel(&whole);
  parent->selectNext(&whole);
}

void eWord::selectOut(esel* sel) {
  eExpr* row = parent;
  // Selecting the row would add nothing when this word is all it holds and is already fully
  // selected, so the step goes one level further, except at the root.
  const bool wholeOnlyChild = sel->a == 0 && sel->b == length && row->count == 1;
  if (wholeOnlyChild && !isRootRow(row))
    eSelectWhole(row->parent);
  else
    eSelectWhole(row);
}

void eWord::selectIn(esel* sel) { keep(sel); }
void eWord::selectFirst(esel* sel) { keep(sel); }

// ---- eString ----

void eString::arrowLeft(esel* sel) {
  if (eShiftDown) {
    if (sel->a > 0)
      eArrowSel(this, sel->a - 1, 0, origin(sel));
    else
      keep(sel);
    return;
  }
  if (sel->a != sel->b) return arrowTo(this, sel->a, sel);
  if (sel->a > 0) {
    // The child decides where the caret enters, since words skip a character and templates go into
    // their last slot.
    if (eExpr* child = get(sel->a - 1)) return child->arrowFromRight(sel);
    return arrowTo(this, sel->a - 1, sel);
  }
  if (isRootRow(this)) return keep(sel);
  // At the start of slot 1 the caret moves to the end of slot 0. From slot 0 it leaves the node
  // and stands in front of it in the outer row.
  if (index > 0) {
    if (eExpr* previous = parent->get(index - 1)) {
      esel end;
      previous->getEndSel(&end);
      return eArrowSel(end.expr, end.a, end.c, origin(sel));
    }
  }
  eArrowSel(parent->parent, parent->index, 0, origin(sel));
}

void eString::arrowRight(esel* sel) {
  if (eShiftDown) {
    if (sel->b < count)
      eArrowSel(this, sel->b + 1, 0, origin(sel));
    else
      keep(sel);
    return;
  }
  if (sel->a != sel->b) return arrowTo(this, sel->b, sel);
  if (sel->b < count) {
    if (eExpr* child = get(sel->b)) return child->arrowFromLeft(sel);
    return arrowTo(this, sel->b + 1, sel);
  }
  if (isRootRow(this)) return keep(sel);
  // The last slot has no successor, so the caret leaves to the position behind the node,
  // parent->index + 1.
  if (index < parent->count - 1) {
    if (eExpr* next = parent->get(index + 1)) return arrowTo(next, 0, sel);
  }
  eArrowSel(parent->parent, parent->index + 1, 0, origin(sel));
}

void eString::escape(esel* sel) {
  if (!parent) return keep(sel);
  esel end;
  parent->getEndSel(&end);
  eSelectSel(&end);
}

void eString::selectNext(esel*) {
  if (isRootRow(this)) return;
  // The modulo wraps round: from slot 2 of 3 the next is (2 + 1) % 3 = 0.
  eExpr* next = parent->get((index + 1) % parent->count);
  if (next) eSelectWhole(next);
}

// Words in the range are selected whole, while other children are opened and each of their slots
// is selected.
void eString::selectIn(esel* sel) {
  for (int i = sel->a; i < sel->b && i < count; ++i) {
    eExpr* child = get(i);
    if (!child) continue;
    if (child->isWord()) {
      eSelectWhole(child);
      continue;
    }
    for (int k = 0; k < child->count; ++k)
      if (eExpr* grandchild = child->get(k)) eSelectWhole(grandchild);
  }
}

// A partial selection grows to the whole row first; only a whole row moves on to its parent.
void eString::selectOut(esel* sel) {
  const bool whole = sel->a == 0 && sel->b == count;
  if (isRootRow(this) || !whole)
    eSelectWhole(this);
  else
    eSelectWhole(parent);
}

void eString::selectFirst(esel* sel) {
  // Exactly one selected slot is entered, down to its first child if it has one. A caret or longer
  // range only narrows to the child at its start.
  if (sel->b - sel->a == 1) {
    eExpr* child = get(sel->a);
    if (!child) return keep(sel);
    eExpr* first = child->count > 0 ? child->get(0) : nullptr;
    eSelectWhole(first ? first : child);
    return;
  }
  if (sel->a >= count) return keep(sel);
  if (eExpr* child = get(sel->a)) eSelectWhole(child);
}

// ---- eMatrix ----

void eMatrix::getWholeSel(esel* sel) { *sel = esel{this, 0, columns, 0, rows}; }

void eMatrix::arrowLeft(esel* sel) {
  if (sel->a != sel->b && !eShiftDown) return arrowTo(this, sel->a, sel);
  // At the first column the caret leaves through the surrounding row, as if it stood in front of
  // the matrix.
  if (sel->a == 0) {
    esel before{parent, index, index, 0, 0};
    return parent->arrowLeft(&before);
  }
  arrowTo(this, sel->a - 1, sel);
}

void eMatrix::arrowRight(esel* sel) {
  if (sel->a != sel->b && !eShiftDown) return arrowTo(this, sel->b, sel);
  if (sel->b >= columns) {
    esel after{parent, index + 1, index + 1, 0, 0};
    return parent->arrowRight(&after);
  }
  arrowTo(this, sel->b + 1, sel);
}

// Vertical moves use row carets, all columns with an empty row range: rows 1..3 collapse to the
// gap at 1, and a caret there moves to 0.
void eMatrix::arrowUp(esel* sel) {
  if (sel->c != sel->d && !eShiftDown) return eSelect(this, 0, columns, sel->c, sel->c);
  if (sel->c > 0) return eSelect(this, 0, columns, sel->c - 1, sel->c - 1);
  keep(sel);
}

void eMatrix::arrowDown(esel* sel) {
  if (sel->c != sel->d && !eShiftDown) return eSelect(this, 0, columns, sel->d, sel->d);
  if (sel->d < rows) return eSelect(this, 0, columns, sel->d + 1, sel->d + 1);
  keep(sel);
}

// Moves the selection one column on and keeps its size. In a 2 x 3 matrix the cell at row 0,
// column 2 is followed by row 1, column 0, and the last cell by the first.
void eMatrix::selectNext(esel* sel) {
  const int32_t width = sel->b - sel->a, height = sel->d - sel->c;
  int32_t a = sel->a + 1, c = sel->c;
  if (sel->b >= columns) {
    a = 0;
    c = sel->d < rows ? sel->c + 1 : 0;
  }
  eSelect(this, a, a + width, c, c + height);
}

void eMatrix::selectIn(esel* sel) {
  for (int r = sel->c; r < sel->d && r < rows; ++r)
    for (int col = sel->a; col < sel->b && col < columns; ++col)
      if (eString* cell = getMat(r, col)) eSelectWhole(cell);
}

void eMatrix::selectFirst(esel* sel) {
  // Carets and ranges reaching past the matrix have no first cell to enter, so they are kept.
  const bool inside = sel->a < sel->b && sel->c < sel->d && sel->b <= columns && sel->d <= rows;
  eString* cell = inside ? getMat(sel->c, sel->a) : nullptr;
  if (cell)
    eSelectWhole(cell);
  else
    keep(sel);
}

void eMatrix::escape(esel* sel) {
  esel end;
  // The qualified call picks the eExpr version whatever the class overrides; a null expr means it
  // found no place for the caret.
  eExpr::getEndSel(&end);
  if (end.expr)
    eSelectSel(&end);
  else
    keep(sel);
}
