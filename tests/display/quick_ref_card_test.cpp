// The quick-reference card: which keys are listed, their order, the column-major layout, and a
// card printed to PDF.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/commands/quick_ref_card.h"
#include "graphics/print/print_session.h"
#include "platform/qt_print.h"
#include "platform/qt_test_app.h"
#include "shell/menus/key_codes.h"

namespace {

// Gives each key code its default command, so a test that changes a few entries knows exactly
// which keys should be listed.
std::vector<int32_t> Defaults() {
  std::vector<int32_t> t(kKeystrokeCodes);
  for (int32_t k = 0; k < kKeystrokeCodes; ++k) t[size_t(k)] = DefaultKeyCommand(k);
  return t;
}

TEST(QuickRefCard, DefaultCommandsOfKeyCodes) {
  // The cases sit at the edges of the ranges. Codes 1088 to 1119 and 1120 to 1151 share the same
  // 32 commands: 1151 - 1120 = 31, and 3840 + 31 = 3871, just as for 1119.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0xF00}, {255, 0xFFF}, {256, 0}, {288, 0xE00 + 288},
                                               {318, 0xE00 + 318}, {1088, 3840}, {1119, 3871}, {1120, 3840},
                                               {1151, 3871}, {1152, 0}, {2047, 0}};
  for (auto [k, want] : cases) EXPECT_EQ(DefaultKeyCommand(k), want) << k;
}

TEST(QuickRefCard, OnlyChangedKeysAreListedInKeyOrder) {
  mEnsureTestApp();
  std::vector<int32_t> t = Defaults();
  EXPECT_TRUE(QuickRefEntries(t.data()).empty());
  t[size_t('a')] = 0xF00 + 'a';  // set back to its default
  t[size_t('b')] = 0;            // cleared
  EXPECT_TRUE(QuickRefEntries(t.data()).empty());
  t[size_t('z')] = 0x7564;
  // Set after 'z' yet expected first, so the order comes from the key code. The 0x8000 bit must
  // survive into the entry.
  t[size_t('c')] = 0x8000 | 0x1234;
  const std::vector<oQuickRefEntry> e = QuickRefEntries(t.data());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].key, oDepictKeystroke('c'));
  EXPECT_EQ(e[0].command, 0x8000 | 0x1234);
  EXPECT_EQ(e[1].key, oDepictKeystroke('z'));
  // The words before the last blank decide first; a shorter prefix comes first.
  EXPECT_TRUE(QuickRefBefore("Alt A", "Alt B"));
  // "Z" has no blank, so the part compared first is empty and sorts ahead of "Alt".
  EXPECT_TRUE(QuickRefBefore("Z", "Alt A"));
  EXPECT_TRUE(QuickRefBefore("Alt Z", "Alt Shift A"));
  // Equal names must give false, as a strict ordering for sorting requires.
  EXPECT_FALSE(QuickRefBefore("Alt B", "Alt B"));
}

TEST(QuickRefCard, EntriesRunDownTheColumns) {
  // 3 rows of a quarter inch and 2 columns of 7/4 inch on a 72-dpi page.
  const oQuickRefLayout l = QuickRefLayout(2 * 126 + 5, 6 * 10 + 3 * 18 + 5, 72, 10, 8, 2, 7);
  // Of the height 119, 6 * 10 is not available to rows; the remaining 59 holds three rows of 18,
  // and the spare 5 adds none.
  ASSERT_EQ(l.rows, 3);
  ASSERT_EQ(l.columns, 2);
  EXPECT_EQ(l.pages, 2);
  EXPECT_EQ(l.textOffset, 8 + (18 - 10) / 2);
  const int32_t page1[3][2] = {{0, 3}, {1, 4}, {2, 5}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(QuickRefIndex(l, 1, r, c, 7), page1[r][c]);
  // A page holds 3 * 2 = 6 entries, so the seventh, index 6, opens page 2 and the cell below it is
  // empty, marked -1.
  EXPECT_EQ(QuickRefIndex(l, 2, 0, 0, 7), 6);
  EXPECT_EQ(QuickRefIndex(l, 2, 1, 0, 7), -1);
  EXPECT_EQ(QuickRefLayout(100, 100, 72, 10, 8, 2, 0).pages, 1);
}

TEST(QuickRefCard, ADefaultTablePrintsOnePageWithHeaderAndFooter) {
  mEnsureTestApp();
  oResetPrinting();
  const std::string file = ::testing::TempDir() + "card.pdf";
  // A PDF left by an earlier run could otherwise pass for this one's output.
  std::remove(file.c_str());
  mSetPrintToFile(file);
  std::vector<int32_t> t = Defaults();
  EXPECT_EQ(PrintQuickRefCard(t.data()), 0);
  mSetPrintToFile("");
  EXPECT_FALSE(macFontMagicByPass);
  const std::string png = file + ".png";
  const std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=pnggray -r36 -sOutputFile='" + png +
                              "' '" + file + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const QImage page(QString::fromStdString(png));
  ASSERT_GT(page.height(), 0);
  // Counts the dark pixels in a horizontal band given as fractions of the page height.
  auto ink = [&](double from, double to) {
    int dark = 0;
    for (int y = int(from * page.height()); y < int(to * page.height()); ++y)
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(ink(0, 0.15), 5);
  // A default table lists no keys, so the middle stays blank.
  EXPECT_EQ(ink(0.2, 0.8), 0);
  EXPECT_GT(ink(0.85, 1.0), 5);
  oResetPrinting();
}

}  // namespace
