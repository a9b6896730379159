// eMatrix: a grid of rows × columns cells, each cell a row; eSimpMatrix keeps them inline.
//
// A matrix selection is (matrix, first column, end column, first row, end row). The grid's
// layout and its row and column edits come with the matrix Part; until then it lays out by the
// eExpr default.
#pragma once

#include "editor/expr.h"

class eString;

class eMatrix : public eExpr {
 public:
  int32_t columns = 0, rows = 0;

  void set(int i, eExpr* node) override;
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

  virtual eString* getMat(int row, int column);
  virtual eString* takeMat(int row, int column);
  virtual void setMat(int row, int column, eString* cell);
  virtual void sizeGalley(int32_t size);
  virtual void sizeNormal(int32_t above, int32_t below, int32_t width, int32_t size);
  virtual int32_t leftOffset(int column);
  virtual int32_t topOffset(int row);
  virtual void replaceRow(int start, int end, int inserted);
  virtual void replaceCol(int start, int end, int inserted);
};

class eSimpMatrix : public eMatrix {
 public:
  oObject* dupBytes() const override;
  void init(int n) override;
  ~eSimpMatrix() override;
  eExpr* get(int i) const override;
  eExpr* take(int i) override;
  void set(int i, eExpr* node) override;
  eString* getMat(int row, int column) override;
  eString* takeMat(int row, int column) override;
  void setMat(int row, int column, eString* cell) override;

 private:
  eExpr** slotArray() const;
  int32_t tailOffset = 0;
  friend eSimpMatrix* eNewMatrix(int rows, int columns);
};

// A display matrix (rules and alignments come with display matrices).
class eDxMatrix : public eSimpMatrix {
 public:
  oObject* dupBytes() const override;
  bool isDxMatrix() const override;
};

eSimpMatrix* eNewMatrix(int rows, int columns);
// Every cell an empty row.
eSimpMatrix* eNewFilledMatrix(int rows, int columns);
