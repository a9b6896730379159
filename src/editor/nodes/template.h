// eTemplate and its classes: nodes with a fixed set of child slots laid out in a typeset pattern.
//
// A template code (16 bits) names class, variant and child count: the class number in bits 12-15,
// the variant's low byte in bits 4-11, the count in bits 0-3. Each class lays its children out
// from a table of their metrics taken in the same layout call, never from state of another call.
#pragma once

#include "editor/nodes/expr.h"

// The metrics of a template's children, taken after they were sized (zones with left and top 0)
// or, for drawing, where they were placed. Missing children measure 0.
struct eKids {
  static constexpr int kMax = 16;
  oZone where[kMax];
  int32_t height[kMax], width[kMax], size[kMax];
  int32_t below(int k) const { return height[k] - where[k].axis; }
};

class eTemplate : public eExpr {
 public:
  int32_t variant = 0;

  void init(int n) override;
  ~eTemplate() override;
  void encodeText() override;
  eExpr* get(int i) const override;
  eExpr* take(int i) override;
  void set(int i, eExpr* node) override;
  void size() override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  void rclick(oPoint* press, oPoint* release, esel* sel) override;
  bool isTemplate() const override;

  // Stores the template code; the bare template has none ("TmgTC").
  virtual void getTCode(int* code);

 protected:
  eExpr** slotArray() const;
  int32_t tailOffset = 0;
  // The shared first step of every layout: sizes every child and returns their metrics; sets
  // left and top 0, the layout flags and the first child's font size.
  eKids layOutKids();
  // The children's metrics where they are placed (relative to this template).
  eKids placedKids() const;
  // Places child k with its top-left at (x, y) (its tweak added).
  void place(int k, int32_t x, int32_t y);
  // Class number << 12 | variant's low byte << 4 | count.
  int codeOf(int classNumber) const;
  template <class T>
  friend T* eNewTemplateOf(int n, int32_t variant);
};

class eHeader : public eTemplate {
 public:
  void* owner = nullptr;  // what the edited row belongs to (a comment)
  oObject* dupBytes() const override;
  void size() override;
  void change() override;
  void getTCode(int* code) override;
};

class eRoot : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  int getSizeIndex(int child) override;
  void getTCode(int* code) override;
};

class eFraction : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  int getSizeIndex(int child) override;
  void getTCode(int* code) override;
  virtual void sizeDiagonal();
  virtual void drawDiagonal();
};

class eLongDivision : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  void getTCode(int* code) override;
};

// variant: bits 0-3 the mark, 0x10 tight, 0x20 under the row, 0x40 narrowed to the mark's width.
class eMark : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  void getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) override;
  void getTCode(int* code) override;
};

// variant: bits 0-3 the closing kind, 4-7 the opening kind, bit 8 sideways.
class eFence : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  void getTCode(int* code) override;
  int openingKind() const { return (variant >> 4) & 0xF; }
  int closingKind() const { return variant & 0xF; }
};

// variant: & 7 signs - 1; 8 a bar; 16, 128 drawing flags; 32 limits centred; 64 small sign.
class eIntegral : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  int getSizeIndex(int child) override;
  void getTCode(int* code) override;
};

// variant: 4 trailing operand first; 8 no scripts at the right; 2 under and over; 1 pre-scripts.
class eSSScript : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void size() override;
  // Draws the children the variant places (others are absent).
  void draw() override;
  void putText() override;

 private:
  // The right edge of child k where it was placed; otherwise when the slot is empty.
  int32_t rightOf(int k, int32_t otherwise) const;
  int getSizeIndex(int child) override;
  void getTCode(int* code) override;
};

// The slots of a script block by role; -1 when absent (a pair is present only as a whole).
struct eScriptRoles {
  int trailing = -1, base = -1, sub = -1, super = -1, under = -1, over = -1, preSub = -1, preSuper = -1;
};
eScriptRoles eScriptRolesOf(int32_t variant, int count);

// variant: bits 0-3 the line weight index, 0x10 shadow, 0x20 shadow left, 0x40 and 0x80 whole cells.
class eBox : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  void getTCode(int* code) override;
};

class eOverstrike : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) override;
  void getTCode(int* code) override;
};

// A template whose child count changes (at most 15); bit k of the variant belongs to child k.
class eExpandable : public eTemplate {
 public:
  void size() override;
  void change() override;
  void getTCode(int* code) override;
  void raiseLower(unsigned char raise, int child) override;
  void firstPosBackspace(int child) override;
  void newField(int from) override;
  // A fresh template of this class with `n` slots and `model` as child 0 ("ExEx" on the base).
  virtual eExpr* makenew(eExpr* model, int n);
  // The one way the child count changes: slots [start, end) replaced by `inserted` empty ones, in
  // a new template that takes this one's place (this one is deleted). Returns the new template.
  eExpandable* replace(int start, int end, int inserted);
};

class eTensor : public eExpandable {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  int getSizeIndex(int child) override;
  void getTCode(int* code) override;
  eExpr* makenew(eExpr* model, int n) override;
};

// variant: bit 0 sideways; bits 1-8 the rows of the branches.
class eTreeNode : public eExpandable {
 public:
  oObject* dupBytes() const override;
  void putText() override;
  void size() override;
  void draw() override;
  void getTCode(int* code) override;
  eExpr* makenew(eExpr* model, int n) override;
  // Whether branch k hangs on the first row.
  bool onFirstRow(int k) const;
};

// A new template of class T with n empty slots and the given variant.
template <class T>
T* eNewTemplateOf(int n, int32_t variant) {
  T* node = eNewWithTail<T>(static_cast<long>(n) * sizeof(eExpr*));
  static_cast<eTemplate*>(node)->tailOffset = eTailOffset<T>();
  node->init(n);
  node->variant = variant;
  return node;
}

// The template a template code names, with empty slots; null when it names none.
eTemplate* eNewTemplate(int code);

// The root of an editing context, holding `row`, for its owner.
eHeader* eNewHeader(eExpr* row, void* owner = nullptr);
// A stacked fraction (variant 1) of numerator and denominator rows.
eFraction* eNewFraction(eExpr* numerator, eExpr* denominator);
eLongDivision* eNewLongDivision(eExpr* dividend, eExpr* divisor, eExpr* quotient, eExpr* working);
eFence* eNewFence(eExpr* content, int variant);
eMark* eNewMark(eExpr* row, int kind);
// A root of the radicand; index an empty row for a square root.
eRoot* eNewRoot(eExpr* radicand, eExpr* index);
eBox* eNewBox(eExpr* row);
eOverstrike* eNewOverstrike(eExpr* a, eExpr* b);
// A script block of n slots, variant 0: base, then child1 and child2 when given.
eSSScript* eNewSSScript(eExpr* base, eExpr* child1, eExpr* child2, int n);
// The full block: 8 slots, variant 7; an empty trailing operand and seven placeholders.
eSSScript* eNewFullBlock();
// The big-operator block of the attach commands 0x4206 to 0x4209: the operator a placeholder in
// the selection's style, and one more placeholder at the pre-subscript, under or over slot.
eSSScript* eAttachThisScript(int command);
// A tensor of n slots with base as child 0 and index 1 raised.
eTensor* eNewTensor(eExpr* base, int n);
// An integral of n slots (3): integrand, lower and upper limit.
eIntegral* eNewIntegral(int n, eExpr* integrand, eExpr* lower, eExpr* upper);
eTreeNode* eNewTreeNode(eExpr* root, int n);
