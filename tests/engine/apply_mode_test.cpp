// Apply to both sides: the places prepared, typed codes recorded and replayed, an inequality
// mirrored by a negative factor, and codes from a file that are not typing refused.
#include <string>
#include <vector>

#include "algebra_fixture.h"
#include "engine/commands/apply_mode.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "foundation/interaction/undo.h"

namespace enginetest {
namespace {

std::vector<int> typed;

// A stand-in for the typing code: a digit n subtracts n from each selected part, 'n' multiplies
// it by -1; the results are selected.
void FakeDispatcher(int code, int) {
  typed.push_back(code);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  for (int k = 0; saved[k].object; ++k) {
    Obj** x = saved[k].object;
    Obj** parent = (*x)->parent;
    const int index = (*x)->index;
    Obj** taken = TakeObj(parent, index);
    Obj** r = code == 'n' ? nTimes(taken, Neg(I(1))) : nMinus(taken, I(code - '0'));
    SetObj(parent, index, r);
    Select(r, kSelWhole);
  }
}

class Apply : public AlgebraCommandTest {
 protected:
  void SetUp() override {
    AlgebraCommandTest::SetUp();
    AutoSimplifyMode = 0;
    typed.clear();
    gManipHostServices.tUserCommand = FakeDispatcher;
  }
  void TearDown() override {
    // As a notebook that closes: the mode lets go of the conclusion it was applying to.
    ForgetApplyStatement(MainTheory);
    gManipHostServices.tUserCommand = nullptr;
    AlgebraCommandTest::TearDown();
  }
  static Obj** Premise(Obj** relation) {
    Obj** a = NewAssum(relation);
    InsertObj(MainTheory, (*MainTheory)->count, a);
    ZeroTheSel();
    Select(SubObj(a, 0), kSelWhole);
    return a;
  }
  // What the dispatcher does with a typed code while Apply mode is on.
  static void Type(int code) {
    ApplyCommand(code);
    FakeDispatcher(code, 0);
  }
  static void EditRight(Obj** premise, Obj** rhs) {
    SetObj(SubObj(premise, 0), 1, rhs);
    ChangeObj(SubObj(premise, 0));
  }
};

TEST_F(Apply, TypingChangesBothSidesAndReplays) {
  Obj** p = Premise(nEqual(Sum({X(), I(1)}), I(3)));
  DoApply();
  EXPECT_TRUE(ApplyMode);
  Type('1');
  ApplyCommand(0x6208);  // a preference toggle is not recorded
  DoApply();
  EXPECT_FALSE(ApplyMode);
  Obj** c = Last();
  EXPECT_EQ(Show(SubObj(c, 0)), "x + 1 - 1 = 3 - 1");
  typed.clear();
  EditRight(p, I(7));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "x + 1 - 1 = 7 - 1");
  EXPECT_EQ(typed, std::vector<int>{'1'});
}

TEST_F(Apply, PlacesPreparedForEachKind) {
  struct Case {
    Obj** rhs;
    std::vector<int> path;  // from the right side to the selected object
    const char* prepared;
  } cases[] = {
      {Sum({V("a"), V("b")}), {}, "y = a + b + (?) - (?)"},
      {Prod({V("a"), V("b")}), {}, "y = a*b*(?)*(1/(?))"},
      {Div(V("a"), V("b")), {}, "y = (?*a)/(?*b)"},
      {Sum({I(2), Neg(V("c"))}), {1}, "y = 2 - c + (?) - (?)"},
  };
  for (Case& c : cases) {
    Obj** p = Premise(nEqual(V("y"), c.rhs));
    Obj** x = SubObj(SubObj(p, 0), 1);
    for (int i : c.path) x = SubObj(x, i);
    ZeroTheSel();
    Select(x, kSelWhole);
    DoApply();
    EXPECT_EQ(Show(SubObj(Last(), 0)), c.prepared);
    EXPECT_EQ(SelCount(TheSelection), 2);
    StopApplying();
  }
  Obj** p = Premise(nEqual(V("y"), Xp(2)));
  ZeroTheSel();
  Select(SubObj(SubObj(p, 0), 1), kSelWhole);
  EXPECT_EQ(oCatchError([] { DoApply(); }), kErrApplyNothing);
}

TEST_F(Apply, ANegativeFactorMirrorsTheInequalityOnReplay) {
  Premise(NewBin('<', Prod({I(2), X()}), I(6)));
  DoApply();
  Type('n');
  DoApply();
  Obj** c = Last();
  EXPECT_EQ((*SubObj(c, 0))->type, '<');
  EXPECT_TRUE(StateOf(c).flags & kConclusionPending);
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), ">((2*x)*(-1), 6*(-1))");
}

