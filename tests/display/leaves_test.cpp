// Leaves: accent suffixes, the room accents take, numbers with raised exponents, placeholders,
// wildcards and variable references.
#include <cstring>

#include "display/math/leaves.h"
#include "display/math/math_text.h"
#include "display_fixture.h"
#include "foundation/knowledge/declarations.h"

namespace {

class LeavesTest : public DisplayTest {};

// Each suffix has its own accent number, 1 to 11, and -1 stands for no accent. Only one suffix is
// cut, from the end: xBARDOT gives xBAR with accent 1. DOT alone has nothing before it and stays
// whole, and lower-case xdot is an ordinary name.
TEST(CutOffSuffix, OnlyAFinalSuffixLongerNamesCarry) {
  struct Case {
    const char* name;
    const char* text;
    int accent;
  } cases[] = {
      {"xDOT", "x", 1},     {"DOT", "DOT", -1}, {"xBARDOT", "xBAR", 1}, {"aDDT", "a", 2},
      {"uTIL", "u", 3},     {"vVEC", "v", 4},   {"wDVE", "w", 5},       {"yBAR", "y", 6},
      {"zHAT", "z", 7},     {"tARC", "t", 8},   {"sDDD", "s", 9},       {"rBVE", "r", 10},
      {"qDBA", "q", 11},    {"x", "x", -1},     {"", "", -1},           {"xdot", "xdot", -1},
  };
  for (const Case& c : cases) {
    char out[40];
    // Zero is none of the expected values, so a call that left accent unset would fail.
    int accent = 0;
    CutOffSuffix(c.name, out, &accent);
    EXPECT_STREQ(out, c.text) << c.name;
    EXPECT_EQ(accent, c.accent) << c.name;
  }
}

// Primes and accent suffixes do not count as letters: x'' and xDOT stay italic like x, while xy is
// upright.
TEST_F(LeavesTest, OneLetterNamesAreItalicLongerOnesUpright) {
  struct Case {
    const char* name;
    bool italic;
  } cases[] = {{"x", true}, {"x''", true}, {"xy", false}, {"xDOT", true}, {"sin", false}};
  TextRecorder rec;
  SetDrawPort(&rec);
  for (const Case& c : cases) {
    rec.texts.clear();
    Obj** s = laid(Sym(c.name));
    DrawTree(s);
    ASSERT_FALSE(rec.texts.empty());
    EXPECT_EQ(rec.texts[0].font, c.italic ? dItalic[0] : dPlain[0]) << c.name;
  }
}

TEST_F(LeavesTest, AccentsTakeRoomOverTheName) {
  const int32_t e = dEighthSize[0];
  Obj** d = laid(Sym("d"));
  Obj** dDot = laid(Sym("dDOT"));
  EXPECT_EQ(W(dDot), W(d));
  EXPECT_EQ(W(d), TxtWidth(0, dItalic, "d", 1) + 2 * e + 2);
  // Height and axis grow by the same amount, so the added room lies wholly above the axis and the
  // part below it is unchanged.
  EXPECT_EQ(H(dDot) - H(d), dTwo + dOne);
  EXPECT_EQ(Axis(dDot) - Axis(d), dTwo + dOne);
  // A short letter lets the accent sit lower; a tall last letter gives a right arrow more room.
  EXPECT_LT(H(laid(Sym("xDOT"))), H(dDot));
  // Both names have the same letters, so the order decides: adVEC, ending in the tall d, is dTwo
  // higher than daVEC.
  EXPECT_EQ(H(laid(Sym("adVEC"))) - H(laid(Sym("daVEC"))), dTwo);
  EXPECT_EQ(H(laid(Sym("dHAT"))) - H(d), dFour);
}

TEST_F(LeavesTest, ExponentOfANumberIsRaisedAtTheTinyLevel) {
  Obj** plainNumber = laid(NewNum("1.5"));
  EXPECT_EQ(W(plainNumber), TxtWidth(0, dPlain, "1.5", 3));
  // The literal is split because a hex escape takes in the hex digits that follow it, and the 3
  // would become part of the escape. The byte 0x90 is measured with the mantissa at level 0, the 3
  // at level 2.
  Obj** n = laid(NewNum("1.5\x90" "3"));
  EXPECT_EQ(W(n), TxtWidth(0, dPlain, "1.5\x90", 4) + TxtWidth(2, dPlain, "3", 1));
  EXPECT_GT(Axis(n), Axis(plainNumber));  // the raised exponent sits above the mantissa
  TextRecorder rec;
  SetDrawPort(&rec);
  DrawTree(n);
  ASSERT_FALSE(rec.texts.empty());
  EXPECT_EQ(rec.texts.back().text, "3");
  EXPECT_EQ(rec.texts.back().font, dPlain[2]);
  // y grows downwards, so the smaller y belongs to the higher text.
  EXPECT_LT(rec.texts.back().y, rec.texts.front().y);
  // With digits that never descend the zone ends at the baseline.
  prefs.digitsDescend = 0;
  Obj** cut = laid(NewNum("15"));
  oZone z{};
  SizeTxt(0, dPlain, "15", &z);
  EXPECT_EQ(H(cut), z.baseline);
}

TEST_F(LeavesTest, IntegersAndRealsShowTheirText) {
  EXPECT_EQ(W(laid(Int(1234))), TxtWidth(0, dPlain, "1234", 4));
  Obj** r = NewObj('r', sizeof(double));
  (*r)->count = 0;
  ObjReal(r) = 2.5;
  EXPECT_EQ(W(laid(r)), TxtWidth(0, dPlain, "2.5", 3));
}

TEST_F(LeavesTest, PlaceholderAndWildcard) {
  oZone q{};
  SizeTxt(0, dWild, "?", &q);
  Obj** unk = laid(NewUnk());
  EXPECT_EQ(W(unk), q.right - q.left);
  EXPECT_EQ(H(unk), q.axis + dHalfSize[0]);
  Obj** wild = laid(NewWild('a'));
  oZone a{};
  SizeTxt(0, dWild, "a", &a);
  EXPECT_EQ(W(wild), a.right - a.left + 2 * dEighthSize[0] + 5);
  EXPECT_EQ(H(wild), a.bottom - a.top + 3);
  EXPECT_EQ(Axis(wild), a.axis);
  TextRecorder rec;
  SetDrawPort(&rec);
  DrawTree(wild);
  ASSERT_EQ(rec.texts.size(), 12u);  // nine outline copies, two of shadow, one white
}

TEST_F(LeavesTest, VariableReferences) {
  Obj** decl = keep(NewVarDef(NewSym("x"), 2));
  Obj** ref = laid(MakeVarRef(decl));
  EXPECT_EQ(W(ref), W(laid(Sym("x"))));
  // The name of this declaration is a placeholder, so a reference to it has no name to show: it is
  // laid out as a square of dSize[0] and drawn as two question marks.
  Obj** boxed = keep(NewVarDef(NewUnk(), 2));
  Obj** unnamed = laid(MakeVarRef(boxed));
  EXPECT_EQ(W(unnamed), dSize[0]);
  EXPECT_EQ(H(unnamed), dSize[0]);
  TextRecorder rec;
  SetDrawPort(&rec);
  DrawTree(unnamed);
  ASSERT_EQ(rec.texts.size(), 1u);
  EXPECT_EQ(rec.texts[0].text, "??");
}

}  // namespace
