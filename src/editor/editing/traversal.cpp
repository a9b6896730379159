// Walking the part a selection covers (cutting a word so that only its selected characters are
// visited), and finding where a character stands horizontally.
#include "editor/editing/traversal.h"

#include <algorithm>
#include <cstring>

#include "editor/editing/edit_hooks.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"

void eString::traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                          eCharProc charProc, eEmptyProc emptyProc) {
  InsertedSel = *sel;
  if (sel->a == sel->b) {
    if (emptyProc) emptyProc(sel);
    return;
  }
  if (sel->a <= 0 && sel->b >= count) {
    traverseExpr(modify, deep, nodeProc, charProc);
    return;
  }
  // The end is read again after each child: a visit may change the row.
  for (int i = std::max(0, static_cast<int>(sel->a)); i < sel->b && i < sel->expr->count; ++i)
    if (eExpr* child = sel->expr->get(i)) child->traverseExpr(modify, deep, nodeProc, charProc);
  InsertedSel = *sel;
}

void eWord::traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                        eCharProc charProc, eEmptyProc emptyProc) {
  InsertedSel = *sel;
  const bool caret = sel->a == sel->b;
  if (!modify || (sel->a <= 0 && sel->b >= length)) {
    if (nodeProc) nodeProc(this);
    if (charProc) charProc(this);
    if (caret && emptyProc) emptyProc(sel);
    return;
  }
  if (caret) {
    if (emptyProc) emptyProc(sel);
    return;
  }
  // Only the selected characters: they become a word of their own, visited, then put in place.
  eOwned piece(extract(sel));
  piece->traverseExpr(1, deep, nodeProc, charProc);
  PreModify(this);
  esel place = *sel;
  insert(&place, piece.release());
  if (InsertedSel.expr) PostModify(InsertedSel.expr);
}

void eMatrix::traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                          eCharProc charProc, eEmptyProc emptyProc) {
  InsertedSel = *sel;
  if (sel->a == sel->b || sel->c == sel->d) {
    if (emptyProc) emptyProc(sel);
    return;
  }
  if (sel->a <= 0 && sel->b >= columns && sel->c <= 0 && sel->d >= rows) {
    traverseExpr(modify, deep, nodeProc, charProc);
    return;
  }
  for (int r = std::max(0, static_cast<int>(sel->c)); r < std::min<int>(sel->d, rows); ++r)
    for (int c = std::max(0, static_cast<int>(sel->a)); c < std::min<int>(sel->b, columns); ++c)
      if (eString* cell = getMat(r, c)) cell->traverseExpr(modify, deep, nodeProc, charProc);
}

int32_t ePseudo::whereChar(char ch) {
  if ((code == 'l' || code == 'h') && code == ch) return 0;
  if ((code == 's' || code == 't') && ch == ' ') return 0;
  return -7777;
}

bool eWord::isPunctuation() const {
  return length > 0 && std::strchr(".,;:?'\")!", text()[0]) != nullptr;
}

int32_t WhereChar(eExpr* node, char ch) {
  const int32_t at = node->whereChar(ch);
  return at != -7777 ? at : (node->zone.right - node->zone.left) / 2;
}
