// Generated dialog drivers over the shell's pop-ups: values in and out through the value tables.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/dialog_item_services.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "graphics/fonts/fonts.h"
#include "shell/install.h"
#include "shell/windows/dialog_filter.h"
#include "shell/menus/dialog_items.h"
#include "shell/menus/menus.h"

namespace {

class ShellDrivers : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    saved_ = gDialogItemServices;
    mInstallDialogItemServices();
    mResetMenus();
    oInitFontTable();
  }
  void TearDown() override {
    gDialogItemServices = saved_;
    ShellTest::TearDown();
  }
  oDialogItemServices saved_;
};

// Chooses an item of the colour pop-up (item 5 of 835), then hits `then` when it is not 0.
struct ChooseColour : ScriptedDialogHost {
  FakePlatform* fake;
  short colourItem;
  short then;
  int hits = 0;
  short nextItemHit(oOpenDialog& d) override {
    if (++hits == 1) {
      const oDialogRect r = d.item(5)->rect;
      fake->popupChoice = {210, colourItem};
      mTheEvent.where = {r.left + 2, r.top + 2};
      return 5;
    }
    return then;
  }
};

TEST_F(ShellDrivers, PopupsShowTheCallersValueAndReadBackTheTableEntry) {
  ChooseColour host;
  host.fake = &fake;
  host.colourItem = 4;  // black
  host.then = 1;
  DialogHostScope scope(&host);
  NewGraphPrefsAnswers a{};
  a.popup5 = 0xFF0000;
  EXPECT_EQ(DoNewGraphPrefsDialog(&a), 1);
  EXPECT_EQ(a.popup5, 0);

  ChooseColour other;
  other.fake = &fake;
  other.colourItem = 19;  // the entry -1: a colour chosen elsewhere
  other.then = 2;
  DialogHostScope inner(&other);
  EXPECT_EQ(DoNewGraphPrefsDialog(&a), 9);
  EXPECT_EQ(a.popup5, -1);
}

TEST_F(ShellDrivers, AProgramValueMissingFromItsTableStillStops) {
  ScriptedDialogHost host;
  DialogHostScope scope(&host);
  NewGraphPrefsAnswers a{};
  a.popup5 = 0x123456;
  EXPECT_DEATH(DoNewGraphPrefsDialog(&a), "oInitPopup");
}

}  // namespace
