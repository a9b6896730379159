// The algebra commands as manipulations: each makes a conclusion, records its step (with the
// answer to the big-expansion question) and replays when its premise is edited.
#include "algebra_fixture.h"
#include "engine/algebra/collect.h"
#include "engine/conclusions/conclusions.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/selection.h"

namespace enginetest {
namespace {

TEST_F(AlgebraCommandTest, FactorAndCollectReplayOnTheEditedPremise) {
  Obj** a = SelectedPremise(Sum({Xp(2), Neg(I(1))}));
  DoFactor();
  Obj** c = Last();
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "y = (x + 1)*(x - 1)");
  EXPECT_EQ(AutoSimplifyMode, 1) << "Factor puts automatic simplification back";
  Edit(a, Sum({Xp(2), Neg(I(4))}));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = (x + 2)*(x - 2)");

  Obj** b = SelectedPremise(Sum({Prod({I(6), X()}), Prod({I(9), V("z")})}));
  DoCollect();
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = 3*(2*x + 3*z)");
  (void)b;
}

TEST_F(AlgebraCommandTest, BigExpansionAnswerIsRecordedAndReplayed) {
  Obj** a = SelectedPremise(Pow(Sum({V("a"), V("b")}), I(19)));
  host.answer(820, 1);
  DoSuperExpand();
  Obj** c = Last();
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ((*SubObj(SubObj(c, 0), 1))->type, '+');
  // The replay answers as the user did, without asking again.
  Edit(a, Pow(Sum({V("a"), V("z")}), I(19)));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ((*SubObj(SubObj(c, 0), 1))->type, '+') << Show(SubObj(c, 0));
}

TEST_F(AlgebraCommandTest, OneLevelExpandLeavesInnerPowers) {
  SelectedPremise(Prod({X(), Sum({V("a"), Pow(Sum({V("b"), I(1)}), I(2))})}));
  DoExpand();
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = x*((b + 1)^2) + a*x");
}

}  // namespace
}  // namespace enginetest
