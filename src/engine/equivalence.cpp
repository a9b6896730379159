// Equivalence through the foundation's structural comparison, until the full comparison arrives.
#include "engine/equivalence.h"

#include "engine/modes.h"
#include "foundation/declaration_services.h"
#include "foundation/knowledge.h"
#include "foundation/tree.h"

// Compares expression trees through EquivalentObjs and builds two tree operations on the result: a
// term-by-term test for opposite sums and a replacement of matching sub-trees.
uint8_t AutoSimplifyMode = 1;
uint8_t AutoCasingMode = 1;
uint8_t ReManipulating = 0;

bool Equivalent(Obj** a, Obj** b) { return EquivalentObjs(a, b); }

bool IsSameThing(Obj** a, Obj** b) {
  return gEngineServices.IsSameThing ? gEngineServices.IsSameThing(a, b) : EquivalentObjs(a, b);
}

bool IsAddInverse(Obj** a, Obj** b) {
  if (!a || !b || (*a)->type != '+' || (*b)->type != '+' || (*a)->count != (*b)->count) return false;
  for (int i = 0; i < (*a)->count; ++i) {
    Obj** x = SubObj(a, i);
    Obj** y = SubObj(b, i);
    const bool xNeg = (*x)->type == '-';
    const bool yNeg = (*y)->type == '-';
    // Position decides: x + -y against -x + y passes, but against y + -x it fails at once, because
    // neither first term is negated.
    if (xNeg == yNeg) return false;
    if (!Equivalent(xNeg ? SubObj(x, 0) : x, yNeg ? SubObj(y, 0) : y)) return false;
  }
  return true;
}

Obj** SubstAll(Obj** e, Obj** pattern, Obj** replacement) {
  if (!e) return e;
  if (Equivalent(e, pattern)) {
    // A match is replaced whole and its copy is not searched, so a replacement that contains the
    // pattern cannot recurse forever.
    DisposeObj(e);
    return DupObj(replacement);
  }
  if (IsLeaf(e)) return e;
  // SubstAll consumes its argument, so each operand is detached first and the result put back in
  // the same slot.
  for (int i = FirstSubObj(e); i < (*e)->count; ++i) SetObj(e, i, SubstAll(TakeObj(e, i), pattern, replacement));
  return e;
}
