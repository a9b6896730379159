// eExpr: the defaults of the node operations, deep copies, and the yields of copies and deletions.
#include "editor/nodes/expr.h"

#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

namespace {
// One flag serves all trees, so several aborts during deletions are reported once.
bool pendingAbort = false;
}  // namespace

// A remembered abort is raised before yielding; oTakeABreath may then raise a new one.
void eCopyBreath() {
  if (eTakePendingAbort()) oError(kErrUserAbort);
  oTakeABreath();
}

void eDeletionBreath() {
  // The error is caught here so that the deletion can run to its end; a user abort is kept for
  // later.
  if (oCatchError([] { oTakeABreath(); }) == kErrUserAbort) pendingAbort = true;
}

bool eTakePendingAbort() {
  const bool was = pendingAbort;
  pendingAbort = false;
  return was;
}

// A class with slots must also empty them in its override, because copyWithChildren calls init on
// a byte copy. kLaidOutOnce survives.
void eExpr::init(int n) {
  count = n;
  parent = nullptr;
  flags &= static_cast<unsigned char>(~kLayoutValid);
}

eExpr* eExpr::copyWithChildren() const {
  eCopyBreath();
  // Nothing that can raise may stand between the byte copy and init: until then the copy's slots
  // still point at the source's children, and freeing it would delete them.
  eOwned copy(static_cast<eExpr*>(dupBytes()));
  copy->init(count);  // the copy's slots are empty from here on
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) copy->set(i, child->dupExpr());
  return copy.release();
}

eExpr* eExpr::dupExpr() const { return copyWithChildren(); }

// Defaults for nodes without slots: reading gives null, while taking or setting a child is fatal.
eExpr* eExpr::get(int) const { return nullptr; }
eExpr* eExpr::take(int) { oAssertionFailure("ExT"); }
void eExpr::set(int, eExpr*) { oAssertionFailure("ExS"); }

void eExpr::size() {
  // Children are laid out before the node's own zone is moved to the origin; empty slots are
  // skipped.
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) SizeSubExpr(child);
  zone.right -= zone.left;
  zone.bottom -= zone.top;
  zone.left = zone.top = 0;
  flags |= kLayoutValid | kLaidOutOnce;
  if (count > 0) oTakeABreath();
}

void eExpr::shrink() { ShrinkNode(this); }

void eExpr::draw() {
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) DrawSubExpr(child);
}

void eExpr::getHiliteArea(esel*) {}

void eExpr::getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) {
  *left = 0;
  *right = zone.right - zone.left;
  *shift = 0;
}

void eExpr::click(oPoint*, oPoint*, esel*) {}
void eExpr::rclick(oPoint*, oPoint*, esel*) {}
int eExpr::getSizeIndex(int) { return 0; }

void eExpr::getEndSel(esel* sel) {
  // The root has no parent row in which a caret could rest, so it asks its first child; a root
  // without one is fatal.
  if (!parent) {
    eExpr* first = get(0);
    if (count < 1 || !first) oAssertionFailure("ExgES");
    first->getEndSel(sel);
    return;
  }
  *sel = esel{parent, index + 1, index + 1, 0, 0};
}

void eExpr::getWholeSel(esel* sel) { *sel = esel{parent, index, index + 1, 0, 0}; }
void eExpr::cursor(int*, int32_t*) {}
void eExpr::desize() { flags &= static_cast<unsigned char>(~kLayoutValid); }
// The selection is ignored and the whole node is copied; the caller owns the copy.
eExpr* eExpr::extract(esel*) { return dupExpr(); }
void eExpr::insert(esel*, eExpr*) {}

// Puts this node in place of the selected slots and hands its ownership to the row. With a 2 and b
// 5, slots 2 to 4 give way to slot 2, and InsertedSel spans 2 to 3. The row may be replaced, so
// result is used afterwards.
void eExpr::insertIntoString(esel* sel, eString* row) {
  eString* result = row->replace(sel->a, sel->b, 1);
  result->set(sel->a, this);
  InsertedSel = esel{result, sel->a, sel->a + 1, 0, 0};
}


