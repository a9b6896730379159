// Rows: slots, replacing and splicing, cohort rings and their severing, layout on a shared axis.
#include "editor/nodes/row.h"

#include <algorithm>

#include "editor/layout/layout.h"
#include "editor/layout/paragraph.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"

eExpr** eString::slotArray() const {
  return reinterpret_cast<eExpr**>(reinterpret_cast<char*>(const_cast<eString*>(this)) + tailOffset);
}

eString* eNewString(int n) {
  eSimpString* row = eNewWithTail<eSimpString>(static_cast<long>(n) * sizeof(eExpr*));
  // Set before init, because init clears the slots through this offset.
  static_cast<eString*>(row)->tailOffset = eTailOffset<eSimpString>();
  row->init(n);
  return row;
}

eString* eNewStr1(eExpr* node) {
  // node is read for its colour, so it must not be null; owned holds it until the new row has a
  // slot for it.
  eOwned owned(node);
  eString* row = eNewString(1);
  row->colour = node->colour;
  row->set(0, owned.release());
  return row;
}

eString* eNewBlank() { return eNewString(0); }

oObject* eSimpString::dupBytes() const { return oDupBytes(*this); }

void eString::init(int n) {
  eExpr::init(n);
  // A ring of one. coDetach, inRingWith and layOutRow walk until they are back at their own row,
  // so the ring must be closed before they run.
  cohort = this;
  eSlotsClear(slotArray(), n);
}

eString::~eString() {
  // Leaves the ring first, so that no other row still links to this one once it is gone.
  coDetach();
  eReplaceSel(this, nullptr);
  eSlotsDelete(slotArray(), count);
}

eExpr* eString::dupExpr() const { return copyWithChildren(); }

eExpr* eString::get(int i) const { return eSlotGet(this, slotArray(), i); }

eExpr* eString::take(int i) { return eSlotTake(this, slotArray(), i); }

void eString::set(int i, eExpr* node) { eSlotSet(this, slotArray(), i, node); }

bool eString::isString() const { return true; }

eString* eString::newOfKind(int n) const { return eNewString(n); }

eString* eString::replace(int start, int end, int n) {
  start = std::clamp(start, 0, static_cast<int>(count));
  end = std::clamp(end, start, static_cast<int>(count));
  // Five slots with replace(1, 3, 1) give four: child 0 stays, children 3 and 4 move to slots 2
  // and 3, and slot 1 is left empty for the caller.
  eString* fresh = newOfKind(n + count - (end - start));
  fresh->zone = zone;
  fresh->colour = colour;
  // fresh joins the ring while the old row is still in it; the old row's destructor then unlinks
  // itself and the ring stays unbroken.
  coAttach(fresh);
  for (int i = 0; i < start; ++i) fresh->set(i, take(i));
  for (int i = end; i < count; ++i) fresh->set(i - end + start + n, take(i));
  // Has to run before the old row is deleted, since its destructor replaces the selections still
  // on it with null.
  eReplaceSel(this, fresh);
  if (parent)
    parent->set(index, fresh);  // deletes this row and the children not moved
  else
    delete this;
  return fresh;
}

eString* eString::replaceString(eString* row, int start, int end, eExpr* node) {
  // A null node leaves row as it is, even when the range is not empty.
  if (!node) return row;
  if (!node->isString()) {
    eString* result = row->replace(start, end, 1);
    result->set(start, node);
    return result;
  }
  eOwned inserted(node);
  auto* from = static_cast<eString*>(node);
  start = std::clamp(start, 0, static_cast<int>(row->count));
  end = std::clamp(end, start, static_cast<int>(row->count));
  const int n = from->count;
  eString* result;
  // A plain row that receives the children of an eDxString has to become that kind. replace cannot
  // do this, since it builds with row's own newOfKind.
  if (from->isDxString() && !row->isDxString()) {
    result = from->newOfKind(row->count + n - (end - start));
    result->zone = row->zone;
    result->colour = row->colour;
    for (int i = 0; i < start; ++i) result->set(i, row->take(i));
    for (int i = end; i < row->count; ++i) result->set(i - end + start + n, row->take(i));
    eReplaceSel(row, result);
    if (row->parent)
      row->parent->set(row->index, result);
    else
      delete row;
  } else {
    result = row->replace(start, end, n);
  }
  for (int i = 0; i < n; ++i) result->set(start + i, from->take(i));
  return result;
}

void eString::coAttach(eString* other) {
  if (inRingWith(other)) return;
  // Swapping the links of two separate rings joins them: A to B to A and X to X become A to X to B
  // to A. Within one ring the same swap would split it, hence the test above.
  std::swap(cohort, other->cohort);
}

void eString::coDetach() {
  // The links run one way, so the predecessor is found by going all the way round; a row alone is
  // its own predecessor and nothing changes.
  eString* before = this;
  while (before->cohort != this) before = before->cohort;
  before->cohort = cohort;
  cohort = this;
}

bool eString::inRingWith(const eString* other) const {
  const eString* r = this;
  do {
    if (r == other) return true;
    r = r->cohort;
  } while (r != this);
  return false;
}

