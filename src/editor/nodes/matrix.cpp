// eMatrix: cells by row and column, and the plain matrix with its inline cell array.
#include "editor/nodes/matrix.h"

#include "editor/nodes/char.h"
#include "editor/nodes/row.h"
#include "foundation/objects/errors.h"

// Storage belongs to the derived class: eSimpMatrix overrides set and setMat, while the versions
// here only raise an assertion.
void eMatrix::set(int, eExpr*) { oAssertionFailure("MatS"); }
bool eMatrix::isMatrix() const { return true; }
// Cells are numbered row by row: with 3 columns, row 1, column 2 is slot 5. The cast is unchecked,
// so a cell must be an eString.
eString* eMatrix::getMat(int row, int column) { return static_cast<eString*>(get(row * columns + column)); }
eString* eMatrix::takeMat(int row, int column) { return static_cast<eString*>(take(row * columns + column)); }
void eMatrix::setMat(int, int, eString*) { oAssertionFailure("MatSM"); }

// The slots lie in the same allocation as the object, tailOffset bytes from its start.
eExpr** eSimpMatrix::slotArray() const {
  return reinterpret_cast<eExpr**>(reinterpret_cast<char*>(const_cast<eSimpMatrix*>(this)) + tailOffset);
}

oObject* eSimpMatrix::dupBytes() const { return oDupBytes(*this); }

void eSimpMatrix::init(int n) {
  eExpr::init(n);
  eSlotsClear(slotArray(), n);
}

eSimpMatrix::~eSimpMatrix() { eSlotsDelete(slotArray(), count); }

eExpr* eSimpMatrix::get(int i) const { return eSlotGet(this, slotArray(), i); }

eExpr* eSimpMatrix::take(int i) { return eSlotTake(this, slotArray(), i); }

void eSimpMatrix::set(int i, eExpr* node) { eSlotSet(this, slotArray(), i, node); }

eString* eSimpMatrix::getMat(int row, int column) { return eMatrix::getMat(row, column); }
eString* eSimpMatrix::takeMat(int row, int column) { return eMatrix::takeMat(row, column); }
void eSimpMatrix::setMat(int row, int column, eString* cell) { set(row * columns + column, cell); }

eSimpMatrix* eNewMatrix(int rows, int columns) {
  const int n = rows * columns;
  eSimpMatrix* m = eNewWithTail<eSimpMatrix>(static_cast<long>(n) * sizeof(eExpr*));
  // Must come before init, which clears the n slots through slotArray and would otherwise write at
  // offset 0, over the object itself.
  m->tailOffset = eTailOffset<eSimpMatrix>();
  m->rows = rows;
  m->columns = columns;
  m->init(n);
  return m;
}

eSimpMatrix* eNewFilledMatrix(int rows, int columns) {
  // owned keeps the matrix until the cells are filled; release then hands it to the caller.
  eOwned owned(eNewMatrix(rows, columns));
  auto* m = static_cast<eSimpMatrix*>(owned.get());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) m->setMat(r, c, eNewQuest(0, 1));
  return static_cast<eSimpMatrix*>(owned.release());
}
