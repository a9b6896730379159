// Two-byte script text: Unicode from an input method to Shift_JIS and EUC-KR and back, and two-byte
// strings measured and drawn as the characters they encode.
#include "platform/two_byte_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "editor/nodes/type_style.h"
#include "graphics/fonts/fonts.h"
#include "platform/pixel_map.h"
#include "qt_test_app.h"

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

// Shift_JIS has Greek letters; pi (0x83CE) is also Mac Roman 0xB9, so the two-byte string "A pi"
// must measure and draw exactly as the one-byte string "A\xB9" does, and not as its four bytes.
TEST(TwoByteText, DrawsAndMeasuresTheCharactersItEncodes) {
  mEnsureTestApp();
  const int32_t saved = oCurrentTextEncoding;
  oCurrentTextEncoding = 1;
  const oFontID id{kTimesFamily, 24, 0};
  const int font = oGetFontIndex(&id, 16);
  const unsigned short codes[] = {0x41, 0x83CE, 0};
  const oZone z{0, 0, 80, 40, 0, 0};
  auto drawn = [&](auto draw) {
    std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
    pm->eraseZone(&z);
    draw(pm.get());
    mResetThePort();
    return static_cast<mGWorld*>(pm.get())->image.copy();
  };
  const QImage twoByte = drawn([&](oPixMap* pm) { pm->drawAsianString(codes, font, 4, 30, &oBlack, kModeOr, 0); });
  const QImage oneByte = drawn([&](oPixMap* pm) { pm->drawString("A\xB9", font, 4, 30); });
  const QImage bytes = drawn([&](oPixMap* pm) { pm->drawString("A\x83\xCE", font, 4, 30); });
  EXPECT_EQ(twoByte, oneByte);
  EXPECT_NE(twoByte, bytes);
  std::unique_ptr<oPixMap> port(oNewPixMap(&z, 16, kPixMap32));
  EXPECT_EQ(port->asianStringWidth(codes, font), port->stringWidth("A\xB9", font));
  EXPECT_NE(port->asianStringWidth(codes, font), port->stringWidth("A\x83\xCE", font));
  oCurrentTextEncoding = saved;
}

}  // namespace
