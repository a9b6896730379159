// Two-dimensional operators: size levels of operands and the layout formulas over measured zones.
#include <cstring>

#include "display/math/math_text.h"
#include "display_fixture.h"

namespace {

// Expected values are mostly formulas over the measured sizes of the operands, so they follow the
// font metrics instead of fixed pixel counts. Zones are relative to the parent node.
class TwoDimTest : public DisplayTest {
 protected:
  int32_t t() const { return d16thSize[0]; }
  // A node of type with n operand slots and room for raw words after them.
  static Obj** Node(unsigned char type, std::initializer_list<Obj**> operands, int rawWords = 1) {
    // The count covers the operands only; raw words sit behind it. With three operands and one raw
    // word there are four slots, and SlotWord(h, 3) is the raw one.
    const int n = static_cast<int>(operands.size());
    Obj** h = NewObj(type, (n + rawWords) * kObjSlotSize);
    (*h)->count = n;
    // Clearing every slot first makes a raw word that a test leaves alone read as zero.
    for (int i = 0; i < n + rawWords; ++i) Slot(h, i).ptr = nullptr;
    int i = 0;
    for (Obj** o : operands) SetObj(h, i++, o);
    return h;
  }
  static int32_t Left(Obj** h) { return (*h)->zone.left; }
  static int32_t Top(Obj** h) { return (*h)->zone.top; }
  static int32_t Right(Obj** h) { return (*h)->zone.right; }
};

TEST_F(TwoDimTest, QuotientOfTwoNumbersIsTinyOthersStayAtTheirLevel) {
  struct Case {
    Obj** (*make)();
    int level;
  } cases[] = {{[] { return nDiv(Int(1), Int(2)); }, 2}, {[] { return nDiv(Sym("x"), Int(2)); }, 0}};
  for (const Case& c : cases) {
    Obj** q = laid(c.make());
    Obj** num = SubObj(q, 0);
    Obj** den = SubObj(q, 1);
    EXPECT_EQ(StoredLevel(num), c.level);
    EXPECT_EQ(StoredLevel(den), c.level);
    const int32_t Wq = std::max(W(num), W(den)) + 2 * t();
    EXPECT_EQ(W(q), Wq);
    EXPECT_EQ(H(q), H(num) + H(den) + 3 * t());
    // The axis lies t below the numerator and 2t above the denominator: with t = 1 and a numerator
    // 10 high, the axis is at 11 and the denominator starts at 13.
    EXPECT_EQ(Axis(q), H(num) + t());
    EXPECT_EQ(Left(num), (Wq - W(num)) / 2);
    EXPECT_EQ(Top(den), H(num) + 3 * t());
  }
}

TEST_F(TwoDimTest, LeafExponentsGoTwoLevelsDownOthersOne) {
  Obj** square = laid(nPower(Sym("x"), Int(2)));
  EXPECT_EQ(StoredLevel(SubObj(square, 1)), 2);
  Obj** general = laid(nPower(Sym("x"), nPlus(Sym("a"), Sym("b"))));
  Obj** base = SubObj(general, 0);
  Obj** exponent = SubObj(general, 1);
  EXPECT_EQ(StoredLevel(exponent), 1);
  EXPECT_FALSE(NeedsParens(general, exponent));
  // The exponent sets the height above the axis in one of two ways. With exponent axis 8, base
  // axis 12 and exponent height 14, A is max(4 + 12, 14) = 16; the part of the base below its axis
  // is unchanged.
  const int32_t A = std::max(Axis(exponent) / 2 + Axis(base), H(exponent));
  EXPECT_EQ(Axis(general), A);
  EXPECT_EQ(H(general), A + H(base) - Axis(base));
  EXPECT_EQ(W(general), W(base) + W(exponent));
  Obj** index = laid(nIndex(Sym("a"), Sym("i")));
  EXPECT_EQ(StoredLevel(SubObj(index, 1)), 2);
  EXPECT_EQ(Axis(index), Axis(SubObj(index, 0)));
}

TEST_F(TwoDimTest, FunctionArgumentsAlwaysHaveParentheses) {
  Obj** f = Sym("f");
  Obj** x = Sym("x");
  Obj** call = laid(nFFcall(f, x));
  // The padding on each side grows with the argument: one 16 high gets 1 + dFour.
  const int32_t p = H(x) / 16 + dFour;
  EXPECT_EQ(W(call), W(f) + W(x) + 2 * p);
  EXPECT_EQ(Left(x), W(f) + p);
}

TEST_F(TwoDimTest, SquareRootAndSmallRadicandsOfRoots) {
  Obj** x = Sym("x");
  Obj** root = laid(nSqrt(x));
  EXPECT_EQ(W(root), H(x) / 2 + W(x) + dFour);
  EXPECT_EQ(H(root), 2 * t() + H(x));
  EXPECT_EQ(Axis(root), 2 * t() + Axis(x));
  // A radicand at most 10 units high gets 10 more units of width.
  prefs.fontSize[0] = 6;
  // The new font size counts only once the metrics are recomputed and installed, so this comes
  // before the next tree is measured.
  PrecalcDisplayFonts(&prefs);
  SetUpdatePrefs(&prefs);
  SetSizePort(port.get());
  Obj** small = laid(nRoot(Sym("y"), Int(3)));
  Obj** rad = SubObj(small, 0);
  Obj** idx = SubObj(small, 1);
  const int32_t h0 = H(rad), w0 = W(rad), w1 = W(idx), h1 = H(idx), s = 2 * t(), q = 3, r = 1;
  // A taller radicand would not get the 10 extra units that both branches below add.
  ASSERT_LE(h0, 10);
  // With h0 = 8, h1 = 4 and w1 = 5, k is 24 / 8 = 3 and a is max(0, 5 - 6) = 0, so the first
  // branch applies.
  const int32_t k = q * h0 / (h1 + h0 / 2), a = std::max(0, w1 - 2 * k);
  const int32_t expected = s + 2 * k >= w1 || w1 <= 2 * q ? a + 2 * s + r + 2 * q + w0 + dTwo + 10
                                                          : w1 + w0 + (q - k) + 3 * s + dTwo + 10;
  EXPECT_EQ(W(small), expected);
}

TEST_F(TwoDimTest, SummationRowReadsIndexEqualsBound) {
  Obj** i = Sym("i");
  Obj** lo = Int(1);
  Obj** up = Sym("n");
  Obj** sum = laid(Node('s', {i, lo, up}));
  const int32_t ws = port->stringWidth("\xE5", dSymbol[0]), we = port->stringWidth("=", dTinyFont);
  const int32_t W1 = W(i) + 2 * we + W(lo);
  EXPECT_EQ(W(sum), std::max({W(up), ws, W1}));
  EXPECT_EQ(StoredLevel(i), 2);
  // The row is centred: with W1 = 20 in a sum 30 wide, 5 units remain on each side and the lower
  // bound ends at 25.
  EXPECT_EQ(Left(lo) + W(lo), (W1 + W(sum)) / 2);
  EXPECT_EQ(Top(i) + Axis(i), Top(lo) + Axis(lo));  // one row
  Obj** bare = laid(Node('s', {Sym("k")}));
  EXPECT_EQ(W(bare), std::max(ws, W(SubObj(bare, 0))));
}

TEST_F(TwoDimTest, ProductGlyphStandsLeftOfTheFactor) {
  Obj** f = Sym("f");
  Obj** prod = laid(Node('x', {f, Sym("k"), Int(1), Sym("m")}));
  EXPECT_EQ(Right(f) + dTwo, W(prod));
  EXPECT_EQ(StoredLevel(f), 0);
  EXPECT_EQ(StoredLevel(SubObj(prod, 1)), 2);
}

TEST_F(TwoDimTest, IntegralLayout) {
  Obj** f = Sym("f");
  Obj** lo = Int(0);
  Obj** up = Int(1);
  Obj** integral = laid(Node('j', {f, lo, up}));
  const int32_t S = dSize[0], g = S / 2, q = g / 4;
  // Both bounds are measured from g, the lower starting q before it and the upper q after it. With
  // S = 16, q is 2, and two bounds 6 wide give max(4, 8) = 8.
  const int32_t a = std::max(W(lo) - q, q + W(up));
  EXPECT_EQ(W(integral), g + a + W(f) + g);
  EXPECT_EQ(Axis(integral), std::max(S + Axis(up), Axis(f)));
  EXPECT_EQ(Left(lo), g - q);
  EXPECT_EQ(Left(up), g + q);
  EXPECT_EQ(StoredLevel(lo), 1);
}

TEST_F(TwoDimTest, EvaluatedAtBoundsStandRightAlignedLeftOfTheBracket) {
  Obj** e = Sym("F");
  Obj** lo = Int(0);
  Obj** up = Int(100);
  laid(Node(')', {e, lo, up}));
  EXPECT_EQ(Right(lo), Right(up));
  EXPECT_EQ(Right(up), std::max(W(lo), W(up)));
  EXPECT_EQ(Left(e), Right(up) + dSixteen - dFour);
  EXPECT_EQ(StoredLevel(lo), 2);
}

TEST_F(TwoDimTest, OneSidedLimitShowsItsDirectionAfterTheTarget) {
  Obj** v = Sym("x");
  Obj** to = Int(0);
  Obj** lim = laid(Node('l', {v, to, Sym("g")}));
  // The direction is written after layout, so it must be read while drawing; the zones compared
  // below were set without it.
  SlotWord(lim, 3) = '+';
  TextRecorder rec;
  SetDrawPort(&rec);
  DrawTree(lim);
  ASSERT_FALSE(rec.texts.empty());
  const TextRecorder::Text& last = rec.texts.back();
  EXPECT_EQ(last.text, "+");
  EXPECT_EQ(last.x, Left(lim) + Right(to) + dTwo);
  EXPECT_EQ(last.y, Top(lim) + Top(to) + Axis(v) / 2);
}

TEST_F(TwoDimTest, DerivativeFractionStylesPutTheExpressionOverTheVariable) {
  Obj** v = Sym("x");
  Obj** e = Sym("y");
  Obj** frac = laid(Node('p', {v, e}));
  // The style is set after the first layout, so the size flag has to be cleared for SizeTree to
  // lay the node out again.
  SlotWord(frac, 2) = 'u';
  (*frac)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  SizeTree(frac, 0);
  EXPECT_LT(Top(e), Top(v));
  EXPECT_EQ(Axis(frac), t() + H(e));
  // Two raw words keep the style in slot 2 although there is only one operand.
  Obj** op = laid(Node('p', {Sym("t")}, 2));
  SlotWord(op, 2) = 'd';
  (*op)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  SizeTree(op, 0);
  oZone z{};
  SizeTxt(0, dPlain, "\xA4", &z);
  EXPECT_EQ(W(op), 2 * t() + (z.right - z.left) + W(SubObj(op, 0)));
}

TEST_F(TwoDimTest, BracesBarsFactorialsAndAdjoints) {
  Obj** x = Sym("x");
  Obj** cond = laid(NewUn('{', x));
  EXPECT_EQ(W(cond), W(x) + 9);
  // All 9 extra units stand left of the operand, while the bars below put 5 on each side.
  EXPECT_EQ(Left(x), 9);
  Obj** y = Sym("y");
  Obj** bars = laid(nAbs(y));
  EXPECT_EQ(W(bars), W(y) + 10);
  EXPECT_EQ(Left(y), 5);
  Obj** n = Sym("n");
  Obj** fact = laid(NewUn('!', n));
  EXPECT_EQ(W(fact), W(n) + TxtWidth(0, dPlain, "!", 1));
  Obj** m = Sym("M");
  Obj** adj = laid(NewUn('a', m));
  EXPECT_EQ(W(adj), W(m) + dHalfSize[0]);
}

}  // namespace
