// eTemplate: slots, the shared layout step, the click rule, template codes and the factories.
#include "editor/nodes/template.h"

#include <algorithm>
#include <vector>

#include "editor/nodes/char.h"
#include "editor/editing/clicks.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

// Gives templates their child storage, default layout, click handling, numeric codes and
// construction. The slots lie in the object's own allocation, tailOffset bytes from its start, so
// slotArray works only after eNewTemplateOf has set that offset, which it does before init clears
// the slots. A layout sizes the children through layOutKids, moves them with place and then sets
// the template's own zone. getTCode turns a node into a number, and eNewTemplate turns such a
// number into a node with empty slots.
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

void eTemplate::getTCode(int*) { oAssertionFailure("TmgTC"); }

// The variant gets eight bits and the count four, so variant bits from 8 up are not in the code. A
// fraction of variant 1 with 2 children gives 0 << 12 | 1 << 4 | 2 = 0x12.
int eTemplate::codeOf(int classNumber) const {
  return (classNumber << 12) | ((variant & 0xFF) << 4) | (count & 0xF);
}

namespace {
eKids metricsOf(const eTemplate* t) {
  eKids k{};
  for (int i = 0; i < std::min<int>(t->count, eKids::kMax); ++i) {
    const eExpr* child = t->get(i);
    if (!child) continue;
    k.where[i] = child->zone;
    k.height[i] = child->zone.bottom - child->zone.top;
    k.width[i] = child->zone.right - child->zone.left;
    k.size[i] = child->fontSize;
  }
  return k;
}
}  // namespace

eKids eTemplate::layOutKids() {
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) SizeSubExpr(child);
  eKids kids = metricsOf(this);
  zone.left = zone.top = 0;
  flags |= kLayoutValid | kLaidOutOnce;
  // This is 0 when slot 0 is empty. The zone's right, bottom, axis and baseline are left for the
  // caller to set.
  fontSize = kids.size[0];
  if (count > 0) oTakeABreath();
  return kids;
}

eKids eTemplate::placedKids() const { return metricsOf(this); }

void eTemplate::place(int k, int32_t x, int32_t y) {
  if (eExpr* child = get(k)) eOffsetSub(child, x, y);
}

// The bare template: children side by side on their tops (classes give their own layouts).
void eTemplate::size() {
  // kids is a copy taken before placing, so moving a child cannot disturb the widths still to be
  // added. Widths 10 and 20 put the children at x 0 and 10 and make the zone 30 wide.
  const eKids kids = layOutKids();
  int32_t x = 0, bottom = 0;
  for (int i = 0; i < std::min<int>(count, eKids::kMax); ++i) {
    place(i, x, 0);
    x += kids.width[i];
    bottom = std::max(bottom, kids.height[i]);
  }
  zone = oZone{0, 0, x, bottom, kids.where[0].axis, kids.where[0].baseline};
}

void eTemplate::click(oPoint* press, oPoint* current, esel* sel) {
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i); child && eLocateClick(child, press, current, sel)) return;
  *sel = esel{parent, index, index + 1, 0, 0};
  const int32_t l = eWhere.left, r = eWhere.right;
  // Both points must lie in the same outer quarter to give a caret instead of the whole template.
  // With edges 100 and 180 the bounds are 120 and 160: points 110 and 115 put the caret before the
  // template, 165 and 170 after it, while 110 and 150 select it.
  const int32_t quarter = (3 * l + r) / 4, threeQuarters = (l + 3 * r) / 4;
  if (quarter > press->x && quarter > current->x)
    sel->b = index;
  else if (threeQuarters < press->x && threeQuarters < current->x)
    sel->a = index + 1;
}

void eTemplate::rclick(oPoint* press, oPoint* current, esel* sel) {
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i); child && eLocateRClick(child, press, current, sel)) return;
  // The qualified call bypasses an overriding click. It asks the children again, this time through
  // eLocateClick.
  eTemplate::click(press, current, sel);
}

// ---- Codes ----

