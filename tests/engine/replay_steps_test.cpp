// The replay-step table: one row per id, and every step a command records has a row that
// rebuilds the command's result when its premise changes.
#include <functional>
#include <string>

#include "algebra_fixture.h"
#include "engine/commands/calculate.h"
#include "engine/algebra/collect.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/commands/multi_step.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/replay_steps.h"
#include "engine/commands/simplify_commands.h"
#include "engine/conclusions/steps.h"

namespace enginetest {
namespace {

TEST(ReplayStepTable, EachIdHasOneRowWithAtMostOneReplay) {
  int32_t previous = 0;
  for (const ReplayStepRow& row : ReplaySteps()) {
    EXPECT_GT(row.id, previous) << "ids are unique and in order";
    previous = row.id;
    const int replays = (row.worker != nullptr) + (row.part != nullptr) + (row.entry != nullptr);
    EXPECT_EQ(replays, 1) << "step " << row.id;
    EXPECT_EQ(FindReplayStep(row.id), &row);
  }
  for (int32_t unknown : {0, 8, 50, int32_t{kStepDragOffset}, 9999}) EXPECT_EQ(FindReplayStep(unknown), nullptr) << unknown;
}

Obj** List(std::initializer_list<Obj**> cells) {
  Obj** m = NewMatrix(1, static_cast<int32_t>(cells.size()));
  int i = 0;
  for (Obj** c : cells) SetObj(m, i++, c);
  return m;
}

struct CommandCase {
  const char* name;
  void (*command)();
  std::function<Obj**()> rhs;
};

using RecordedSteps = AlgebraCommandTest;

// Each command runs on y = rhs with rhs selected; every step it records must have a row, and the
// conclusion must replay to what the command made (a step without a row replays as nothing).
TEST_F(RecordedSteps, EveryCommandsStepHasARowThatReplaysIt) {
  const CommandCase cases[] = {
      {"Simplify", DoSimplify, [] { return Sum({X(), X()}); }},
      {"Expand", DoSuperExpand, [] { return Pow(Lin(1), I(2)); }},
      {"Expand one level", DoExpand, [] { return Prod({X(), Lin(1)}); }},
      {"Calculate", DoCalculate, [] { return Sum({I(2), I(3)}); }},
      {"Collect", DoCollect, [] { return Sum({Prod({I(6), X()}), Prod({I(9), V("z")})}); }},
      {"Factor", DoFactor, [] { return Sum({Xp(2), Neg(I(1))}); }},
      {"Factor nice", DoFactorNice, [] { return Sum({Xp(2), Neg(I(1))}); }},
      {"Factor over real", DoFactorOverReal, [] { return Sum({Xp(2), Neg(I(2))}); }},
      {"UnCalculate", DoUnCalculate, [] { return NewReal(0.5); }},
      {"Sort list", DoSortList, [] { return List({I(3), I(1), I(2)}); }},
      {"Union list", DoUnionList, [] { return List({I(1), I(2), I(1)}); }},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Obj** premise = SelectedPremise(c.rhs());
    ASSERT_EQ(oCatchError(c.command), 0);
    Obj** conc = Last();
    ASSERT_EQ((*conc)->type, 'C');
    ASSERT_GT(CountSteps(conc), 1) << "a copy step and the command's own";
    for (const ManipStep* step = FirstStep(conc); step; step = step->next)
      EXPECT_NE(FindReplayStep(step->id), nullptr) << "step " << step->id;
    const std::string made = Show(SubObj(conc, 0));
    // The premise edited back to itself: the replay must make the same conclusion again.
    Edit(premise, c.rhs());
    EXPECT_EQ(bgmanips(ActiveNotebook), 1);
    EXPECT_EQ(StateOf(conc).errorNumber, 0);
    EXPECT_EQ(Show(SubObj(conc, 0)), made);
    ZeroTheSel();
  }
}

}  // namespace
}  // namespace enginetest
