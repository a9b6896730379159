// Command codes reach their actions; menu items reach theirs; the menus of the bar are installed.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display/commands/commands.h"
#include "display/commands/menu_commands.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "notebook/file/notebook.h"
#include "shell/menus/menus.h"

namespace {

// Replaces the program's real command actions with recorders and checks which action a command
// code or menu item reaches, and with which arguments. A test installs the recorders, usually
// opens a notebook and selects something, sends a code through tUserCommand or an item through
// genMenu, and compares gCalls with the call it expects. The outline test keeps the real actions
// instead and looks at the flags they set. Both gCalls and the table of actions outlive a test, so
// the fixture empties the one before each test and reinstalls the other after it.
struct Call {
  std::string name;
  long a, b;
  bool operator==(const Call&) const = default;
};
std::vector<Call> gCalls;

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
  }
  // The notebook stops being the active one before it is deleted. Deleting is harmless when a test
  // never called open(), since nb is then null. Reinstalling the actions keeps recorders and test
  // lambdas out of the next test.
  void TearDown() override {
    ResetActiveNotebook();
    delete nb;
    InstallCommandActions();
  }
  Notebook* nb = nullptr;
  // The fixture owns the notebook and deletes only the last one opened, so call this at most once
  // in a test.
  void open() {
    nb = new Notebook;
    SetActiveNotebook(nb);
  }
};

// Records calls under the name each was registered with.
#define RECORDER(name) SetCommandAction(name, [](long a, long b) { gCalls.push_back({name, a, b}); })

// Only the names listed here are recorded. An action left out keeps its real function and never
// shows in gCalls, so a new case in a table below needs its action added here too.
void InstallRecorders() {
  RECORDER("DoNewNotebook");
  RECORDER("DoOpenNotebook");
  RECORDER("oDoQuit");
  RECORDER("DoStarterNotebook");
  RECORDER("DoUndo");
  RECORDER("ToggleAutoSimplify");
  RECORDER("DoSimplify");
  RECORDER("DoIntegrateByParts");
  RECORDER("DoNewGraphStuff");
  RECORDER("DoSetPrecision");
  RECORDER("DoCollapse");
  RECORDER("DoSaveAnimation");
  RECORDER("DoSaveNotebook");
  RECORDER("CopySel");
  RECORDER("SetComColor");
  RECORDER("ToggleReManipulate");
  RECORDER("DoMakeDefinition");
  RECORDER("DoCalculate");
}

