// Editor selections: the nesting rule, the growing list, saving, and keyboard navigation per class.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

class SelectionTest : public EditorFixture {
 protected:
  // Null until buildFraction runs; tests that build another tree must not use it.
  eFraction* fraction = nullptr;
  // [a frac([x] [y]) b]
  void buildFraction() {
    fraction = eNewFraction(Row({Word("x")}), Row({Word("y")}));
    build({Word("a"), fraction, Word("b")});
  }
  // Runs one navigation operation on a single selection.
  void move(esel start, void (eExpr::*op)(esel*)) {
    // Set directly, without eSelect and its nesting rule, so each move begins with exactly one
    // selection whatever the last one left. The empty second entry ends the list.
    ctx.list[0] = start;
    ctx.list[1] = esel{};
    // The calls through the member pointer are virtual, so &eExpr::arrowRight runs the version of
    // the node's own class.
    command([op](esel* s) { (s->expr->*op)(s); });
  }
};

TEST_F(SelectionTest, NestedSelectionsRemoveEachOther) {
  buildFraction();
  eSelect(row(), 0, 1);
  EXPECT_EQ(eSelectionCount(&ctx), 1);
  const esel caret{row(), 2, 2, 0, 0};
  esel* removed = eSelectInContext(&ctx, &caret);
  // The returned entry describes what was removed, here the range 0 to 1, and not the caret passed
  // in.
  ASSERT_NE(removed, nullptr);  // a caret in a row that holds a selection: removes, adds nothing
  EXPECT_EQ(removed->b, 1);
  EXPECT_EQ(eSelectionCount(&ctx), 0);
  eSelect(fraction->get(0), 0, 1);
  eSelect(row(), 0, 0);  // an ancestor of the first
  EXPECT_EQ(eSelectionCount(&ctx), 0);
  // A null expression is ignored and leaves the list as it was.
  eSelect(nullptr, 0, 0);
  EXPECT_EQ(eSelectionCount(&ctx), 0);
}

TEST_F(SelectionTest, TheListDoublesWhenFull) {
  eSimpMatrix* m = eNewFilledMatrix(1, 5);
  build({m});
  EXPECT_EQ(ctx.capacity, 2);
  // The list also needs room for the empty entry that ends it: one selection fits in 2, the second
  // needs 3 places and makes it 4, the fourth needs 5 and makes it 8.
  const int32_t expected[] = {2, 4, 4, 8, 8};
  for (int i = 0; i < 5; ++i) {
    eSelect(m->getMat(0, i), 0, 0);
    EXPECT_EQ(ctx.capacity, expected[i]) << "after selection " << i + 1;
  }
  EXPECT_EQ(eSelectionCount(&ctx), 5);
  // Growing may move the list, so the global pointer has to follow it.
  EXPECT_EQ(eTheSelection, ctx.list);
}

TEST_F(SelectionTest, SavingEmptiesTheLiveListAndDisposingChecksTheList) {
  buildFraction();
  eSelect(row(), 0, 1);
  esel* saved = eSaveSel();
  EXPECT_EQ(eSelectionCount(&ctx), 0);
  // EndSavedSel points one past the last saved selection, so the difference is their number.
  EXPECT_EQ(EndSavedSel - saved, 1);
  esel other[2];
  // Only the list that eSaveSel returned may be disposed of; another pointer stops the program.
  EXPECT_DEATH(eDisposeSel(other), "Orvanta assertion: eDS");
  eDisposeSel(saved);
}

TEST_F(SelectionTest, ReplacedNodesTakeTheirSelectionsClamped) {
  buildFraction();
  eSelect(row(), 1, 3);
  eString* shorter = row()->replace(1, 3, 0);
  // Slots 1 to 3 are gone and only "a" is left, so both ends of the range are clamped to 1, the
  // end of the new row.
  EXPECT_EQ(selections(), Describe(shorter) + " 1 1");
  ctx.list[0] = esel{};
  eSelect(shorter->get(0), 0, 1);
  delete shorter->take(0);  // deleting a word drops its selections
  EXPECT_EQ(eSelectionCount(&ctx), 0);
}

