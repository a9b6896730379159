// eMatrix: a grid of rows × columns cells, each cell a row; eSimpMatrix keeps them inline.
//
// A matrix selection is (matrix, first column, end column, first row, end row): one cell, a block,
// or a gap between columns (first = end column, all rows) or rows (first = end row, all columns).
// Every structural edit builds a new matrix of the new shape that takes the old one's place.
#pragma once

#include "editor/nodes/expr.h"

class eString;
class eDxMatrix;

class eMatrix : public eExpr {
 public:
  int32_t columns = 0, rows = 0;

  void set(int i, eExpr* node) override;
  void size() override;
  void getHiliteArea(esel* sel) override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  void rclick(oPoint* press, oPoint* release, esel* sel) override;
  eExpr* extract(esel* sel) override;
  void insert(esel* sel, eExpr* node) override;
  void insertIntoMatrix(esel* sel, eMatrix* matrix) override;
  void keystroke() override;
  void backspace(int dir) override;
  void firstPosBackspace(int child) override;
  void newLine(int from) override;
  void newField(int from) override;
  void asianKeystroke(unsigned short code) override;
  void getWholeSel(esel* sel) override;
  void traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                   eCharProc charProc, eEmptyProc emptyProc) override;
  void escape(esel* sel) override;
  void selectNext(esel* sel) override;
  void arrowLeft(esel* sel) override;
  void arrowRight(esel* sel) override;
  void arrowUp(esel* sel) override;
  void arrowDown(esel* sel) override;
  bool isMatrix() const override;
  void selectIn(esel* sel) override;
  void selectFirst(esel* sel) override;
  void putText() override;

  virtual eString* getMat(int row, int column);
  virtual eString* takeMat(int row, int column);
  virtual void setMat(int row, int column, eString* cell);
  virtual void sizeGalley(int32_t size);
  virtual void sizeNormal(int32_t above, int32_t below, int32_t width, int32_t size);
  virtual int32_t leftOffset(int column);
  virtual int32_t topOffset(int row);
  virtual void replaceRow(int start, int end, int inserted);
  virtual void replaceCol(int start, int end, int inserted);

  // One column of comment paragraphs: laid out as a galley, paragraphs stacked.
  bool isGalley();
 protected:
  // An empty matrix of this kind and settings with the given shape.
  virtual eMatrix* newShape(int rows, int columns) const;
  // Moves the cells kept by a row or column edit into fresh and puts fresh in this one's place.
  void moveInto(eMatrix* fresh, int start, int end, int inserted, bool byRow);
  // The shared body of keystroke and asianKeystroke: leaf is the typed material (owned).
  void typeInto(eExpr* leaf, bool asian, unsigned short code);
  void handClick(oPoint* press, oPoint* release, esel* sel, bool right);
};

class eSimpMatrix : public eMatrix {
 public:
  oObject* dupBytes() const override;
  void init(int n) override;
  ~eSimpMatrix() override;
  void encodeText() override;
  eExpr* get(int i) const override;
  eExpr* take(int i) override;
  void set(int i, eExpr* node) override;
  eString* getMat(int row, int column) override;
  eString* takeMat(int row, int column) override;
  void setMat(int row, int column, eString* cell) override;

 protected:
  eExpr** slotArray() const;
  int32_t tailOffset = 0;
  friend eSimpMatrix* eNewMatrix(int rows, int columns);
  friend eDxMatrix* eNewDxMatrix(int rows, int columns, const eDxMatrix* model);
};

// The matrix made by the last row or column edit (it took the edited one's place).
extern eMatrix* TheNewMatrix;

// A display matrix: alignments, per-row and per-column sizing, edge fluff, rules, and its row
// and column boundaries stored after the cells (tail: cells, rows + 1, then columns + 1 longs).
class eDxMatrix : public eSimpMatrix {
 public:
  unsigned char verticalAlign = 1;  // 0 top, 1 axis, 2 bottom
  unsigned char columnAlign = 1;    // 0 left, 1 centre, 2 right, else a character to align on
  unsigned char rowSizing = 0, columnSizing = 0;  // 0: uniform; else each fits its content
  unsigned char edge = 0;                         // set: no fluff on the outer sides
  uint16_t hRules[8] = {}, vRules[8] = {};        // two bits per column (boundary) of row r

  oObject* dupBytes() const override;
  void encodeText() override;
  bool isDxMatrix() const override;
  void size() override;
  void shrink() override;
  void draw() override;
  int32_t leftOffset(int column) override;
  int32_t topOffset(int row) override;

  int32_t* rowBounds() const;
  int32_t* columnBounds() const;

 protected:
  eMatrix* newShape(int rows, int columns) const override;
};

eSimpMatrix* eNewMatrix(int rows, int columns);
// A display matrix with empty cells: settings, colour and rules from model, else the defaults.
eDxMatrix* eNewDxMatrix(int rows, int columns, const eDxMatrix* model);
// Every cell a placeholder row ("?" in the selection's style, colour 0).
eSimpMatrix* eNewFilledMatrix(int rows, int columns);
// A matrix shrunk to one cell dissolves: the cell's content takes its place in the parent row,
// with the caret after it (after) or before it. False when m is not 1 x 1 or not in a row.
bool delcleanup(eMatrix* m, unsigned char after);
