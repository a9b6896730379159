// eTemplate and its classes: nodes with a fixed set of child slots (fractions, roots, fences, ...).
//
// The classes exist with their slots and template codes; their typeset layouts come with the
// template Parts, and until then they lay out by the eExpr default. The header (the root of an
// editing context) holds one row and takes its box.
#pragma once

#include "editor/expr.h"

class eTemplate : public eExpr {
 public:
  int32_t variant = 0;

  void init(int n) override;
  ~eTemplate() override;
  eExpr* get(int i) const override;
  eExpr* take(int i) override;
  void set(int i, eExpr* node) override;
  bool isTemplate() const override;

  virtual void getTCode(int* code);

 protected:
  eExpr** slotArray() const;
  int32_t tailOffset = 0;
  // Class number reported in bits 12-15 of the template code.
  virtual int templateClass() const;
  template <class T>
  friend T* eNewTemplateOf(int n, int32_t variant);
};

class eHeader : public eTemplate {
 public:
  oObject* dupBytes() const override;
  void size() override;
  void change() override;
};
class eRoot : public eTemplate { public: oObject* dupBytes() const override; };
class eFraction : public eTemplate {
 public:
  oObject* dupBytes() const override;
  virtual void sizeDiagonal();
  virtual void drawDiagonal();
};
class eLongDivision : public eTemplate { public: oObject* dupBytes() const override; };
class eMark : public eTemplate { public: oObject* dupBytes() const override; protected: int templateClass() const override; };
class eFence : public eTemplate {
 public:
  oObject* dupBytes() const override;
  int openingKind() const { return (variant >> 4) & 0xF; }
  int closingKind() const { return variant & 0xF; }
 protected:
  int templateClass() const override;
};
class eIntegral : public eTemplate { public: oObject* dupBytes() const override; protected: int templateClass() const override; };
class eSSScript : public eTemplate { public: oObject* dupBytes() const override; };
class eBox : public eTemplate { public: oObject* dupBytes() const override; };
class eOverstrike : public eTemplate { public: oObject* dupBytes() const override; };
class eExpandable : public eTemplate {
 public:
  virtual eExpr* makenew(eExpr* model, int n);
};
class eTensor : public eExpandable { public: oObject* dupBytes() const override; };
class eTreeNode : public eExpandable { public: oObject* dupBytes() const override; protected: int templateClass() const override; };

// A new template of class T with n empty slots and the given variant.
template <class T>
T* eNewTemplateOf(int n, int32_t variant) {
  T* node = eNewWithTail<T>(static_cast<long>(n) * sizeof(eExpr*));
  static_cast<eTemplate*>(node)->tailOffset = eTailOffset<T>();
  node->init(n);
  node->variant = variant;
  return node;
}

// The root of an editing context, holding `row`.
eHeader* eNewHeader(eExpr* row);
// A fraction of numerator and denominator rows.
eFraction* eNewFraction(eExpr* numerator, eExpr* denominator);
// A fence of one child; variant bits 0-3 the closing kind, 4-7 the opening kind.
eFence* eNewFence(eExpr* content, int variant);
