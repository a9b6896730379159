// The size pass: the layout cache, parentheses and their styles, collapse of large expressions,
// matrices, absolute zones, and types without handlers.
#include "display/math/leaves.h"
#include "display/math/math_text.h"
#include "display_fixture.h"
#include "foundation/knowledge/declarations.h"

namespace {

// A test node of chosen width and height (raw words 0 and 1) on an otherwise unused type.
constexpr unsigned char kBlock = 'k';
// A size handler returns its result through the globals tWidth, tHeight and tMath. The axis is put
// at half the height, so a block 8 high has its axis at 4.
void sBlock(Obj** h) {
  tWidth = static_cast<int32_t>(RawWord(h, 0));
  tHeight = static_cast<int32_t>(RawWord(h, 1));
  tMath = tHeight / 2;
}
// The two slots hold plain numbers, not objects. The count stays 0 so that code walking children
// by count does not take them for handles.
Obj** Block(int32_t w, int32_t h) {
  Obj** b = NewObj(kBlock, 2 * kObjSlotSize);
  (*b)->count = 0;
  SlotWord(b, 0) = w;
  SlotWord(b, 1) = h;
  return b;
}

class DispatchTest : public DisplayTest {
 protected:
  // The base class installs the display first; the handlers for the test node are added to it
  // afterwards.
  void SetUp() override {
    DisplayTest::SetUp();
    SizeMsg.Register(kBlock, sBlock);
    DispMsg.Register(kBlock, diExpr);
  }
  // The kept trees are disposed of while the handlers of their blocks are still registered; only
  // then is the type left without handlers again.
  void TearDown() override {
    DisplayTest::TearDown();
    SizeMsg.Unregister(kBlock);
    DispMsg.Unregister(kBlock);
  }
  // The width expected for one parenthesis, which grows with the content: a content 32 high gives
  // 2 + dFour.
  static int32_t parenWidth(Obj** h) { return H(h) / 16 + dFour; }
};

// The parentheses belong to the product's width, not to the sum's zone. With a sum 30 wide and p =
// 5, the sum starts at 5, c starts at 40, and the product is 40 plus the width of c.
TEST_F(DispatchTest, SumInAProductGetsRoundParenthesesOutsideItsZone) {
  Obj** sum = nPlus(Sym("a"), Sym("b"));
  Obj** c = Sym("c");
  Obj** product = laid(nTimes(sum, c));
  ASSERT_TRUE(NeedsParens(product, sum));
  EXPECT_EQ(StoredParenStyle(sum), 0);
  const int32_t p = parenWidth(sum);
  EXPECT_EQ((*sum)->zone.left, p);
  EXPECT_EQ(W(product), W(sum) + 2 * p + W(c));
  EXPECT_EQ((*c)->zone.left, W(sum) + 2 * p);
}

// The style advances only where parentheses are drawn: the power between neg and product has none,
// so the product takes style 1 directly after 0.
TEST_F(DispatchTest, NestedParenthesesAlternateRoundSquareBrace) {
  Obj** sum = nPlus(Sym("a"), Sym("b"));
  Obj** product = nTimes(sum, Sym("c"));
  Obj** neg = NewUn('-', nPower(product, Int(2)));
  Obj** outer = laid(nTimes(neg, Sym("d")));
  EXPECT_EQ(StoredParenStyle(neg), 0);
  EXPECT_EQ(StoredParenStyle(product), 1);
  EXPECT_EQ(StoredParenStyle(sum), 2);
  Obj** power = SubObj(neg, 0);
  EXPECT_FALSE(NeedsParens(power, SubObj(power, 1)));  // an exponent never
  (void)outer;
}

TEST_F(DispatchTest, ParenthesisRules) {
  Obj** call = keep(nFFcall(Sym("f"), Sym("x")));
  EXPECT_TRUE(NeedsParens(call, SubObj(call, 1)));  // an argument always
  EXPECT_FALSE(NeedsParens(call, SubObj(call, 0)));
  // The argument is itself a parenthesis node, so the pair is given to that node and its content
  // gets none.
  Obj** paren = keep(nFFcall(Sym("f"), NewUn('(', Sym("x"))));
  EXPECT_TRUE(NeedsParens(paren, SubObj(paren, 1)));
  EXPECT_FALSE(NeedsParens(SubObj(paren, 1), SubObj(SubObj(paren, 1), 0)));  // one pair only
  Obj** list = keep(nList(Sym("a"), Sym("b")));
  // A list needs its parentheses even with no parent at all.
  EXPECT_TRUE(NeedsParens(nullptr, list));
  Obj** quotient = keep(nDiv(nPlus(Sym("a"), Sym("b")), Sym("c")));
  EXPECT_FALSE(NeedsParens(quotient, SubObj(quotient, 0)));
  Obj** index = keep(nIndex(Sym("a"), nPlus(Sym("i"), Int(1))));
  EXPECT_FALSE(NeedsParens(index, SubObj(index, 1)));
}

TEST_F(DispatchTest, SizingTwiceAtOneLevelRunsTheHandlerOnce) {
  Obj** sum = laid(nPlus(Sym("a"), Sym("b")));
  const long runs = SizeHandlerRuns;
  const int32_t width = W(sum);
  SizeTree(sum, 0);
  EXPECT_EQ(SizeHandlerRuns, runs);
  EXPECT_EQ(W(sum), width);
  SizeTree(sum, 1);
  // A new level makes the stored sizes useless, so the handler runs once for each of the three
  // nodes: the sum, a and b.
  EXPECT_EQ(SizeHandlerRuns, runs + 3);
  EXPECT_EQ(StoredLevel(sum), 1);
}

// The limits are exclusive: 512 wide or 256 high still fits, while 513 or 257 collapses. With the
// preference off even 900 stays open.
TEST_F(DispatchTest, LargeNewExpressionsCollapseOnceWhenThePreferenceIsOn) {
  struct Case {
    int32_t width, height;
    bool pref, collapses;
  } cases[] = {
      {513, 10, true, true}, {512, 10, true, false}, {10, 257, true, true}, {10, 256, true, false}, {900, 10, false, false},
  };
  for (const Case& c : cases) {
    prefs.collapseLarge = c.pref;
    Obj** node = keep(NewUn('(', Block(c.width, c.height)));  // as large as its content
    (*node)->flags |= kObjCollapseWhenLarge;
    SizeTree(node, 0);
    EXPECT_EQ(((*node)->flags & kObjCollapsed) != 0, c.collapses) << c.width << "x" << c.height;
    // The request is used up by the first size pass whatever the outcome, so a later pass does not
    // judge the expression again.
    EXPECT_FALSE((*node)->flags & kObjCollapseWhenLarge);
    if (c.collapses) {
      // A collapsed node takes the size of a small box instead of its content's, and the content
      // is hidden.
      EXPECT_EQ(W(node), dDoubleSize[0]);
      EXPECT_EQ(H(node), dSize[0]);
      EXPECT_TRUE((*SubObj(node, 0))->flags & kObjHidden);
    }
  }
  prefs.collapseLarge = 1;
  // Flagged and far wider than the limit, yet a relation stays open.
  Obj** relation = keep(nEqual(Block(600, 10), Block(600, 10)));
  (*relation)->flags |= kObjCollapseWhenLarge;
  SizeTree(relation, 0);
  EXPECT_FALSE((*relation)->flags & kObjCollapsed);
  // Without the flag, size alone never collapses an expression, even with the preference on.
  Obj** unflagged = keep(NewUn('!', Block(600, 10)));
  SizeTree(unflagged, 0);
  EXPECT_FALSE((*unflagged)->flags & kObjCollapsed);
}

TEST_F(DispatchTest, Matrices) {
  Obj** list = laid(nList(Block(10, 8), Block(20, 8), Block(30, 8)));
  // The gap after an element is an eighth of the font size, rounded to nearest, plus the comma
  // itself: a size of 12 gives (24 + 8) / 16 = 2. Three elements have two such gaps.
  const int32_t comma = (dSize[0] * 2 + 8) / 16 + TxtWidth(0, dPlain, ",", 1);
  EXPECT_EQ(W(list), 60 + 2 * comma);
  EXPECT_EQ((*list)->zone.left, parenWidth(list));  // room for its own parentheses

  Obj** two = NewMatrix(2, 2);
  // The four blocks differ in size, from 10 by 8 to 13 by 14, so the rows have unequal heights and
  // the axis must still be half of the whole.
  for (int i = 0; i < 4; ++i) SetObj(two, i, Block(10 + i, 8 + 2 * i));
  laid(two);
  EXPECT_EQ(Axis(two), H(two) / 2);

  Obj** three = NewMatrix(3, 3);
  for (int i = 0; i < 9; ++i) SetObj(three, i, Block(10, 10));
  laid(three);
  // Element 4 is the centre of the 3 by 3 matrix; its block is 10 high, so its own axis is 5 below
  // its top.
  EXPECT_EQ(Axis(three), (*SubObj(three, 4))->zone.top + 5);  // the middle row's axis line
  EXPECT_EQ(StoredLevel(SubObj(three, 0)), 1);
  const int32_t cw = W(three) / 3;
  EXPECT_EQ(cw, 10 + dFour);
}

TEST_F(DispatchTest, AbsoluteZones) {
  Obj** b = Sym("b");
  Obj** sum = laid(nPlus(Sym("a"), b));
  // Only the sum is moved. The zone of b is relative to its parent, so the absolute one must add
  // the offset.
  OffsetObj(sum, 100, 50);
  SettWhere(b);
  EXPECT_EQ(tWhere.left, 100 + (*b)->zone.left);
  EXPECT_EQ(tWhere.top, 50 + (*b)->zone.top);
  EXPECT_EQ(tWhere.right - tWhere.left, W(b));
  (*sum)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  // With the layout of an enclosing object out of date there is no usable position, and the answer
  // is an inverted zone, right and bottom lying before left and top.
  SettWhere(b);
  EXPECT_EQ(tWhere.left, 1);
  EXPECT_EQ(tWhere.top, 1);
  EXPECT_EQ(tWhere.right, -1);
  EXPECT_EQ(tWhere.bottom, -1);
}

// A picture statement has no display handlers: it shows as a crossed box and nothing stops.
TEST_F(DispatchTest, TypesWithoutHandlersAreDrawnAsBoxes) {
  Obj** picture = NewObj('P', kObjSlotSize);
  (*picture)->count = 0;
  Slot(picture, 0).ptr = nullptr;
  laid(picture);
  EXPECT_EQ(W(picture), dDoubleSize[0]);
  EXPECT_EQ(H(picture), dSize[0]);
  TextRecorder rec;
  SetDrawPort(&rec);
  DrawTree(picture);
  EXPECT_TRUE((*picture)->flags & kObjDrawn);
}

// The fourth value of the stored bracket style only comes from a damaged file: drawn round.
TEST_F(DispatchTest, ADamagedBracketStyleStillDraws) {
  Obj** sum = nPlus(Sym("a"), Sym("b"));
  // Laying out stores a bracket style of its own, so the damaged value is set only after this.
  Obj** product = laid(nTimes(sum, Sym("c")));
  (*sum)->flags |= kObjParenStyleMask;
  TextRecorder rec;
  SetDrawPort(&rec);
  DrawTree(product);
  EXPECT_TRUE((*sum)->flags & kObjDrawn);
}

// Laying out a variable reference may measure its declaration's name in a nested layout; the
// state of the enclosing layout (here the bracket style inside the parentheses) survives it.
TEST_F(DispatchTest, NestedNameLayoutLeavesTheOuterLayoutIntact) {
  Obj** decl = keep(NewVarDef(NewSym("alpha"), 2));
  // Marks the name's sizes as out of date, so that sizing the reference has to measure the name in
  // the middle of the outer layout.
  VarFields(decl).sizesValid = 0;
  Obj** ref = MakeVarRef(decl);
  Obj** inner = nPlus(Sym("a"), Sym("b"));
  laid(nTimes(nPlus(ref, inner), Sym("c")));
  EXPECT_TRUE(VarFields(decl).sizesValid);
  // The enclosing sum has style 0, so inner must get 1; a nested layout that disturbed the current
  // style would show here.
  EXPECT_EQ(StoredParenStyle(inner), 1);
  EXPECT_EQ(W(ref), VarFields(decl).nameSizes[0][1]);
}

TEST_F(DispatchTest, DrawingSkipsObjectsOutsideTheAreaButMarksThemDrawn) {
  Obj** a = Sym("a");
  Obj** sum = laid(nPlus(a, Sym("b")));
  TextRecorder rec;
  SetDrawPort(&rec);
  (*sum)->flags |= kObjHidden;
  // The sum lies near the origin, well outside this area.
  VisDrawArea = oZone{1000, 1000, 2000, 2000, 0, 0};
  DrawTree(sum);
  // The area is a global, so it is made wide again before the checks.
  VisDrawArea = oZone{-100000, -100000, 100000, 100000, 0, 0};
  EXPECT_TRUE(rec.texts.empty());
  EXPECT_TRUE((*sum)->flags & kObjDrawn);
  EXPECT_FALSE((*sum)->flags & kObjHidden);
  // Drawing stops at the skipped sum, so its children are not visited and keep their flags.
  EXPECT_FALSE((*a)->flags & kObjDrawn);
}

}  // namespace
