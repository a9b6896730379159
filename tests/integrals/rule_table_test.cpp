// Every rule of the table proven by the derivative checker, and the order in which patterns fire.
#include <algorithm>

#include "engine/rules/owned_obj.h"
#include "engine/commands/transform.h"
#include "engine/rules/wildcards.h"
#include "integrals/rule_conditions.h"
#include "rule_checker.h"
#include "rule_shadows.h"

namespace integraltest {
namespace {

TEST_F(RuleChecker, EveryRuleHoldsInsideItsDomain) {
  Load();
  int checked = 0;
  for (int n = 1; n <= kLastRule; ++n) {
    if (!irule[n] || (*irule[n])->count < 2) continue;
    ++checked;
    EXPECT_EQ(CheckRule(n), "") << "rule " << n;
  }
  EXPECT_GT(checked, 0);
}

// The integrand of rule n (a new integral) with its letters bound to distinct numbers.
Obj** OwnIntegrand(int n, Obj** xref) {
  struct Pick {
    Obj** xref;
    Obj** operator()(Obj** h) const {
      if ((*h)->type != '`') return nullptr;
      switch (ObjWild(h)) {
        case 'a': return NewInt(2);
        case 'b': return NewInt(3);
        case 'c': return NewInt(5);
        case 'd': return NewInt(7);
        case 'm': return NewInt(5);
        case 'n': return NewInt(4);
        case 'p': return NewInt(11);
        case 'q': return NewInt(13);
        case 'x': return DupObj(xref);
        default: return nullptr;
      }
    }
  };
  return Rebind(DupObj(SubObj(irule[n], 0)), Pick{xref});
}

// Whether some row of the first conditional in h (not consumed) holds at x = 0.7, or is open.
bool HasTrueRow(Obj** h, Obj** xref) {
  if ((*h)->type == '{') {
    Obj** m = SubObj(h, 0);
    for (int r = 0; r < 2; ++r) {
      if ((*SubObj(m, 2 * r))->type == '?' || HasPlaceholder(SubObj(m, 2 * r + 1))) return true;
      if (HoldsAt(SubObj(m, 2 * r + 1), xref, 0.7)) return true;
    }
    return false;
  }
  if (IsLeaf(h)) return true;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && !HasTrueRow(SubObj(h, i), xref)) return false;
  return true;
}

// Scanned directly, each rule's own integrand fires that rule or an earlier one of its shadow
// list, and a conditional answer has a row that holds.
TEST_F(RuleChecker, EachIntegrandFiresItsRuleOrItsShadow) {
  Load();
  OwnedObj xref{V("x")};
  for (int n = 1; n <= kLastRule; ++n) {
    if (!irule[n] || (*irule[n])->count < 2) continue;
    OwnedObj integral{OwnIntegrand(n, xref.h)};
    int which = 0;
    OwnedObj answer{MatchIntegralTable(integral.h, &which)};
    std::initializer_list<int> allowed{};
    for (const RuleShadow& s : kRuleShadows)
      if (s.number == n) allowed = s.earlier;
    const bool shadowed = std::find(allowed.begin(), allowed.end(), which) != allowed.end();
    // A rule whose condition these numbers fail rightly stays unused.
    OwnedObj candidate{DupObj(integral.h)};
    const bool excluded = which != n && EqWild(candidate.h, SubObj(irule[n], 0)) && !RuleConditionAllows(n);
    EXPECT_TRUE(which == n || shadowed || excluded) << "rule " << n << " gave way to " << which;
    if (answer.h) {
      EXPECT_TRUE(HasTrueRow(answer.h, xref.h)) << "rule " << n;
    }
  }
}

// A rule that holds only inside its domain passes there and fails outside.
TEST_F(RuleChecker, ChecksOnlyInsideTheDomain) {
  Load();
  RuleLine line;
  std::string error;
  ASSERT_TRUE(ParseRuleLine("- 1: ∫ x/abs(x) dx -> x + C", MinusReading::FirstFactor, &line, &error)) << error;
  OwnedObj pattern{LocalizeLetters(BuildRuleExpr(line.pattern))};
  SetObj(pattern.h, 0, RemoveParensObj(TakeObj(pattern.h, 0)));
  OwnedObj result{LocalizeLetters(BuildRuleExpr(line.result))};
  const RuleDomain positive{1, "x > 0"}, never{1, "x > 0; x < 0"};
  EXPECT_EQ(Check(pattern.h, result.h, &positive), "");
  EXPECT_NE(Check(pattern.h, result.h, nullptr), "");
  EXPECT_EQ(Check(pattern.h, result.h, &never), "only 0 points inside the domain; ");
}

// The checker fails rules that are wrong: as first written (1316, 1353 with the row "1 > 0") and
// with one number changed.
TEST_F(RuleChecker, CatchesWrongRules) {
  Load();
  const char* wrong[] = {
      // Long rules are split over lines; the parentheses keep each one a single element.
      ("- 1316: ∫ 1/((a - x^2)^2*x^2) dx  ->  { -1/(a^2*x) + x/(2*a^2*(a - x^2)) + 3/(4*a^2*sqrt(a))*abs(ln(sqrt(a) + x) "
       "- ln(sqrt(a) - x)) + C if x^2 < a; -1/(a^2*x) - x/(2*a^2*(a - x^2)) - 3/(4*a^2*sqrt(a))*abs(ln(sqrt(a) + x) - "
       "ln(sqrt(a) - x)) + C if x^2 > a }"),
      ("- 1353: ∫ e^(a*x)*sinh(b*x) dx  ->  { (b*e^(a*x)*cosh(b*x))/(-a^2 + b^2) - (a*e^(a*x)*sinh(b*x))/(-a^2 + b^2) "
       "if a ≠ b; e^(2*a*x)/(4*a) - 1/2*x if 1 > 0 }"),
      "- 1312: ∫ x/(a - x^2)^2 dx  ->  1/(3*(a - x^2)) + C",
      "- 1318: ∫ 1/(a - x^2)^n dx  ->  x/(2*(n - 1)*a*(a - x^2)^(n - 1)) + (2*n - 1)/((2*n - 2)*a)*∫ 1/(a - x^2)^(n - 1) dx + C",
  };
  for (const char* text : wrong) {
    RuleLine line;
    std::string error;
    ASSERT_TRUE(ParseRuleLine(text, MinusReading::FirstFactor, &line, &error)) << error;
    OwnedObj pattern{LocalizeLetters(BuildRuleExpr(line.pattern))};
    SetObj(pattern.h, 0, RemoveParensObj(TakeObj(pattern.h, 0)));
    OwnedObj result{LocalizeLetters(BuildRuleExpr(line.result))};
    EXPECT_NE(Check(pattern.h, result.h, nullptr), "") << text;
  }
}

}  // namespace
}  // namespace integraltest
