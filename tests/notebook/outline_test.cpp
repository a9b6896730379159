// Outline commands on a theory of assumptions given as "name:level" (i for inline).
#include <gtest/gtest.h>

#include "foundation/objects/constructors.h"
#include "notebook/outline/outline.h"
#include "notebook_fixture.h"

namespace {

using nbtest::NotebookTest;

class Outline : public NotebookTest {
 protected:
  // Statements named by letters with their levels; 255 is inline.
  void build(std::vector<std::pair<const char*, int>> rows) {
    for (auto& [name, level] : rows) {
      Obj** s = NewAssum(NewSym(name));
      AppendProp(s, MainTheory);
      (*s)->level = static_cast<uint8_t>(level);
    }
  }
  // "name:level" of every statement, in order.
  std::string shape() {
    std::string text;
    for (int i = 0; i < statements(); ++i) {
      Obj** s = statement(i);
      Obj** name = SubObj(s, FirstSubObj(s));
      if (!text.empty()) text += " ";
      text += std::string(ObjText(name)) + ":" + ((*s)->level == 255 ? "i" : std::to_string((*s)->level));
    }
    return text;
  }
  Sel entry(int i) { return Sel{statement(i), kSelWhole}; }
  int index(int i) { return FirstProp(MainTheory) + i; }
};

TEST_F(Outline, OutdentMovesTheBlockAfterItsParentsBlock) {
  build({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 1}, {"f", 0}});
  Sel s = entry(2);
  IndentLeft(&s);
  EXPECT_EQ(shape(), "a:0 b:1 c:1 d:2 e:1 f:0");
}

TEST_F(Outline, IndentMakesAChildOrJoinsTheRow) {
  build({{"a", 0}, {"b", 0}, {"c", 1}});
  Sel b = entry(1);
  IndentRight(&b);
  EXPECT_EQ(shape(), "a:0 b:1 c:2");
  build({{"d", 0}, {"e", 1}});
  Sel e = entry(4);
  IndentRight(&e);  // already one deeper than the row before: it joins that row
  EXPECT_EQ(shape(), "a:0 b:1 c:2 d:0 e:i");
  Sel again = entry(4);
  IndentLeft(&again);  // an inline statement becomes its row's child
  EXPECT_EQ(shape(), "a:0 b:1 c:2 d:0 e:1");
}

TEST_F(Outline, CollapseNeedsKidsAndExposeStopsAtALock) {
  build({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 0}});
  collapseThem = true;
  CollapseObj(statement(3));
  EXPECT_FALSE((*statement(3))->flags & kObjCollapsed);
  CollapseObj(statement(0));
  CollapseObj(statement(1));
  EXPECT_TRUE((*statement(0))->flags & kObjCollapsed);
  EXPECT_EQ(NextPropRow(MainTheory, index(0)), index(3));
  (*statement(0))->flags |= kObjCollapseLocked;
  EXPECT_EQ(ExposeThis(statement(2)), statement(0));
  EXPECT_FALSE((*statement(1))->flags & kObjCollapsed);  // the open one above it opened
  EXPECT_TRUE((*statement(0))->flags & kObjCollapsed);
}

TEST_F(Outline, CollapseAllLeavesExpressionsAndExpandAllOpensThem) {
  build({{"a", 0}, {"b", 1}});
  Obj** sum = NewBin('+', NewSym("x"), NewSym("y"));
  Obj** s = NewAssum(sum);
  AppendProp(s, MainTheory);
  (*sum)->flags |= kObjCollapsed;
  DoCollapseAll(true);
  EXPECT_TRUE((*statement(0))->flags & kObjCollapsed);
  EXPECT_TRUE((*sum)->flags & kObjCollapsed);
  DoCollapseAll(false);
  EXPECT_FALSE((*statement(0))->flags & kObjCollapsed);
  EXPECT_FALSE((*sum)->flags & kObjCollapsed);
  EXPECT_TRUE(notebook->changed);
}

TEST_F(Outline, LockingNeedsACollapsedSelection) {
  build({{"a", 0}, {"b", 1}});
  EXPECT_EQ(oCatchError([] { DoLockCollapsar(); }), kErrLockNothing);
  Select(statement(0), kSelWhole);
  EXPECT_EQ(oCatchError([] { DoLockCollapsar(); }), kErrLockNothing);
  (*statement(0))->flags |= kObjCollapsed;
  notebook->locked = 1;
  EXPECT_EQ(oCatchError([] { DoLockCollapsar(); }), kErrNotebookLocked);
  notebook->locked = 0;
  EXPECT_EQ(oCatchError([] { DoLockCollapsar(); }), 0);
  EXPECT_TRUE((*statement(0))->flags & kObjCollapseLocked);
  EXPECT_EQ(oCatchError([] { DoCollapse(true); }), kErrCollapseNothing);
}

TEST_F(Outline, MovesCarryTheBlock) {
  build({{"a", 0}, {"b", 1}, {"c", 0}, {"d", 0}});
  MovePropWithKids(MainTheory, index(0), index(3), true, false, false);
  EXPECT_EQ(shape(), "c:0 d:0 a:0 b:1");
  MovePropWithKids(MainTheory, index(2), index(0), false, true, false);
  EXPECT_EQ(shape(), "c:0 a:1 b:2 d:0");
  MovePropWithKids(MainTheory, index(3), index(0), false, false, false);
  EXPECT_EQ(shape(), "d:0 c:0 a:1 b:2");
  (*statement(2))->flags |= kObjCollapseLocked;
  EXPECT_EQ(oCatchError([&] { MovePropWithKids(MainTheory, index(2), index(0), false, false, true); }), kErrMoveLocked);
  EXPECT_EQ(shape(), "d:0 c:0 a:1 b:2");
}

