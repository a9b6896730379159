// Transform: candidates chosen page by page in dialog 821, the choice replayed, a damaged record
// refused with 13270; New Rule; flattening nested products.
#include "algebra_fixture.h"
#include "engine/conclusions/replay.h"
#include "engine/commands/transform.h"
#include "engine/rules/user_rules.h"
#include "foundation/interaction/dialog_drivers.h"

namespace enginetest {
namespace {

// Applies transform rules to a selected function call through DoTransform, with the dialog's
// answers queued on host beforehand, and reads the outcome from the last statement: a conclusion
// if a rule was applied, the untouched premise if not. Replay is checked by editing the premise
// and calling bgmanips. DoNewRule and RemoveParensObj are tested on their own.
class Transform : public AlgebraCommandTest {
 protected:
  void SetUp() override {
    AlgebraCommandTest::SetUp();
    AutoSimplifyMode = 0;
    gDialogHooks.DrawDialogWidgetObj = [](void*, short, int) {};
    // A click returns what the enable hook says of item k, so the dialog's own enabling decides
    // whether it counts.
    gDialogHooks.DoWidgetClick = [](oEnableHook enable, void*, int k) { return enable(k); };
  }
  void TearDown() override {
    gDialogHooks.DrawDialogWidgetObj = nullptr;
    gDialogHooks.DoWidgetClick = nullptr;
    AlgebraCommandTest::TearDown();
  }
  // Transform rules F(u) -> u + k for k = 1 .. n.
  static std::vector<Obj**> Rules(int n) {
    std::vector<Obj**> rules;
    for (int k = 1; k <= n; ++k) {
      // All patterns are the same F(u), so each rule is a candidate for F(2), and the number added
      // tells which one was applied.
      Obj** rule = NewRule(nFFcall(V("F"), NewWild('u')), Sum({NewWild('u'), I(k)}));
      InsertObj(MainTheory, (*MainTheory)->count, rule);
      rules.push_back(rule);
    }
    return rules;
  }
};

TEST_F(Transform, SixCandidatesArePagedAndTheChoiceReplays) {
  std::vector<Obj**> rules = Rules(6);
  Obj** p = SelectedPremise(nFFcall(V("F"), I(2)));
  // Item 9 turns the page, and item 6 there picks the sixth rule, rules[5], which turns F(2) into
  // 2 + 6.
  host.answer(821, 9).answer(821, 6);
  DoTransform();
  Obj** c = Last();
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 2 + 6");
  EXPECT_TRUE(DependsOn(c, rules[5]));
  EXPECT_FALSE(DependsOn(c, rules[0]));
  // The replay asks nothing and applies the same rule.
  Edit(p, nFFcall(V("F"), I(3)));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 3 + 6");
  // A record whose premise is no rule statement.
  ContingBody(ContingsOf(c))->items[FindConting(c, rules[5])] = p;
  // The slot that held the chosen rule now holds the assumption p. The edit makes the conclusion
  // replay, and only then is the wrong premise noticed.
  Edit(p, nFFcall(V("F"), I(4)));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, kErrNotARule);
}

TEST_F(Transform, OneCandidateAppliesWithoutAskingNoneLeavesTheExpression) {
  Rules(1);
  SelectedPremise(nFFcall(V("F"), I(2)));
  DoTransform();
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = 2 + 1");
  SelectedPremise(nFFcall(V("G"), I(2)));
  DoTransform();
  EXPECT_EQ((*Last())->type, 'A');
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(Transform, ChoosingNothingKeepsTheExpression) {
  // Two rules are needed, since a single candidate is applied without opening the dialog.
  Rules(2);
  SelectedPremise(nFFcall(V("F"), I(2)));
  host.answer(821, 4);
  DoTransform();
  EXPECT_EQ((*Last())->type, 'A');
}

TEST_F(Transform, NewRuleCopiesAnEquationOrMakesTwoBoxes) {
  Obj** a = NewAssum(nEqual(Pow(V("a"), I(2)), Sum({I(1), Neg(V("b"))})));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  // Only the left side is selected, yet the rule takes both sides of the equation around it.
  Select(SubObj(SubObj(a, 0), 0), kSelWhole);
  DoNewRule();
  Obj** rule = Last();
  ASSERT_EQ((*rule)->type, 'H');
  EXPECT_EQ(RuleKindOf(rule), kRuleTransform);
  EXPECT_EQ(Show(SubObj(rule, 0)) + " -> " + Show(SubObj(rule, 1)), "a^2 -> 1 - b");
  EXPECT_EQ(TheSelection[0].object, SubObj(rule, 0));
  ZeroTheSel();
  DoNewRule();
  EXPECT_EQ(Show(SubObj(Last(), 0)) + " -> " + Show(SubObj(Last(), 1)), "? -> ?");
}

TEST_F(Transform, NestedProductsFlatten) {
  // Two levels of nesting go in one call, with the factors kept in order.
  EXPECT_EQ(Outcome([] { return RemoveParensObj(Prod({I(2), Prod({I(3), Prod({I(4), V("y")})})})); }), "2*3*4*y");
  EXPECT_EQ(Outcome([] { return RemoveParensObj(V("x")); }), "x");
}

}  // namespace
}  // namespace enginetest
