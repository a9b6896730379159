// eTemplate: slots, template codes and the factories of the template classes.
#include "editor/template.h"

#include "editor/layout.h"
#include "foundation/errors.h"

// Keeps a template's children in an array that starts tailOffset bytes from the node itself.
// eNewTemplateOf sets that offset before it calls init, because init clears the slots through
// slotArray; get, take, set and the destructor then reach the same array. The factories at the end
// build on this: withChildren creates a node with one slot per child and moves the children in.
eExpr** eTemplate::slotArray() const {
  return reinterpret_cast<eExpr**>(reinterpret_cast<char*>(const_cast<eTemplate*>(this)) + tailOffset);
}

void eTemplate::init(int n) {
  eExpr::init(n);
  eSlotsClear(slotArray(), n);
}

eTemplate::~eTemplate() { eSlotsDelete(slotArray(), count); }

eExpr* eTemplate::get(int i) const { return eSlotGet(this, slotArray(), i); }

eExpr* eTemplate::take(int i) { return eSlotTake(this, slotArray(), i); }

void eTemplate::set(int i, eExpr* node) { eSlotSet(this, slotArray(), i, node); }

bool eTemplate::isTemplate() const { return true; }
int eTemplate::templateClass() const { return 0; }

// Packs class, variant and slot count into one number: the class from bit 12 up, the low byte of
// variant in bits 4-11, the count in bits 0-3. A fence with variant 0x12 and one child gives
// 0x1000 | 0x120 | 1 = 0x1121. A count above 15 would lose its upper bits here.
void eTemplate::getTCode(int* code) {
  *code = (templateClass() << 12) | ((variant & 0xFF) << 4) | (count & 0xF);
}

int eMark::templateClass() const { return 4; }
int eFence::templateClass() const { return 1; }
int eIntegral::templateClass() const { return 2; }
int eTreeNode::templateClass() const { return 3; }

oObject* eHeader::dupBytes() const { return oDupBytes(*this); }
oObject* eRoot::dupBytes() const { return oDupBytes(*this); }
oObject* eFraction::dupBytes() const { return oDupBytes(*this); }
oObject* eLongDivision::dupBytes() const { return oDupBytes(*this); }
oObject* eMark::dupBytes() const { return oDupBytes(*this); }
oObject* eFence::dupBytes() const { return oDupBytes(*this); }
oObject* eIntegral::dupBytes() const { return oDupBytes(*this); }
oObject* eSSScript::dupBytes() const { return oDupBytes(*this); }
oObject* eBox::dupBytes() const { return oDupBytes(*this); }
oObject* eOverstrike::dupBytes() const { return oDupBytes(*this); }
oObject* eTensor::dupBytes() const { return oDupBytes(*this); }
oObject* eTreeNode::dupBytes() const { return oDupBytes(*this); }

void eFraction::sizeDiagonal() {}
void eFraction::drawDiagonal() {}
eExpr* eExpandable::makenew(eExpr*, int) { return nullptr; }

void eHeader::size() {
  eExpr* row = get(0);
  if (row) {
    SizeSubExpr(row);
    eOffsetSub(row, 0, 0);
    zone = row->zone;
    fontSize = row->fontSize;
  } else {
    zone = oZone{};
  }
  // Moves the row's box to the origin, so right and bottom become width and height: left -2 and
  // right 10 give right 12. left and top are cleared last because the subtractions need them.
  zone.right -= zone.left;
  zone.bottom -= zone.top;
  zone.left = zone.top = 0;
  flags |= kLayoutValid | kLaidOutOnce;
}

void eHeader::change() { oAssertionFailure("HedCh"); }

namespace {
template <class T>
T* withChildren(int32_t variant, std::initializer_list<eExpr*> children) {
  // The children are owned before the node is created, so a failure in creating it does not leak
  // them. Each is released only as set takes it over.
  std::vector<eOwned> owned;
  for (eExpr* c : children) owned.emplace_back(c);
  T* node = eNewTemplateOf<T>(static_cast<int>(children.size()), variant);
  for (size_t i = 0; i < owned.size(); ++i) node->set(static_cast<int>(i), owned[i].release());
  return node;
}
}  // namespace

eHeader* eNewHeader(eExpr* row) { return withChildren<eHeader>(0, {row}); }
eFraction* eNewFraction(eExpr* numerator, eExpr* denominator) {
  return withChildren<eFraction>(1, {numerator, denominator});
}
eFence* eNewFence(eExpr* content, int variant) { return withChildren<eFence>(variant, {content}); }
