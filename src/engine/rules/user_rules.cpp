// Lookup of user rules for the simplifier, Expand and Collect.
#include "engine/rules/user_rules.h"

#include <cstdint>
#include <new>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/owned_obj.h"
#include "engine/rules/wildcards.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/statement_index.h"
#include "foundation/objects/popup_record.h"
#include "foundation/objects/statement_lists.h"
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

// The theories FirstRule searches, from the current one out, each given to visit until it says stop.
template <class Visit>
void SearchedTheories(Visit visit) {
  for (Obj** theory = TheTheory; theory; theory = (*theory)->parent) {
    const unsigned char type = (*theory)->type;
    if (type != 'T' && type != 'M') break;
    if (!visit(theory) || type == 'M') break;
  }
}

// Whether any theory FirstRule searches holds a rule statement. The simplifier asks for rules at
// every node it simplifies, and most notebooks have none: the answer is kept while the current
// theory stays and no statement list changes.
bool AnyRuleStatement() {
  static Obj** theory = nullptr;
  static uint64_t generation = 0;
  static bool known = false;
  static bool any = true;
  if (!known || theory != TheTheory || generation != StatementListGeneration()) {
    any = false;
    SearchedTheories([&](Obj** t) { return !(any = !StatementsOfType(t, 'H').empty()); });
    // The index read above may have started a new generation: the answer is kept for the one now.
    theory = TheTheory;
    generation = StatementListGeneration();
    known = true;
  }
  return any;
}

// The first non-null visit(rule) over the rules of the kind, in the order LookupUserRule searches.
template <class Visit>
Obj** FirstRule(int kind, Visit visit) {
  if (!AnyRuleStatement()) return nullptr;
  Obj** found = nullptr;
  SearchedTheories([&](Obj** theory) {
    // The theory's rules from the statement index, copied: trying one may make a premise of it,
    // and an edit of any statement list drops the index's lists.
    const std::vector<Obj**> rules = StatementsOfType(theory, 'H');
    for (Obj** rule : rules) {
      if (RuleKindOf(rule) != kind) continue;
      if ((found = visit(rule))) return false;
    }
    return true;
  });
  return found;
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

