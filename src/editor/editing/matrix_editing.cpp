// Matrix editing: row and column edits, typing, Backspace, pasting (tiled), extraction, dissolving,
// and Return and the field command in a matrix.
#include <algorithm>

#include "editor/nodes/char.h"
#include "editor/editing/edit_hooks.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"

// Carries out edits on a matrix selection, where a..b are columns and c..d are rows, both half
// open. A change in the number of rows or columns builds a new matrix: replaceRow and replaceCol
// size it, moveInto carries the surviving cells over, leaves the result here and deletes the old
// matrix. Callers must therefore go on with TheNewMatrix and not touch the old object again.
// Typing, deleting and pasting share one order of cases: the whole matrix is replaced in its
// holder, whole rows or columns are reshaped, and a smaller block of cells is refilled in place.
eMatrix* TheNewMatrix = nullptr;

namespace {

// Only the row range is tested, so a column caret such as a = b = 2 with c..d = 0..rows counts as
// whole columns too.
bool wholeColumns(const eMatrix* m, const esel& s) { return s.c == 0 && s.d == m->rows; }
bool wholeRows(const eMatrix* m, const esel& s) { return s.a == 0 && s.b == m->columns; }
bool wholeMatrix(const eMatrix* m, const esel& s) { return wholeColumns(m, s) && wholeRows(m, s); }

// The matrix's row and the matrix's index in it (fatal when the matrix stands in no row).
eString* parentRow(eMatrix* m) {
  if (!m->parent || !m->parent->isString()) oAssertionFailure("MatP");
  return static_cast<eString*>(m->parent);
}

// Replaces the edited rows or columns of the selection by `inserted` new ones; sel follows.
eMatrix* reshape(eMatrix* m, esel* sel, int inserted) {
  // Columns win when both tests hold; callers deal with the whole matrix before they come here. An
  // empty range replaces nothing and purely inserts.
  if (wholeColumns(m, *sel)) {
    m->replaceCol(sel->a, sel->b, inserted);
    sel->b = sel->a + inserted;
  } else {
    m->replaceRow(sel->c, sel->d, inserted);
    sel->d = sel->c + inserted;
  }
  // m was deleted by the replacement, so the selection has to point at its successor before anyone
  // uses it.
  eMatrix* fresh = TheNewMatrix;
  sel->expr = fresh;
  return fresh;
}

eString* placeholder(unsigned char colour, bool styled) { return eNewQuest(colour, styled); }

}  // namespace

// ---- Structure ----

eMatrix* eMatrix::newShape(int r, int c) const {
  eSimpMatrix* m = eNewMatrix(r, c);
  m->colour = colour;
  return m;
}

// Moves every cell outside start..end into fresh, leaving the `inserted` new rows or columns for
// the caller to fill. Cells inside the range stay behind and go away with this matrix.
void eMatrix::moveInto(eMatrix* fresh, int start, int end, int inserted, bool byRow) {
  eOwned owned(fresh);
  // Replacing rows 1..3 by one row gives 1 - 2 = -1, so the old row 3 lands in row 2.
  const int shift = inserted - (end - start);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int k = byRow ? r : c;
      if (k >= start && k < end) continue;
      int nr = r, nc = c;
      if (k >= end) (byRow ? nr : nc) += shift;
      eString* cell = takeMat(r, c);
      if (cell) cell->coDetach();  // a moved cell leaves the ring of its old row or column
      fresh->setMat(nr, nc, cell);
    }
  TheNewMatrix = fresh;
  // Runs while this matrix still exists, because the next step deletes it and selections must not
  // keep pointing at it.
  eReplaceSel(this, fresh);
  if (parent) {
    parent->set(index, owned.release());  // deletes this matrix
  } else {
    owned.release();
    delete this;
  }
}

// Out-of-range bounds are clamped. start == end inserts before row start, and inserted == 0
// deletes the range.
void eMatrix::replaceRow(int start, int end, int inserted) {
  start = std::clamp(start, 0, static_cast<int>(rows));
  end = std::clamp(end, start, static_cast<int>(rows));
  moveInto(newShape(rows - (end - start) + inserted, columns), start, end, inserted, true);
}

void eMatrix::replaceCol(int start, int end, int inserted) {
  start = std::clamp(start, 0, static_cast<int>(columns));
  end = std::clamp(end, start, static_cast<int>(columns));
  moveInto(newShape(rows, columns - (end - start) + inserted), start, end, inserted, false);
}

