// eExpandable: templates whose fields the user adds and removes (tensors, tree nodes).
#include <algorithm>

#include "editor/editing/edit_hooks.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

namespace {
// At this count newField beeps and leaves the template unchanged.
constexpr int kMaxFields = 15;

// The caret of sel as a slot position in row (a word holding it is cut there first).
int caretInRow(eString*& row, const esel& sel) {
  // The selection lies in the row itself, so its start is already a slot position and needs
  // clamping only.
  if (sel.expr == row) return std::clamp<int>(sel.a, 0, row->count);
  eExpr* node = sel.expr;
  while (node && node->parent != row) node = node->parent;
  // Climbing from the selection never met the row, so the caret counts as being at the row's end.
  if (!node) return row->count;
  // A caret inside a child that is not a word, or deeper down, cannot split that child; the
  // position after it is used.
  if (node != sel.expr || !node->isWord()) return node->index + 1;
  auto* word = static_cast<eWord*>(node);
  if (sel.a <= 0) return word->index;
  if (sel.a >= word->length) return word->index + 1;
  const int at = word->index;
  // The tail is copied before the word is cut. With "abcd" in slot 2 and the caret at 2, "ab"
  // stays in slot 2, "cd" goes to slot 3 and 3 is returned. The row may be a new object after
  // replace, hence the reference parameter.
  eWord* tail = eNewWordLike(word, word->text() + sel.a, 0);
  word->replace(sel.a, word->length, "");
  row = row->replace(at + 1, at + 1, 1);
  row->set(at + 1, tail);
  return at + 1;
}
}  // namespace

void eExpandable::size() {}
void eExpandable::change() {}
eExpr* eExpandable::makenew(eExpr*, int) { oAssertionFailure("ExEx"); }

// Rebuilds the template with fields start to end - 1 replaced by empty slots, which the caller
// must fill. Field 0 cannot be replaced, as start is at least 1. This object is deleted, so
// callers continue with the returned one.
eExpandable* eExpandable::replace(int start, int end, int inserted) {
  start = std::clamp(start, 1, static_cast<int>(count));
  end = std::clamp(end, start, static_cast<int>(count));
  // With 4 fields, inserting one at 2 gives shift 1 and n 5; fields 2 and 3 move to 3 and 4.
  const int shift = inserted - (end - start);
  const int n = count + shift;
  auto* fresh = static_cast<eExpandable*>(makenew(take(0), n));
  fresh->colour = colour;
  // Bit 0 is kept as it is; bit i belongs to field i and moves with it in the loops below.
  fresh->variant = variant & 1;
  for (int i = 1; i < start; ++i) {
    fresh->set(i, take(i));
    fresh->variant |= variant & (1 << i);
  }
  for (int i = end; i < count; ++i) {
    fresh->set(i + shift, take(i));
    if (variant & (1 << i)) fresh->variant |= 1 << (i + shift);
  }
  if (parent)
    parent->set(index, fresh);  // deletes this template
  else
    delete this;
  return fresh;
}

// Splits field from at the caret: what follows the caret moves into a new field right after it.
void eExpandable::newField(int from) {
  if (count >= kMaxFields) return oBeep();
  eExpr* child = get(from);
  if (!child || !child->isString() || !TheSel) oAssertionFailure("ExNF");
  auto* row = static_cast<eString*>(child);
  PreModify(this);
  const int at = caretInRow(row, *TheSel);
  esel tailSel{row, at, row->count, 0, 0};
  // Taken before the row is cut back, and owned here so that an error raised before the hand-over
  // frees it. An empty tail becomes a blank.
  eOwned tail(row->extract(&tailSel));
  if (!tail) tail.reset(eNewBlank());
  row->replace(at, row->count, 0);
  // This template no longer exists after the call; the remaining steps use grown.
  eExpandable* grown = replace(from + 1, from + 1, 1);
  grown->set(from + 1, tail.release());
  eSelectWhole(grown->get(from + 1));
  PostModify(grown);
}

// Joins field child to the end of the field before it and removes its slot.
void eExpandable::firstPosBackspace(int child) {
  if (child <= 0) return eExpr::firstPosBackspace(child);
  auto* before = static_cast<eString*>(get(child - 1));
  eExpr* gone = get(child);
  if (!before || !gone || !before->isString()) return eExpr::firstPosBackspace(child);
  PreModify(this);
  // The old length of the previous field is where the joined content starts, and so where the
  // caret goes.
  const int junction = before->count;
  eString::replaceString(before, junction, junction, take(child));
  eExpandable* shrunk = replace(child, child + 1, 0);
  if (shrunk->count > 1 || !shrunk->parent || !shrunk->parent->isString()) {
    eSelect(shrunk->get(child - 1), junction, junction);
    PostModify(shrunk);
    return;
  }
  // One field left: the template dissolves into its parent row.
  auto* row = static_cast<eString*>(shrunk->parent);
  const int at = shrunk->index;
  eString* result = eString::replaceString(row, at, at + 1, shrunk->take(0));
  // The field's nodes now start at slot at of the parent row: with at 2 and junction 3 the caret
  // lands at 5.
  eSelect(result, at + junction, at + junction);
  PostModify(result);
}

// Bit child of variant records whether the field is raised. Field 0 has no such choice here, so
// the request goes on to the parent.
void eExpandable::raiseLower(unsigned char raise, int child) {
  if (child == 0) return eExpr::raiseLower(raise, index);
  PreModify(this);
  if (raise)
    variant |= 1 << child;
  else
    variant &= ~(1 << child);
  if (TheSel) eSelectSel(TheSel);
  PostLazyModify(this);
}
