// Feedback drawing of widgets: which ink each operation uses on white and on other backgrounds.
#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"

namespace {

// Turns an ink into one comparable string. Without the highlight flag the colours are ignored.
// With it only the red channels are read, which is enough because the test sets equal red, green
// and blue.
std::string inkText(const oFeedbackInk& ink) {
  if (!ink.highlight) return "xor";
  return "highlight over " + std::to_string(ink.back.r) + " with " + std::to_string(ink.fore.r);
}

}  // namespace

using Widgets = ShellTest;

TEST_F(Widgets, FeedbackUsesExclusiveOrOnWhiteAndTheHighlightOtherwise) {
  struct Case {
    uint8_t back, fore;  // grey levels
    // Expected inkText results, in the order the operations are called below. Only highlight
    // expects a highlight ink on white too: 255/0 gives "xor" for the other five.
    const char *invert, *highlight, *outline, *text, *line, *polygon;
  } cases[] = {
      {255, 0, "xor", "highlight over 255 with 0", "xor", "xor", "xor", "xor"},
      {255, 255, "xor", "highlight over 255 with 255", "xor", "xor", "xor", "xor"},
      {200, 0, "highlight over 200 with 0", "highlight over 200 with 0", "highlight over 200 with 0",
       "highlight over 200 with 0", "highlight over 200 with 0", "highlight over 200 with 0"},
      // A foreground that is the background becomes white; for highlighting, not when it is black.
      {200, 200, "highlight over 200 with 255", "highlight over 200 with 255", "highlight over 200 with 0",
       "highlight over 200 with 0", "highlight over 200 with 0", "highlight over 200 with 255"},
      {0, 0, "highlight over 0 with 255", "highlight over 0 with 0", "highlight over 0 with 0",
       "highlight over 0 with 0", "highlight over 0 with 0", "highlight over 0 with 255"},
  };
  oWindow* w = newWindow();
  auto* fw = static_cast<FakeWindow*>(w->platformWindow());
  const oZone z{10, 10, 50, 30, 0, 0};
  const oPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  for (const Case& c : cases) {
    w->back = oColor{c.back, c.back, c.back, 0xFF};
    w->fore = oColor{c.fore, c.fore, c.fore, 0xFF};
    // The window is reused for each case, so old entries must go for indexes 0 to 5 to belong to
    // this one.
    fw->feedback.clear();
    w->invertZone(&z);
    w->highlightZone(&z);
    w->outlineZone(&z, 2);
    w->drawGhostString("x", 0, 5, 5);
    // The four calls from here to endLine must together leave a single entry, index 4.
    w->startGhostLine(1);
    w->moveTo(0, 0);
    w->lineTo(20, 20);
    w->endLine();
    w->invertPolygon(3, triangle, 0);
    // ASSERT stops the test here on a wrong count, since the indexing below would otherwise read
    // past the end.
    ASSERT_EQ(fw->feedback.size(), 6u);
    // Names the failing row by its grey levels, such as "200/0".
    const std::string tag = std::to_string(c.back) + "/" + std::to_string(c.fore);
    EXPECT_EQ(fw->feedback[0].what, "fill");
    EXPECT_EQ(inkText(fw->feedback[0].ink), c.invert) << tag;
    EXPECT_EQ(inkText(fw->feedback[1].ink), c.highlight) << tag;
    EXPECT_EQ(fw->feedback[2].what, "grey frame");
    EXPECT_EQ(inkText(fw->feedback[2].ink), c.outline) << tag;
    EXPECT_EQ(fw->feedback[3].what, "string");
    EXPECT_EQ(inkText(fw->feedback[3].ink), c.text) << tag;
    EXPECT_EQ(fw->feedback[4].what, "line");
    EXPECT_EQ(inkText(fw->feedback[4].ink), c.line) << tag;
    EXPECT_EQ(fw->feedback[5].what, "polygon");
    EXPECT_EQ(inkText(fw->feedback[5].ink), c.polygon) << tag;
  }
}
