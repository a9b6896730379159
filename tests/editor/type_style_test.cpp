// Type styles: the algebra, the size ladder and packing into the shared family pool.
#include "editor/nodes/type_style.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "graphics/fonts/fonts.h"

namespace {

class TypeStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTypeStyles(); }
  static tsts sized(int32_t size) {
    tsts t = TheZeroTypeStyle;
    t.size = size;
    return t;
  }
};

TEST_F(TypeStyleTest, LadderFromInitialSizes) {
  EXPECT_EQ(SizesTable, (std::vector<int32_t>{6, 7, 9, 10, 12, 14, 18, 20, 24}));
}

TEST_F(TypeStyleTest, LadderSteps) {
  struct Case { int32_t size, larger, smaller; } cases[] = {
      {6, 7, 6},    {7, 9, 6},    {12, 14, 10}, {20, 24, 18}, {24, 28, 20},
      {28, 36, 24}, {36, 40, 28}, {40, 48, 36}, {11, 12, 10}, {5, 6, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eGetLargerSize(c.size), c.larger) << c.size;
    EXPECT_EQ(eGetSmallerSize(c.size), c.smaller) << c.size;
  }
  EXPECT_EQ(eGetLargerSize(oMaximumSize), oMaximumSize);
  EXPECT_LE(eGetLargerSize(oMaximumSize - 1), oMaximumSize);
}

TEST_F(TypeStyleTest, SizeDiffCountsLadderSteps) {
  EXPECT_EQ(SizeDiff(18, 12), 2);
  EXPECT_EQ(SizeDiff(36, 24), 2);
  EXPECT_EQ(SizeDiff(12, 12), 0);
  EXPECT_EQ(SizeDiff(13, 12), -1);  // 13 is off the ladder
}

TEST_F(TypeStyleTest, ImposingSizes) {
  struct Case { int32_t dst, src, result; } cases[] = {
      {12, kSizeUnspec + 2, 18},
      {12, kSizeUnspec - 1, 10},
      {kSizeUnspec + 2, kSizeUnspec + 1, kSizeUnspec + 3},
      {12, kSizeUnspec, 12},
      {12, 30, 30},
      {kSizeMixed, kSizeUnspec + 1, kSizeUnspec + 1},
      {12, kSizeMixed, kSizeMixed},
      // Damaged relative sizes end at the ladder's ends at once, never overflow or loop for long.
      {12, INT32_MIN, 6},
      {12, -1, oMaximumSize},
      {kSizeUnspec - 999, INT32_MIN + 1000, kSizeMixed + 1},
      {-1, -1, -1},
  };
  for (const auto& c : cases) {
    tsts dst = sized(c.dst);
    const tsts src = sized(c.src);
    ImposeSize(&dst, &src);
    EXPECT_EQ(dst.size, c.result) << c.dst << " under " << c.src;
  }
}

TEST_F(TypeStyleTest, ImposingFlagsMovesItalicOnlyWithTheVariation) {
  tsts dst = TheTypeStyles[0];
  ImposeTypeStyle(&dst, &TheTypeStyles[4]);  // bold on, italic on, variation unspecified
  EXPECT_EQ(dst.bold, 1);
  EXPECT_EQ(dst.italic, 0);
  ImposeTypeStyle(&dst, &TheTypeStyles[5]);  // variation 1
  EXPECT_EQ(dst.italic, 1);
  EXPECT_EQ(dst.variation(), 1u);
  EXPECT_STREQ(dst.family, "Times");
  ImposeTypeStyle(&dst, &TheTypeStyles[2]);  // the symbol style
  EXPECT_STREQ(dst.family, "Symbol");
  EXPECT_EQ(dst.bold, 0);
}

TEST_F(TypeStyleTest, IntersectingAndCertifying) {
  tsts a = TheTypeStyles[0], b = TheTypeStyles[0];
  b.bold = 1;
  b.setVariation(1);
  std::strcpy(b.family, "Courier");
  EXPECT_TRUE(SectTypeStyle(&a, &b));
  EXPECT_EQ(a.bold, kFlagMixed);
  EXPECT_EQ(a.variation(), unsigned(kFlagMixed));
  EXPECT_EQ(a.italic, kFlagMixed);
  EXPECT_STREQ(a.family, "?");
  EXPECT_EQ(a.size, 12);
  EXPECT_FALSE(SameTypeStyle(&a, &b));
  EXPECT_TRUE(CertifyTypeStyle(&a));
  EXPECT_EQ(a.bold, kFlagUnspec);
  EXPECT_EQ(a.italic, kFlagUnspec);
  EXPECT_EQ(a.variation(), unsigned(kFlagUnspec));
  EXPECT_STREQ(a.family, "*");
  EXPECT_TRUE(SameTypeStyle(&TheAmbigTypeStyle, &TheAmbigTypeStyle));
}