TEST_F(Dispatch, WithoutANotebookOnlyTheFileCommandsAct) {
  InstallRecorders();
  // Eight codes go in and four calls are expected. The last four codes also lead to recorded
  // actions (saving, undo, simplify, graph), so their absence shows that they were refused, not
  // that nobody was listening.
  for (int code : {0x7560, 0x7561, 0x7565, 0x7566, 0x7563, 0x6111, 0x7001, 0x7402})
    tUserCommand(code, 0);
  const std::vector<Call> expected{{"DoNewNotebook", 0, 0}, {"DoOpenNotebook", 0, 0}, {"oDoQuit", 0, 0},
                                   {"DoStarterNotebook", 0, 0}};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(Dispatch, EveryCodeFamilyReachesItsAction) {
  InstallRecorders();
  open();
  Obj** x = NewSym("x");
  AppendProp(NewAssum(x), MainTheory);
  // The arguments count as much as the name: 0x7402 and 0x7444 share one action but pass 2, 0xA1
  // and 0x5F, 0.
  struct Case {
    int code;
    Call call;
  } cases[] = {
      {0x6111, {"DoUndo", 0, 0}},         {0x6208, {"ToggleAutoSimplify", 0, 0}},
      {0x7001, {"DoSimplify", 0, 0}},     {0x700F, {"DoIntegrateByParts", 0, 0}},
      {0x7011, {"DoIntegrateByParts", 0, 0}}, {0x7402, {"DoNewGraphStuff", 2, 0xA1}},
      {0x7444, {"DoNewGraphStuff", 0x5F, 0}}, {0x7545, {"DoSetPrecision", 5, 0}},
      {0x750B, {"DoCollapse", 1, 0}},     {0x750D, {"DoMakeDefinition", 1, 0}},
      {0x7563, {"DoSaveNotebook", 0, 0}}, {0x6114, {"CopySel", 0, 0}},
  };
  for (const Case& c : cases) {
    gCalls.clear();
    Select(x, kSelWhole);
    tUserCommand(c.code, 0);
    // Fatal on purpose: the next line indexes gCalls[0], which must exist.
    ASSERT_EQ(gCalls.size(), 1u) << std::hex << c.code;
    EXPECT_EQ(gCalls[0], c.call) << std::hex << c.code;
    ZeroTheSel();
  }
  // Not a manipulation: with a selection it goes to the key handlers, which keep the selection.
  gCalls.clear();
  Select(x, kSelWhole);
  tUserCommand(0x7008, 0);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(TheSelection[0].object, x);
}

TEST_F(Dispatch, PaletteAndKeystrokeCodesAreRewrittenToCharacters) {
  // The result is not simply the low byte: 0x0F61 gives 'a' (0x61), but 0x5321 gives 0xEE and
  // 0x4203 gives '_'. The last two codes come back unchanged.
  struct Case {
    int code, typed;
  } cases[] = {{0x472B, '+'}, {0x0F61, 'a'}, {0x4203, '_'}, {0xC202, '^'}, {0x4004, '|'}, {0x4001, '('},
               {0x4807, '-'}, {0x5330, 'e'}, {0x5321, 0xEE}, {0x5327, '@'}, {0x1220, 0x1220}, {0x7008, 0x7008}};
  for (const Case& c : cases) EXPECT_EQ(RewriteCode(c.code), c.typed) << std::hex << c.code;
}

TEST_F(Dispatch, AnActionNotBuiltYetSays13373AndAnErrorLeavesApplyModeOff) {
  open();
  ScriptedDialogHost host;
  DialogHostScope scope{&host};
  host.answer(803, 1);
  // Switched on first, so that the check at the end can see it go off.
  ApplyMode = true;
  // A null function leaves the name without an action; running it raises kErrNotAvailable.
  SetCommandAction("DoClarify", nullptr);
  const short code = oCatchError([] { RunCommandAction("DoClarify"); });
  EXPECT_EQ(code, kErrNotAvailable);
  tUserCommand(0x7502, 0);
  EXPECT_FALSE(ApplyMode);
}

TEST_F(Dispatch, TypingWithNothingSelectedStartsAStatementAndUnknownCodesAreIgnored) {
  open();
  static int assumptions = 0, comments = 0;
  // The lambdas can use these without a capture because they are static; for the same reason they
  // keep their values if the test is repeated, hence the reset.
  assumptions = comments = 0;
  SetCommandAction("InsAssume", [](long, long) { ++assumptions; });
  SetCommandAction("DoNewComment", [](long, long) { ++comments; });
  tUserCommand('a', 1);
  tUserCommand(0x6A11, 0);  // a palette face code nobody takes
  tUserCommand(0x6116, 0);  // Clear with nothing selected
  // Three codes were sent, but only the typed 'a' may start a statement.
  EXPECT_EQ(assumptions, 1);
  ThePrefs->keyBindings[0] = 0x6642;
  tUserCommand('b', 1);
  EXPECT_EQ(comments, 1);
}

TEST_F(Dispatch, MenuItemsReachTheirActions) {
  InstallRecorders();
  open();
  // Item numbers are not the arguments: in menu 139, item 9 passes 10 and item 10 passes 15, and
  // in menu 160 items 1 and 2 pass 2 and 1.
  struct Case {
    short menu, item;
    Call call;
  } cases[] = {
      {160, 2, {"DoSaveAnimation", 1, 0}}, {160, 1, {"DoSaveAnimation", 2, 0}}, {139, 9, {"DoSetPrecision", 10, 0}},
      {139, 10, {"DoSetPrecision", 15, 0}}, {144, 2, {"DoSimplify", 0, 0}},     {144, 1, {"DoCalculate", 0, 0}},
      {157, 4, {"DoNewGraphStuff", 2, 642}}, {158, 15, {"DoNewGraphStuff", 95, 0}},
      {133, 7, {"SetComColor", 0xFF6D00, 0}}, {129, 7, {"DoSaveNotebook", 0, 0}}, {153, 2, {"ToggleReManipulate", 0, 0}},
  };
  // Commands on the selection are refused with nothing selected: each runs on a selected name.
  Obj** x = NewSym("x");
  AppendProp(NewAssum(x), MainTheory);
  for (const Case& c : cases) {
    gCalls.clear();
    Select(x, kSelWhole);
    genMenu(c.menu, c.item);
    ZeroTheSel();
    ASSERT_EQ(gCalls.size(), 1u) << c.menu << "/" << c.item;
    EXPECT_EQ(gCalls[0], c.call) << c.menu << "/" << c.item;
  }
  gCalls.clear();
  genMenu(144, 40);  // an item the table does not name
  genMenu(137, 1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(Dispatch, TheOutlineMenusCollapseExpandAndLock) {
  // The real actions are needed here, because the test reads the flags they change on the
  // statements.
  InstallCommandActions();
  open();
  Obj** parent = NewAssum(NewSym("a"));
  Obj** child = NewAssum(NewSym("b"));
  AppendProp(parent, MainTheory);
  // The child follows the parent and is set one level deeper, which gives the parent something to
  // collapse.
  AppendProp(child, MainTheory);
  (*child)->level = 1;
  auto collapsed = [&] { return ((*parent)->flags & kObjCollapsed) != 0; };
  auto locked = [&] { return ((*parent)->flags & kObjCollapseLocked) != 0; };
  auto selectParent = [&] {
    ZeroTheSel();
    Select(parent, kSelWhole);
  };
  ScriptedDialogHost host;
  DialogHostScope scope{&host};

  selectParent();
  genMenu(140, 10);  // Collapse
  EXPECT_TRUE(collapsed());
  genMenu(140, 8);  // Expand
  EXPECT_FALSE(collapsed());
  genMenu(140, 11);  // Collapse All: it also clears the selection
  EXPECT_TRUE(collapsed());
  EXPECT_EQ(TheSelection[0].object, nullptr);
  genMenu(140, 9);  // Expand All
  EXPECT_FALSE(collapsed());

  // Lock wants one collapsed statement; without one it says why.
  host.answer(803, 1);
  // The parent is expanded at this point, so Lock is refused and the scripted answer to dialog 803
  // is used up.
  selectParent();
  genMenu(143, 1);
  EXPECT_FALSE(locked());
  selectParent();
  genMenu(140, 10);
  selectParent();
  genMenu(143, 1);
  EXPECT_TRUE(locked());
  genMenu(140, 9);  // a locked collapse stays shut
  EXPECT_TRUE(collapsed());
  // One dialog in the whole test: the refused Lock. The later Lock and the Expand All that leaves
  // the parent shut show none.
  EXPECT_EQ(host.shown, std::vector<short>{803});
  EXPECT_EQ(host.problems, "");
}

TEST_F(Dispatch, TogglesNeedANotebookAndAnErrorInAnActionGoesOnWithoutTheHighlight) {
  InstallRecorders();
  genMenu(153, 2);
  EXPECT_TRUE(gCalls.empty());
  // The error number tells how far a command got: 13269 is raised inside this action, while 13241
  // below comes from the refusal before it.
  SetCommandAction("DoFactor", [](long, long) { oError(13269); });
  // With nothing selected the command is refused before its action, the highlight gone as well.
  mHiliteMenu(144);
  EXPECT_EQ(oCatchError([] { genMenu(146, 1); }), 13241);
  EXPECT_EQ(mHilitedMenu, 0);
  open();
  Obj** x = NewSym("x");
  AppendProp(NewAssum(x), MainTheory);
  Select(x, kSelWhole);
  mHiliteMenu(144);
  const short code = oCatchError([] { genMenu(146, 1); });
  EXPECT_EQ(code, 13269);
  EXPECT_EQ(mHilitedMenu, 0);
  ZeroTheSel();
}

TEST_F(Dispatch, EveryMenuOfTheBarIsInstalled) {
  mResetMenus();
  for (short id = kFirstBarMenu; id <= kLastBarMenu; ++id) EXPECT_NE(mGetPopupHandle(id), nullptr) << id;
  EXPECT_EQ(mLastMenuInBar, 173);
  // Every item the table names exists in its menu.
  for (short id = kFirstBarMenu; id <= kLastBarMenu; ++id) {
    mMenu* m = mGetPopupHandle(id);
    // Checks one direction only, from table to menu, for items 1 to 40; a menu item without an
    // action is not reported.
    for (short item = 1; item <= 40; ++item)
      if (MenuAction(id, item).kind != oMenuKind::kNone) {
        EXPECT_NE(m->item(item), nullptr) << id << "/" << item;
      }
  }
}

}  // namespace
