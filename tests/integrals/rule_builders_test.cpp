// The builders' contract: what each block answers for numbers inside and outside it, fresh trees
// on every call, the loader's flat patterns and a rule applied with its letters bound.
#include <set>

#include "engine/rules/equivalence.h"
#include "engine/commands/transform.h"
#include "foundation/objects/popup_record.h"
#include "integral_fixture.h"
#include "integrals/rule_builders.h"

namespace integraltest {
namespace {

using namespace enginetest;

using Builder = Obj** (*)(int);

// Null does not count as zero, so a builder that returned null would fail the tests that expect
// the integer 0.
bool IsIntegerZero(Obj** h) { return h && (*h)->type == 'i' && ObjInt(h) == 0; }

// Gathers the handle of each node below h, h included, so that two trees can be compared by
// identity rather than by content. Empty slots are skipped, and a leaf is recorded before the walk
// stops at it.
void Nodes(Obj** h, std::set<Obj**>& out) {
  if (!h) return;
  out.insert(h);
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) Nodes(SubObj(h, i), out);
}

class RuleBuilders : public IntegralTest {
 protected:
  // Owns the built tree and frees it before returning, so callers may pass numbers that do build a
  // rule.
  static bool GivesZero(Builder b, int n) {
    Obj** h = b(n);
    const bool zero = IsIntegerZero(h);
    DisposeObj(h);
    return zero;
  }
};

TEST_F(RuleBuilders, NumbersOutsideABlockOrWithoutARuleGiveZero) {
  const struct {
    Builder builder;
    int n;
  } cases[] = {
      {GimmeRule1, 0},      {GimmeRule1, 101},   {GimmeRule2, 100},   {GimmeRule2, 201},   {GimmeRule3, 256},
      {GimmeRule5, 400},    {GimmeRule5, 501},   {GimmeRule14, 1300}, {GimmeRule14, 0},    {GimmeRule14, -1},
      {GimmeRule14, -5},    {GimmeRule14, 1306}, {GimmeRule14, 1322}, {GimmeRule14, 1334}, {GimmeRule15, 1355},
      {GimmeRule15, 1401},  {GimmeRule15, 1500}, {GimmeRule14, 1356}, {GimmeRule14, 1400}, {GimmeRule13, 1301},
      {GimmeRule1, -1},     {GimmeRule2, 0},     {GimmeRule3, 200},   {GimmeRule3, 301},   {GimmeRule4, 300},
      {GimmeRule4, 401},
  };
  for (const auto& c : cases) EXPECT_TRUE(GivesZero(c.builder, c.n)) << c.n;
  // Block 14 ends its rules before 1355, where the end marker stands; each number after it up to
  // 1400 must give zero.
  for (int n = 1356; n <= 1400; ++n) EXPECT_TRUE(GivesZero(GimmeRule14, n)) << n;
}

TEST_F(RuleBuilders, EndMarkerIsAReferenceToE) {
  // The marker is neither a rule nor the integer 0. Its count of 0 sets it apart from a rule,
  // which has a count of 2.
  Obj** marker = GimmeRule14(1355);
  EXPECT_EQ((*marker)->type, 'v');
  EXPECT_EQ((*marker)->count, 0);
  EXPECT_EQ(PredefID(marker), kPredefE);
  DisposeObj(marker);
}

TEST_F(RuleBuilders, ARuleIsASimplifyRuleOverAnIntegral) {
  Obj** rule = GimmeRule14(1312);
  ASSERT_EQ((*rule)->type, 'H');
  ASSERT_EQ((*rule)->count, 2);
  // The popup record lies directly behind the two subobject slots and is not included in count.
  // The index 2 is therefore right only for a count of 2, which is asserted first.
  const popm* popup = reinterpret_cast<const popm*>(&(*rule)->slots()[2]);
  EXPECT_EQ(popup->code, 46337);
  EXPECT_EQ(popup->value, 1);
  EXPECT_EQ(ShowWild(SubObj(rule, 0)), "j((x/((a - (x^2))^2))*(E*x))");
  EXPECT_EQ(ShowWild(SubObj(rule, 1)), "1/(2*(a - (x^2))) + j(0)");
  DisposeObj(rule);
}

TEST_F(RuleBuilders, TwoCallsGiveEqualTreesThatShareNoNode) {
  // The range includes numbers without a rule, such as 1306; their zeros must be separate objects
  // too.
  for (int n = 1301; n <= 1354; ++n) {
    Obj** a = GimmeRule14(n);
    Obj** b = GimmeRule14(n);
    std::set<Obj**> na, nb;
    // Both sets are filled while a and b are alive, since a freed handle could be handed out again
    // and look like a shared node.
    Nodes(a, na);
    Nodes(b, nb);
    for (Obj** h : na) EXPECT_EQ(nb.count(h), 0u) << n;
    EXPECT_TRUE(IsSameThing(a, b)) << n;
    // Freeing a first means that a node shared with b would already be gone when b is read and
    // disposed of below.
    DisposeObj(a);
    // b stays whole without a.
    EXPECT_EQ(Show(b), Show(b));
    DisposeObj(b);
  }
}

TEST_F(RuleBuilders, LoadedPatternsAreFlatProducts) {
  // ∫ (u*v)*w dx and ∫ u*v*w dx are one pattern once loaded.
  const auto flat = [](const char* text) {
    RuleLine line;
    std::string error;
    EXPECT_TRUE(ParseRuleLine(text, MinusReading::FirstFactor, &line, &error)) << error;
    Obj** pattern = BuildRuleExpr(line.pattern);
    // TakeObj lifts the integrand out of slot 0, and SetObj puts the flattened one back, so the
    // pattern is incomplete between the two calls.
    SetObj(pattern, 0, RemoveParensObj(TakeObj(pattern, 0)));
    return pattern;
  };
  Obj** a = flat("- 1: ∫ (p*q)*sin(x) dx -> C");
  Obj** b = flat("- 1: ∫ p*q*sin(x) dx -> C");
  EXPECT_TRUE(IsSameThing(a, b));
  // Both spellings end as one product of five factors: p, q, H(x), E and x.
  EXPECT_EQ(ShowWild(a), "j(p*q*H(x)*E*x)");
  DisposeObj(a);
  DisposeObj(b);
  Load();
  // The same rule is held in two forms: integrationrule keeps the letters B, T and E, where irule
  // shows e, sinh and d.
  EXPECT_EQ(ShowWild(SubObj(integrationrule[1353], 0)), "j((B^(a*x))*T(b*x)*E*x)");
  EXPECT_EQ(ShowWild(SubObj(irule[1353], 0)), "j((e^(a*x))*sinh(b*x)*d*x)");
  EXPECT_EQ((*irule[1355])->type, 'v');
  EXPECT_EQ(PredefID(irule[1355]), kPredefE);
}

TEST_F(RuleBuilders, BoundLettersReachTheAnswer) {
  Load();
  // ∫ x/(2 - x^2)^2 dx by rule 1312, a bound to 2.
  Obj** integral = Int(Div(X(), Pow(Sum({I(2), Neg(Xp(2))}), I(2))));
  int which = 0;
  Obj** answer = MatchIntegralTable(integral, &which);
  EXPECT_EQ(which, 1312);
  // Only the inner 2 comes from a; the leading 2 is written in the rule. Differentiating 1/(2*(2 -
  // x^2)) gives x/(2 - x^2)^2 again.
  EXPECT_EQ(Show(answer), "1/(2*(2 - (x^2))) + j(0)");
  DisposeObj(answer);
  DisposeObj(integral);
}

}  // namespace
}  // namespace integraltest
