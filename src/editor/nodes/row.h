// Rows: eString (a horizontal run of child nodes, linked into a cohort ring) and eSimpString.
//
// A row never changes its number of slots in place: `replace` builds a new row that takes over
// the old one's selections and its slot in the parent, and callers go on with the returned row.
// Rows that must line up (the cells of a matrix row) form a cohort ring and share axis and depth.
#pragma once

#include "editor/nodes/expr.h"

class eDxString;

class eString : public eExpr {
 public:
  eString* cohort = this;  // next row of the ring; a row alone links to itself

  void init(int n) override;
  ~eString() override;
  eExpr* dupExpr() const override;
  void encodeText() override;
  eExpr* get(int i) const override;
  eExpr* take(int i) override;
  void set(int i, eExpr* node) override;
  void getHiliteArea(esel* sel) override;
  void getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) override;
  void getEndSel(esel* sel) override;
  void getWholeSel(esel* sel) override;
  eExpr* extract(esel* sel) override;
  void insert(esel* sel, eExpr* node) override;
  void insertIntoString(esel* sel, eString* row) override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  void rclick(oPoint* press, oPoint* release, esel* sel) override;
  void traverseSel(esel* sel, unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                   eCharProc charProc, eEmptyProc emptyProc) override;
  void escape(esel* sel) override;
  void selectNext(esel* sel) override;
  void arrowLeft(esel* sel) override;
  void arrowRight(esel* sel) override;
  void keystroke() override;
  void backspace(int dir) override;
  void firstPosBackspace(int child) override;
  void newLine(int from) override;
  void newField(int from) override;
  void insertIntoMatrix(esel* sel, eMatrix* matrix) override;
  void asianKeystroke(unsigned short code) override;
  bool isString() const override;
  void selectIn(esel* sel) override;
  void selectOut(esel* sel) override;
  void selectFirst(esel* sel) override;
  void severCohorts(eExpr* root, unsigned char desize) override;
  // A new row with slots [start, end) removed and `n` empty slots at start, in this row's place.
  virtual eString* replace(int start, int end, int n);

  // Splices node (a row's children, or any other node) in place of slots [start, end).
  static eString* replaceString(eString* row, int start, int end, eExpr* node);
  void coAttach(eString* other);
  void coDetach();
  bool inRingWith(const eString* other) const;

 protected:
  // An empty row of this row's kind with n slots (a plain row, or a paragraph modelled on this one).
  virtual eString* newOfKind(int n) const;
  eExpr** slotArray() const;
  // Lays the children out side by side on an axis shared with the rest of the cohort ring.
  void layOutRow();
  int32_t tailOffset = 0;
  friend eString* eNewString(int n);
  friend class eDxString;
  friend eDxString* eNewDxString(const eExpr* model, int n);
};

class eSimpString : public eString {
 public:
  oObject* dupBytes() const override;
  void size() override;
  void putText() override;
};

eString* eNewString(int n);
eString* eNewStr1(eExpr* node);
eString* eNewBlank();
