// The manipulation framework: conclusions placed and selected, unchanged ones removed, errors,
// in-place manipulation with undo and redo, and confirmation answers replayed.
#include <gtest/gtest.h>

#include "engine/commands/apply_mode.h"
#include "engine/rules/equivalence.h"
#include "engine/conclusions/steps.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using ManipulateTest = EngineTest;

TEST_F(ManipulateTest, ConclusionGoesAfterThePremisesKidsOneLevelDeeper) {
  Obj** a = Assume(MainTheory, Eq(Sym("a"), nPlus(Int(1), Int(2))), 1);
  Assume(MainTheory, Sym("kid"), 2);
  Assume(MainTheory, Sym("next"), 1);
  Obj** rhs = SubObj(SubObj(a, 0), 1);
  Select(rhs, kSelWhole);
  SingleManipulate(FoldInts, 1);

  ASSERT_EQ(Statements(), 4);
  Obj** c = Stmt(2);
  EXPECT_EQ((*c)->type, 'C');
  EXPECT_EQ((*c)->level, 2);
  EXPECT_EQ(ContingAt(c, 0), a);
  Obj** expected = Eq(Sym("a"), Int(3));
  EXPECT_TRUE(IsSameThing(SubObj(c, 0), expected));
  DisposeObj(expected);
  // The premise is unchanged; the new part is selected.
  EXPECT_EQ((*SubObj(SubObj(a, 0), 1))->type, '+');
  ASSERT_EQ(SelCount(TheSelection), 1);
  EXPECT_EQ(TheSelection[0].object, SubObj(SubObj(c, 0), 1));
  // Steps: the copy of the premise, then Simplify with the path of the right side.
  ASSERT_EQ(CountSteps(c), 2);
  ManipStep* step = FirstStep(c)->next;
  EXPECT_EQ(step->id, 1);
  EXPECT_EQ(step->data, std::vector<int32_t>({'=' << 8 | 2, 1, '+' << 8 | 2, -1, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(nmods, 1);
}

TEST_F(ManipulateTest, UnchangedResultLeavesNoConclusionAndAnEmptyJournal) {
  Obj** x = Assume(MainTheory, Sym("x"));
  Select(x, kSelWhole);
  SingleManipulate(Identity, 1);
  EXPECT_EQ(Statements(), 1);
  EXPECT_EQ(nmods, 0);
  ASSERT_EQ(SelCount(TheSelection), 1);
  EXPECT_EQ(GetSelProp(&TheSelection[0]), x);

  // A changed non-relation becomes x = (x changed).
  Obj** s = Assume(MainTheory, nPlus(Int(2), Int(2)));
  ZeroTheSel();
  Select(s, kSelWhole);
  SingleManipulate(FoldInts, 1);
  ASSERT_EQ(Statements(), 3);
  Obj** expected = Eq(nPlus(Int(2), Int(2)), Int(4));
  EXPECT_TRUE(IsSameThing(SubObj(Stmt(2), 0), expected));
  DisposeObj(expected);
}

TEST_F(ManipulateTest, PartsOfOneEquationShareOneConclusion) {
  Obj** a = Assume(MainTheory, Eq(nPlus(Int(1), Int(1)), nPlus(Int(2), Int(2))));
  Select(SubObj(SubObj(a, 0), 0), kSelWhole);
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  SingleManipulate(FoldInts, 1);
  ASSERT_EQ(Statements(), 2);
  Obj** expected = Eq(Int(2), Int(4));
  EXPECT_TRUE(IsSameThing(SubObj(Stmt(1), 0), expected));
  DisposeObj(expected);
  EXPECT_EQ(CountSteps(Stmt(1)), 3);
}

TEST_F(ManipulateTest, AFailingSecondEquationKeepsTheFirstConclusion) {
  int redraws = 0;
  static int* counter = nullptr;
  counter = &redraws;
  gManipHostServices.DeDrawNotebook = [] { ++*counter; };
  Obj** a = Assume(MainTheory, Eq(Sym("a"), nPlus(Int(1), Int(2))));
  Obj** b = Assume(MainTheory, Eq(Sym("b"), Sym("fails")));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  Select(SubObj(SubObj(b, 0), 1), kSelWhole);
  ApplyMode = true;
  static const auto worker = [](Obj** part) -> Obj** {
    if ((*part)->type == '\'') return Fails(part);
    return FoldInts(part);
  };
  EXPECT_EQ(oCatchError([] { SingleManipulate(worker, 1); }), 13136);
  // a's conclusion stays, b's is removed; Apply mode is not left paused.
  EXPECT_EQ(EngineTest::Statements(), 3);
  EXPECT_EQ((*Stmt(1))->type, 'C');
  EXPECT_EQ(ContingAt(Stmt(1), 0), a);
  EXPECT_EQ(Stmt(2), b);
  EXPECT_FALSE(ApplyModeInterrupted);
  EXPECT_TRUE(additionalData.empty());

  // Parts of two equations that both change give two conclusions and a full redraw.
  ZeroTheSel();
  Obj** c = Assume(MainTheory, Eq(Sym("c"), nPlus(Int(3), Int(3))));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  Select(SubObj(SubObj(c, 0), 1), kSelWhole);
  ApplyMode = true;
  SingleManipulate(FoldInts, 1);
  EXPECT_EQ(EngineTest::Statements(), 6);
  EXPECT_GE(redraws, 1);
  EXPECT_TRUE(ApplyMode);
  EXPECT_FALSE(ApplyModeInterrupted);
  ApplyMode = false;
}

TEST_F(ManipulateTest, SelectionErrors) {
  EXPECT_EQ(oCatchError([] { SingleManipulate(Identity, 1); }), kErrEmptySelection);
  Obj** box = Assume(MainTheory, NewUnk());
  Select(SubObj(box, 0), kSelWhole);
  EXPECT_EQ(oCatchError([] { SingleManipulate(Identity, 1); }), kErrOnlyEmptyBox);
  ZeroTheSel();
  Obj** table = NewObj('N', 0);
  InsertObj(MainTheory, (*MainTheory)->count, table);
  Select(table, kSelWhole);
  EXPECT_EQ(oCatchError([] { SingleManipulate(Identity, 1); }), kErrNotManipulable);
  EXPECT_EQ(Statements(), 2);
  EXPECT_EQ(SelCount(TheSelection), 1) << "the selection survives the error";
}

TEST_F(ManipulateTest, InPlaceManipulationUndoesAndRedoes) {
  gManipHostServices.CommandAndOption = [] { return true; };
  Obj** a = Assume(MainTheory, Eq(Sym("a"), nPlus(Int(1), Int(2))));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  SingleManipulate(FoldInts, 1);
  EXPECT_EQ(Statements(), 1);
  EXPECT_EQ(FirstStep(a), nullptr);
  Obj** before = Eq(Sym("a"), nPlus(Int(1), Int(2)));
  Obj** after = Eq(Sym("a"), Int(3));
  EXPECT_TRUE(IsSameThing(SubObj(a, 0), after));
  // Undo puts the saved statement back in the slot (a new handle), and Redo the edited one.
  DoUndo();
  EXPECT_TRUE(IsSameThing(SubObj(Stmt(0), 0), before));
  DoUndo();
  EXPECT_TRUE(IsSameThing(SubObj(Stmt(0), 0), after));
  DisposeObj(before);
  DisposeObj(after);
}

TEST_F(ManipulateTest, UndoOfAnInPlaceEditKeepsDependantsOnTheStatementInTheNotebook) {
  // c depends on a; a is then changed in place and the change undone and redone. Undo swaps the
  // statement in the notebook for the journal's copy, so c must follow it: the handle it held
  // goes into the journal and is freed at the next reset.
  Obj** a = Assume(MainTheory, Eq(Sym("a"), nPlus(nPlus(Int(1), Int(2)), Sym("b"))));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  SingleManipulate(FoldInts, 1);
  ZeroTheSel();
  Obj** c = Conclude(MainTheory, {a});
  gManipHostServices.CommandAndOption = [] { return true; };
  Select(SubObj(SubObj(SubObj(a, 0), 1), 0), kSelWhole);
  SingleManipulate(FoldInts, 1);
  gManipHostServices.CommandAndOption = nullptr;
  ASSERT_EQ(Stmt(0), a);
  for (int k = 0; k < 2; ++k) {
    DoUndo();
    EXPECT_NE(Stmt(0), a) << "the journal's copy is in the notebook";
    EXPECT_EQ(ContingAt(c, 0), Stmt(0)) << "after undo " << k + 1;
    EXPECT_TRUE(StateOf(c).flags & kConclusionPending) << "the dependant is marked by the change";
    StateOf(c).flags &= static_cast<uint16_t>(~kConclusionPending);
    a = Stmt(0);
  }
  ResetUndo();
  EXPECT_EQ(ContingAt(c, 0), Stmt(0));
  EXPECT_EQ((*ContingAt(c, 0))->type, 'A');
}

TEST_F(ManipulateTest, OneUndoRemovesEveryConclusionOfTheCommand) {
  Obj** premises[3];
  for (int k = 0; k < 3; ++k) {
    premises[k] = Assume(MainTheory, Eq(Sym("a"), nPlus(Int(k), Int(1))));
    Select(SubObj(SubObj(premises[k], 0), 1), kSelWhole);
  }
  SingleManipulate(FoldInts, 1);
  EXPECT_EQ(Statements(), 6);
  DoUndo();
  EXPECT_EQ(Statements(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Stmt(k), premises[k]);
  DoUndo();
  EXPECT_EQ(Statements(), 6);
  EXPECT_EQ((*Stmt(1))->type, 'C');
}

TEST_F(ManipulateTest, ConfirmationAnswersAreReplayedWithoutTheDialog) {
  uint8_t standing = 0;
  host.answer(820, 3);
  NumOption = 0;
  static uint8_t* standingAnswer = nullptr;
  standingAnswer = &standing;
  static const auto asks = [](Obj** part) {
    EXPECT_EQ(AskConfirmation(part, standingAnswer, true), 2);
    return FoldInts(part);
  };
  Obj** a = Assume(MainTheory, Eq(Sym("a"), nPlus(Int(1), Int(2))));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  SingleManipulate(asks, 1);
  EXPECT_EQ(host.shown, std::vector<short>({820}));
  ManipStep* step = FirstStep(Stmt(1))->next;
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->bits, 2);

  // The replay answers 2 without showing the dialog.
  ReManipulating = 1;
  StartAnswerReplay(step->bits);
  EXPECT_EQ(AskConfirmation(a, &standing, true), 2);
  ReManipulating = 0;
  EXPECT_EQ(host.shown.size(), 1u);

  // A standing answer is used without asking, and recorded.
  BigExpandAnswers = {};
  standing = 1;
  EXPECT_EQ(NeedConfirmation(&standing), 0);
  EXPECT_EQ(AskConfirmation(a, &standing, false), 1);
  EXPECT_EQ(EncodeAnswers(BigExpandAnswers), 1);
  BigExpandAnswers = {};
}

}  // namespace
}  // namespace enginetest
