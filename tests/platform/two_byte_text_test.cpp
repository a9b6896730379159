// Two-byte script text: Unicode from an input method to Shift_JIS and EUC-KR and back.
#include "platform/two_byte_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TwoByteText, RoundTripsThroughTheScriptsEncoding) {
  struct Case {
    int32_t script;
    std::u16string text;
    std::vector<unsigned short> codes;
  } cases[] = {
      {1, u"\u3042\u6F22", {0x82A0, 0x8ABF}},  // hiragana a, kanji kan in Shift_JIS
      {3, u"\uAC00", {0xB0A1}},                // hangul ga in EUC-KR
      {1, u"A\u3042", {0x41, 0x82A0}},          // a single byte stays one code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mUnicodeToTwoByte(c.text, c.script), c.codes);
    std::vector<unsigned short> z = c.codes;
    z.push_back(0);
    EXPECT_EQ(mTwoByteToUnicode(z.data(), c.script), c.text);
  }
}

TEST(TwoByteText, UnknownScriptsAndMissingCharactersGiveNothing) {
  EXPECT_TRUE(mUnicodeToTwoByte(u"\u3042", 0).empty());
  EXPECT_TRUE(mUnicodeToTwoByte(u"\uAC00", 1).empty());  // no hangul in Shift_JIS
  const unsigned short bad[] = {0xFFFF, 0};
  EXPECT_EQ(mTwoByteToUnicode(bad, 1), u"\uFFFD");
}

}  // namespace