TEST_F(TypeStyleTest, IncludesComparesOnlySpecifiedFields) {
  EXPECT_TRUE(IncludesTypeStyle(&TheTypeStyles[0], &TheZeroTypeStyle));
  EXPECT_TRUE(IncludesTypeStyle(&TheTypeStyles[0], &TheTypeStyles[3]));
  EXPECT_FALSE(IncludesTypeStyle(&TheTypeStyles[0], &TheTypeStyles[4]));  // bold on
  EXPECT_FALSE(IncludesTypeStyle(&TheTypeStyles[0], &TheTypeStyles[11]));  // italic byte on
}

TEST_F(TypeStyleTest, DiffStyleMakesAStyleRelative) {
  tsts a = TheTypeStyles[0], b = TheTypeStyles[0];
  a.size = 18;
  a.bold = 1;
  DiffStyle(&a, &b);
  EXPECT_STREQ(a.family, "*");
  EXPECT_EQ(a.size, kSizeUnspec + 2);
  EXPECT_EQ(a.bold, 1);
  EXPECT_EQ(a.underline, kFlagUnspec);
  EXPECT_EQ(a.variation(), unsigned(kFlagUnspec));
  tsts small = TheTypeStyles[0];
  small.size = 10;
  DiffStyle(&small, &b);
  EXPECT_EQ(small.size, kSizeUnspec - 1);
  tsts odd = TheTypeStyles[0];
  odd.size = 13;
  DiffStyle(&odd, &b);
  EXPECT_EQ(odd.size, 13);
}

TEST_F(TypeStyleTest, PackingSharesFamiliesAndRoundTrips) {
  eStyle p1{}, p2{}, p3{};
  PackTypeStyle(&TheTypeStyles[0], &p1);
  PackTypeStyle(&TheTypeStyles[2], &p2);
  const size_t used = familytab.size();
  PackTypeStyle(&TheTypeStyles[11], &p3);  // Times again
  EXPECT_EQ(familytab.size(), used);
  EXPECT_EQ(p3.family, p1.family);
  EXPECT_NE(p2.family, p1.family);
  tsts longName = TheTypeStyles[0];
  std::strcpy(longName.family, "A Family With A Rather Long Name");
  eStyle p4{};
  PackTypeStyle(&longName, &p4);
  EXPECT_STREQ(eFamilyName(p1.family), "Times");
  EXPECT_STREQ(eFamilyName(p2.family), "Symbol");
  EXPECT_STREQ(eFamilyName(p4.family), longName.family);

  tsts back;
  UnpackTypeStyle(&back, &p1);
  EXPECT_TRUE(SameTypeStyle(&back, &TheTypeStyles[0]));
  EXPECT_EQ(back.italic, 0);  // variation 0
  tsts v4 = TheTypeStyles[0];
  v4.setVariation(4);
  v4.bold = 1;
  v4.extend = 1;
  PackTypeStyle(&v4, &p1);
  UnpackTypeStyle(&back, &p1);
  EXPECT_EQ(back.italic, 1);
  EXPECT_EQ(back.bold, 1);
  EXPECT_EQ(back.extend, 1);
  EXPECT_EQ(back.underline, 0);
  EXPECT_EQ(back.variation(), 4u);
}

TEST_F(TypeStyleTest, PackingCertifiesMixedValues) {
  eStyle p{};
  PackTypeStyle(&TheAmbigTypeStyle, &p);
  tsts back;
  UnpackTypeStyle(&back, &p);
  EXPECT_TRUE(SameTypeStyle(&back, &TheZeroTypeStyle));
}

TEST_F(TypeStyleTest, StandardTable) {
  EXPECT_EQ(TheTypeStyles[0].letter, 'D');
  EXPECT_EQ(TheTypeStyles[0].size, 12);
  EXPECT_EQ(TheTypeStyles[2].inkBox(), unsigned(kFlagUnspec));
  EXPECT_EQ(TheTypeStyles[6].size, kSizeUnspec + 1);
  EXPECT_EQ(TheTypeStyles[7].letter, 0xD0);
  EXPECT_EQ(TheTypeStyles[13].slippery, 1);
  EXPECT_EQ(TheTypeStyles[13].variation(), 1u);
  EXPECT_EQ(TheTypeStyles[10].inkBox(), 0u);
  EXPECT_EQ(TheTypeStyles[10].variation(), unsigned(kFlagUnspec));
}

TEST_F(TypeStyleTest, ReadsACatalogueStyleRecord) {
  struct Source {
    std::vector<int32_t> ints;
    size_t next = 0;
  } src{{'B', 1, 0, 9, 9, 9, 1, 1, 0, 0, 0, 0, 0, 14}};
  eStyleRecordReader in{
      [](void* s) { auto* p = static_cast<Source*>(s); return p->ints[p->next++]; },
      [](void*, char* text, int) { std::strcpy(text, "Helvetica"); }, &src};
  tsts t;
  ReadATypeStyle(in, &t);
  EXPECT_EQ(t.letter, 'B');
  EXPECT_EQ(t.slippery, 1);
  EXPECT_EQ(t.inkBox(), 0u);
  EXPECT_EQ(t.bold, 1);
  EXPECT_EQ(t.italic, 1);
  EXPECT_EQ(t.size, 14);
  EXPECT_STREQ(t.family, "Helvetica");
}

}  // namespace