// Dissolves a matrix that has shrunk to one cell into the row around it. On true, selection and
// PostModify are done and m must not be used again; on false nothing has changed.
bool delcleanup(eMatrix* m, unsigned char after) {
  if (m->rows * m->columns != 1 || !m->parent || !m->parent->isString()) return false;
  auto* row = static_cast<eString*>(m->parent);
  const int at = m->index;
  eExpr* cell = m->takeMat(0, 0);
  // The cell's slots take the matrix's single place: a three-slot cell at slot 4 fills 4..7, and
  // the caret goes to 7 with after, else to 4.
  const int n = !cell ? 0 : cell->isString() ? cell->count : 1;
  eString* result = cell ? eString::replaceString(row, at, at + 1, cell) : row->replace(at, at + 1, 0);
  eSelect(result, after ? at + n : at, after ? at + n : at);
  PostModify(result);
  return true;
}

// Copies the selected block and leaves this matrix unchanged. The caller owns the result, which is
// null when the clamped block has no cells.
eExpr* eMatrix::extract(esel* sel) {
  const int c0 = std::clamp<int>(sel->a, 0, columns), c1 = std::clamp<int>(sel->b, c0, columns);
  const int r0 = std::clamp<int>(sel->c, 0, rows), r1 = std::clamp<int>(sel->d, r0, rows);
  if (c0 == c1 || r0 == r1) return nullptr;
  eOwned copy(newShape(r1 - r0, c1 - c0));
  auto* m = static_cast<eMatrix*>(copy.get());
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c)
      if (eString* cell = getMat(r, c)) m->setMat(r - r0, c - c0, static_cast<eString*>(cell->dupExpr()));
  return copy.release();
}

// ---- Typing ----

void eMatrix::typeInto(eExpr* typed, bool asian, unsigned short code) {
  eOwned leaf(typed);
  esel sel = *TheSel;
  if (wholeMatrix(this, sel)) {
    eString* row = parentRow(this);
    const int at = index;
    PreModify(row);
    eExpr* placed = leaf.get();
    eString::replaceString(row, at, at + 1, leaf.release());
    eSelectEnd(placed);
    PostModify(placed);
    return;
  }
  // A column caret at the outer left or right edge counts as a caret in the surrounding row,
  // before or after the matrix. The word passed in is dropped with its owner here, since the row's
  // own keystroke fetches one again.
  if (sel.a == sel.b && wholeColumns(this, sel) && (sel.a == 0 || sel.a == columns)) {
    eString* row = parentRow(this);
    const int at = index + (sel.a == 0 ? 0 : 1);
    *TheSel = esel{row, at, at, 0, 0};
    if (asian) return row->asianKeystroke(code);
    return row->keystroke();
  }
  PreModify(this);
  eMatrix* m = this;
  // After a reshape this matrix is gone; sel has been updated to cover just the one new row or
  // column.
  if (wholeColumns(this, sel) || wholeRows(this, sel)) m = reshape(this, &sel, 1);
  // Serves as a pattern only: each cell receives its own duplicate, so no two cells share a node,
  // and the pattern is freed at the end.
  eOwned model(eNewStr1(leaf.release()));
  for (int r = sel.c; r < sel.d; ++r)
    for (int c = sel.a; c < sel.b; ++c) {
      auto* cell = static_cast<eString*>(model->dupExpr());
      m->setMat(r, c, cell);
      eSelectEnd(cell->get(0));
    }
  PostModify(m);
}

void eMatrix::keystroke() { typeInto(TheCommandWord(), false, 0); }

// ---- Deleting ----

void eMatrix::backspace(int dir) {
  esel sel = *TheSel;
  const bool columnGap = sel.a == sel.b, rowGap = sel.c == sel.d;
  if (columnGap || rowGap) {
    // Only a negative dir deletes from a caret; otherwise the caret is just selected again.
    if (dir >= 0) return eSelectSel(&sel);
    int32_t& first = columnGap ? sel.a : sel.c;
    // Nothing precedes the caret inside the matrix, so the row takes over with its caret in front
    // of the matrix.
    if (first == 0) {
      eString* row = parentRow(this);
      *TheSel = esel{row, index, index, 0, 0};
      return row->backspace(dir);
    }
    // Widens the caret over the column or row before it: a column caret 2..2 becomes the range
    // 1..2, which the code below then deletes as a selection.
    --first;
  }
  if (wholeMatrix(this, sel)) {
    eString* row = parentRow(this);
    const int at = index;
    PreModify(row);
    eString* result = row->replace(at, at + 1, 0);
    eSelect(result, at, at);
    PostModify(result);
    return;
  }
  PreModify(this);
  if (wholeColumns(this, sel) || wholeRows(this, sel)) {
    // Direction and position are read before reshape, which deletes this matrix and empties the
    // selected range.
    const bool byColumn = wholeColumns(this, sel);
    const int first = byColumn ? sel.a : sel.c;
    eMatrix* m = reshape(this, &sel, 0);
    // first > 0 means the deleted part lay behind the remaining cell, so the caret goes after that
    // cell's content.
    if (delcleanup(m, first > 0)) return;
    if (byColumn)
      eSelect(m, first, first, 0, m->rows);
    else
      eSelect(m, 0, m->columns, first, first);
    PostModify(m);
    return;
  }
  // A block that spans neither whole rows nor whole columns keeps the matrix's shape; its cells
  // are swapped for placeholders.
  for (int r = sel.c; r < sel.d; ++r)
    for (int c = sel.a; c < sel.b; ++c) {
      eString* cell = placeholder(colour, false);
      setMat(r, c, cell);
      eSelectEnd(cell->get(0));
    }
  PostModify(this);
}