// Leaving a slot goes to the next slot, or out into the row after the last one. From the end of
// the word x, Right goes straight to the denominator, without a stop at the end of the numerator
// row, which would look like the same place.
TEST_F(SelectionTest, ArrowsThroughAFraction) {
  buildFraction();
  struct Case {
    const char* name;
    esel start;
    void (eExpr::*op)(esel*);
    const char* result;
  } cases[] = {
      {"end of numerator", {fraction->get(0), 1, 1}, &eExpr::arrowRight, "[y] 0 0"},
      {"end of the word in it", {fraction->get(0)->get(0), 1, 1}, &eExpr::arrowRight, "[y] 0 0"},
      {"end of last slot", {fraction->get(1), 1, 1}, &eExpr::arrowRight, "[a frac([x] [y]) b] 2 2"},
      {"start of denominator", {fraction->get(1), 0, 0}, &eExpr::arrowLeft, "[x] 1 1"},
      {"start of numerator", {fraction->get(0), 0, 0}, &eExpr::arrowLeft, "[a frac([x] [y]) b] 1 1"},
      {"into the fraction", {row(), 1, 1}, &eExpr::arrowRight, "[x] 0 0"},
      {"into from the right", {row(), 2, 2}, &eExpr::arrowLeft, "[y] 1 1"},
      {"into a word", {row(), 2, 2}, &eExpr::arrowRight, "b 1 1"},
      {"range collapses", {row(), 0, 2}, &eExpr::arrowLeft, "[a frac([x] [y]) b] 0 0"},
      {"word range collapses", {row()->get(0), 0, 1}, &eExpr::arrowRight, "a 1 1"},
      {"root row end stays", {row(), 3, 3}, &eExpr::arrowRight, "[a frac([x] [y]) b] 3 3"},
      {"up keeps", {fraction->get(0), 1, 1}, &eExpr::arrowUp, "[x] 1 1"},
  };
  // One tree serves all cases, since moves change only the selection and the pointers in the table
  // stay valid.
  for (const auto& c : cases) {
    move(c.start, c.op);
    EXPECT_EQ(selections(), c.result) << c.name;
  }
}

TEST_F(SelectionTest, ShiftExtendsByCharactersThenBySlots) {
  build({Word("abc"), Word("9")});
  eShiftDown = true;
  move({row()->get(0), 1, 1}, &eExpr::arrowRight);
  EXPECT_EQ(selections(), "abc 1 2");
  move(ctx.list[0], &eExpr::arrowRight);
  EXPECT_EQ(selections(), "abc 1 3");
  // The range already reaches the end of "abc", so it widens to the row and takes the whole word,
  // including the "a" that was not selected; the next step adds a full slot.
  move(ctx.list[0], &eExpr::arrowRight);
  EXPECT_EQ(selections(), "[abc 9] 0 1");
  move(ctx.list[0], &eExpr::arrowRight);
  EXPECT_EQ(selections(), "[abc 9] 0 2");
  // The flag is global; left on, it would make the arrows in later tests extend instead of move.
  eShiftDown = false;
}

