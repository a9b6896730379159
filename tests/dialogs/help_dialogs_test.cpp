// Step dialogs, tips, legends, about boxes and the help pages on the scripted dialog host.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/guided_examples.h"
#include "dialogs/help_dialogs.h"
#include "dialogs/install.h"
#include "dialogs/not_yet.h"
#include "dialogs/palette_legends.h"
#include "dialogs/wait.h"
#include "display/commands/commands.h"
#include "display/commands/menu_commands.h"
#include "engine/conclusions/modes.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_layouts.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "graphics/print/print_session.h"
#include "notebook/file/prefs.h"
#include "platform/qt_print.h"
#include "platform/qt_test_app.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette_designs.h"

namespace {

// What the fake commands saw.
std::vector<std::string> gPages;
int gClarified = 0;

class HelpDialogsTest : public ::testing::Test {
 protected:
  ScriptedDialogHost host;
  // Declared after host, so that it is destroyed before the host it points to.
  DialogHostScope scope{&host};
  Prefs prefs{};
  Prefs* savedPrefs = ThePrefs;
  // The modes are globals shared with other tests, so their values are kept here for TearDown.
  uint8_t simplify = AutoSimplifyMode, casing = AutoCasingMode;

  void SetUp() override {
    // The real actions go in first, so that the fakes set below replace those of the same name.
    // TearDown installs them again to remove the fakes.
    InstallCommandActions();
    InstallDialogs();
    // The page name travels as a pointer cast to long; it is copied into a string at once.
    SetCommandAction("oSurfOrvanta", [](long key, long) { gPages.push_back(reinterpret_cast<const char*>(key)); });
    SetCommandAction("DoClarify", [](long, long) { ++gClarified; });
    gPages.clear();
    gClarified = 0;
    DefaultPrefs(&prefs);
    prefs.quietClick = 0;
    ThePrefs = &prefs;
    AutoSimplifyMode = 1;
    AutoCasingMode = 1;
  }
  void TearDown() override {
    ThePrefs = savedPrefs;
    AutoSimplifyMode = simplify;
    AutoCasingMode = casing;
    InstallCommandActions();
    // Checks every test of this fixture for problems the host noted, whether or not the test looks
    // itself.
    EXPECT_EQ(host.problems, "");
  }
};

TEST_F(HelpDialogsTest, EveryStepDialogContinuesWithItsItemAndStopsWithTheNext) {
  int count = 0;
  for (const ExampleScript& ex : kExampleScripts)
    for (short id = ex.firstDialog; id < ex.firstDialog + ex.steps; ++id, ++count) {
      // The step dialogs of one example have consecutive numbers, from firstDialog to firstDialog
      // + steps - 1.
      const oDriverRow* row = oFindDriverRow(id);
      ASSERT_NE(row, nullptr) << id;
      EXPECT_EQ(row->cancel, row->ok + 1) << id;
      // Two answers wait for the same dialog and are used in order: the first run gets the
      // continue item and returns 1, the second gets the stop item and returns 0.
      host.answer(id, row->ok).answer(id, row->cancel);
      EXPECT_EQ(RunStepDialog(id), 1) << id;
      EXPECT_EQ(RunStepDialog(id), 0) << id;
    }
  EXPECT_EQ(count, 138);
  // The steps end at 993, just below the first tip dialog, 994. Counted back from there, 138 steps
  // begin at 856.
  EXPECT_EQ(kExampleScripts[kExampleCount - 1].firstDialog + kExampleScripts[kExampleCount - 1].steps, 994);
}

TEST_F(HelpDialogsTest, ATipComputesAutomaticallyWhileUpAndPutsTheModesBackHoweverItCloses) {
  struct Case {
    short item;
    long status;
    int clarified;
  };
  // Item 8 returns 1 and brings one DoClarify; item 9 returns 0 and brings none. The modes must be
  // as SetUp left them in both cases.
  for (const Case c : {Case{8, 1, 1}, Case{9, 0, 0}}) {
    gClarified = 0;
    host.answer(994, c.item);
    EXPECT_EQ(DoCustomizeNewNotebook(), c.status);
    EXPECT_EQ(AutoSimplifyMode, 1);
    EXPECT_EQ(prefs.quietClick, 0);
    EXPECT_EQ(gClarified, c.clarified);
  }
  host.answer(996, 8);
  EXPECT_EQ(DoSecretKeystrokes(), 1);
}

TEST_F(HelpDialogsTest, ALegendShowsItsDialogsUntilOneIsStopped) {
  // Item 17 goes on from dialog 1001 and item 48 stops at 1002, so the result is 0 and 1003 is not
  // shown.
  host.answer(1001, 17).answer(1002, 48);
  EXPECT_EQ(DoBuildPaletteLegend(), 0);
  EXPECT_EQ(host.shown, (std::vector<short>{1001, 1002}));
  host.shown.clear();
  host.answer(1001, 17).answer(1002, 15).answer(1003, 21).answer(1004, 15);
  EXPECT_EQ(DoBuildPaletteLegend(), 1);
  host.answer(1008, 21).answer(1009, 22);
  EXPECT_EQ(DoGraphPaletteLegend(), 1);
  // Stopping at the last dialog of a legend also gives 0, though nothing was left to show.
  host.answer(1005, 18).answer(1006, 18).answer(1007, 17);
  EXPECT_EQ(DoComputePaletteLegend(), 0);
  host.answer(1010, 37);
  EXPECT_EQ(DoOtherPaletteLegend(), 0);
}

TEST_F(HelpDialogsTest, LegendsListEveryNamedPaletteCommandOnceAndTheirLinesFit) {
  // The rows stand in the order of the group numbers that PaletteLegendLines takes: group 3 is
  // dialogs 1010 and 1011.
  const std::vector<std::vector<short>> dialogs = {{1001, 1002, 1003, 1004}, {1005, 1006, 1007}, {1008, 1009}, {1010, 1011}};
  size_t listed = 0;
  for (int group = 0; group < kLegendGroups; ++group) {
    size_t room = 0;
    for (short id : dialogs[static_cast<size_t>(group)]) {
      const oDriverRow* row = oFindDriverRow(id);
      // Lines fill the items from 2 up to the one before the first button. With that button at
      // item 17 they are items 2 to 16, which is 17 - 2 = 15 lines. A cancel that is not above
      // zero is no button and is left out.
      room += static_cast<size_t>((row->cancel > 0 ? std::min(row->ok, row->cancel) : row->ok) - 2);
    }
    const std::vector<std::string> lines = PaletteLegendLines(group);
    EXPECT_LE(lines.size(), room) << "group " << group;
    listed += lines.size();
  }
  size_t named = 0;
  // Adds one for each command whose name is not empty; the unnamed ones are not expected in a
  // legend.
  for (const oPaletteCommandInfo& c : PaletteCommandInfo()) named += *c.name != 0;
  EXPECT_EQ(listed, named);
}

// Keeps the text of item 2 of each dialog shown, then hits its default item.
struct LineHost : oDialogHost {
  std::vector<std::string> lines;
  short nextItemHit(oOpenDialog& d) override {
    // Item 2 is the first line of a legend dialog, so one text per dialog shows where its share of
    // the lines begins.
    lines.push_back(d.item(2)->text);
    return d.okItem;
  }
};

TEST_F(HelpDialogsTest, ALegendShowsTheHelpOfItsGroupsCommands) {
  LineHost lines;
  // Takes over from the fixture's host for this test, so no scripted answers are needed.
  DialogHostScope shown(&lines);
  EXPECT_EQ(DoOtherPaletteLegend(), 1);
  ASSERT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(lines.lines[0], PaletteLegendLines(3)[0]);
  EXPECT_EQ(lines.lines[1], PaletteLegendLines(3)[15]);
  EXPECT_FALSE(lines.lines[0].empty());
}

TEST_F(HelpDialogsTest, PageButtonsOpenTheirPageAndLeaveTheDialogUp) {
  // Item 2 opens a page and the dialog stays up, which is why a second answer is needed; item 7
  // then closes it with 1.
  host.answer(1000, 2).answer(1000, 7);
  EXPECT_EQ(DoGoGetFromCDYourself(), 1);
  host.answer(1012, 9).answer(1012, 20).answer(1012, 22);
  EXPECT_EQ(DoAboutQXP(), 0);
  EXPECT_EQ(gPages, (std::vector<std::string>{"userslib", "download", "download"}));
  // Without a browser the page button's error closes the dialog with 13373.
  SetCommandAction("oSurfOrvanta", nullptr);
  host.answer(1000, 2);
  EXPECT_EQ(oCatchError([] { DoGoGetFromCDYourself(); }), kErrNotAvailable);
}

TEST_F(HelpDialogsTest, AboutBoxesAndTheAcknowledgements) {
  // Item 5 of the about box leads on to dialog 829, while item 6 closes the box without it.
  host.answer(1047, 5).answer(829, 1);
  oDoAboutDialog();
  host.answer(1047, 6);
  oDoAboutDialog();
  EXPECT_EQ(host.shown, (std::vector<short>{1047, 829, 1047}));
  host.answer(1013, 10).answer(1014, 23);
  EXPECT_EQ(DoAboutGlyphor(), 1);
  EXPECT_EQ(DoShowQXPUsage(), 0);
}

TEST_F(HelpDialogsTest, TheQuickReferenceCardIsNotPrintedWhenRefused) {
  host.answer(999, 3);
  EXPECT_EQ(DoQuickRefCardAsked(), 0);
  // Only the question was shown: the printing progress dialog, 800, did not follow.
  EXPECT_EQ(host.shown, (std::vector<short>{999}));
}

// Accepted, the card is printed after a pause: here to a PDF file, as the print dialog's
// print-to-file choice would.
TEST_F(HelpDialogsTest, TheQuickReferenceCardIsPrintedAfterAPauseWhenAccepted) {
  mEnsureTestApp();
  oResetPrinting();
  const std::string file = ::testing::TempDir() + "quick_ref_asked.pdf";
  // A file left by an earlier run would look as if the card had been printed before the pause.
  std::remove(file.c_str());
  mSetPrintToFile(file);
  // Static because the clock is a plain function pointer, whose lambda can capture nothing. The
  // values are set again below, as statics outlive one run of the test.
  static std::string printed;
  static bool paused, printedBeforeThePause;
  printed = file;
  paused = printedBeforeThePause = false;
  const WaitClock saved = gWaitClock;
  // Each reading moves the clock on by 60, so the pause ends without real waiting. Each reading
  // also looks for the file, and the flag stays set once it has been found.
  gWaitClock = {[] {
                  static long now = 0;
                  paused = true;
                  printedBeforeThePause = printedBeforeThePause || std::ifstream(printed).good();
                  return now += 60;
                },
                [] { return false; }, [] {}};
  host.answer(999, 2);
  DoQuickRefCardAsked();
  // Put back before the checks, so that the fake clock does not reach later tests.
  gWaitClock = saved;
  mSetPrintToFile("");
  oResetPrinting();
  EXPECT_EQ(host.shown, (std::vector<short>{999, 800}));  // the question, then the printing progress
  EXPECT_TRUE(paused);
  EXPECT_FALSE(printedBeforeThePause);
  std::ifstream in(file, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
}

TEST_F(HelpDialogsTest, WorkNotWrittenSaysSoInAnInformationAlert) {
  // One answer for each of the two calls below.
  host.answer(804, 1).answer(804, 1);
  DoNotYetImplemented();
  DoGreekKeyboardTutorial();
  ASSERT_EQ(host.shown, (std::vector<short>{804, 804}));
  EXPECT_EQ(oErrorString(13367), "This part of the program is not written yet.");
}

TEST_F(HelpDialogsTest, EveryHelpItemAndTipReachesItsCommand) {
  struct Item {
    short menu, item, dialog, answer;
  };
  // Each answer closes the command at its first dialog, so one answer per row is enough: item 4
  // opens the legend at 1001, and 48 stops it there.
  const Item items[] = {{-16490, 2, 1000, 8},  {-16490, 4, 1001, 48}, {-16490, 5, 1005, 45}, {-16490, 6, 1008, 51},
                        {-16490, 7, 1010, 37}, {-16490, 8, 999, 3},    {-16490, 10, 1012, 22}, {-16490, 11, 1013, 14},
                        {-16490, 12, 1014, 23}, {171, 1, 994, 9},      {171, 2, 995, 5},       {171, 4, 996, 8},
                        {171, 5, 997, 3},      {171, 6, 998, 5}};
  for (const Item& i : items) {
    host.answer(i.dialog, i.answer);
    const oMenuAction a = MenuAction(i.menu, i.item);
    // Fatal, because the name and arguments used next belong to a menu item that calls a command.
    ASSERT_EQ(a.kind, oMenuKind::kCall) << i.menu << "/" << i.item;
    RunCommandAction(a.name, a.a, a.b);
  }
  // An item that opened some other dialog would leave its answer unused here.
  EXPECT_TRUE(host.scriptDone());
}

}  // namespace