// Backspace at the start of cell k joins that cell to the end of cell k - 1. Cells count row by
// row, so with three columns k = 5 is row 1, column 2.
void eMatrix::firstPosBackspace(int k) {
  if (k <= 0 || k >= count) return eExpr::firstPosBackspace(k);
  auto* before = static_cast<eString*>(get(k - 1));
  if (!before) return;
  PreModify(this);
  const int junction = before->count;
  const int r = k / columns, c = k % columns;
  eString::replaceString(before, junction, junction, take(k));
  set(k, eNewBlank());
  eMatrix* m = this;
  // In a single row the emptied column is dropped. With more rows a column is kept, and a row is
  // dropped only when the join began in its first cell and left the whole row empty.
  if (rows == 1) {
    replaceCol(c, c + 1, 0);
    m = TheNewMatrix;
  } else if (c == 0) {
    bool empty = true;
    for (int j = 0; j < columns; ++j)
      if (eExpr* cell = getMat(r, j); cell && cell->count > 0) empty = false;
    if (empty) {
      replaceRow(r, r + 1, 0);
      m = TheNewMatrix;
    }
  }
  // Done here rather than through delcleanup because the caret belongs at the join: with the
  // matrix at slot 2 and junction 3 it stands at 5.
  if (m->count == 1 && m->parent && m->parent->isString()) {
    auto* row = static_cast<eString*>(m->parent);
    const int at = m->index;
    eString* result = eString::replaceString(row, at, at + 1, m->take(0));
    eSelect(result, at + junction, at + junction);
    PostModify(result);
    return;
  }
  // Index k - 1 still names the joined cell, since anything removed lay behind it.
  eSelect(m->get(k - 1), junction, junction);
  PostModify(m);
}

// ---- Pasting ----

void eMatrix::insert(esel* sel, eExpr* node) {
  // A row holding nothing but a matrix is unwrapped, so the paste spreads its cells over the
  // target instead of nesting a matrix in a cell.
  if (node->isString() && node->count == 1 && node->get(0) && node->get(0)->isMatrix()) {
    eOwned wrapper(node);
    node = wrapper->take(0);
  }
  node->insertIntoMatrix(sel, this);
}

void eExpr::insertIntoMatrix(esel* sel, eMatrix* matrix) { eNewStr1(this)->insertIntoMatrix(sel, matrix); }

void eString::insertIntoMatrix(esel* where, eMatrix* matrix) {
  eOwned owned(this);
  esel sel = *where;
  if (wholeMatrix(matrix, sel)) {
    eString* row = parentRow(matrix);
    const int at = matrix->index, n = count;
    eString* result = eString::replaceString(row, at, at + 1, owned.release());
    InsertedSel = esel{result, at, at + n, 0, 0};
    return;
  }
  eMatrix* m = matrix;
  if (wholeColumns(matrix, sel) || wholeRows(matrix, sel)) m = reshape(matrix, &sel, 1);
  // Each selected cell gets a copy; the pasted row itself is freed by its owner on return.
  for (int r = sel.c; r < sel.d; ++r)
    for (int c = sel.a; c < sel.b; ++c) m->setMat(r, c, static_cast<eString*>(dupExpr()));
  InsertedSel = esel{m, sel.a, sel.b, sel.c, sel.d};
}

void eMatrix::insertIntoMatrix(esel* where, eMatrix* target) {
  eOwned owned(this);
  esel sel = *where;
  if (wholeMatrix(target, sel)) {
    eExpr* holder = target->parent;
    if (!holder) oAssertionFailure("MatP");
    const int at = target->index;
    eReplaceSel(target, this);
    holder->set(at, owned.release());
    InsertedSel = esel{this, 0, columns, 0, rows};
    return;
  }
  // Whole columns are replaced by as many columns as the pasted matrix has, whole rows by as many
  // rows. A smaller block keeps its size.
  eMatrix* m = target;
  if (wholeColumns(target, sel) || wholeRows(target, sel))
    m = reshape(target, &sel, wholeColumns(target, sel) ? columns : rows);
  for (int r = sel.c; r < sel.d; ++r)
    for (int c = sel.a; c < sel.b; ++c) {
      // The modulo repeats the source over the target: with two source rows, the third target row
      // takes source row 0 again.
      eString* source = getMat((r - sel.c) % rows, (c - sel.a) % columns);
      m->setMat(r, c, source ? static_cast<eString*>(source->dupExpr()) : eNewBlank());
    }
  InsertedSel = esel{m, sel.a, sel.b, sel.c, sel.d};
}

