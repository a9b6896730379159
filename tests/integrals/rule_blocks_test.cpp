// Rules 401 to 900: which numbers build rules, the placeholders and conditionals they hold, their
// flattened patterns, and which rule the table scan picks for integrands of their families.
#include <set>

#include "engine/rules/owned_obj.h"
#include "engine/commands/transform.h"
#include "integrals/integral_table.h"
#include "integrals/rule_builders.h"
#include "rule_checker.h"

namespace integraltest {
namespace {

using Builder = Obj** (*)(int);

bool IsRule(Obj** h) { return h && (*h)->type == 'H' && (*h)->count >= 2; }

void Placeholders(Obj** h, std::vector<Obj**>& out) {
  if ((*h)->type == '?') out.push_back(h);
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) Placeholders(SubObj(h, i), out);
}

TEST_F(RuleChecker, BlocksBuildTheirRulesAndZeroElsewhere) {
  const struct {
    Builder builder;
    std::vector<int> rules, zeros;
  } cases[] = {
      {GimmeRule5, {401, 405, 436, 456, 475, 500}, {400, 407, 416, 417, 418, 422, 452, 482, 483, 488, 489, 490, 491, 501}},
      {GimmeRule6, {501, 552, 573, 600}, {500, 601, 0, -1}},
      {GimmeRule7, {601, 641, 671, 676, 700}, {600, 672, 673, 674, 675, 701, 0, -1}},
      {GimmeRule8, {701, 800}, {700, 801, -5}},
      {GimmeRule9, {801, 828, 900}, {800, 901}},
  };
  for (const auto& c : cases) {
    for (int n : c.rules) {
      OwnedObj h{c.builder(n)};
      EXPECT_TRUE(IsRule(h.h)) << n;
    }
    for (int n : c.zeros) {
      OwnedObj h{c.builder(n)};
      EXPECT_TRUE((*h.h)->type == 'i' && ObjInt(h.h) == 0) << n;
    }
  }
}

// 405 offers two complete reductions under conditions over two placeholders of their own; 456 adds
// a lone placeholder row to the row for n ≠ -1, its -1 a negated 1; 828 chooses by a < b and a > b.
TEST_F(RuleChecker, ConditionalResultsKeepTheirRows) {
  OwnedObj r405{GimmeRule5(405)};
  Obj** c = SubObj(r405.h, 1);
  ASSERT_EQ((*c)->type, '{');
  std::vector<Obj**> marks;
  Placeholders(c, marks);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NE(marks[0], marks[1]);
  EXPECT_EQ((*SubObj(SubObj(c, 0), 1))->type, '<');
  EXPECT_EQ((*SubObj(SubObj(c, 0), 3))->type, ']');

  OwnedObj r456{GimmeRule5(456)};
  Obj** m = SubObj(SubObj(r456.h, 1), 0);
  EXPECT_EQ((*SubObj(m, 2))->type, '?');
  Obj** minusOne = SubObj(SubObj(m, 1), 1);
  ASSERT_EQ((*minusOne)->type, '-') << ShowWild(SubObj(m, 1));
  EXPECT_EQ(ObjInt(SubObj(minusOne, 0)), 1);
  std::vector<Obj**> all;
  Placeholders(SubObj(r456.h, 1), all);
  EXPECT_EQ(std::set<Obj**>(all.begin(), all.end()).size(), 2u);

  OwnedObj r828{GimmeRule9(828)};
  Obj** rows = SubObj(SubObj(r828.h, 1), 0);
  EXPECT_EQ((*SubObj(rows, 1))->type, '<');
  EXPECT_EQ((*SubObj(rows, 3))->type, '>');
}

class FamilyScan : public RuleChecker {
 protected:
  // The rule the scan picks for ∫ text dx, its letters a-h numbers and x the variable.
  int Picks(const char* text) {
    RuleExpr e;
    std::string error;
    EXPECT_TRUE(ParseRuleExpr(text, MinusReading::FirstFactor, &e, &error)) << error;
    OwnedObj xref{V("x")};
    OwnedObj integral{LocalizeLetters(BuildRuleExpr(e))};
    SetObj(integral.h, 0, RemoveParensObj(TakeObj(integral.h, 0)));
    integral.h = Rebind(integral.release(), [&](Obj** h) -> Obj** {
      return (*h)->type == '`' && ObjWild(h) == 'x' ? DupObj(xref.h) : nullptr;
    });
    int which = 0;
    OwnedObj answer{MatchIntegralTable(integral.h, &which)};
    return which;
  }
};

TEST_F(FamilyScan, PicksTheEarliestRuleOfAFamily) {
  Load();
  const struct {
    const char* integral;
    int rule;
  } cases[] = {
      {"∫ x*arcsin(x/2) dx", 434},           {"∫ x*e^x dx", 545},
      {"∫ e^(3*x)*sin(2*x + 1) dx", 681},    {"∫ e^(2*x)*sin(3*x) dx", 524},
      {"∫ (x^2*arccot(1/3*x)) dx", 461},     {"∫ 1/(2*cosh(x) + 3*sinh(x)) dx", 828},
      {"∫ sqrt(x + 3)*x dx", 492},           {"∫ x^2*arctan(x/2) dx", 447},           {"∫ e^(-x)*x^4 dx", 551},
  };
  for (const auto& c : cases) EXPECT_EQ(Picks(c.integral), c.rule) << c.integral;
}

// 462 and 651 are written with their integrand in parentheses; the loader flattens them into the
// factors of their unparenthesized siblings.
TEST_F(RuleChecker, ParenthesizedIntegrandsAreFlattenedAtLoad) {
  Load();
  for (int n : {462, 552, 651, 655}) {
    Obj** product = SubObj(SubObj(irule[n], 0), 0);
    ASSERT_EQ((*product)->type, '*') << n;
    EXPECT_EQ((*product)->count - FirstSubObj(product), 4) << n << ": " << ShowWild(product);
  }
}

}  // namespace
}  // namespace integraltest
