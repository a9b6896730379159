// eDxString: the row of a comment paragraph. Its line breaking and rulers come with text paragraphs;
// until then it lays out as a plain row.
#pragma once

#include "editor/row.h"

class eDxString : public eString {
 public:
  oObject* dupBytes() const override;
  void size() override;
  bool isDxString() const override;

 protected:
  eString* newOfKind(int n) const override;
};

// A new empty paragraph row of n slots modelled on `model` (colour).
eDxString* eNewDxString(const eExpr* model, int n);
