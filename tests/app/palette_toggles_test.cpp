// After the program's start-up, the palette's toggle buttons show the active notebook's modes.
#include <gtest/gtest.h>

#include "app/started_program.h"
#include "notebook/file/prefs.h"
#include "shell/neighbour_services.h"

// Sets each mode byte to 0 and 1 in a local Prefs record and expects the toggle query to follow
// whichever record ThePrefs points to.
TEST(PaletteToggles, ShowTheRulerSimplifyAndCasingModesOfTheNotebook) {
  const StartedProgram program("orvanta_palette_toggles_home");
  ASSERT_TRUE(gNeighbours.ToggleModeState);
  Prefs prefs{};
  Prefs* kept = ThePrefs;
  ThePrefs = &prefs;
  const struct {
    int entry;
    unsigned char* mode;
  } toggles[] = {{3, &prefs.graphSwitches[3]}, {8, &prefs.autoSimplify}, {9, &prefs.autoCasing}};
  for (const auto& t : toggles) {
    for (unsigned char on : {0, 1}) {
      *t.mode = on;
      EXPECT_EQ(gNeighbours.ToggleModeState(t.entry), on) << "entry " << t.entry;
    }
    *t.mode = 0;
  }
  // ThePrefs must not go on pointing to the local record after the test returns.
  ThePrefs = kept;
}
