// The active window's placement around the tool palette: the two rules as tables of zones.
#include <gtest/gtest.h>

#include <vector>

#include "shell/palette/palette_placement.h"

namespace {

// The first four fields run left, top, right, bottom, as in Z: 23 units above a window's content
// and 14 below it. The wanted tops and bottoms in both tables are worked out from these two.
constexpr oZone kFrame{2, 23, 3, 14, 0, 0};

oZone Z(int32_t l, int32_t t, int32_t r, int32_t b) { return oZone{l, t, r, b, 0, 0}; }

struct Row {
  const char* what;
  oZone palette, window, want;
};

// The rule works on a copy, so the row keeps the starting zone to compare with. Its result must be
// true exactly when top or bottom moved; all four edges are then compared, so a sideways shift
// fails too.
void ExpectRule(bool (*rule)(const oZone&, const oZone&, oZone*), const Row& row) {
  oZone w = row.window;
  const bool changed = rule(row.palette, kFrame, &w);
  EXPECT_EQ(changed, w.top != row.window.top || w.bottom != row.window.bottom) << row.what;
  EXPECT_EQ((std::vector<int32_t>{w.left, w.top, w.right, w.bottom}),
            (std::vector<int32_t>{row.want.left, row.want.top, row.want.right, row.want.bottom}))
      << row.what;
}

TEST(PalettePlacement, ShowingThePaletteMakesRoomUnderOrAboveIt) {
  // Going below: 140 + 14 + 23 = 177, and 400 + 14 + 23 = 437. Going above: 600 - 14 = 586. The
  // short window's old bottom, 170, would lie above its new top, so it becomes 177 + 30 = 207.
  const Row rows[] = {
      {"beside the window: never moved", Z(600, 40, 700, 140), Z(100, 60, 590, 500), Z(100, 60, 590, 500)},
      {"touching edges only", Z(590, 40, 700, 140), Z(100, 60, 590, 500), Z(100, 60, 590, 500)},
      {"over the top: the title bar goes below the palette's frame", Z(50, 40, 400, 140), Z(100, 60, 590, 500),
       Z(100, 177, 590, 500)},
      // The palette halfway down the screen: the window's top follows the palette's bottom edge,
      // not the palette's height.
      {"low palette over the top", Z(50, 300, 400, 400), Z(100, 320, 590, 800), Z(100, 437, 590, 800)},
      {"over the bottom: the bottom goes above the palette", Z(50, 600, 400, 700), Z(100, 60, 590, 650),
       Z(100, 60, 590, 586)},
      {"a short window keeps 30 units", Z(50, 40, 400, 140), Z(100, 60, 590, 170), Z(100, 177, 590, 207)},
      {"the palette below the window", Z(50, 900, 400, 1000), Z(100, 60, 590, 800), Z(100, 60, 590, 800)},
  };
  for (const Row& row : rows) ExpectRule(RoomForPalette, row);
}

TEST(PalettePlacement, HidingThePaletteGrowsTheWindowBack) {
  // Hiding is no exact undo: a top moved from 60 to 177 comes back as 40 - 12 + 23 = 51. A bottom
  // grows to the palette's own bottom edge, 700, for the window 526 high but not for the one 136
  // high.
  const Row rows[] = {
      {"beside the window", Z(600, 40, 700, 140), Z(100, 177, 590, 500), Z(100, 177, 590, 500)},
      {"the top just below the palette grows up", Z(50, 40, 400, 140), Z(100, 177, 590, 500), Z(100, 51, 590, 500)},
      {"a tall window's bottom above the palette grows down", Z(50, 600, 400, 700), Z(100, 60, 590, 586),
       Z(100, 60, 590, 700)},
      {"a short window above the palette stays", Z(50, 600, 400, 700), Z(100, 450, 590, 586), Z(100, 450, 590, 586)},
      {"far from the palette", Z(50, 40, 400, 140), Z(100, 400, 590, 700), Z(100, 400, 590, 700)},
  };
  for (const Row& row : rows) ExpectRule(FillBehindPalette, row);
}

}  // namespace
