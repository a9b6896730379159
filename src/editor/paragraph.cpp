// eDxString: a comment paragraph row (laid out as a plain row for now).
#include "editor/paragraph.h"

oObject* eDxString::dupBytes() const { return oDupBytes(*this); }
void eDxString::size() { layOutRow(); }
bool eDxString::isDxString() const { return true; }
eString* eDxString::newOfKind(int n) const { return eNewDxString(this, n); }

eDxString* eNewDxString(const eExpr* model, int n) {
  eDxString* row = eNewWithTail<eDxString>(static_cast<long>(n) * sizeof(eExpr*));
  static_cast<eString*>(row)->tailOffset = eTailOffset<eDxString>();
  row->init(n);
  if (model) row->colour = model->colour;
  return row;
}
