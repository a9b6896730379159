// Row layout: operator spacing, multiplication dots, negated terms, collapsed sums and lists.
#include <cstring>

#include "display/math/infix.h"
#include "display/math/math_text.h"
#include "display_fixture.h"

namespace {

// Checks the widths of laid-out rows against sums built from the widths of their parts. Each test
// lays a tree out with laid, then adds up its operands and the room gap computes for the operator
// between them. A missing or extra dot, sign or space shows up as a wrong total.
class InfixTest : public DisplayTest {
 protected:
  // Room of an operator: spaces before and after in sixteenths of the size, and its text.
  int32_t gap(const char* text, int before, int after) {
    const int32_t S = dSize[0];
    // Each side is rounded on its own: for a size of 12 and 2 sixteenths, (24 + 8) / 16 gives 2 a
    // side, 4 in all, where rounding the total once would give 3.
    return (S * before + 8) / 16 + (S * after + 8) / 16 + TxtWidth(0, dPlain, text, static_cast<int>(std::strlen(text)));
  }
};

TEST_F(InfixTest, ProductsDotOnlyBeforeFactorsThatLookLikeNumbers) {
  struct Case {
    const char* name;
    Obj** (*factor)();
    bool dot;
  } cases[] = {
      {"2*3", [] { return Int(3); }, true},
      {"2*3^2", [] { return nPower(Int(3), Int(2)); }, true},
      {"2*(1/2)", [] { return nDiv(Int(1), Int(2)); }, true},
      {"2x", [] { return Sym("x"); }, false},
      {"2x^2", [] { return nPower(Sym("x"), Int(2)); }, false},
      {"2*(x/2)", [] { return nDiv(Sym("x"), Int(2)); }, false},
  };
  for (const Case& c : cases) {
    Obj** two = Int(2);
    Obj** f = c.factor();
    Obj** product = laid(nTimes(two, f));
    EXPECT_EQ(looksLikeANumber(f), c.dot) << c.name;
    // The dot adds a quarter size. For a power the base decides and for a quotient the numerator,
    // so 2*(x/2) has no dot.
    EXPECT_EQ(W(product), W(two) + W(f) + (c.dot ? dQuarterSize[0] : 0)) << c.name;
  }
}

TEST_F(InfixTest, ANegatedTermShowsItsOwnMinusOnly) {
  Obj** a = Sym("a");
  Obj** negB = NewUn('-', Sym("b"));
  Obj** sum = laid(NewBin('+', a, negB));
  EXPECT_EQ(W(negB), gap("-", 2, 2) + W(SubObj(negB, 0)));
  // The sum adds no plus or spacing of its own, because negB's width already includes its minus
  // and the room around it.
  EXPECT_EQ(W(sum), W(a) + W(negB));
  Obj** plain = laid(nPlus(Sym("a"), Sym("b")));
  EXPECT_EQ(W(plain), W(SubObj(plain, 0)) + gap("+", 2, 2) + W(SubObj(plain, 1)));
}

TEST_F(InfixTest, RelationsTakeTwiceTheSpacingOfASum) {
  struct Case {
    unsigned char type;
    const char* text;
  } cases[] = {{'=', "="}, {'<', "<"}, {'>', ">"}, {'[', "\xB2"}, {'\\', "\xAD"}, {']', "\xB3"}};
  for (const Case& c : cases) {
    Obj** r = laid(NewBin(c.type, Sym("a"), Sym("b")));
    EXPECT_EQ(W(r), W(SubObj(r, 0)) + gap(c.text, 4, 4) + W(SubObj(r, 1))) << c.type;
  }
  Obj** range = laid(nRange(Int(1), Int(9)));
  EXPECT_EQ(W(range), W(SubObj(range, 0)) + gap("...", 3, 3) + W(SubObj(range, 1)));
}

TEST_F(InfixTest, CollapsedSumShowsOneTermBetweenDottedRows) {
  const int32_t dots = dDoubleSize[0], g = gap("+", 2, 2);
  struct Case {
    int k, shown;
    bool leading, trailing;
  } cases[] = {{2, 2, true, true}, {0, 0, false, true}, {9, 4, true, false}};
  // The level picks the term shown: 2 has dots on both sides, 0 has none before it, and 9 is past
  // the end and falls back to the last term, index 4.
  for (const Case& c : cases) {
    Obj** sum = NewNary('+', 5);
    const char* names[5] = {"a", "bb", "ccc", "dddd", "eeeee"};
    for (int i = 0; i < 5; ++i) SetObj(sum, i, Sym(names[i]));
    (*sum)->flags |= kObjCollapsed;
    (*sum)->level = static_cast<uint8_t>(c.k);
    laid(sum);
    Obj** shown = SubObj(sum, c.shown);
    // For level 2 this is dots + g + the width of "ccc" + g + dots.
    EXPECT_EQ(W(sum), (c.leading ? dots + g : 0) + W(shown) + (c.trailing ? g + dots : 0)) << c.k;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(((*SubObj(sum, i))->flags & kObjHidden) != 0, i != c.shown) << c.k << " " << i;
  }
}

}  // namespace
