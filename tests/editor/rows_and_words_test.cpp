// Rows and words: typing with the join rules, Backspace and Clear, insertion, merging, splicing and rings.
#include <gtest/gtest.h>

#include "editor/editor_host_services.h"
#include "editor_fixture.h"

namespace {

using RowsAndWordsTest = EditorFixture;

TEST_F(RowsAndWordsTest, TypingJoinsLettersAndSeparatesDigits) {
  type("xy");
  EXPECT_EQ(Describe(row()), "[xy]");
  // The caret is in the word, not in the row, which is why the next letter can extend the word.
  EXPECT_EQ(selections(), "xy 2 2");
  type("2");
  EXPECT_EQ(Describe(row()), "[xy 2]");
  // The space becomes a node of its own, so z starts a new word instead of joining xy.
  type(" z");
  EXPECT_EQ(Describe(row()), "[xy 2 _ z]");
  EXPECT_EQ(selections(), "z 1 1");
}

// Typing fills a word up to 17 letters, a to q, and r opens a new one. Merging stops at 15
// characters, so the 17 + 1 letters are not joined again.
TEST_F(RowsAndWordsTest, AnEighteenthLetterStartsAWordThatIsNotMergedBack) {
  type("abcdefghijklmnopqr");
  EXPECT_EQ(Describe(row()), "[abcdefghijklmnopq r]");
  EXPECT_EQ(selections(), "r 1 1");
}

TEST_F(RowsAndWordsTest, TypingInsideAWordCutsItAtTheCaret) {
  build({Word("abcd")});
  eSelect(row()->get(0), 2, 2);
  type("7");
  EXPECT_EQ(Describe(row()), "[ab 7 cd]");
  EXPECT_EQ(selections(), "7 1 1");
  // An empty selection ends the list, so this clears it and the next eSelect adds the only entry.
  ctx.list[0] = esel{};
  eSelect(row()->get(2), 1, 1);  // c|d
  type("x");
  EXPECT_EQ(Describe(row()), "[ab 7 cxd]");
}

TEST_F(RowsAndWordsTest, TypingOverARangeReplacesIt) {
  build({Word("abcd"), Word("9")});
  // Selects "bc"; z takes its place and, being a letter, stays in one word with a and d.
  eSelect(row()->get(0), 1, 3);
  type("z");
  EXPECT_EQ(Describe(row()), "[azd 9]");
  eSelect(row(), 0, 2);
  // Written straight into the list because the caret was still inside "azd": by the nesting rule,
  // selecting the row around it only removes that caret and adds nothing.
  ctx.list[0] = esel{row(), 0, 2, 0, 0};
  ctx.list[1] = esel{};
  type("q");
  EXPECT_EQ(Describe(row()), "[q]");
}

TEST_F(RowsAndWordsTest, BackspaceAndClear) {
  build({Word("ab"), eNewPseudo('s', nullptr, 0), Word("cd")});
  eSelect(row(), 2, 2);  // after the space
  backspace();
  EXPECT_EQ(Describe(row()), "[abcd]");  // the words merged once the space went
  EXPECT_EQ(selections(), "abcd 2 2");
  backspace();
  EXPECT_EQ(Describe(row()), "[acd]");
  EXPECT_EQ(selections(), "acd 1 1");
  ctx.list[0] = esel{row()->get(0), 3, 3, 0, 0};
  backspace(0);  // Clear at the word's end removes nothing
  EXPECT_EQ(Describe(row()), "[acd]");
  EXPECT_EQ(selections(), "[acd] 0 0");
  ctx.list[0] = esel{row(), 1, 1, 0, 0};  // Backspace after a whole word descends into it
  backspace();
  EXPECT_EQ(Describe(row()), "[ac]");
  EXPECT_EQ(selections(), "ac 2 2");
  // With both letters selected the word would be left empty, so it is removed and the caret falls
  // back to the row.
  ctx.list[0] = esel{row()->get(0), 0, 2, 0, 0};
  backspace();
  EXPECT_EQ(Describe(row()), "[]");
  EXPECT_EQ(selections(), "[] 0 0");
}

TEST_F(RowsAndWordsTest, BackspaceAtTheStartOfAFractionSlot) {
  eFraction* f = eNewFraction(Row({Word("x")}), eNewBlank());
  build({Word("a"), f});
  ctx.list[0] = esel{f->get(0), 0, 0, 0, 0};
  backspace();
  // Nothing is deleted yet, since x would be lost; the fraction is only selected, as slots 1 to 2
  // of the outer row.
  EXPECT_EQ(selections(), "[a frac([x] [])] 1 2");  // a slot holds something: selected whole
  eFraction* empty = eNewFraction(eNewBlank(), eNewBlank());
  build({Word("a"), empty});
  ctx.list[0] = esel{empty->get(0), 0, 0, 0, 0};
  backspace();
  EXPECT_EQ(Describe(row()), "[a]");  // all slots empty: deleted at once
  EXPECT_EQ(selections(), "[a] 1 1");
}

// The contents of both slots move into the outer row, where x and y merge into one word. The caret
// stays at the join, offset 1, so the user sees it between the same two letters.
TEST_F(RowsAndWordsTest, BackspaceAtTheStartOfASecondSlotDissolvesATwoSlotNode) {
  eFraction* f = eNewFraction(Row({Word("x")}), Row({Word("y")}));
  build({f});
  ctx.list[0] = esel{f->get(1), 0, 0, 0, 0};
  backspace();
  EXPECT_EQ(Describe(row()), "[xy]");
  EXPECT_EQ(selections(), "xy 1 1");
}

TEST_F(RowsAndWordsTest, BackspaceAtTheStartOfTheExpressionGoesToTheHost) {
  static eExpr* asked;
  // Static so that the captureless hook can write it, and therefore reset by hand before use.
  asked = nullptr;
  gEditorHostHooks.deleteAtStartOfExpr = [](eExpr* r) { asked = r; };
  build({Word("a")});
  ctx.list[0] = esel{row(), 0, 0, 0, 0};
  backspace();
  gEditorHostHooks.deleteAtStartOfExpr = nullptr;
  EXPECT_EQ(asked, row());
}

// A caret at either end leaves the word whole and puts the node beside it; one inside cuts it in
// two. A range is replaced, and if it covers the whole word, no empty word stays behind.
TEST_F(RowsAndWordsTest, InsertingIntoAWord) {
  struct Case { int a, b; const char* result; } cases[] = {
      {0, 0, "[frac([] []) abcd]"},
      {4, 4, "[abcd frac([] [])]"},
      {2, 2, "[ab frac([] []) cd]"},
      {1, 3, "[a frac([] []) d]"},
      {0, 4, "[frac([] [])]"},
  };
  for (const auto& c : cases) {
    build({Word("abcd")});
    esel sel{row()->get(0), c.a, c.b, 0, 0};
    row()->get(0)->insert(&sel, eNewFraction(eNewBlank(), eNewBlank()));
    EXPECT_EQ(Describe(row()), c.result) << c.a << "-" << c.b;
    // The call is made on the word, but InsertedSel must name the row and the slot where the
    // fraction ended up.
    EXPECT_TRUE(dynamic_cast<eFraction*>(InsertedSel.expr->get(InsertedSel.a))) << c.a;
  }
}

TEST_F(RowsAndWordsTest, InsertingARowSplicesItsChildren) {
  build({Word("a"), Word("9")});
  esel sel{row(), 1, 1, 0, 0};
  // The children are spliced in and not the row itself, so no row is nested in a row. InsertedSel
  // spans both new nodes, slots 1 to 3.
  row()->insert(&sel, Row({eNewPseudo('s', nullptr, 0), Word("b")}));
  EXPECT_EQ(Describe(row()), "[a _ b 9]");
  EXPECT_EQ(InsertedSel.expr, row());
  EXPECT_EQ(InsertedSel.a, 1);
  EXPECT_EQ(InsertedSel.b, 3);
}

TEST_F(RowsAndWordsTest, UnifyWordsMergesUpToFifteenCharacters) {
  struct Case { const char *left, *right, *result; } cases[] = {
      {"ab", "cd", "[abcd]"},
      {"abcdefgh", "ijklmnop", "[abcdefgh ijklmnop]"},  // 16 characters
      {"ab", "12", "[ab 12]"},                          // different classes
  };
  for (const auto& c : cases) {
    build({Word(c.left), Word(c.right)});
    eSelect(row(), 1, 1);
    UnifyWords();
    EXPECT_EQ(Describe(row()), c.result);
  }
  eWord* red = Word("cd");
  // Same class and short enough, so the colour alone keeps these two apart.
  red->colour = 0xE0;
  build({Word("ab"), red});
  eSelect(row(), 2, 2);
  UnifyWords();
  EXPECT_EQ(Describe(row()), "[ab cd]");
}

TEST_F(RowsAndWordsTest, UnifyWordsCarriesSelectionsOntoTheMergedWord) {
  build({Word("ab"), Word("cd"), Word("9")});
  eSelect(row()->get(1), 1, 2);
  eSelect(row()->get(2), 0, 1);
  UnifyWords();
  EXPECT_EQ(Describe(row()), "[abcd 9]");
  // "cd" now starts at offset 2 of the merged word, so its range 1 to 2 becomes 3 to 4. The word
  // "9" only moves one slot to the left and keeps its offsets.
  EXPECT_EQ(selections(), "abcd 3 4; 9 0 1");
}

TEST_F(RowsAndWordsTest, AWordNeverGrowsPastItsLengthByte) {
  const std::string long1(250, 'a');
  build({Word(long1.c_str()), Word("9")});
  auto* w = static_cast<eWord*>(row()->get(0));
  // 250 + 10 characters are 6 too many for one word, so the last six go into a new word placed
  // between the head and "9". The returned head is used from here on, not w.
  eWord* head = w->replace(250, 250, "bbbbbbbbbb");
  EXPECT_EQ(head->length, kMaxWordLength);
  ASSERT_EQ(row()->count, 3);
  auto* rest = static_cast<eWord*>(row()->get(1));
  EXPECT_EQ(std::string(rest->text()), "bbbbbb");
  EXPECT_EQ(Describe(row()->get(2)), "9");
  EXPECT_LT(head->length, head->capacity);
}

TEST_F(RowsAndWordsTest, ReplacingARowKeepsItsRingAndSelections) {
  eString* a = Row({Word("a")});
  eString* b = Row({Word("b")});
  eSimpMatrix* m = eNewMatrix(1, 2);
  m->setMat(0, 0, a);
  m->setMat(0, 1, b);
  a->coAttach(b);
  build({m});
  eSelect(a, 1, 1);
  // Replaces the empty range at 1 with one open slot, which the next line fills. The row may be a
  // new object, so a must not be used afterwards.
  eString* a2 = a->replace(1, 1, 1);
  a2->set(1, Word("c"));
  EXPECT_EQ(m->getMat(0, 0), a2);
  EXPECT_TRUE(a2->inRingWith(b));
  // b's link has to be moved to the new row too, or it would point at the old one.
  EXPECT_EQ(b->cohort, a2);
  EXPECT_EQ(selections(), "[a c] 1 1");
}

TEST_F(RowsAndWordsTest, RowLayoutDoesNotOwnItsCousins) {
  eString* a = Row({Word("a")});
  eString* b = Row({Word("b")});
  a->coAttach(b);
  delete b;  // leaves the ring
  // The last row in a ring links to itself, so a can be deleted without touching b.
  EXPECT_EQ(a->cohort, a);
  delete a;
}

}  // namespace
