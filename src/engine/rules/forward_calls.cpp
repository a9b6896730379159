// The forward-call table and its "not available" fallbacks; the derivative-operator predicates.
#include "engine/rules/forward_calls.h"

#include "engine/rules/algebraic_class.h"
#include "engine/forward_services.h"
#include "engine/rules/user_rules.h"
#include "foundation/knowledge_services.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"
#include "numeric/commands/integrate.h"

oEngineForward gEngineForward;

namespace {

Obj** Unavailable(Obj** (*entry)(Obj**), Obj** expr) {
  if (!entry) ErrorNObj(kErrNotAvailable, expr);
  return entry(expr);
}

}  // namespace

Obj** LookupTransformation(Obj** expr, int kind) {
  return gEngineForward.LookupTransformation ? gEngineForward.LookupTransformation(expr, kind) : nullptr;
}
bool AnyTransformation(int kind) {
  if (!gEngineForward.LookupTransformation) return false;
  // Only the user rules' lookup can tell beforehand that it has nothing to try.
  return gEngineForward.LookupTransformation != LookupUserRule || AnyUserRule(kind);
}
Obj** sDerivative(Obj** product) { return Unavailable(gEngineForward.sDerivative, product); }
Obj** sIntegral(Obj** integral) { return Unavailable(gEngineForward.sIntegral, integral); }
Obj** Expand(Obj** expr) { return Unavailable(gEngineForward.Expand, expr); }

bool IsDerivative(Obj** h) { return h && ((*h)->type == 'p' || PredefID(h) == kPredefD); }

bool IsDifferential(Obj** h) {
  if (!h || (*h)->type != '*' || (*h)->count != 2) return false;
  Obj** x = SubObj(h, 1);
  return PredefID(SubObj(h, 0)) == kPredefD && x && !PredefID(x) && gKnowledgeServices.IsKnowable &&
         gKnowledgeServices.IsKnowable(x) && GetClass(x) < kKindFunction;
}

Obj** GetIntegralVar(Obj** h) { return FindIntegralVar(h); }