void eHeader::getTCode(int* code) { *code = 0; }
// Roots, overstrikes and long divisions share class number 0 with the fractions; a fixed 3, 4 or 8
// in the variant bits tells them apart, and their own variant is not coded.
void eRoot::getTCode(int* code) { *code = 0x30 | (count & 0xF); }
void eFraction::getTCode(int* code) { *code = codeOf(0); }
void eLongDivision::getTCode(int* code) { *code = 0x80 | (count & 0xF); }
// Bit 8 does not fit the code's variant byte, so class number 9 stands for it: variant 0x123 with
// one child gives 0x9231, which eNewTemplate turns back into 0x123.
void eFence::getTCode(int* code) { *code = codeOf(variant & 0x100 ? 9 : 1); }
void eIntegral::getTCode(int* code) { *code = codeOf(2); }
void eTreeNode::getTCode(int* code) { *code = codeOf(3); }
void eMark::getTCode(int* code) { *code = codeOf(4); }
void eSSScript::getTCode(int* code) { *code = codeOf(5); }
void eTensor::getTCode(int* code) { *code = codeOf(6); }
void eBox::getTCode(int* code) { *code = codeOf(7); }
void eOverstrike::getTCode(int* code) { *code = 0x40 | (count & 0xF); }
void eExpandable::getTCode(int*) {}

// ---- Size steps ----

int eRoot::getSizeIndex(int child) { return child == 1 ? -4 : 0; }
int eIntegral::getSizeIndex(int child) { return child == 0 ? 0 : -2; }
int eSSScript::getSizeIndex(int child) {
  if (child == 0) return 0;
  if (child == 1) return variant & 4 ? 2 : -3;
  return -3;
}
int eTensor::getSizeIndex(int child) { return child == 0 ? 0 : -3; }
int eFraction::getSizeIndex(int) { return variant == 2 ? -3 : 0; }

// ---- Copies ----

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

// ---- The header ----

void eHeader::size() {
  layOutKids();
  eExpr* row = get(0);
  if (row) {
    eOffsetSub(row, 0, 0);
    zone = row->zone;
    fontSize = row->fontSize;
  } else {
    zone = oZone{};
  }
  // Right and bottom must be reduced before left and top are cleared, or the row's size would be
  // lost.
  zone.right -= zone.left;
  zone.bottom -= zone.top;
  zone.left = zone.top = 0;
}

void eHeader::change() { oAssertionFailure("HedCh"); }

// ---- Factories ----

namespace {
template <class T>
T* withChildren(int32_t variant, std::initializer_list<eExpr*> children) {
  std::vector<eOwned> owned;
  // eOwned holds the children while the template is allocated, so they are not leaked if that
  // throws; release then hands them to the slots.
  for (eExpr* c : children) owned.emplace_back(c);
  T* node = eNewTemplateOf<T>(static_cast<int>(children.size()), variant);
  for (size_t i = 0; i < owned.size(); ++i) node->set(static_cast<int>(i), owned[i].release());
  return node;
}

template <class T>
eTemplate* emptyOf(int n, int32_t variant) {
  return eNewTemplateOf<T>(n, variant);
}
}  // namespace

// Undoes codeOf: 0x12 splits into class 0, variant 1 and count 2, a fraction. A count that the
// class does not accept gives null, so callers must test the result.
eTemplate* eNewTemplate(int code) {
  const int classNumber = (code >> 12) & 0xF, v = (code >> 4) & 0xFF, n = code & 0xF;
  switch (classNumber) {
    case 0:
      switch (v) {
        case 1: case 2: case 5: case 6: case 7: return n == 2 ? emptyOf<eFraction>(2, v) : nullptr;
        case 3: return n == 2 ? emptyOf<eRoot>(2, 0) : nullptr;
        case 4: return n == 2 ? emptyOf<eOverstrike>(2, 0) : nullptr;
        case 8: return n == 4 ? emptyOf<eLongDivision>(4, 0) : nullptr;
        default: return nullptr;
      }
    case 1: return n == 1 ? emptyOf<eFence>(1, v) : nullptr;
    case 2: return n == 3 ? emptyOf<eIntegral>(3, v) : nullptr;
    case 3: return n >= 2 ? emptyOf<eTreeNode>(n, v) : nullptr;
    case 4: return n == 1 ? emptyOf<eMark>(1, v) : nullptr;
    case 5: return n >= 1 ? emptyOf<eSSScript>(n, v) : nullptr;
    case 6: return n >= 2 ? emptyOf<eTensor>(n, v) : nullptr;
    case 7: return n == 1 ? emptyOf<eBox>(1, v) : nullptr;
    case 9: return n == 1 ? emptyOf<eFence>(1, v | 0x100) : nullptr;
    default: return nullptr;
  }
}

