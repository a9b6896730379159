// Typing, Backspace, Clear and insertion inside words, and merging neighbouring words after a command.
#include <string>
#include <vector>

#include "editor/editing/edit_hooks.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"

namespace {

// Edits words at the selection in TheSel: a keystroke either extends the word or splits it and
// puts new words into the row, backspace deletes or hands over to the parent, and insert opens a
// word around another node. UnifyWords then joins matching neighbours in the rows that hold
// selections, with the selections parked in the saved list so that remapSaved can shift them.
// Calls to replace return the word or row to go on with.
constexpr int kBlankClass = 3;

// Puts `items` into the word's row after it, or in its place when `dropWord`; returns the row.
eString* placeAfter(eWord* word, bool dropWord, std::vector<eOwned>& items) {
  auto* row = static_cast<eString*>(word->parent);
  // Read before the row changes, since dropping the slot may delete the word. For a word at 2,
  // dropping replaces 2..3 and keeping it inserts at 3.
  const int at = word->index + (dropWord ? 0 : 1);
  row = row->replace(at, at + (dropWord ? 1 : 0), static_cast<int>(items.size()));
  for (size_t k = 0; k < items.size(); ++k) row->set(at + static_cast<int>(k), items[k].release());
  return row;
}

bool sameResolvedStyle(eWord* x, eWord* y) {
  // Both styles are laid over the same base before comparing, so a style that spells out a base
  // value matches one that leaves it open.
  tsts sx = TheTypeStyles[0], sy = TheTypeStyles[0], own;
  UnpackTypeStyle(&own, &x->style);
  ImposeTypeStyle(&sx, &own);
  UnpackTypeStyle(&own, &y->style);
  ImposeTypeStyle(&sy, &own);
  return SameTypeStyle(&sx, &sy);
}

bool canMerge(eExpr* prev, eExpr* cur) {
  if (!prev || !cur || !prev->isWord() || !cur->isWord()) return false;
  auto* p = static_cast<eWord*>(prev);
  auto* c = static_cast<eWord*>(cur);
  return p->tweakX == c->tweakX && p->tweakY == c->tweakY && p->colour == c->colour &&
         p->isAsian() == c->isAsian() && sameResolvedStyle(p, c) &&
         p->firstCharClass() == c->firstCharClass() && p->length + c->length <= kMergeLimit;
}

// Moves the saved selections of a merged pair onto the merged word and past the removed slot.
void remapSaved(eString* row, int slot, eWord* cur, eWord* merged, int prevLength) {
  for (esel* s = StartSavedSel; s && s < EndSavedSel; ++s) {
    // Characters of cur follow those of the previous word: after a prevLength of 3, a caret at 1
    // becomes 4.
    if (s->expr == cur) {
      *s = esel{merged, s->a + prevLength, s->b + prevLength, 0, 0};
    } else if (s->expr == row) {
      // A row selection of exactly the two merged slots becomes the whole merged word, and a caret
      // between them becomes a caret at the seam inside it.
      if (s->a == slot - 1 && s->b == slot + 1)
        *s = esel{merged, 0, merged->length, 0, 0};
      else if (s->a == slot && s->b == slot)
        *s = esel{merged, prevLength, prevLength, 0, 0};
      else {
        // Positions past the removed slot move down by one: with slot 2, the range 3..5 becomes
        // 2..4.
        if (s->a > slot) --s->a;
        if (s->b > slot) --s->b;
      }
    }
  }
}

void mergeRow(eString* row) {
  for (int i = 1; i < row->count; ++i) {
    // Each merge brings the next neighbour into slot i, so the same slot is tried again: three
    // matching words collapse into one at i = 1.
    while (i < row->count && canMerge(row->get(i - 1), row->get(i))) {
      auto* prev = static_cast<eWord*>(row->get(i - 1));
      auto* cur = static_cast<eWord*>(row->get(i));
      const int prevLength = prev->length;
      const std::string tail(cur->text());
      eWord* merged = prev->replace(prevLength, prevLength, tail.c_str());
      // The remap relies on the old slot numbers and on cur's address, so it has to precede the
      // removal of the slot.
      remapSaved(row, i, cur, merged, prevLength);
      row = row->replace(i, i + 1, 0);
      PostLazyModify(row);
    }
  }
}

}  // namespace

void UnifyWords() {
  if (!TheExprContext) return;
  eSaveSel();
  for (esel* s = StartSavedSel; s < EndSavedSel; ++s) {
    if (!s->expr) continue;
    // A selection inside a word or other node stands for the row around it; without such a row
    // nothing is merged.
    eExpr* row = s->expr->isString() ? s->expr : s->expr->parent;
    if (row && row->isString()) mergeRow(static_cast<eString*>(row));
  }
  eReselectSaved();
}