// Tab goes round the slots and selects the content of the one it enters, so from the last it
// returns to the first. Selecting in may turn one selection into several, here one for each slot
// of the fraction. Selecting out of a fully selected slot takes the whole fraction, and the root
// row has nothing around it, so its selection stays.
TEST_F(SelectionTest, TabEscapeAndStructuralMoves) {
  buildFraction();
  struct Case {
    const char* name;
    esel start;
    void (eExpr::*op)(esel*);
    const char* result;
  } cases[] = {
      {"tab in last slot", {fraction->get(1), 0, 0}, &eExpr::selectNext, "[x] 0 1"},
      {"tab in first slot", {fraction->get(0), 1, 1}, &eExpr::selectNext, "[y] 0 1"},
      {"tab from a word", {fraction->get(0)->get(0), 0, 0}, &eExpr::selectNext, "[y] 0 1"},
      {"escape from a slot", {fraction->get(0), 0, 0}, &eExpr::escape, "[a frac([x] [y]) b] 2 2"},
      {"select in", {row(), 1, 2}, &eExpr::selectIn, "[x] 0 1; [y] 0 1"},
      {"select in a word", {row(), 0, 1}, &eExpr::selectIn, "a 0 1"},
      {"select out of a part", {fraction->get(0), 0, 0}, &eExpr::selectOut, "[x] 0 1"},
      {"select out of a whole slot", {fraction->get(0), 0, 1}, &eExpr::selectOut,
       "[a frac([x] [y]) b] 1 2"},
      {"select out of an only word", {fraction->get(0)->get(0), 0, 1}, &eExpr::selectOut,
       "[a frac([x] [y]) b] 1 2"},
      {"select out of the root row", {row(), 0, 3}, &eExpr::selectOut, "[a frac([x] [y]) b] 0 3"},
      {"select first", {row(), 1, 2}, &eExpr::selectFirst, "[x] 0 1"},
      {"select first of a word", {row(), 0, 1}, &eExpr::selectFirst, "a 0 1"},
  };
  for (const auto& c : cases) {
    move(c.start, c.op);
    EXPECT_EQ(selections(), c.result) << c.name;
  }
}

TEST_F(SelectionTest, MatrixNavigation) {
  // Matrix selections use all four numbers: the first pair spans columns, the second rows, and
  // equal ends make a caret between lines. Thus 1 2 0 1 is the second cell of the first row, and 0
  // 3 1 1 a caret between the two rows. Tab goes along a row, then to the next, and from the last
  // cell back to the first.
  eSimpMatrix* m = EmptyMatrix(2, 3);
  build({Word("a"), m});
  struct Case {
    const char* name;
    esel start;
    void (eExpr::*op)(esel*);
    const char* result;
  } cases[] = {
      {"down from row caret 1", {m, 0, 3, 1, 1}, &eExpr::arrowDown, "M([] [] [] [] [] []) 0 3 2 2"},
      {"down stops below row 2", {m, 0, 3, 2, 2}, &eExpr::arrowDown, "M([] [] [] [] [] []) 0 3 2 2"},
      {"up from a row range", {m, 0, 3, 0, 2}, &eExpr::arrowUp, "M([] [] [] [] [] []) 0 3"},
      {"right moves the column caret", {m, 1, 1, 0, 2}, &eExpr::arrowRight, "M([] [] [] [] [] []) 2 2 0 2"},
      {"right past the last column", {m, 3, 3, 0, 2}, &eExpr::arrowRight, "[a M([] [] [] [] [] [])] 2 2"},
      {"left past the first column", {m, 0, 0, 0, 2}, &eExpr::arrowLeft, "a 0 0"},
      {"next cell", {m, 0, 1, 0, 1}, &eExpr::selectNext, "M([] [] [] [] [] []) 1 2 0 1"},
      {"next cell wraps to the next row", {m, 2, 3, 0, 1}, &eExpr::selectNext, "M([] [] [] [] [] []) 0 1 1 2"},
      {"next cell wraps to the first row", {m, 2, 3, 1, 2}, &eExpr::selectNext, "M([] [] [] [] [] []) 0 1 0 1"},
      {"select in", {m, 1, 3, 1, 2}, &eExpr::selectIn, "[] 0 0; [] 0 0"},
      {"escape", {m, 1, 2, 0, 1}, &eExpr::escape, "[a M([] [] [] [] [] [])] 2 2"},
  };
  for (const auto& c : cases) {
    move(c.start, c.op);
    // Row ends that are both 0 are left out of the text, so the range 0 to 2 collapsed to the top
    // reads just "0 3".
    EXPECT_EQ(selections(), c.result) << c.name;
  }
}

}  // namespace