eHeader* eNewHeader(eExpr* row, void* owner) {
  eHeader* header = withChildren<eHeader>(0, {row});
  header->owner = owner;
  return header;
}
eFraction* eNewFraction(eExpr* numerator, eExpr* denominator) {
  return withChildren<eFraction>(1, {numerator, denominator});
}
eLongDivision* eNewLongDivision(eExpr* dividend, eExpr* divisor, eExpr* quotient, eExpr* working) {
  return withChildren<eLongDivision>(0, {dividend, divisor, quotient, working});
}
eFence* eNewFence(eExpr* content, int variant) { return withChildren<eFence>(variant, {content}); }
eMark* eNewMark(eExpr* row, int kind) { return withChildren<eMark>(kind, {row}); }
eRoot* eNewRoot(eExpr* radicand, eExpr* index) { return withChildren<eRoot>(0, {radicand, index}); }
eBox* eNewBox(eExpr* row) { return withChildren<eBox>(0, {row}); }
eOverstrike* eNewOverstrike(eExpr* a, eExpr* b) { return withChildren<eOverstrike>(0, {a, b}); }

eSSScript* eNewSSScript(eExpr* base, eExpr* child1, eExpr* child2, int n) {
  eOwned b(base), c1(child1), c2(child2);
  // At least one slot is made so that the base has a place. Slots past 2 stay empty, and a child
  // whose slot lies beyond n stays behind in its eOwned.
  eSSScript* block = eNewTemplateOf<eSSScript>(std::max(n, 1), 0);
  block->set(0, b.release());
  if (n > 1) block->set(1, c1.release());
  if (n > 2) block->set(2, c2.release());
  return block;
}

eSSScript* eNewFullBlock() {
  eOwned block(eNewTemplateOf<eSSScript>(8, 7));
  block->set(0, eNewBlank());
  for (int i = 1; i < 8; ++i) block->set(i, eNewQuest(0, 0));
  return static_cast<eSSScript*>(block.release());
}

eSSScript* eAttachThisScript(int command) {
  eOwned block(eNewTemplateOf<eSSScript>(8, 7));
  // 0x4207 puts the second placeholder in slot 4 and blanks in 2, 3, 5, 6 and 7. A command not
  // listed gives -1, which matches no slot, so slot 1 holds the only placeholder.
  const int placeholder = command == 0x4206 ? 6 : command == 0x4207 ? 4 : command == 0x4208 ? 5 : -1;
  block->set(0, eNewBlank());
  block->set(1, eNewQuest(0, 1));
  for (int i = 2; i < 8; ++i) block->set(i, i == placeholder ? eNewQuest(0, 1) : eNewBlank());
  return static_cast<eSSScript*>(block.release());
}

eTensor* eNewTensor(eExpr* base, int n) {
  eOwned b(base);
  // The clamp guarantees a slot for the base and keeps the count within the four bits of the
  // template code.
  eTensor* t = eNewTemplateOf<eTensor>(std::clamp(n, 1, 15), 2);
  t->set(0, b.release());
  return t;
}

eIntegral* eNewIntegral(int n, eExpr* integrand, eExpr* lower, eExpr* upper) {
  // The three children fix the slot count; n only shapes the variant: 3 gives 0, 5 gives 1 and 7
  // gives 2.
  eIntegral* t = withChildren<eIntegral>((n - 3) / 2, {integrand, lower, upper});
  return t;
}

eTreeNode* eNewTreeNode(eExpr* root, int n) {
  eOwned r(root);
  eTreeNode* t = eNewTemplateOf<eTreeNode>(std::clamp(n, 1, 15), 0);
  t->set(0, r.release());
  return t;
}

// The new tensor has eNewTensor's variant, not this node's, so a caller that wants to keep the
// variant must copy it.
eExpr* eTensor::makenew(eExpr* model, int n) { return eNewTensor(model, n); }
eExpr* eTreeNode::makenew(eExpr* model, int n) { return eNewTreeNode(model, n); }
