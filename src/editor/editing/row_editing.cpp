// Typing, Backspace and Clear in rows, and Backspace at the start of a slot.
#include <algorithm>

#include "editor/nodes/char.h"
#include "editor/editing/edit_hooks.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"

// Replaces slots of a row for typing and Backspace, and passes on a Backspace the row cannot
// settle itself. A caret behind a node goes inward to the end of its deepest last child; a caret
// at the start goes outward through firstPosBackspace, where a parent receives the index of the
// slot that asked. Because replace returns the row to go on with, later steps use that pointer.
// TheSel is set before another node's backspace runs, since that call reads its range there.
void eString::keystroke() {
  const int32_t a = TheSel->a, b = TheSel->b;
  PreModify(this);
  eOwned leaf(TheCommandWord());
  eExpr* typed = leaf.get();
  eString* row = replace(a, b, 1);
  row->set(a, leaf.release());
  eSelectEnd(typed);
  PostModify(typed);
}

void eString::backspace(int dir) {
  const int32_t a = TheSel->a, b = TheSel->b;
  if (a != b || dir == 0) {
    if (a == b) return eSelect(this, a, a);
    PreModify(this);
    eString* row = replace(a, b, 0);
    eSelect(row, a, a);
    PostModify(row);
    return;
  }
  if (a == 0) return firstPosBackspace(0);
  // Descend to the deepest last node before the caret and delete from its end.
  eExpr* node = get(b - 1);
  while (node && node->count > 0 && node->get(node->count - 1)) node = node->get(node->count - 1);
  esel end{};
  if (node) node->getEndSel(&end);
  if (node && end.expr && end.expr != this) {
    *TheSel = end;
    end.expr->backspace(dir);
    return;
  }
  PreModify(this);
  eString* row = replace(b - 1, b, 0);
  eSelect(row, b - 1, b - 1);
  PostModify(row);
}

void eString::firstPosBackspace(int) {
  if (parent && index > 0) return parent->firstPosBackspace(index);
  eExpr* holder = parent;
  const bool atRoot = !holder || !holder->parent ||
                      (holder->isMatrix() && holder->parent && holder->parent->parent &&
                       !holder->parent->parent->parent);
  if (atRoot) return eDeleteAtStartOfExpr(this);
  bool anyContent = false;
  // A node with content is only selected, so deleting it takes another Backspace; an empty one is
  // deleted at once.
  for (int i = 0; i < holder->count; ++i)
    if (eExpr* slot = holder->get(i); slot && slot->count > 0) anyContent = true;
  esel whole;
  holder->getWholeSel(&whole);
  if (anyContent) return eSelectSel(&whole);
  *TheSel = whole;
  whole.expr->backspace(-1);
}

void eExpr::firstPosBackspace(int child) {
  if (child == 0) return eSelectWhole(this);
  // With any number of children but two, Backspace continues from the end of the previous child.
  if (count != 2) {
    eExpr* previous = get(child - 1);
    if (!previous) return;
    esel end;
    previous->getEndSel(&end);
    *TheSel = end;
    end.expr->backspace(-1);
    return;
  }
  // Dissolve a two-child node: its children take its place and the caret stands between them.
  if (!parent || !parent->isString()) return;
  auto* row = static_cast<eString*>(parent);
  const int at = index;
  PreModify(row);
  eOwned first(take(0)), second(take(1));
  // For a node at slot 2 whose first child has three slots, these fill 2..5; the second child
  // follows at 5, where the caret stands.
  const int firstWidth = first && first->isString() ? first->count : (first ? 1 : 0);
  if (first)
    row = eString::replaceString(row, at, at + 1, first.release());
  else
    row = row->replace(at, at + 1, 0);
  row = eString::replaceString(row, at + firstWidth, at + firstWidth, second.release());
  eSelect(row, at + firstWidth, at + firstWidth);
  PostModify(row);
}