// A block dropped after an inline statement joins its row: the rows under it stay one level below
// that row (they went to the deepest level, 249, as if counted from the inline level).
TEST_F(Outline, ABlockMovedOntoARowKeepsItsDepthUnderThatRow) {
  build({{"a", 1}, {"b", kInlineLevel}, {"c", 0}, {"d", 1}, {"e", 2}});
  MovePropWithKids(MainTheory, index(2), index(1), true, false, false);
  EXPECT_EQ(shape(), "a:1 b:i c:i d:2 e:3");
}

TEST_F(Outline, ExpandStepsThroughACollapsedSum) {
  // x1 + ... + x5 collapsed with two operands showing.
  Obj** sum = NewNary('+', 5);
  for (int i = 0; i < 5; ++i) SetObj(sum, i, NewSym(("x" + std::to_string(i + 1)).c_str()));
  AppendProp(NewAssum(sum), MainTheory);
  (*sum)->flags |= kObjCollapsed;
  (*sum)->level = 2;
  // A selection in the hidden part shows one more operand and moves onto it.
  Select(sum, SelRange(3, 4));
  DoCollapse(false);
  EXPECT_EQ((*sum)->level, 3);
  EXPECT_TRUE((*sum)->flags & kObjCollapsed);
  EXPECT_EQ(TheSelection[0].object, sum);
  EXPECT_EQ(TheSelection[0].position, SelRange(2, 3));
  // Only the last operand hidden: nothing more is shown.
  (*sum)->level = 4;
  ZeroTheSel();
  Select(SubObj(sum, 4), kSelWhole);
  DoCollapse(false);
  EXPECT_EQ((*sum)->level, 4);
  // A selection within the visible part hides one; at none the whole sum is selected.
  (*sum)->level = 1;
  ZeroTheSel();
  Select(SubObj(sum, 0), kSelWhole);
  DoCollapse(false);
  EXPECT_EQ((*sum)->level, 0);
  EXPECT_TRUE((*sum)->flags & kObjCollapsed);
  EXPECT_EQ(TheSelection[0].object, sum);
  EXPECT_EQ(TheSelection[0].position, kSelWhole);
  // The whole collapsed sum selected: Expand opens it.
  DoCollapse(false);
  EXPECT_FALSE((*sum)->flags & kObjCollapsed);
}

class OutlineDrag : public Outline {
 protected:
  // Rows 20 units high from the top, each statement 100 wide, indented 20 per level.
  void layOut() {
    (*MainTheory)->zone = {0, 0, 400, 20 * statements(), 0, 0};
    int row = -1, x = 0;
    for (int i = 0; i < statements(); ++i) {
      Obj** s = statement(i);
      if ((*s)->level != 255) {
        ++row;
        x = 20 * (*s)->level;
      } else {
        x += 110;
      }
      (*s)->zone = {x, 20 * row, x + 100, 20 * row + 16, 0, 0};
    }
  }
  bool drag(int selected, oPoint p, bool release) {
    ZeroTheSel();
    Select(statement(selected), kSelWhole);
    return TryOutline(&p, release);
  }
};

TEST_F(OutlineDrag, TheThreeDropZonesMoveTheStatement) {
  build({{"a", 0}, {"b", 1}, {"c", 0}, {"d", 0}});
  layOut();
  // After a's block: at a's left, around the top of c's row.
  EXPECT_TRUE(drag(3, {2, 40}, true));
  EXPECT_EQ(shape(), "a:0 b:1 d:0 c:0");
  EXPECT_EQ(TheSelection[0].object, statement(2));
  layOut();
  // As c's child: right of the icon, around c's bottom.
  EXPECT_TRUE(drag(0, {20, 76}, true));
  EXPECT_EQ(shape(), "d:0 c:0 a:1 b:2");
  layOut();
  // On d's row: just right of d.
  EXPECT_TRUE(drag(3, {110, 8}, true));
  EXPECT_EQ(shape(), "d:0 b:i c:0 a:1");
  // Nowhere: false and nothing moves.
  layOut();
  EXPECT_FALSE(drag(3, {300, 300}, true));
  EXPECT_EQ(shape(), "d:0 b:i c:0 a:1");
}

TEST_F(OutlineDrag, NoDropIntoTheDraggedBlockOrAcrossTheories) {
  build({{"a", 0}, {"b", 1}, {"c", 1}, {"d", 0}});
  layOut();
  // b's child zone lies in a's block, which moves with a.
  EXPECT_FALSE(drag(0, {40, 36}, false));
  // Tracking only highlights: nothing moves.
  EXPECT_TRUE(drag(1, {2, 60}, false));
  EXPECT_EQ(shape(), "a:0 b:1 c:1 d:0");
  // An expression in the selection is no outline drag.
  ZeroTheSel();
  Select(SubObj(statement(0), 0), kSelWhole);
  oPoint p{2, 60};
  EXPECT_FALSE(TryOutline(&p, true));
}

}  // namespace