void eWord::keystroke() {
  if (!parent) oAssertionFailure("CharK");
  const int a = TheSel->a, b = TheSel->b;
  PreModify(this);
  const char ch = static_cast<char>(TheCommand & 0xFF);
  tsts typed, own;
  unsigned char typedColour;
  eCommandStyle(&typed, &typedColour);
  UnpackTypeStyle(&own, &style);
  const int chClass = eCharClass(ch, eFamilyName(style.family));
  // The character may join only with equal style and colour, and a class equal to that of the
  // word's first character, unless the word is empty. Blanks never join.
  const bool joinable = SameTypeStyle(&typed, &own) && typedColour == colour &&
                        chClass != kBlankClass && (length == 0 || chClass == firstCharClass());
  if (joinable && length <= kJoinLimit) {
    const char text[2] = {ch, 0};
    eWord* word = replace(a, b, text);
    eSelect(word, a + 1, a + 1);
    PostModify(word);
    return;
  }
  // Cut the word at the caret; the typed character goes after the head.
  const std::string tail(text() + b);
  const bool headEmpty = a == 0;
  std::vector<eOwned> items;
  eExpr* caretNode = nullptr;
  int caretAt = -1;
  if (tail.empty()) {
    items.emplace_back(eNewChar(ch, &typed, typedColour));
  } else if (joinable) {
    // The character fits but the word is over the limit, so it starts the tail's new word and the
    // caret goes right after it.
    items.emplace_back(eNewWordLike(this, (std::string(1, ch) + tail).c_str(), 0));
    caretNode = items.back().get();
    caretAt = 1;
  } else {
    // In "abcd" with the caret at 2, a character that cannot join leaves "ab", itself and "cd" as
    // three neighbours.
    items.emplace_back(TheCommandWord());
    items.emplace_back(eNewWordLike(this, tail.c_str(), 0));
  }
  // Fetched now because placeAfter releases the items into the row.
  eExpr* typedLeaf = items.front().get();
  if (!headEmpty) replace(a, length, "");
  placeAfter(this, headEmpty, items);  // may delete this word
  if (caretNode)
    eSelect(caretNode, caretAt, caretAt);
  else
    eSelectEnd(typedLeaf);
  PostModify(typedLeaf);
}

void eWord::backspace(int dir) {
  int a = TheSel->a, b = TheSel->b;
  if (a == b) {
    const bool atEdge = dir < 0 ? a == 0 : b >= length;
    if (atEdge) {
      *TheSel = esel{parent, index, index, 0, 0};
      return parent->backspace(dir);
    }
    // A caret widens to one character: at 3, deleting backwards covers 2..3 and forwards 3..4.
    if (dir < 0)
      --a;
    else
      ++b;
  }
  PreModify(this);
  // A word losing all its characters is taken out of the row, and the caret moves to the slot it
  // held.
  if (a == 0 && b >= length) {
    const int slot = index;
    eString* row = static_cast<eString*>(parent)->replace(slot, slot + 1, 0);
    eSelect(row, slot, slot);
    PostModify(row);
    return;
  }
  eWord* word = replace(a, b, "");
  eSelect(word, a, a);
  PostModify(word);
}

void eWord::insert(esel* sel, eExpr* node) {
  eOwned owned(node);
  const int a = sel->a, b = sel->b;
  PreModify(this);
  replace(a, b, "");
  // The selection covered the whole word, so the node takes over the word's slot; without a
  // parent, the word deletes itself and InsertedSel becomes the node's whole selection. No member
  // may be touched after that.
  if (length == 0) {
    if (!parent) {
      delete this;
      node->getWholeSel(&InsertedSel);
      owned.release();
      return;
    }
    esel place{parent, index, index + 1, 0, 0};
    owned.release()->insertIntoString(&place, static_cast<eString*>(parent));
    return;
  }
  // Judged after the deletion: "hello" with 1..3 selected is now "hlo", so a = 1 is a middle
  // position with the tail "lo".
  const bool atStart = a == 0, atEnd = a >= length;
  // Splitting or placing beside the word needs a row to hold the pieces.
  if (!parent) {
    oAssertionFailure(atStart ? "eWord::insert(left)"
                              : atEnd ? "eWord::insert(right)" : "eWord::insert(middle)");
  }
  auto* row = static_cast<eString*>(parent);
  int at = index + (atStart ? 0 : 1);
  if (!atStart && !atEnd) {
    std::vector<eOwned> tail;
    // The tail is copied before the cut removes it, then placed after the head, so the node
    // inserted at index + 1 lands between them.
    tail.emplace_back(eNewWordLike(this, text() + a, 0));
    replace(a, length, "");
    row = placeAfter(this, false, tail);
  }
  esel place{row, at, at, 0, 0};
  owned.release()->insertIntoString(&place, row);
}
