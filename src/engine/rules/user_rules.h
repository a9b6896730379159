// User rules: rule statements applied by the simplifier (simplify rules), by Expand (expand rules)
// and backwards by Collect, searched in the current theory and the theories around it.
#pragma once

struct Obj;

// The kinds of rule (the value of a rule's kind pop-up).
enum RuleKindValue { kRuleSimplify = 1, kRuleExpand = 2, kRuleTransform = 3 };

// The menu of a rule's kind pop-up.
constexpr int kRuleKindMenu = 181;

// A new rule statement 'H' of the kind holding pattern and replacement (both taken over).
Obj** NewRuleStatement(int kind, Obj** pattern, Obj** replacement);
// A new transform rule, and a new simplify rule.
Obj** NewRule(Obj** pattern, Obj** replacement);
Obj** NewSimplifyRule(Obj** pattern, Obj** replacement);
// The kind of a rule statement 'H'.
int RuleKindOf(Obj** rule);
// The first rule of kind |kind| (applied backwards when kind is negative) that rewrites expr,
// searched in the current theory and then its enclosing ones (never in sub-theories). On a match
// expr is consumed, the rule becomes a premise of the conclusion being made and the rewritten
// expression is returned; otherwise null and expr is untouched.
Obj** LookupUserRule(Obj** expr, int kind);
// Whether LookupUserRule has a rule of kind |kind| to try.
bool AnyUserRule(int kind);
