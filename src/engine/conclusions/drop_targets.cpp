// Drop targets of the drag handlers: statements and parts under the point.
#include "engine/conclusions/drop_targets.h"

#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/theories.h"

// Turns a mouse point into a statement, and then into the smallest part of its expression, using
// the zones the display reports. Both searches test candidates with ZoneHolds, so a hidden object
// is passed over with everything inside it.
bool ZoneHolds(Obj** h, const oPoint& pt) {
  if (!h || !gDragServices.AbsoluteZone || ((*h)->flags & kObjHidden)) return false;
  oZone z{};
  gDragServices.AbsoluteZone(h, &z);
  // Right and bottom edges are excluded: for a zone from 10 to 20, x = 10 hits and x = 20 misses.
  return pt.x >= z.left && pt.x < z.right && pt.y >= z.top && pt.y < z.bottom;
}

Obj** DropStatement(Obj** theory, const oPoint& pt) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s || !ZoneHolds(s, pt)) continue;
    const unsigned char t = (*s)->type;
    if (t == 'A' || t == 'C') return s;
    if (t == 'T') {
      // A sub-theory without a match does not end the search; its later siblings are still tried.
      if (Obj** inner = DropStatement(s, pt)) return inner;
    }
  }
  return nullptr;
}

Obj** PointedSubexpr(Obj** obj, const oPoint& pt) {
  for (;;) {
    Obj** next = nullptr;
    if (!IsLeaf(obj))
      for (int i = FirstSubObj(obj); i < (*obj)->count && !next; ++i)
        if (ZoneHolds(SubObj(obj, i), pt)) next = SubObj(obj, i);
    if (!next) return obj;
    obj = next;
  }
}

void HighlightObject(Obj** h) {
  if (!gDragServices.NewRegion || !gDragServices.AbsoluteZone) return;
  oZone z{};
  gDragServices.AbsoluteZone(h, &z);
  SetManHiliteRegion(gDragServices.NewRegion(&z));
}
