// Substitute by command: matches replaced outermost first, wildcard rules, protected integrals,
// the conclusion's premises, and replay after a premise edit.
#include "algebra_fixture.h"
#include "engine/commands/commute.h"
#include "engine/conclusions/replay.h"
#include "engine/commands/substitute.h"

namespace enginetest {
namespace {

// Runs commands on a selected premise, compares the text of the conclusion they make, then edits a
// premise and lets bgmanips replay the recorded step. Matching is also tried without a command:
// PrepSubstitute takes the rule from a selection and ReplaceMatches then applies it to a tree, so
// the first call has to precede the second.
class Substitute : public AlgebraCommandTest {
 protected:
  // An equation statement lhs = rhs, added to the main theory.
  static Obj** Equation(Obj** lhs, Obj** rhs) {
    Obj** a = NewAssum(nEqual(lhs, rhs));
    InsertObj(MainTheory, (*MainTheory)->count, a);
    return a;
  }
  static Obj** Wild(char letter) { return NewWild(letter); }
};

TEST_F(Substitute, CommandMakesAConclusionThatReplays) {
  AutoSimplifyMode = 0;
  Obj** eq = Equation(X(), I(3));
  Obj** target = SelectedPremise(Sum({Xp(2), X()}));
  // The target is already selected; adding the left side of x = 3 names the equation to use, and
  // both places of x in x^2 + x become 3.
  Select(SubObj(eq, 0), kSelWhole);
  DoSubstitute();
  Obj** c = Last();
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 3^2 + 3");
  EXPECT_TRUE(DependsOn(c, eq));
  EXPECT_TRUE(DependsOn(c, target));

  Edit(eq, I(5));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 5^2 + 5");

  // The equation no longer an equation: the replay fails with 13284.
  SetObj(eq, 0, X());
  ChangeObj(SubObj(eq, 0));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, kErrSubstituteNotEquation);
}

TEST_F(Substitute, NothingToSubstituteIs13255) {
  SelectedPremise(X());
  EXPECT_EQ(oCatchError([] { DoSubstitute(); }), kErrSubstituteNothing);
}

TEST_F(Substitute, OutermostMatchesWildcardsAndProtectedIntegrals) {
  Obj** rule = Equation(nFFcall(V("F"), Wild('u')), Pow(Wild('u'), I(2)));
  Obj** eq = Equation(X(), I(2));
  Sel sel[] = {{SubObj(rule, 0), kSelWhole}, {nullptr, 0}};
  PrepSubstitute(sel);
  // The wildcard u is bound anew at each match: to 2 in F(2), to y in F(y).
  EXPECT_EQ(Outcome([] { return ReplaceMatches(Sum({nFFcall(V("F"), I(2)), nFFcall(V("F"), V("y"))})); }),
            "2^2 + y^2");
  Sel sel2[] = {{SubObj(eq, 0), kSelWhole}, {nullptr, 0}};
  PrepSubstitute(sel2);
  const auto integral = [](Obj** lo) { return Nary('j', {Prod({X(), P(kPredefD), X()}), lo, I(1)}); };
  // x is the integral's own variable here, so the equation x = 2 leaves both the integrand and the
  // x after d alone.
  EXPECT_EQ(Outcome([&] { return ReplaceMatches(integral(I(0))); }), "j(x*d*x, 0, 1)");
}

TEST_F(Substitute, CommuteCommandReplays) {
  Obj** a = SelectedPremise(Sum({V("a"), V("b"), V("c")}));
  DoCommute();
  Obj** c = Last();
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "y = c + b + a");
  // Two terms instead of three: the replay reverses whatever sum it finds, so a + x becomes x + a.
  Edit(a, Sum({V("a"), X()}));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = x + a");
}

}  // namespace
}  // namespace enginetest
