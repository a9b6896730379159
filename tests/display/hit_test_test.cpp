// Clicks on a laid-out notebook: operands, characters, parentheses, matrices, double clicks, the
// icon column; and a press resolved into the notebook's selection.
#include "typing_fixture.h"

#include "foundation/constructors.h"
#include "foundation/numbers.h"
#include "shell/events.h"

namespace typingtest {
namespace {

class Clicks : public TypingTest {
 protected:
  void TearDown() override {
    oDoubleClick = 0;
    TypingTest::TearDown();
  }
  Obj** assume(Obj** e) {
    Obj** s = NewAssum(e);
    AppendProp(s, main);
    return s;
  }
  Sel click(oPoint press, oPoint now) {
    Sel r{};
    EXPECT_TRUE(ClickSel(main, &press, &now, &r));
    return r;
  }
  static oPoint at(const oZone& z, int32_t dx) { return {z.left + dx, (z.top + z.bottom) / 2}; }
  static oPoint centre(const oZone& z) { return {(z.left + z.right) / 2, (z.top + z.bottom) / 2}; }
};

Obj** N3() {
  Obj** sum = NewNary('+', 0);
  for (const char* n : {"a", "b", "c"}) InsertObj(sum, (*sum)->count, NewSym(n));
  return sum;
}

std::string Show(const Sel& s) { return s.object ? Dump(s.object) + "@" + Position(s.position) : "none"; }

TEST_F(Clicks, PressInOneOperandAndReleaseInAnotherSelectsTheOperandRange) {
  Obj** sum = SubObj(assume(N3()), 0);
  layout();
  const Sel r = click(centre(zoneOf(SubObj(sum, 0))), centre(zoneOf(SubObj(sum, 2))));
  EXPECT_EQ(Show(r), "+[a,b,c]@0:3");
  const Sel one = click(centre(zoneOf(SubObj(sum, 1))), centre(zoneOf(SubObj(sum, 1))));
  EXPECT_EQ(one.object, SubObj(sum, 1));
}

TEST_F(Clicks, TheLeftHalfOfACharacterGivesACaretAndDraggingAcrossItsMiddleSelectsIt) {
  Obj** name = SubObj(assume(NewSym("abc")), 0);
  layout();
  const oZone z = zoneOf(name);
  const int32_t a0 = PartWidth(name, 0), a1 = PartWidth(name, 1);
  EXPECT_LT(a0, a1);
  EXPECT_EQ(Show(click(at(z, a0 + 1), at(z, a0 + 1))), "abc@0:0");
  EXPECT_EQ(Show(click(at(z, a0 + 1), at(z, a1 - 1))), "abc@0:1");
  EXPECT_EQ(Show(click(at(z, a1 - 1), at(z, a1 - 1))), "abc@1:1");
  oDoubleClick = 1;
  EXPECT_EQ(Show(click(at(z, a0 + 1), at(z, a0 + 1))), "abc@W");
}

TEST_F(Clicks, ParenthesesGiveCaretsAtTheirOuterEdgesAndTheWholeObjectBetween) {
  Obj** product = SubObj(assume(NewBin('*', NewBin('+', NewSym("a"), NewSym("b")), NewSym("c"))), 0);
  layout();
  Obj** sum = SubObj(product, 0);
  const oZone z = zoneOf(sum);
  const int32_t w = (z.bottom - z.top) / 16 + dFour;
  const int32_t y = (z.top + z.bottom) / 2;
  EXPECT_EQ(Show(click({z.left - w + 1, y}, {z.left - w + 1, y})), "+[a,b]@B");
  EXPECT_EQ(Show(click({z.right + w - 1, y}, {z.right + w - 1, y})), "+[a,b]@A");
  ASSERT_GT(w, dTwo + 1);
  EXPECT_EQ(Show(click({z.left - 1, y}, {z.left - 1, y})), "+[a,b]@P");
  EXPECT_EQ(Show(click(centre(zoneOf(SubObj(sum, 0))), centre(zoneOf(SubObj(sum, 1))))), "+[a,b]@0:2");
}

TEST_F(Clicks, ListsSelectCellBlocksAndWholeOnADoubleClick) {
  Obj** m = NewMatrix(1, 3);
  for (int i = 0; i < 3; ++i) SetObj(m, i, NewInt(i + 1));
  m = SubObj(assume(m), 0);
  layout();
  EXPECT_EQ(click(centre(zoneOf(SubObj(m, 0))), centre(zoneOf(SubObj(m, 0)))).object, SubObj(m, 0));
  const oZone second = zoneOf(SubObj(m, 1));
  const Sel block = click(centre(zoneOf(SubObj(m, 0))), {second.right - 1, (second.top + second.bottom) / 2});
  EXPECT_EQ(block.object, m);
  const SelBlock b = GetSelMat(m, block.position);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 2);
  EXPECT_EQ(b.bottom, 1);
  oDoubleClick = 1;
  EXPECT_EQ(Show(click(centre(zoneOf(SubObj(m, 0))), centre(zoneOf(SubObj(m, 2))))), "m1x3[1,2,3]@W");
}

TEST_F(Clicks, TheIconColumnSelectsTheStatementAndADoubleClickCollapsesItsKids) {
  Obj** first = assume(NewSym("x"));
  Obj** kid = assume(NewSym("y"));
  (*kid)->level = 1;
  layout();
  const oZone z = zoneOf(first);
  const oPoint icon{z.left + 2, (z.top + z.bottom) / 2};
  EXPECT_EQ(click(icon, icon).object, first);
  oDoubleClick = 1;
  EXPECT_EQ(click(icon, icon).object, nullptr);
  EXPECT_TRUE((*first)->flags & kObjCollapsed);
  EXPECT_EQ(click(icon, icon).object, nullptr);
  EXPECT_FALSE((*first)->flags & kObjCollapsed);
  (*first)->flags |= kObjCollapseLocked;
  EXPECT_EQ(click(icon, icon).object, first);
}

TEST_F(Clicks, ASinglePartPressedOnItsMiddleGivesACaretNotAReversedRange) {
  Obj** name = SubObj(assume(NewSym("x")), 0);
  Sel r{};
  oPoint p{5, 0};
  CAllStrTypes(0, 1, name, &p, &p, &r, [](Obj**, int i) { return static_cast<int32_t>(10 * i); }, false);
  EXPECT_EQ(Position(r.position), "1:1");
}

TEST_F(Clicks, AClickBesideAnExpressionSelectsAtItsNearEndAndLeavesThePointsAlone) {
  Obj** s = assume(NewBin('+', NewSym("a"), NewSym("b")));
  layout();
  const oZone e = zoneOf(SubObj(s, 0)), row = zoneOf(s);
  ASSERT_GT(row.right - 2, e.right + 2);
  oPoint press{row.right - 2, (e.top + e.bottom) / 2}, now = press;
  Sel r{};
  ASSERT_TRUE(ClickSel(main, &press, &now, &r));
  EXPECT_EQ(press.x, row.right - 2);
  EXPECT_NE(r.object, nullptr);
  EXPECT_EQ(GetObjProp(r.object), s);
}

TEST_F(Clicks, APressInTheNotebookSelectsAndTypingGoesThere) {
  nb->prefs.notation = 3;
  keys("x^2+2*x*x=9");
  Obj** s = lastStatement();
  layout();
  Obj** lhs = SubObj(SubObj(s, 0), 0);
  oPoint p = centre(zoneOf(SubObj(lhs, 0)));
  ASSERT_TRUE(NotebookClick(nb, screen.get(), &p));
  Obj** hit = TheSelection[0].object;
  while (hit && hit != SubObj(lhs, 0)) hit = Parent(hit);
  EXPECT_EQ(hit, SubObj(lhs, 0));
}

}  // namespace
}  // namespace typingtest
