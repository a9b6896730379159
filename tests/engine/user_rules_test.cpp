// User rules: simplify rules in the simplifier, expand rules forwards in Expand and backwards in
// Collect, transform rules in neither; the rule becomes a premise of the conclusion.
#include <new>

#include "algebra_fixture.h"
#include "engine/algebra/collect.h"
#include "engine/algebra/expand.h"
#include "engine/rules/user_rules.h"
#include "foundation/objects/popup_record.h"

namespace enginetest {
namespace {

class UserRules : public AlgebraTest {
 protected:
  // A rule statement pattern -> replacement of the given kind, added to the main theory.
  static Obj** AddRule(Obj** pattern, Obj** replacement, int kind) {
    Obj** rule = NewObj('H', 2 * kObjSlotSize + static_cast<long>(sizeof(popm)));
    (*rule)->count = 2;
    SubObj(rule, 0) = SubObj(rule, 1) = nullptr;
    new (&(*rule)->slots()[2]) popm{};
    reinterpret_cast<popm*>(&(*rule)->slots()[2])->value = kind;
    SetObj(rule, 0, pattern);
    SetObj(rule, 1, replacement);
    InsertObj(MainTheory, (*MainTheory)->count, rule);
    return rule;
  }
  static Obj** FOf(Obj** u) { return nFFcall(V("F"), u); }
};

TEST_F(UserRules, EachKindActsWhereItShould) {
  AddRule(FOf(NewWild('u')), Sum({NewWild('u'), I(1)}), kRuleSimplify);
  AddRule(nFFcall(V("g"), NewWild('u')), Prod({I(2), NewWild('u')}), kRuleExpand);
  AddRule(Pow(NewWild('u'), I(7)), I(0), kRuleTransform);
  EXPECT_EQ(Simp(FOf(I(3))), "4");
  EXPECT_EQ(Simp(Pow(X(), I(7))), "x^7");
  EXPECT_EQ(Outcome([] { return ExpandFully(nFFcall(V("g"), X())); }), "2*x");
  EXPECT_EQ(Outcome([] { return Collect(Prod({I(2), V("y")})); }), "g(y)");
}

// Factors a product takes in without its handlers while no rule exists: a rule on a power of a
// variable, on a variable and on a number still rewrites them inside a product.
TEST_F(UserRules, SimplifyRulesReachTheFactorsOfAProduct) {
  EXPECT_EQ(Simp(Prod({I(3), Pow(X(), I(2)), V("y")})), "3*(x^2)*y");
  AddRule(Pow(X(), I(2)), V("z"), kRuleSimplify);
  EXPECT_EQ(Simp(Prod({I(3), Pow(X(), I(2)), V("y")})), "3*y*z");
  AddRule(V("y"), I(5), kRuleSimplify);
  EXPECT_EQ(Simp(Prod({I(3), Pow(X(), I(2)), V("y")})), "15*z");
  AddRule(I(3), V("a"), kRuleSimplify);
  EXPECT_EQ(Simp(Prod({I(3), Pow(X(), I(0)), V("y")})), "5*a");
}

// Whether any rule exists is remembered between simplifications: a rule added or removed between
// two of them counts at once.
TEST_F(UserRules, RulesAddedOrRemovedCountAtOnce) {
  EXPECT_EQ(Simp(FOf(I(3))), "F(3)");
  Obj** rule = AddRule(FOf(NewWild('u')), Sum({NewWild('u'), I(1)}), kRuleSimplify);
  EXPECT_EQ(Simp(FOf(I(3))), "4");
  DisposeObj(TakeObj(MainTheory, (*rule)->index));
  DeleteObj(MainTheory, (*MainTheory)->count - 1, (*MainTheory)->count);
  EXPECT_EQ(Simp(FOf(I(3))), "F(3)");
}

}  // namespace
}  // namespace enginetest
