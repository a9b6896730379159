// Font table, metrics formula, substitutions, metric string zones, carets and patterns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "fake_ports.h"
#include "graphics/ports/patterns.h"

namespace {

// The engine gives every byte an advance of 6, so widths below are 6 times the character count. It
// must be declared before the scope, which holds its address until destroyed.
class Fonts : public ::testing::Test {
 protected:
  FixedFontEngine engine{6};
  FontEngineScope scope{&engine};
  int font(int16_t family, int16_t size, uint8_t style = 0) {
    oFontID id{family, size, style};
    return oGetFontIndex(&id, size);
  }
};

TEST_F(Fonts, MetricsFollowThePointSize) {
  struct {
    int32_t scale;
    oFontMetrics m;  // height, ascent, descent, line spacing, half, quarter
  } cases[] = {{16, {13, 10, 3, 14, 6, 3}}, {64, {54, 40, 14, 61, 27, 14}}};
  const int f = font(kTimesFamily, 12);
  // A 12-point font is 12 units at scale 16 and 48 at scale 64. Height is ascent plus descent, 10
  // + 3 and 40 + 14. Half is cut, 13 / 2 = 6, while the quarter is rounded, 54 / 4 = 13.5 giving
  // 14. Values are rounded at each scale, so descent goes from 3 to 14, not 12.
  for (auto& c : cases) {
    const oFontMetrics* m = oGetMetrics(f, c.scale);
    EXPECT_EQ(m->height, c.m.height) << c.scale;
    EXPECT_EQ(m->ascent, c.m.ascent) << c.scale;
    EXPECT_EQ(m->descent, c.m.descent) << c.scale;
    EXPECT_EQ(m->lineSpacing, c.m.lineSpacing) << c.scale;
    EXPECT_EQ(m->halfHeight, c.m.halfHeight) << c.scale;
    EXPECT_EQ(m->quarterHeight, c.m.quarterHeight) << c.scale;
  }
}

TEST_F(Fonts, TableFindsDoublesAndSubstitutesTheSymbolFont) {
  const size_t before = oFontTable.size();  // the dialog font is already there
  const int first = font(kTimesFamily, 12);
  EXPECT_EQ(font(kTimesFamily, 12), first);
  EXPECT_EQ(oFontTable.size(), before + 1);
  EXPECT_EQ(oFontTableCapacity(), 8u);
  // Every new size adds an entry; the ninth no longer fits the capacity of 8, which doubles to 16.
  for (int16_t size = 20; oFontTable.size() < 9; ++size) font(kHelveticaFamily, size);
  EXPECT_EQ(oFontTableCapacity(), 16u);
  EXPECT_EQ(oFontTable[size_t(first)].id.size, 12) << "indices stay valid";

  oUseTessark = 1;
  oSymbolID = kTessarkFamily;
  // The Tessark entry is made first, so the substituted symbol request has an entry to find and
  // the table need not grow.
  const int tessark = font(kTessarkFamily, 12);
  const size_t count = oFontTable.size();
  EXPECT_EQ(font(kSymbolFamily, 12), tessark);
  EXPECT_EQ(oFontTable.size(), count) << "no new entry";
  EXPECT_EQ(GetFontNum("Symbol"), kTessarkFamily);
}

TEST_F(Fonts, FamiliesByNameFallBack) {
  struct {
    const char* name;
    int family;
  } cases[] = {{"Arial", kHelveticaFamily},
               {"Times New Roman", kTimesFamily},
               {"Courier", kCourierFamily},
               {"Nonesuch", kTimesFamily}};
  for (auto& c : cases) EXPECT_EQ(GetFontNum(c.name), c.family) << c.name;

  oFontSpec spec{};
  std::strcpy(spec.name, "Courier");
  spec.size = 1;
  spec.italic = 1;
  spec.extended = 1;
  const int f = oCreateFont(&spec);
  EXPECT_EQ(oFontTable[size_t(f)].id.size, 2) << "sizes below 2 are raised to 2";
  // All three exceed 16 bits and must stop at the maximum. Plain narrowing would wrap instead:
  // 70000 would become 4464.
  for (int32_t huge : {40000, 70000, INT32_MAX}) {
    oFontSpec big = spec;
    big.size = huge;
    EXPECT_EQ(oFontTable[size_t(oCreateFont(&big))].id.size, INT16_MAX) << huge;
  }
  // Italic contributes 2 and extended 64, and the spec read back below must split them apart
  // again.
  EXPECT_EQ(oFontTable[size_t(f)].id.style, 2 | 64);
  oFontSpec back{};
  oGetFontSpec(f, &back);
  EXPECT_STREQ(back.name, "Courier");
  EXPECT_EQ(back.italic, 1);
  EXPECT_EQ(back.bold, 0);
  EXPECT_EQ(back.extended, 1);

  EXPECT_EQ(oGetFontMapping("Symbol"), 's');
  EXPECT_EQ(oGetFontMapping("Times"), 'm');
  EXPECT_EQ(oFontTable[size_t(oGetDefaultFont('c'))].id.family, kCourierFamily);
  EXPECT_EQ(oFontTable[size_t(oGetDefaultFont('s'))].id.family, kSymbolFamily);
}

TEST_F(Fonts, SizesAboveTheMaximumAreCutAndFlagged) {
  const int f = font(kTimesFamily, 12);
  mHadFontSizeError = false;
  mSetFontIX(f, 16);
  // The size set is the point size times scale / 16: 12 at 16 and 48 at 64. At 30000 it would be
  // 22500, which is cut to the maximum and raises the flag.
  EXPECT_EQ(mTextSettings.size, 12);
  mSetFontIX(f, 64);
  EXPECT_EQ(mTextSettings.size, 48);
  mSetFontIX(f, 30000);
  EXPECT_EQ(mTextSettings.size, oMaximumSize);
  EXPECT_TRUE(mHadFontSizeError);
}

TEST_F(Fonts, MetricZonesTrimMissingAscendersAndDescenders) {
  struct {
    const char* text;
    int32_t baseline, axis, bottom;
  } cases[] = {{"ace", 7, 4, 7}, {"pa", 7, 4, 10}, {"Hp", 10, 7, 13}, {"H", 10, 7, 10}};
  oMeasurePort* port = oNewMeasurePort(16, 1);
  const int f = font(kTimesFamily, 12);
  // Ascent is 10, descent 3 and a quarter height 3. Without an ascender the baseline rises to 10 -
  // 3 = 7, and without a descender the bottom equals the baseline. The axis stays 3 above the
  // baseline: "pa" gives 7, 4 and 7 + 3 = 10.
  for (auto& c : cases) {
    oZone z{};
    port->stringZone(c.text, f, &z);
    EXPECT_EQ(z.baseline, c.baseline) << c.text;
    EXPECT_EQ(z.axis, c.axis) << c.text;
    EXPECT_EQ(z.bottom, c.bottom) << c.text;
    EXPECT_EQ(z.right, int32_t(6 * std::strlen(c.text))) << c.text;
  }
  delete port;
}

TEST_F(Fonts, ItalicWidensTheZoneByFaceAndPort) {
  const int f = font(kTimesFamily, 12, kStyleItalic);
  oZone z{};
  // The slant allowance is an eighth of the ascent here, (10 + 4) / 8 = 1, and a quarter with the
  // flag off, (10 + 2) / 4 = 3. Without an italic face it is three eighths, (30 + 4) / 8 = 4.
  oMetricStringZone("H", f, 16, true, &z);
  EXPECT_EQ(z.right, 6 + (10 + 4) / 8);
  oMetricStringZone("H", f, 16, false, &z);
  EXPECT_EQ(z.right, 6 + (10 + 2) / 4);
  engine.italicFace = false;
  oMetricStringZone("H", f, 16, false, &z);
  EXPECT_EQ(z.right, 6 + (30 + 4) / 8);
  // The shift starts at 9 so that the 0 expected later must have been written.
  int32_t left = 0, right = 0, shift = 9;
  oMeasurePort* port = oNewMeasurePort(16, 1);
  port->getAccentLoc("H", f, &left, &right, &shift);
  EXPECT_EQ(left, (10 + 2) / 4);
  EXPECT_EQ(shift, 0);
  delete port;
}

TEST_F(Fonts, CaretOffsetsUseThreeTenthsOfTheLastCharacter) {
  const int f = font(kTimesFamily, 12);
  struct {
    const char* word;
    int32_t x;
    int offset;
  } cases[] = {{"ab", 3, 0}, {"ab", 7, 1}, {"ab", 8, 2}, {"abc", 13, 2}, {".", 0, 1}, {"?", 0, 1}};
  // In "ab" the last character starts at 6, and three tenths of its advance puts the limit at 7.8:
  // x = 7 stays before it and x = 8 goes after. A lone "." or "?" gives 1 even at x = 0.
  for (auto& c : cases) EXPECT_EQ(oGetCharOffset(c.word, f, c.x), c.offset) << c.word << c.x;
  EXPECT_EQ(oGetCharPosition("abc", 2, f), 12);
}

TEST_F(Fonts, CharacterTables) {
  struct {
    char c;
    int type;
  } types[] = {{'a', 0}, {'Z', 0}, {'5', 1}, {'@', 1}, {'`', 1}, {' ', 3}, {'\t', 3}, {'+', 2}, {127, 2}};
  // Letters are 0, digits 1, blanks 3 and the plus sign 2. The at sign and the backquote count
  // with the digits, and the control character 127 with the plus sign.
  for (auto& t : types) EXPECT_EQ(oGetCharType(t.c, "Times"), t.type) << t.c;
  EXPECT_EQ(oCharInfo('A'), 0);
  EXPECT_EQ(oCharInfo('f'), 2);
  EXPECT_EQ(oCharInfo('x'), 1);
  EXPECT_TRUE(oHasDescender('g', false));
  EXPECT_FALSE(oHasDescender('g', true) && !oHasDescender('g', false));
  EXPECT_TRUE(oHasAscender('V', false));
  EXPECT_FALSE(oHasAscender('V', true)) << "the symbol family's V (a final sigma) has none";
}

TEST(Patterns, TablesAndColourClasses) {
  mInitPatTables();
  EXPECT_EQ(MacLinePats[0], &mBlackPat);
  // The index is 12 per direction, plus 3 per line style, plus the shade: vertical, style 1, shade
  // 1 is 12 + 3 + 1 = 16.
  EXPECT_EQ(MacLinePats[1 * 3 + 0], &hordot) << "dotted horizontal";
  EXPECT_EQ(MacLinePats[12 + 1 * 3 + 1], &verdot) << "dotted vertical, middle grey";
  EXPECT_EQ(MacLinePats[24 + 2 * 3 + 2], &mWhitePat) << "light colours draw white";
  EXPECT_EQ(MacLinePats[24 + 3 * 3], &framesparse);
  const oColor grey{128, 128, 128, 0xFF};
  EXPECT_EQ(oGrayIndex(grey), 2);
  EXPECT_EQ(MacGrayPat[oGrayIndex(grey)], &mGrayPat);
  EXPECT_EQ(oMonoColor(grey), 1);
  EXPECT_EQ(oGrayIndex(oWhite), 4);
  EXPECT_EQ(oMonoColor(oBlack), 0);
  EXPECT_EQ(oLineDirection(5, 5), kDirHorizontal) << "45 degrees uses the horizontal pattern";
  // Only the sizes of the two steps matter, not their signs: 5 down against 4 across is vertical,
  // and a tie goes to horizontal.
  EXPECT_EQ(oLineDirection(4, -5), kDirVertical);
  EXPECT_EQ(linemodetab[3], 32);
}

}  // namespace