// ---- Return and the field command ----

namespace {

// Moves the slots of cell from the caret on into a new row (the cell keeps its head).
eString* cutTail(eString* cell, int caret) {
  // The tail is copied out before it is cut from the cell. With the caret at the end there is
  // nothing to extract, and a blank stands in.
  esel tailSel{cell, caret, cell->count, 0, 0};
  eOwned tail(cell->extract(&tailSel));
  if (!tail) tail.reset(eNewBlank());
  if (caret < cell->count) cell->replace(caret, cell->count, 0);
  return static_cast<eString*>(tail.release());
}

// Without a selection in this cell the split point is its end, which makes the tail blank.
int caretIn(eExpr* cell) {
  if (TheSel && TheSel->expr == cell) return std::clamp<int>(TheSel->a, 0, cell->count);
  return cell->count;
}

}  // namespace

void eMatrix::newLine(int from) {
  PreModify(this);
  eOwned tail;
  int k;
  // from is the index of the cell that asks, or negative when the matrix itself is selected. The
  // tail must be cut first, because replaceRow frees this matrix.
  if (from >= 0) {
    auto* cell = static_cast<eString*>(get(from));
    tail.reset(cell ? cutTail(cell, caretIn(cell)) : eNewBlank());
    // Cell 4 of a three-column matrix lies in row 1, so the new row becomes row 2.
    k = from / columns + 1;
    replaceRow(k, k, 1);
  } else {
    eString* empty = eNewBlank();
    empty->colour = colour;
    tail.reset(empty);
    const esel sel = *TheSel;
    // Selected whole rows are replaced by the single new row; any other selection gets the new row
    // behind its last row.
    if (sel.a == 0 && sel.b == columns && sel.c < sel.d) {
      k = sel.c;
      replaceRow(sel.c, sel.d, 1);
    } else {
      k = sel.d;
      replaceRow(k, k, 1);
    }
  }
  eMatrix* m = TheNewMatrix;  // this matrix is freed: its replacement has its colour
  eExpr* t = tail.get();
  m->setMat(k, 0, static_cast<eString*>(tail.release()));
  for (int c = 1; c < m->columns; ++c) m->setMat(k, c, placeholder(m->colour, from < 0));
  eSelect(t, 0, 0);
  PostModify(m);
}

void eMatrix::newField(int from) {
  PreModify(this);
  eOwned tail;
  int row, column;
  eMatrix* m;
  if (from >= 0) {
    auto* cell = static_cast<eString*>(get(from));
    const int c = from % columns;
    tail.reset(cell ? cutTail(cell, caretIn(cell)) : eNewBlank());
    // With several rows and a cell to the right, no column is added: the tail goes in front of the
    // next cell's content and is selected there.
    if (rows > 1 && c < columns - 1) {
      auto* next = static_cast<eString*>(get(from + 1));
      const int n = tail->count;
      next = eString::replaceString(next, 0, 0, tail.release());
      eSelect(next, 0, n);
      PostModify(this);
      return;
    }
    row = from / columns;
    column = c + 1;
    replaceCol(column, column, 1);
  } else {
    eString* empty = eNewBlank();
    empty->colour = colour;
    tail.reset(empty);
    const esel sel = *TheSel;
    // Selected whole columns give way to one new column, and a column caret just inserts one; the
    // new content goes into its first row.
    if (sel.c == 0 && sel.d == rows) {
      column = sel.a;
      row = 0;
      replaceCol(sel.a, sel.b, 1);
    } else {
      // A row caret above the first row has no row of its own: T goes into the first row.
      column = std::max(0, static_cast<int>(sel.b) - 1);
      row = std::max(0, static_cast<int>(sel.d) - 1);
      replaceCol(column, column, 1);
    }
  }
  m = TheNewMatrix;
  eExpr* t = tail.get();
  // The new column is still empty in the other rows, so they get placeholders.
  for (int r = 0; r < m->rows; ++r)
    if (r != row) m->setMat(r, column, placeholder(m->colour, from < 0));
  m->setMat(row, column, static_cast<eString*>(tail.release()));
  eSelectWhole(t);
  PostModify(m);
}
