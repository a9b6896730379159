// Conditions on the constants of the rules whose written answer is right only where they hold:
// outside them the rule does not apply, and the integral goes on to later rules.
#include "integrals/rule_conditions.h"

#include <string>

#include "engine/rules/owned_obj.h"
#include "engine/rules/wildcards.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "integrals/integral_table.h"
#include "integrals/rule_builders.h"
#include "numeric/evaluator/evaluator.h"

namespace {

struct RuleCondition {
  int number;
  const char* condition;  // in the rule notation, over the rule's letters
};

// Each answer's formula as written needs its condition: sqrt(a) of 1085 beside ln|...| (for a < 0
// its logarithm's argument is complex), and the hyperbolic forms of 831 to 835, which take
// artanh of b or b/a and divide by sqrt(1 - b^2) or sqrt(a^2 - b^2) (with a > 0 for the sign).
constexpr RuleCondition kRuleConditions[] = {
    {831, "b^2 < 1"},
    {833, "a > abs(b)"},
    {835, "a^2 < 1"},
    {1085, "a > 0"},
};

}  // namespace

bool RuleConditionAllows(int n) {
  for (const RuleCondition& c : kRuleConditions) {
    if (c.number != n) continue;
    RuleExpr e;
    std::string error;
    if (!ParseRuleExpr(c.condition, MinusReading::FirstFactor, &e, &error)) oAssertionFailure("RuleCondition");
    OwnedObj condition{PlugInWildcards(LocalizeLetters(BuildRuleExpr(e)))};
    double v = 0;
    return !TryCalcToReal(condition.h, &v) || v != 0;
  }
  return true;
}
