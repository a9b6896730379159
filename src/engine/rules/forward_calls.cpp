// The integrator's forward call and its "not available" fallback; the derivative-operator predicates.
#include "engine/rules/forward_calls.h"

#include "engine/rules/algebraic_class.h"
#include "engine/forward_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"
#include "numeric/commands/integrate.h"

// Routes integration requests through a record of entry points and recognizes the pieces of
// derivative and integral notation by node type, slot count and predefined identity.
oEngineForward gEngineForward;

namespace {

Obj** Unavailable(Obj** (*entry)(Obj**), Obj** expr) {
  // The error must leave this function, since the next line calls through the entry.
  if (!entry) ErrorNObj(kErrNotAvailable, expr);
  return entry(expr);
}

}  // namespace

Obj** sIntegral(Obj** integral) { return Unavailable(gEngineForward.sIntegral, integral); }

bool IsDerivative(Obj** h) { return h && ((*h)->type == 'p' || PredefID(h) == kPredefD); }

// The form word follows the slots.
bool IsOperatorForm(Obj** h) {
  if (!h || (*h)->type != 'p' || (*h)->count < 2) return false;
  // The index equals the slot count, so this reads the word just past the last slot.
  const intptr_t form = SlotWord(h, (*h)->count);
  return form == 'u' || form == 'v';
}

bool IsDifferential(Obj** h) {
  if (!h || (*h)->type != '*' || (*h)->count != 2) return false;
  Obj** x = SubObj(h, 1);
  // Order matters: x·d is refused, and so is d times a predefined name.
  return PredefID(SubObj(h, 0)) == kPredefD && x && !PredefID(x) && IsKnowable(x) && GetClass(x) < kKindFunction;
}

Obj** GetIntegralVar(Obj** h) { return FindIntegralVar(h); }
