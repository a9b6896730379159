// Display preferences: their font indices follow the font table they were made in.
#include "display/math/display_prefs.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "graphics/fonts/fonts.h"

namespace {

using DisplayPrefsTest = DisplayTest;

// A new font table (fonts set up again, or another font engine) makes the indices kept by every
// preferences record again, so none of them names a font of the old table or none at all.
TEST_F(DisplayPrefsTest, FontIndicesAreMadeAgainAfterTheFontTableStartsOver) {
  oDisplayPrefs kept;
  kept.fontSize[0] = 24;
  SetUpdatePrefs(&kept);
  for (int size : {10, 11, 13, 14, 15}) {  // more fonts than the next table will hold
    oDisplayPrefs other;
    other.fontSize[0] = size;
    SetUpdatePrefs(&other);
  }
  SetUpdatePrefs(&kept);
  oInitFontTable();
  SetUpdatePrefs(&prefs);
  SetUpdatePrefs(&kept);
  for (const int* fonts : {kept.plain, kept.italic, kept.wild, kept.symbol})
    for (int k = 0; k < 3; ++k) ASSERT_LT(static_cast<size_t>(fonts[k]), oFontTable.size());
  EXPECT_EQ(oFontTable[static_cast<size_t>(dMainFont)].baseSize, 24);
  EXPECT_EQ(oFontTable[static_cast<size_t>(kept.wild[0])].baseSize, 24);
}

}  // namespace