// Splits the ring in two: this row and those within root stay linked, the others get a ring of
// their own. From A, with only B and D within root, the ring A, B, C, D becomes A, B, D and C
// alone.
void eString::severCohorts(eExpr* root, unsigned char desizeRemoved) {
  eString* removed = nullptr;  // front of the list of rows outside root
  eString* last = nullptr;
  for (eString* p = this;;) {
    eString* n = p->cohort;
    if (n == this) break;
    if (n->isWithin(root)) {
      p = n;
      continue;
    }
    // p does not advance here, so the row that now follows it is tested next.
    p->cohort = n->cohort;
    n->cohort = removed;
    if (!removed) last = n;
    removed = n;
  }
  if (removed) {
    last->cohort = removed;
    if (desizeRemoved) {
      removed->desize();
      desize();
    }
  }
  eExpr::severCohorts(root, desizeRemoved);
}

void eSimpString::size() { layOutRow(); }

void eString::layOutRow() {
  int32_t width = 0, largestSize = 6, axis = 0, depth = 0;
  for (int i = 0; i < count; ++i) {
    eExpr* child = get(i);
    if (!child) continue;
    SizeSubExpr(child);
    width += child->zone.right - child->zone.left;
    largestSize = std::max(largestSize, child->fontSize);
    axis = std::max(axis, child->zone.axis);
    depth = std::max(depth, child->zone.bottom - child->zone.top - child->zone.axis);
  }
  // The other rows of the ring count for size, axis and depth but not for width, which is how they
  // all come to the same axis and height.
  for (eString* other = cohort; other != this; other = other->cohort) {
    for (int i = 0; i < other->count; ++i) {
      eExpr* child = other->get(i);
      if (!child) continue;
      if (!child->layoutValid()) {
        // Lay the cousin out in the style in force for its own row.
        const tsts saved = LocalTypeStyle;
        SetLocalTypeStyle(child);
        child->size();
        LocalTypeStyle = saved;
      }
      largestSize = std::max(largestSize, child->fontSize);
      axis = std::max(axis, child->zone.axis);
      depth = std::max(depth, child->zone.bottom - child->zone.top - child->zone.axis);
    }
  }
  // A second pass, since the shared axis is known only now. Children with axis 10, depth 4 and
  // axis 6, depth 9 give axis 10 and height 19, the second one placed 4 down.
  int32_t x = 0, baseline = 0;
  for (int i = 0; i < count; ++i) {
    eExpr* child = get(i);
    if (!child) continue;
    const int32_t w = child->zone.right - child->zone.left;
    eOffsetSub(child, x, axis - child->zone.axis);
    x += w;
    baseline = std::max(baseline, child->zone.top + child->zone.baseline);
  }
  zone = oZone{0, 0, width, axis + depth, axis, baseline};
  fontSize = largestSize;
  flags |= kLayoutValid | kLaidOutOnce;
}

void eString::getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) {
  eExpr* only = count == 1 ? get(0) : nullptr;
  if (!only) {
    eExpr::getAccentLoc(left, right, shift);
    return;
  }
  only->getAccentLoc(left, right, shift);
  *left += only->zone.left;
  *right += only->zone.left;
}

void eString::getEndSel(esel* sel) { *sel = esel{this, count, count, 0, 0}; }
void eString::getWholeSel(esel* sel) { *sel = esel{this, 0, count, 0, 0}; }

eExpr* eString::extract(esel* sel) {
  const int a = std::clamp(static_cast<int>(sel->a), 0, static_cast<int>(count));
  const int b = std::clamp(static_cast<int>(sel->b), a, static_cast<int>(count));
  if (a == b) return nullptr;
  // The children are duplicated and the row itself keeps them; empty slots stay empty in the copy.
  eOwned copy(eNewString(b - a));
  for (int i = a; i < b; ++i)
    if (eExpr* child = get(i)) copy->set(i - a, child->dupExpr());
  return copy.release();
}

void eString::insert(esel* sel, eExpr* node) { node->insertIntoString(sel, this); }

void eString::insertIntoString(esel* sel, eString* row) {
  // Read before the call: replaceString moves this row's children out and deletes it, so count is
  // out of reach afterwards.
  const int n = count;
  eString* result = replaceString(row, sel->a, sel->b, this);
  InsertedSel = esel{result, sel->a, sel->a + n, 0, 0};
}

void eString::getHiliteArea(esel* sel) {
  if (count == 0) {
    const int32_t centre = (eWhere.left + eWhere.right) / 2;
    eWhere.left = eWhere.right = centre;
    eWhere.top -= 3;
    eWhere.bottom += 3;
    return;
  }
  auto edge = [&](int32_t at) {
    if (at >= count) {
      eExpr* last = get(count - 1);
      return eWhere.left + (last ? last->zone.right : 0);
    }
    eExpr* child = get(at);
    return eWhere.left + (child ? child->zone.left : 0);
  };
  // The two ends may come in either order, so they are sorted below.
  const int32_t x1 = edge(sel->a), x2 = edge(sel->b);
  eWhere.left = std::min(x1, x2);
  eWhere.right = std::max(x1, x2);
}
