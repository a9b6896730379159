// Menu ticks and enables follow the preferences; key bindings from a file are checked; the small
// preference commands and Clarify.
#include <gtest/gtest.h>

#include "display/commands/commands.h"
#include "display/graph_display_services.h"
#include "display/input/keys.h"
#include "display/commands/menu_commands.h"
#include "display/commands/menu_state.h"
#include "display/commands/pref_fields.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/undo.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "notebook/file/prefs.h"
#include "notebook/file/record_fields.h"
#include "notebook_fixture.h"
#include "shell/menus/menus.h"

namespace {

// A menu or item that does not exist reads as unticked, so a test that expects false cannot tell
// the two apart. Enabled below works the same way.
bool Checked(int menu, int item) {
  mMenu* m = mGetPopupHandle(menu);
  return m && m->item(item) && m->item(item)->checked;
}
bool Enabled(int menu, int item) {
  mMenu* m = mGetPopupHandle(menu);
  return m && m->item(item) && m->item(item)->enabled;
}

class MenuState : public ActiveNotebookTest {
 protected:
  // The menus are global and keep their ticks and enables, so they are reset here; otherwise the
  // next test would start from the state this one left.
  void TearDown() override {
    mResetMenus();
    ActiveNotebookTest::TearDown();
  }
};

TEST_F(MenuState, PrecisionTicksItsItem) {
  struct Case {
    int digits, item;
  };
  // Up to 8 digits the item number is the number of digits; after that the menu skips values, so
  // 10 digits is item 9 and 15 digits is item 10.
  for (const Case c : {Case{1, 1}, Case{7, 7}, Case{8, 8}, Case{10, 9}, Case{15, 10}}) {
    DoSetPrecision(c.digits);
    EXPECT_EQ(nb->prefs.digits, c.digits);
    // All ten items are looked at, because choosing a precision must also take the tick off the
    // item chosen before.
    for (int item = 1; item <= 10; ++item) EXPECT_EQ(Checked(139, item), item == c.item) << c.digits << " " << item;
  }
  EXPECT_TRUE(nb->changed);
}

TEST_F(MenuState, IconModesAndTogglesShowAsTicks) {
  struct Case {
    int mode, item;
  };
  // The items do not follow the order of the modes: item 1 is mode 3 (both kinds of icon), item 2
  // is mode 4 (graphs), item 3 is mode 2 (statements) and item 4 is mode 0 (none).
  for (const Case c : {Case{3, 1}, Case{4, 2}, Case{2, 3}, Case{0, 4}}) {
    DoShowIcons(c.mode);
    for (int item = 1; item <= 4; ++item) EXPECT_EQ(Checked(142, item), item == c.item) << c.mode;
    EXPECT_EQ(NotebookDisplayPrefs(nb)->iconMode, c.mode);
  }
  // Only the change is checked, so the test holds whether steps are shown at the start or not.
  const bool steps = Checked(136, 9);
  DoShowSteps();
  EXPECT_NE(Checked(136, 9), steps);
  EXPECT_EQ(NotebookDisplayPrefs(nb)->showSteps, nb->prefs.switch4);
  // The toggle flips whatever is there, so the field is cleared first to make the first run switch
  // linear notation on. switch6 is cleared below for the same reason.
  nb->prefs.textTyping = 0;
  RunCommandAction("ToggleFortranish");
  EXPECT_TRUE(Fortranish);
  EXPECT_TRUE(Checked(135, 1));
  RunCommandAction("ToggleFortranish");
  EXPECT_FALSE(Fortranish);
  nb->prefs.switch6 = 0;
  RunCommandAction("ToggleImplicitPlots");
  // Items 157/29 and 158/23 are ticked when implicit plots are switched off, and 157/21 and 158/15
  // are disabled along with that.
  EXPECT_TRUE(Checked(157, 29));
  EXPECT_TRUE(Checked(158, 23));
  EXPECT_FALSE(Enabled(157, 21));
  EXPECT_FALSE(Enabled(158, 15));
  // Implicit plots are on again in the notebook read back.
  auto out = oNewOMemoryStream(512);
  WriteOutPrefs(&nb->prefs, out.get());
  const std::string text = out->finish();
  auto in = oNewIMemoryStream(text.data() + 2, static_cast<long>(text.size() - 2));  // after "~f"
  NbInStream stream(in.get());
  // rdPrefs reads from the global getstream, so it has to point at the stream before the call. The
  // stream is a local, so the pointer is cleared again right after.
  getstream = &stream;
  EXPECT_EQ(oCatchError([] { rdPrefs(nullptr); }), 0);
  getstream = nullptr;
  // Reading the record changes only the preferences; the ticks and enables follow when
  // ActualizePrefs runs.
  ActualizePrefs();
  EXPECT_FALSE(Checked(157, 29));
  EXPECT_TRUE(Enabled(157, 21));
  EXPECT_TRUE(Enabled(158, 15));
}

TEST_F(MenuState, PasswordItemsFollowTheLock) {
  ActualizePrefs();
  EXPECT_TRUE(Enabled(143, 2));
  EXPECT_FALSE(Enabled(143, 3));
  EXPECT_FALSE(Enabled(143, 4));
  // The text does not matter here, only that a verifier is set. Setting it turns item 2 off and
  // item 3 on; locking then turns item 3 off and item 4 on. Each change shows in the menu only
  // after ActualizePrefs.
  nb->passwordVerifier = "x";
  ActualizePrefs();
  EXPECT_FALSE(Enabled(143, 2));
  EXPECT_TRUE(Enabled(143, 3));
  nb->locked = 1;
  ActualizePrefs();
  EXPECT_FALSE(Enabled(143, 3));
  EXPECT_TRUE(Enabled(143, 4));
}

// A notebook file may only bind the commands the Enter-key preferences offer to Return and Enter.
TEST_F(MenuState, KeyBindingsFromAFileAreKeptOnlyWhenTheMenuOffersThem) {
  struct Case {
    int32_t stored, bound;
  };
  const Case cases[] = {{0x6641, 0x6641}, {0x6642, 0x6642}, {0x6603, 0x6603},
                        {0x7565, 0x6641},  // quit
                        {0x7569, 0x6641},  // save as HTML
                        {0x7562, 0x6641},  // close
                        {0, 0x6641},       {-1, 0x6641}};
  for (const Case c : cases) {
    nb->prefs.keyBindings[0] = c.stored;
    // A refused command is replaced by the key's default, 0x6641 for binding 0. The answer is
    // checked twice: as BoundKeyCommand gives it, and as ActualizePrefs enters it in the keystroke
    // table.
    EXPECT_EQ(BoundKeyCommand(nb->prefs, 0), c.bound) << std::hex << c.stored;
    ActualizePrefs();
    EXPECT_EQ(KeystrokeCommands[0x10D], c.bound) << std::hex << c.stored;
  }
  nb->prefs.keyBindings[3] = 0x7565;
  EXPECT_EQ(BoundKeyCommand(nb->prefs, 3), 0x6642);  // Shift-Enter's own default
}

TEST_F(MenuState, EachNotebookBringsItsOwnKeyBindings) {
  Notebook other;
  other.prefs = nb->prefs;
  // The keystroke table is shared by all notebooks, so applying the second notebook's bindings
  // must overwrite the entry the first one made.
  nb->prefs.keyBindings[0] = 0x6642;
  other.prefs.keyBindings[0] = 0x6603;
  ApplyKeyBindings(nb->prefs);
  EXPECT_EQ(KeystrokeCommands[0x10D], 0x6642);
  ApplyKeyBindings(other.prefs);
  EXPECT_EQ(KeystrokeCommands[0x10D], 0x6603);
}

TEST_F(MenuState, ClarifyLeavesNothingToUndo) {
  Obj** s = NewAssumptionOf(NewInt(3));
  AppendProp(s, MainTheory);
  UndoSavePropIns(s);
  // This check makes sure there is a step to lose; without it the last line would also pass if
  // nothing had been recorded.
  EXPECT_TRUE(CanUndo(false));
  DoClarify();
  EXPECT_FALSE(CanUndo(false));
}

// What each command does to the graphs: Clarify and the implicit-plot switch make them out of date,
// every applied preference (a toggle, a dialog) drops their images, except drawing graphs by hand,
// which changes no picture.
TEST_F(MenuState, GraphsAreRedrawnOrRecomputedAfterPreferenceChanges) {
  // The list is static so that the lambdas below can use it without a capture.
  static std::vector<std::string> calls;
  gGraphDisplay.DeDrawAllGraphs = [](Notebook*) { calls.push_back("dedraw"); };
  gGraphDisplay.DeQualifyAllGraphs = [](Obj**) { calls.push_back("dequalify"); };
  struct Case {
    void (*run)();
    std::vector<std::string> expected;
  };
  // The calls are compared in order: switching implicit plots drops the images first and then
  // marks the graphs out of date.
  const Case cases[] = {
      {DoClarify, {"dequalify"}},
      {[] { RunCommandAction("ToggleImplicitPlots"); }, {"dedraw", "dequalify"}},
      {[] { RunCommandAction("ToggleGraphOption"); }, {}},
      {[] { DoShowIcons(2); }, {"dedraw"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    c.run();
    EXPECT_EQ(calls, c.expected);
  }
  // An empty call list would also fit a command that did nothing, so this shows that the toggle
  // really changes the preference.
  const uint8_t manual = pref::graphsManual(nb->prefs);
  RunCommandAction("ToggleGraphOption");
  EXPECT_NE(pref::graphsManual(nb->prefs), manual);
  // The handlers sit in a global table, so they are taken out again before other tests run.
  gGraphDisplay = {};
}

TEST_F(MenuState, NotebookMenusFollowTheWindow) {
  // Two kinds of enable are checked: that of menu 144 as a whole, and that of a single item in
  // menu 129.
  NBMenuEnable(false, nullptr, nullptr);
  EXPECT_FALSE(mGetPopupHandle(144)->enabled);
  EXPECT_FALSE(Enabled(129, 5));
  NBMenuEnable(true, nullptr, nullptr);
  EXPECT_TRUE(mGetPopupHandle(144)->enabled);
  EXPECT_TRUE(Enabled(129, 5));
}

// Each menu item that sets a preference says what it switches, and what it set is saved with the
// notebook's preference record: it reads back, and what the field held before does not stay behind.
TEST_F(MenuState, EveryMenuSetPreferenceIsSavedAndReadBack) {
  using Field = int32_t (*)(Prefs&);
  struct Row {
    short menu, item;
    const char* label;
    // A lambda converts to this function pointer only if it returns exactly int32_t, so the rows
    // whose accessor has another type spell the return type out.
    Field field;
  };
  const Row rows[] = {
      {135, 1, "Linear Notation", [](Prefs& p) -> int32_t { return pref::linearNotation(p); }},
      {135, 3, "Compute Automatically", [](Prefs& p) -> int32_t { return pref::autoCompute(p); }},
      {135, 4, "Copy Displayed Digits", [](Prefs& p) -> int32_t { return pref::prefMenu135Item4(p); }},
      {135, 5, "Own Symbol Font", [](Prefs& p) -> int32_t { return pref::symbolFontInUse(p); }},
      {136, 9, "Show Steps", [](Prefs& p) -> int32_t { return pref::showSteps(p); }},
      {136, 10, "Ruler Mode", [](Prefs& p) -> int32_t { return pref::rulerMode(p); }},
      {139, 4, "4 Digits", [](Prefs& p) { return pref::precision(p); }},
      {142, 3, "Statement Icons", [](Prefs& p) { return pref::iconMode(p); }},
      {142, 4, "No Icons", [](Prefs& p) { return pref::iconMode(p); }},
      {142, 2, "Graph Icons", [](Prefs& p) { return pref::iconMode(p); }},
      {153, 2, "Recompute Automatically", [](Prefs& p) -> int32_t { return pref::autoReManipulate(p); }},
      {154, 3, "Define Automatically", [](Prefs& p) -> int32_t { return pref::prefMenu154Item3(p); }},
      {155, 1, "Auto Simplify", [](Prefs& p) -> int32_t { return pref::autoSimplify(p); }},
      {155, 2, "Auto Casing", [](Prefs& p) -> int32_t { return pref::autoCasing(p); }},
      {155, 3, "Collapse Large Expressions", [](Prefs& p) -> int32_t { return pref::collapseLarge(p); }},
      {162, 2, "Draw Graphs Automatically", [](Prefs& p) -> int32_t { return pref::graphsManual(p); }},
  };
  for (const Row& r : rows) {
    const std::string where = std::to_string(r.menu) + "/" + std::to_string(r.item);
    mMenu* menu = mGetPopupHandle(r.menu);
    ASSERT_TRUE(menu && menu->item(r.item)) << where;
    EXPECT_EQ(menu->item(r.item)->text, r.label) << where;
    // Each row starts from what the rows before it left, and its item must change the field. That
    // is why the three icon rows each choose a different mode.
    Prefs before = nb->prefs;
    genMenu(r.menu, r.item);
    const int32_t set = r.field(nb->prefs);
    ASSERT_NE(set, r.field(before)) << where;
    auto out = oNewOMemoryStream(512);
    WriteOutPrefs(&nb->prefs, out.get());
    const std::string text = out->finish();
    // The old value is put back before reading, so the field can match only if the record really
    // carried the new one.
    nb->prefs = before;
    auto in = oNewIMemoryStream(text.data() + 2, static_cast<long>(text.size() - 2));  // after "~f"
    NbInStream stream(in.get());
    getstream = &stream;
    EXPECT_EQ(oCatchError([] { rdPrefs(nullptr); }), 0) << where;
    getstream = nullptr;
    EXPECT_EQ(r.field(nb->prefs), set) << where;
    // This brings the menus in line with the preferences just read before the next row picks its
    // item.
    ActualizePrefs();
  }
}

}  // namespace