TEST_F(Apply, AReplayRunsOnlyTypingCodes) {
  Obj** p = Premise(nEqual(Sum({X(), I(1)}), I(3)));
  DoApply();
  Type('1');
  DoApply();
  Obj** c = Last();
  ManipStep* step = FirstStep(c)->next;
  ASSERT_EQ(step->id, 13);
  // A file holding the Quit command in place of the typed code.
  for (int32_t& w : step->data)
    if (w == '1') w = 0x7565;
  typed.clear();
  EditRight(p, I(7));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, kErrPlaceNotFound);
  EXPECT_TRUE(typed.empty());
  EXPECT_TRUE(IsApplyTypingCode('-'));
  EXPECT_TRUE(IsApplyTypingCode(0x6301));
  EXPECT_FALSE(IsApplyTypingCode(0x7565));
  EXPECT_FALSE(IsApplyTypingCode(0x6111));
}

TEST_F(Apply, AManipulationPausesAndResumesTheMode) {
  Premise(nEqual(Sum({X(), I(1)}), I(3)));
  DoApply();
  InterruptApplying();
  EXPECT_FALSE(ApplyMode);
  EXPECT_TRUE(ApplyModeInterrupted);
  ResumeApplying();
  EXPECT_TRUE(ApplyMode);
  // Resumed on a statement that is no conclusion (an in-place change): the mode ends quietly.
  InterruptApplying();
  Obj** a = NewAssum(nEqual(X(), I(1)));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  ZeroTheSel();
  Select(SubObj(a, 0), kSelWhole);
  ResumeApplying();
  EXPECT_FALSE(ApplyMode);
  EXPECT_FALSE(ApplyModeInterrupted);
}

// The mode's conclusion removed while the mode is on (undone, deleted): the mode ends and lets go
// of it, so the next manipulation's pause and resume read nothing that was disposed of.
TEST_F(Apply, AConclusionThatGoesAwayEndsTheMode) {
  void (*const removals[])(Obj**) = {
      [](Obj** c) {
        PropFuneral(c);
        DeleteObj(MainTheory, (*c)->index, (*c)->index + 1);
      },
      [](Obj**) { DoUndo(); },
  };
  for (auto remove : removals) {
    Premise(nEqual(Sum({X(), I(1)}), I(3)));
    DoApply();
    ASSERT_TRUE(ApplyMode);
    const int before = (*MainTheory)->count;
    remove(Last());
    ASSERT_EQ((*MainTheory)->count, before - 1);
    EXPECT_FALSE(ApplyMode);
    EXPECT_EQ(ApplyProp, nullptr);
    Obj** p = Premise(nEqual(X(), Sum({I(2), I(2)})));
    ZeroTheSel();
    Select(SubObj(SubObj(p, 0), 1), kSelWhole);
    SingleManipulate([](Obj** part) { return Simplify(part); }, 1);
    EXPECT_EQ(Show(SubObj(Last(), 0)), "x = 4");
    EXPECT_FALSE(ApplyMode);
    EXPECT_FALSE(ApplyModeInterrupted);
  }
}

}  // namespace
}  // namespace enginetest
