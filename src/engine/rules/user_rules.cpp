// Lookup of user rules for the simplifier, Expand and Collect.
#include "engine/rules/user_rules.h"

#include <new>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/owned_obj.h"
#include "engine/rules/wildcards.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/statement_index.h"
#include "foundation/objects/popup_record.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"

namespace {

// A rule statement holds its pattern and replacement, then its kind pop-up.
constexpr int kRuleSlots = 2;

// The candidate of one rule: the template with the match's bindings, or null.
Obj** TryThisRule(Obj** expr, Obj** rule, int direction) {
  Obj** pattern = SubObj(rule, direction);
  Obj** replacement = SubObj(rule, 1 - direction);
  if (!pattern || !replacement || !EqWild(expr, pattern)) return nullptr;
  return PlugInWildcards(DupObj(replacement));
}

}  // namespace

Obj** NewRuleStatement(int kind, Obj** pattern, Obj** replacement) {
  OwnedObj p{pattern}, r{replacement};
  // After the pop-up: two words of layout that the notebook display owns.
  Obj** rule = NewObj('H', kRuleSlots * kObjSlotSize + static_cast<long>(sizeof(popm) + 2 * sizeof(int32_t)));
  (*rule)->count = kRuleSlots;
  SubObj(rule, 0) = SubObj(rule, 1) = nullptr;
  popm& popup = *new (&(*rule)->slots()[kRuleSlots]) popm{};
  popup.menu = kRuleKindMenu;
  popup.value = kind;
  popup.code = (kRuleKindMenu << 8) | kind;
  SetObj0(rule, p.release());
  SetObj1(rule, r.release());
  return rule;
}

Obj** NewRule(Obj** pattern, Obj** replacement) { return NewRuleStatement(kRuleTransform, pattern, replacement); }
Obj** NewSimplifyRule(Obj** pattern, Obj** replacement) { return NewRuleStatement(kRuleSimplify, pattern, replacement); }

int RuleKindOf(Obj** rule) {
  if (!rule || (*rule)->type != 'H' || (*rule)->count < kRuleSlots) return 0;
  return reinterpret_cast<const popm*>(&(*rule)->slots()[kRuleSlots])->value;
}

namespace {

// The first non-null visit(rule) over the rules of the kind, in the order LookupUserRule searches.
template <class Visit>
Obj** FirstRule(int kind, Visit visit) {
  for (Obj** theory = TheTheory; theory; theory = (*theory)->parent) {
    const unsigned char type = (*theory)->type;
    if (type != 'T' && type != 'M') break;
    // The theory's rules from the statement index, copied: trying one may make a premise of it,
    // and an edit of any statement list drops the index's lists.
    const std::vector<Obj**> rules = StatementsOfType(theory, 'H');
    for (Obj** rule : rules) {
      if (RuleKindOf(rule) != kind) continue;
      if (Obj** r = visit(rule)) return r;
    }
    if (type == 'M') break;
  }
  return nullptr;
}

}  // namespace

Obj** LookupUserRule(Obj** expr, int kind) {
  const int direction = kind < 0 ? 1 : 0;
  return FirstRule(kind < 0 ? -kind : kind, [&](Obj** rule) -> Obj** {
    Obj** candidate = TryThisRule(expr, rule, direction);
    if (!candidate) return nullptr;
    DisposeObj(expr);
    AppendConting(nullptr, rule);
    return candidate;
  });
}

bool AnyUserRule(int kind) {
  return FirstRule(kind < 0 ? -kind : kind, [](Obj** rule) { return rule; }) != nullptr;
}

