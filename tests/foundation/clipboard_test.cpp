// The clipboard's flavour report, text round trips, the add-a-flavour copy and random names.
#include <gtest/gtest.h>

#include <set>

#include "foundation/interaction/clipboard.h"
#include "foundation/objects/memory.h"
#include "foundation/shell_services.h"

namespace {

// Drives the shared clipboard both through its object and through the free functions, and checks
// the flags, sizes and texts that come back. The fixture empties the clipboard, clears the copy
// flag and counts edit-menu flashes through a shell hook, so its tests start from nothing. A text
// is read by one helper that also frees it; the flavour report is gathered in a struct whose odd
// starting values show which outputs were written. The last test needs no fixture and checks digit
// strings.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    oTheClipboard().clear();
    DontClearClipHack = 0;
    flashes = 0;
    // Only switching the flash on counts, so an on/off pair adds one.
    gShellHooks.flashEditMenu = [](bool on) { flashes += on ? 1 : 0; };
  }
  void TearDown() override {
    gShellHooks = oShellHooks{};
    oTheClipboard().clear();
  }
  std::string read(int kind) {
    char* text = nullptr;
    long size = -1;
    oGetClipboardText(&text, &size, kind);
    std::string out(text, static_cast<size_t>(size));
    // The terminating zero lies just past the counted size, even for an empty text.
    EXPECT_EQ(text[size], 0);
    _oDisposeMem(reinterpret_cast<unsigned char*>(text));
    return out;
  }
  static inline int flashes = 0;
};

struct Info {
  unsigned char text = 9, pict = 9, rtf = 9, aicb = 9, expr = 9, pdf = 9;
  long size = -7;
};

Info info() {
  Info i;
  oGetClipboardInfo(&i.text, &i.pict, &i.rtf, &i.aicb, &i.expr, &i.pdf, &i.size);
  return i;
}

}  // namespace

TEST_F(Clipboard, InfoReportsFlavoursInOrderAndRtfHidesTheRest) {
  Info empty = info();
  // The flags start at 9, so the sum is 0 only if all six were written as 0.
  EXPECT_EQ(empty.text + empty.pict + empty.rtf + empty.aicb + empty.expr + empty.pdf, 0);
  EXPECT_EQ(empty.size, -7);  // left as the caller set it

  oTheClipboard().put(kTextFlavour, "abc");
  oTheClipboard().put(kRTFFlavour, "{\\rtf1 abc}");
  oTheClipboard().put(kPictFlavour, std::string(40, 'p'));
  Info styled = info();
  EXPECT_EQ(styled.text, 1);
  EXPECT_EQ(styled.rtf, 1);
  EXPECT_EQ(styled.pict, 0);
  EXPECT_EQ(styled.size, 11);  // the RTF's size

  oTheClipboard().clear();
  oTheClipboard().put(kPDFFlavour, "%PDF-1.4");
  Info pdf = info();
  EXPECT_EQ(pdf.pdf, 1);
  EXPECT_EQ(pdf.size, 0);

  oTheClipboard().clear();
  oTheClipboard().put(kTextFlavour, "ab");
  oTheClipboard().put(kExprFlavour, "]|Expr|[x]|[");
  Info expr = info();
  EXPECT_EQ(expr.expr, 1);
  // The expression's 12 characters are reported, not the text's 2.
  EXPECT_EQ(expr.size, 12);
  // A caller with no place for some answers (the table's Paste) is served safely.
  unsigned char text = 0;
  EXPECT_EQ(oGetClipboardInfo(&text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(text, 1);
}

TEST_F(Clipboard, TextRoundTripsAndACopyLeavesBothFlavours) {
  oSetClipboardText("x+1", 3, 0);
  // While this is set, the next put adds its flavour instead of emptying the clipboard first.
  DontClearClipHack = 1;
  oSetClipboardText("]|Expr|[x+1]|[", 14, 1);
  DontClearClipHack = 0;
  EXPECT_EQ(read(0), "x+1");
  EXPECT_EQ(read(1), "]|Expr|[x+1]|[");
  EXPECT_EQ(flashes, 2);

  oSetClipboardText("y", 1, 0);  // replaces everything
  EXPECT_FALSE(oTheClipboard().has(kExprFlavour));
  EXPECT_EQ(read(1), "");  // absent: an empty text
}

TEST_F(Clipboard, AnEmptyPutChangesNothingAndDoesNotFlash) {
  oSetClipboardText("keep", 4, 0);
  flashes = 0;
  oSetClipboardText("", 0, 0);
  // A negative length counts as empty, whatever the pointer holds.
  oSetClipboardText("z", -3, 1);
  EXPECT_EQ(read(0), "keep");
  EXPECT_EQ(flashes, 0);
  EXPECT_EQ(oStartToCopy(), 1);
}

TEST(RandomNumber, DigitsOfTheBase) {
  const std::string hex = random_number(16, 32);
  ASSERT_EQ(hex.size(), 32u);
  for (char c : hex) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << c;
  std::set<char> seen;
  for (char c : random_number(10, 200)) seen.insert(c);
  EXPECT_LE(seen.size(), 10u);
  // The set is sorted, so this is the largest digit seen; 200 evenly spread digits miss 9 less
  // than once in a billion runs.
  EXPECT_EQ(*seen.rbegin(), '9');
  EXPECT_DEATH(random_number(37, 1), "random_number");
}
