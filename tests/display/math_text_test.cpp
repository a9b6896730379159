// Math text: symbol bytes, primes and specials measured exactly as they are drawn; display
// preferences made current.
#include <cstring>

#include "display/math/math_text.h"
#include "display_fixture.h"
#include "editor/nodes/type_style.h"

namespace {

class MathTextTest : public DisplayTest {
 protected:
  // plain and symbol ask the port directly, so the expected widths do not depend on TxtWidth,
  // which width below calls.
  int32_t plain(const char* s) { return port->stringWidth(s, dPlain[0]); }
  int32_t symbol(const char* s) { return port->stringWidth(s, dSymbol[0]); }
  int32_t width(const char* s) { return TxtWidth(0, dPlain, s, static_cast<int>(std::strlen(s))); }
};

TEST_F(MathTextTest, MinusIsTheSymbolFontsMinusPlusOne) {
  EXPECT_EQ(width("x-1"), plain("x") + symbol("-") + 1 + plain("1"));
}

TEST_F(MathTextTest, FirstPrimeTakesTwiceItsWidthTheNextOnce) {
  // Two primes in a row take 2 + 1 = 3 prime widths. In f'x' the x ends the row, so each prime is
  // a first one and takes 2.
  EXPECT_EQ(width("f''"), plain("f") + 3 * symbol("\xA2"));
  EXPECT_EQ(width("f'x'"), plain("f") + 2 * symbol("\xA2") + plain("x") + 2 * symbol("\xA2"));
}

TEST_F(MathTextTest, InvisibleBytesTakeNoRoom) {
  EXPECT_EQ(width("\x83\x84\x86"), 0);
  // The b is a hex digit, so it needs a literal of its own or the escape before it would take it
  // in.
  EXPECT_EQ(width("a\x83" "b"), plain("a") + plain("b"));
}

TEST_F(MathTextTest, ByteClassesFollowTheTwoTables) {
  struct Case {
    unsigned char byte;
    int kind;
    unsigned char symbolByte;
  } cases[] = {
      {'a', kTxtPlain, 0},     {'-', kTxtMinus, 0},        {'\'', kTxtPrime, 0},
      {0x81, kTxtSymbol, 0xC0}, {0x87, kTxtPlain, 0},      {0x90, kTxtSpecial, 0},
      {0xA2, kTxtMappedPrime, 0}, {0xA6, kTxtSymbol, 0xB4}, {0xB9, kTxtSymbol, 'p'},
      {0xC6, kTxtSymbol, 'j'}, {0xD7, kTxtSymbol, 0xA1},   {0xEE, kTxtSpecial, 0},
      {0xF5, kTxtSymbol, 0xE1}, {0xFD, kTxtMappedPrime, 0}, {0xFF, kTxtPlain, 0},
  };
  for (const Case& c : cases) {
    unsigned char b = 0;
    EXPECT_EQ(TxtClass(c.byte, &b), c.kind) << std::hex << int(c.byte);
    // The symbol byte is compared for kTxtSymbol alone; the zeros in the other rows only fill the
    // column.
    if (c.kind == kTxtSymbol) {
      EXPECT_EQ(b, c.symbolByte) << std::hex << int(c.byte);
    }
  }
}

// Whatever mixture of classes, the pen ends where the measure says.
TEST_F(MathTextTest, DrawingAdvancesExactlyTheMeasuredWidth) {
  TextRecorder rec;
  SetDrawPort(&rec);
  const char* texts[] = {"a\x80" "b\x85" "c", "x\xA2\xA2y", "f''g", "\x82" "1-\xB9" "e", "h\xEE" "k\x90" "3z"};
  for (const char* text : texts) {
    rec.texts.clear();
    // The pen starts at the zone's left edge, 10, which is subtracted again below to leave the
    // width alone.
    const oZone zone{10, 0, 0, 0, 8, 0};
    DrawTxt(0, dPlain, text, &zone);
    ASSERT_FALSE(rec.texts.empty());
    const TextRecorder::Text& last = rec.texts.back();
    // A text that is just a prime or a minus is in the symbol font, so its width has to be taken
    // there.
    const int font = last.text == "\xA2" || last.text == "-" ? dSymbol[0] : dPlain[0];
    EXPECT_EQ(last.x + rec.stringWidth(last.text.c_str(), font) - 10, width(text)) << text;
  }
}

TEST_F(MathTextTest, SizeTxtPutsTheBaselineAQuarterBelowTheAxis) {
  // The 40 passed as top is the height of the axis, and SizeTxt replaces it by the top of the
  // text. With an ascent of 12 and a quarter of 4, the axis would lie 8 below a top of 32, and the
  // baseline at 44.
  oZone z{5, 40, 0, 0, 0, 0};
  SizeTxt(0, dPlain, "ab", &z);
  const oFontMetrics* m = oGetMetrics(dPlain[0], 16);
  EXPECT_EQ(z.right, 5 + plain("ab"));
  EXPECT_EQ(z.top + z.baseline, 40 + dQuarterSize[0]);
  EXPECT_EQ(z.bottom - z.top, m->ascent + m->descent);
  EXPECT_EQ(z.axis, m->ascent - dQuarterSize[0]);
}

// Statement icons show in modes 2 and 3, graph icons from 3 up, so 3 shows both, and 0 and 1 show
// neither.
TEST_F(MathTextTest, IconModes) {
  struct Case {
    int mode;
    bool statements, graphs;
  } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, true}, {4, false, true}, {5, false, true}};
  for (const Case& c : cases) {
    prefs.iconMode = c.mode;
    SetUpdatePrefs(&prefs);
    EXPECT_EQ(dShowIcons, c.statements) << c.mode;
    EXPECT_EQ(gShowIcons, c.graphs) << c.mode;
  }
}

TEST_F(MathTextTest, PreferencesReachTheEditorStyles) {
  std::strcpy(prefs.family, "Helvetica");
  prefs.fontSize[0] = 14;
  SetUpdatePrefs(&prefs);
  EXPECT_STREQ(TheTypeStyles[0].family, "Helvetica");
  EXPECT_EQ(TheTypeStyles[0].size, 14);
  EXPECT_EQ(TheTypeStyles[11].letter, 'H');
  // The letter goes with the family and is not simply its first character: this one gives F. The
  // second SetUpdatePrefs has to replace what the first one set.
  std::strcpy(prefs.family, "courier");
  SetUpdatePrefs(&prefs);
  EXPECT_EQ(TheTypeStyles[11].letter, 'F');
}

}  // namespace
