// Return and the field command: a word splits at the caret, a row asks its parent, and a template
// slot becomes a display matrix of two lines (Return) or two fields holding head and tail.
#include <algorithm>

#include "editor/editing/edit_hooks.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

namespace {

// Splits the word at the caret (the selection removed) and hands the request to its row.
void splitWord(eWord* word, bool line) {
  if (!word->parent || !word->parent->isString()) oAssertionFailure(line ? "WoNL" : "WoNF");
  PreModify(word);
  const int a = TheSel->a, b = TheSel->b;
  word = word->replace(a, b, "");
  auto* row = static_cast<eString*>(word->parent);
  const int slot = word->index;
  int pos;
  if (word->length == 0) {
    row = row->replace(slot, slot + 1, 0);
    pos = slot;
  } else if (a <= 0) {
    pos = slot;
  } else if (a >= word->length) {
    pos = slot + 1;
  } else {
    eWord* tail = eNewWordLike(word, word->text() + a, 0);
    word->replace(a, word->length, "");
    row = row->replace(slot + 1, slot + 1, 1);
    row->set(slot + 1, tail);
    pos = slot + 1;
  }
  *TheSel = esel{row, pos, pos, 0, 0};
  if (line)
    row->newLine(pos);
  else
    row->newField(pos);
}

// The row asks its parent with its index; with -1 the selected slots go first.
void askParent(eString* row, int from, bool line) {
  PreModify(row);
  int caret = from;
  if (from < 0) {
    caret = TheSel->a;
    if (TheSel->b > TheSel->a) row = row->replace(TheSel->a, TheSel->b, 0);
  }
  *TheSel = esel{row, caret, caret, 0, 0};
  eExpr* holder = row->parent;
  if (!holder) return oBeep();
  if (line)
    holder->newLine(row->index);
  else
    holder->newField(row->index);
}

// A template slot becomes a display matrix: 2 x 1 for a line, 1 x 2 for a field.
void slotToMatrix(eExpr* node, int i, bool line) {
  if (i < 0) oAssertionFailure(line ? "ExNL" : "ExNF");
  eExpr* slot = node->get(i);
  if (!slot || !slot->isString()) return oBeep();
  const int caret = TheSel && TheSel->expr == slot ? std::clamp<int>(TheSel->a, 0, slot->count) : slot->count;
  PreModify(node);
  eOwned taken(node->take(i));
  auto* r = static_cast<eString*>(taken.get());
  eOwned headOwned(r->dupExpr());
  auto* head = static_cast<eString*>(headOwned.release());
  head = head->replace(caret, head->count, 0);
  headOwned.reset(head);
  taken.release();
  eString* tail = r->replace(0, caret, 0);  // r has no parent: replace deletes it
  taken.reset(tail);
  eOwned matrixOwned(eNewDxMatrix(line ? 2 : 1, line ? 1 : 2, nullptr));
  auto* m = static_cast<eDxMatrix*>(matrixOwned.get());
  m->verticalAlign = m->columnAlign = 1;
  if (line) m->rowSizing = 1;
  if (tail->isDxString()) m->verticalAlign = 0;
  m->colour = head->colour;
  m->setMat(0, 0, static_cast<eString*>(headOwned.release()));
  m->setMat(line ? 1 : 0, line ? 0 : 1, static_cast<eString*>(taken.release()));
  eString* holder = tail->isDxString() ? static_cast<eString*>(eNewDxString(tail, 1)) : eNewString(1);
  holder->coDetach();  // a new row of its own, not aligned with the tail
  holder->colour = tail->colour;
  holder->set(0, matrixOwned.release());
  node->set(i, holder);
  eSelect(tail, 0, 0);
  PostModify(holder);
}

}  // namespace

void eWord::newLine(int from) {
  if (from != -1) oAssertionFailure("WoNL");
  splitWord(this, true);
}

void eWord::newField(int from) {
  if (from != -1) oAssertionFailure("WoNF");
  splitWord(this, false);
}

void eString::newLine(int from) { askParent(this, from, true); }
void eString::newField(int from) { askParent(this, from, false); }

void eExpr::newLine(int from) { slotToMatrix(this, from, true); }
void eExpr::newField(int from) { slotToMatrix(this, from, false); }
