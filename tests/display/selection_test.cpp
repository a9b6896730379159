// The selection array: nesting, its limit, position codes, ranges, and taking out and putting back.
#include <gtest/gtest.h>

#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "notebook/file/text_writer.h"

namespace {

// TheSelection is global, so it is emptied before and after each test. TearDown clears it before
// disposing the trees, so that no entry is left pointing at a disposed object.
class SelectionModel : public ::testing::Test {
 protected:
  void SetUp() override { ZeroTheSel(); }
  void TearDown() override {
    ZeroTheSel();
    for (Obj** t : trees) DisposeObjSilently(t);
  }
  // Returns its argument so that it can wrap a constructor call. Hand over a tree once and by its
  // root, since TearDown disposes every entry.
  Obj** keep(Obj** t) {
    trees.push_back(t);
    return t;
  }
  std::vector<Obj**> trees;
};

// The special codes are -1 to -4 as unsigned 32-bit values. A range packs its start in the high 16
// bits and its end in the low 16, so 3 to 7 is 0x00030007.
TEST_F(SelectionModel, PositionCodesKeepTheirStoredForm) {
  EXPECT_EQ(kSelWhole, 0xFFFFFFFFu);
  EXPECT_EQ(kSelWholeParens, 0xFFFFFFFEu);
  EXPECT_EQ(kSelLeftParen, 0xFFFFFFFDu);
  EXPECT_EQ(kSelRightParen, 0xFFFFFFFCu);
  EXPECT_EQ(SelRange(3, 7), 0x00030007u);
  EXPECT_EQ(SelRange(1, 0x7FFF), 0x00017FFFu);
}

TEST_F(SelectionModel, SelectingANestedOrTheSameObjectRemovesTheEntryInstead) {
  Obj** sum = keep(NewBin('+', NewSym("a"), NewSym("b")));
  Select(sum, kSelWhole);
  Select(sum, kSelWhole);
  EXPECT_EQ(SelCount(TheSelection), 0);
  Select(sum, kSelWhole);
  // The operand is not added in the sum's place: the sum's entry goes and the count falls from 1
  // to 0.
  Select(SubObj(sum, 0), kSelWhole);  // inside the selected sum
  EXPECT_EQ(SelCount(TheSelection), 0);
}

TEST_F(SelectionModel, TheTwoHundredFiftiethEntryFitsAndTheNextIsRefused) {
  // Separate trees are needed here, because selecting the same or a nested object would remove an
  // entry instead of adding one.
  for (int i = 0; i < kMaxSel; ++i) Select(keep(NewInt(i)), kSelWhole);
  EXPECT_EQ(SelCount(TheSelection), kMaxSel);
  // The new object is kept before Select runs, so it is disposed even though Select refuses it.
  EXPECT_EQ(oCatchError([&] { Select(keep(NewInt(999)), kSelWhole); }), kErrSelectionFull);
  EXPECT_EQ(SelCount(TheSelection), kMaxSel);
}

TEST_F(SelectionModel, RangesOfTheSpecialCodes) {
  Obj** x = keep(NewSym("x"));
  struct Case {
    uint32_t position;
    // With a length of 5, the whole object is 0 to 5 and the parenthesis codes shrink to carets at
    // 0 and 5; a packed range gives its own two numbers.
    int start, end;
  } cases[] = {{kSelWhole, 0, 5}, {kSelLeftParen, 0, 0}, {kSelRightParen, 5, 5}, {SelRange(1, 3), 1, 3}};
  for (const Case& c : cases) {
    const Sel entry{x, c.position};
    EXPECT_EQ(GetSelStart(&entry, 5), c.start) << std::hex << c.position;
    EXPECT_EQ(GetSelEnd(&entry, 5), c.end) << std::hex << c.position;
  }
}

TEST_F(SelectionModel, TakingOutAndPuttingBack) {
  Obj** sum = keep(NewNary('+', 0));
  for (const char* n : {"a", "b", "c"}) InsertObj(sum, (*sum)->count, NewSym(n));
  // Positions lie between operands, so 1 to 2 covers just the operand at index 1, which is b.
  Obj** one = keep(ExtrSel(sum, SelRange(1, 2), false));
  EXPECT_EQ(ObjectAsText(one), "b");  // one operand: a copy of it, not a one-operand sum
  EXPECT_EQ(ObjectAsText(keep(InsertSel(NewSym("x"), kSelLeftParen, NewInt(2)))), "2*x");
  EXPECT_EQ(ObjectAsText(keep(InsertSel(NewSym("x"), kSelRightParen, NewInt(2)))), "x*2");
}

}  // namespace