void eExpr::traverseSel(esel*, unsigned char, unsigned char, eNodeProc, eCharProc, eEmptyProc) {
  oAssertionFailure("eExpr::traverseSel");
}

// Visits the node before its children. charProc is merely passed down here; eChar's override calls
// it.
void eExpr::traverseExpr(unsigned char modify, unsigned char deep, eNodeProc nodeProc,
                         eCharProc charProc) {
  if (nodeProc) nodeProc(this);
  if (!deep) return;
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) child->traverseExpr(modify, deep, nodeProc, charProc);
}

void eExpr::keystroke() { oAssertionFailure("eExpr::keystroke"); }
void eExpr::backspace(int) {}
void eExpr::change() {}
bool eExpr::isWord() const { return false; }
bool eExpr::isSpace() const { return false; }
bool eExpr::isPunctuation() const { return false; }
bool eExpr::isTab() const { return false; }
bool eExpr::isUFO() const { return false; }
bool eExpr::isString() const { return false; }
bool eExpr::isMatrix() const { return false; }
bool eExpr::isTemplate() const { return false; }

// Returns the x of the first match in slot order, or -7777 for none. Each level adds the child's
// left edge: 12 inside a child at 30 gives 42.
int32_t eExpr::whereChar(char ch) {
  for (int i = 0; i < count; ++i) {
    eExpr* child = get(i);
    if (!child) continue;
    const int32_t x = child->whereChar(ch);
    if (x != -7777) return x + child->zone.left;
  }
  return -7777;
}

void eExpr::severCohorts(eExpr* root, unsigned char desize) {
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) child->severCohorts(root, desize);
}

// Climbs until some ancestor's class handles the request, passing the index of the child it came
// from; at the root it beeps.
void eExpr::raiseLower(unsigned char raise, int) {
  if (parent)
    parent->raiseLower(raise, index);
  else
    oBeep();
}

bool eExpr::equal(eExpr*, int) { return false; }
bool eExpr::isDxMatrix() const { return false; }
bool eExpr::isDxString() const { return false; }
void eExpr::putText() {}
void eExpr::asianKeystroke(unsigned short) { oAssertionFailure("eExprAK"); }

eExpr* eExpr::root() {
  eExpr* node = this;
  while (node->parent) node = node->parent;
  return node;
}

bool eExpr::isWithin(const eExpr* ancestor) const {
  for (const eExpr* node = this; node; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// Out of range gives null here, whereas eSlotTake and eSlotSet treat it as fatal.
eExpr* eSlotGet(const eExpr* owner, eExpr* const* slots, int i) {
  return i >= 0 && i < owner->count ? slots[i] : nullptr;
}

// Ownership passes to the caller. The slot stays as an empty one, so count and the other indexes
// do not change.
eExpr* eSlotTake(const eExpr* owner, eExpr** slots, int i) {
  if (i < 0 || i >= owner->count) oAssertionFailure("ExT");
  eExpr* child = slots[i];
  slots[i] = nullptr;
  if (child) child->parent = nullptr;
  return child;
}

void eSlotSet(eExpr* owner, eExpr** slots, int i, eExpr* node) {
  if (i < 0 || i >= owner->count) oAssertionFailure("ExS");
  eExpr* old = slots[i];
  slots[i] = node;
  if (node) {
    node->parent = owner;
    node->index = i;
  }
  // Setting the same node again must not delete it. A null node just deletes the occupant and
  // empties the slot.
  if (old && old != node) {
    old->parent = nullptr;
    delete old;
  }
}

// Drops the pointers without deleting, for slots whose contents the node does not own.
void eSlotsClear(eExpr** slots, int n) {
  for (int i = 0; i < n; ++i) slots[i] = nullptr;
}

void eSlotsDelete(eExpr** slots, int n) {
  for (int i = 0; i < n; ++i) {
    eDeletionBreath();
    eExpr* child = slots[i];
    // The slot is emptied before the delete, because deleting a subtree can yield and code run
    // then must not find a pointer to a dying child.
    slots[i] = nullptr;
    if (child) child->parent = nullptr;
    delete child;
  }
}
