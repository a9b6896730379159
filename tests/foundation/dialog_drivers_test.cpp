// The generated dialog drivers on the scripted host: every row's ending items, fields in and out,
// the special actions, errors and empty hooks, passwords and the remembered position.
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/dialog_item_services.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/list_box_services.h"
#include "foundation/interaction/scripted_dialog_host.h"

namespace {

// Fake list boxes: a click answers what the test says and may move the row.
struct FakeList {
  short item;
  int row;
};
// Dispose deletes the boxes but leaves their pointers here, so older entries may be stale. Only
// the newest one is read, right after it is added.
std::vector<FakeList*> gLists;
int gListsMade = 0, gListsDisposed = 0;
// What the fake Click returns; 0 stands for a click that changed nothing.
long gClickAnswer = 1;
int gClickRow = 0;
bool gDoubleClick = false;

// The row starts at k, so a list that is never clicked reads back the index it was made with. The
// driver only hands the pointer on to services that are faked here, which is why a FakeList can
// pass for an oListBox.
oListBox* makeList(short item, int k) {
  ++gListsMade;
  gLists.push_back(new FakeList{item, k});
  return reinterpret_cast<oListBox*>(gLists.back());
}
FakeList* fake(oListBox* box) { return reinterpret_cast<FakeList*>(box); }

int gWidgetsMade = 0, gWidgetsDisposed = 0;
std::vector<std::string> gCalls;

// Saves the three global service tables, puts fake lists and widgets in their place and restores
// the tables afterwards. Tests set the hooks they need on top of that and steer the clicks through
// the globals above.
class DialogDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHooks_ = gDialogHooks;
    savedLists_ = gListBoxServices;
    savedItems_ = gDialogItemServices;
    gLists.clear();
    // These counters are globals that outlive a test, and some tests compare them with exact
    // numbers.
    gListsMade = gListsDisposed = gWidgetsMade = gWidgetsDisposed = 0;
    gClickAnswer = 1, gClickRow = 0, gDoubleClick = false;
    gCalls.clear();
    gListBoxServices.Click = [](oListBox* box) {
      // The row moves before the answer is returned, so whatever the driver reads after the click
      // is already the new row.
      fake(box)->row = gClickRow;
      return gClickAnswer;
    };
    gListBoxServices.WasDoubleClick = [] { return gDoubleClick; };
    gListBoxServices.GetValue = [](oListBox* box) { return static_cast<long>(fake(box)->row); };
    gListBoxServices.SetValue = [](oListBox* box, int row) { fake(box)->row = row; };
    gListBoxServices.Dispose = [](oListBox* box) {
      ++gListsDisposed;
      delete fake(box);
    };
    gDialogItemServices.InitWidget = [](long item) -> void* {
      ++gWidgetsMade;
      // Any non-null address will do as a widget. DisposeWidget deletes it as an int, so the two
      // types must stay the same.
      return new int(static_cast<int>(item));
    };
    gDialogItemServices.DisposeWidget = [](void* w) {
      ++gWidgetsDisposed;
      delete static_cast<int*>(w);
    };
  }
  void TearDown() override {
    gDialogHooks = savedHooks_;
    gListBoxServices = savedLists_;
    gDialogItemServices = savedItems_;
  }

  // Fills every slot the row names that is still empty with a stand-in that does nothing.
  static void fillHooks(const oDriverRow& row) {
    for (int i = 0; i < row.count; ++i) {
      const oDriverStep& s = row.steps[i];
      // A step holds a pointer to a hook slot: the first test asks whether the step has such a
      // slot, the second whether it is still empty. Hooks that a test has already set are kept.
      if (s.setup && !*s.setup) *s.setup = [] {};
      if (s.action && !*s.action) *s.action = [](short, int, int) {};
      if (s.list && !*s.list) *s.list = makeList;
      if (s.draw && !*s.draw) *s.draw = [](void*, short, int) {};
      if (s.enable && !*s.enable) *s.enable = [](int) { return true; };
    }
    // Behaves like a click released inside the widget, so the enable hook alone decides.
    if (!gDialogHooks.DoWidgetClick) gDialogHooks.DoWidgetClick = [](oEnableHook enable, void*, int k) { return enable(k); };
  }

  ScriptedDialogHost host;
  // Declared after host, whose address it takes, and therefore destroyed before it.
  DialogHostScope scope{&host};
  oDialogHooks savedHooks_;
  oListBoxServices savedLists_;
  oDialogItemServices savedItems_;
};

// Room for the largest answers record.
struct AnyAnswers {
  // The driver gets a bare address and stores pointers as well as numbers there, hence the
  // alignment.
  alignas(void*) char bytes[4096];
};

TEST_F(DialogDrivers, EveryRowEndsWithTheStatusOfEachEndingItem) {
  // Compared as a set with the ids found in the table, so a missing dialog fails the test just as
  // an unexpected one does.
  std::set<int> ids = {800, 802, 803, 804, 805, 808, 809, 810, 813, 814, 815, 816, 817, 818, 819, 820, 821, 822,
                       823, 824, 825, 826, 827, 828, 829, 830, 831, 832, 833, 834, 835, 836, 837, 838, 839,
                       840, 842, 843, 844, 845, 846, 847, 848, 849, 850, 851, 852, 853, 854, 855, 1047, 1048};
  // The step dialogs of the guided examples, the tips, legends and about boxes.
  for (int id = 856; id <= 1014; ++id) ids.insert(id);
  std::set<int> seen;
  for (int r = 0; r < kDriverRowCount; ++r) {
    const oDriverRow& row = kDriverRows[r];
    seen.insert(row.id);
    fillHooks(row);
    for (int i = 0; i < row.count; ++i) {
      const oDriverStep& s = row.steps[i];
      // Only these two kinds of step can close a dialog; the rest are covered by the tests below.
      if (s.op != oDriverOp::End && s.op != oDriverOp::Pick) continue;
      // An End step returns its own number, while a Pick returns its index plus one, so that
      // picking index 0 differs from a status of 0.
      const long expected = s.op == oDriverOp::End ? s.a : s.a + 1;
      SCOPED_TRACE("dialog " + std::to_string(row.id) + " item " + std::to_string(s.item));
      AnyAnswers answers{};
      host.answer(row.id, s.item);
      oPoint pos{0, 0};
      EXPECT_EQ(oRunDriver(row, &answers, &pos), expected);
      EXPECT_EQ(mTheDialog, nullptr);
    }
  }
  EXPECT_EQ(seen, ids);
  // Checked over all rows and ending items together: no way out of a dialog may keep a list or a
  // widget.
  EXPECT_EQ(gListsMade, gListsDisposed);
  EXPECT_EQ(gWidgetsMade, gWidgetsDisposed);
  EXPECT_EQ(host.problems, "");
}

TEST_F(DialogDrivers, AModelessDialogStaysUpUntilAPollFindsItsEnd) {
  PrintProgressAnswers answers{};
  ShowPrintProgressDialog(&answers);
  ASSERT_NE(mTheDialog, nullptr);
  EXPECT_EQ(mTheDialog->id(), 800);
  // Schedules item 1 for the third poll; the two polls before it report -1, still open.
  host.answerOnPoll(800, 1, 3);
  EXPECT_EQ(PollPrintProgressDialog(), -1);
  EXPECT_EQ(PollPrintProgressDialog(), -1);
  EXPECT_EQ(PollPrintProgressDialog(), 0);  // Cancel on the third poll
  EXPECT_EQ(mTheDialog, nullptr);
  // With no dialog up the answer is -1 as well, so this value alone does not tell a caller that
  // the dialog is still there.
  EXPECT_EQ(PollPrintProgressDialog(), -1);
  // A dialog that opens takes its place: polls find nothing and closing leaves that one alone.
  ShowPrintProgressDialog(&answers);
  // Dialog 846 becomes the current one, and the print progress functions must notice that it is
  // not theirs.
  mOpenDialog(846, 1, 2, -1, nullptr);
  EXPECT_EQ(PollPrintProgressDialog(), -1);
  ClosePrintProgressDialog();
  ASSERT_NE(mTheDialog, nullptr);
  EXPECT_EQ(mTheDialog->id(), 846);
  mCloseDialog();
  EXPECT_EQ(host.shown, (std::vector<short>{800, 800, 846}));
  EXPECT_EQ(host.problems, "");
}

TEST_F(DialogDrivers, AnEmptyHookStops13373BeforeTheDialogOpens) {
  gDialogHooks.InitTaylorVarList = nullptr;
  TaylorAnswers answers{};
  // The empty slot is found before anything is shown, so there is no dialog to take down.
  EXPECT_EQ(oCatchError([&] { DoTaylorDialog(&answers); }), 13373);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(DialogDrivers, CancelCopiesBackAndRadiosWithNoneOnReadMinusOne) {
  gDialogHooks.RulerUnitChange = [](short item, int k, int) { gCalls.push_back("ruler " + std::to_string(k)); };
  CommentPrefsAnswers a{};
  a.check1 = 1;
  std::strcpy(a.text3, "0.5");
  a.radio5 = -1;
  a.check10 = 1;
  // Item 7 is the third radio of the group that starts at 5, hence index 2. Item 10 is clicked
  // while on, item 11 is switched on and text 3 is typed over; item 14 then ends with 0, and the
  // new values are still in the record.
  host.answer(838, 7).answer(838, 10).answer(838, 11, {{3, "0.25"}}).answer(838, 14);
  EXPECT_EQ(DoCommentPrefsDialog(&a), 0);
  EXPECT_EQ(a.radio5, 2);
  EXPECT_STREQ(a.text3, "0.25");
  EXPECT_EQ(a.check10, 1);  // clicking it leaves it on
  EXPECT_EQ(a.check11, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"ruler 2"});

  CommentPrefsAnswers none{};
  none.radio5 = -1;
  host.answer(838, 13);
  EXPECT_EQ(DoCommentPrefsDialog(&none), 1);
  // No radio was on and none was clicked, so -1 comes back unchanged.
  EXPECT_EQ(none.radio5, -1);
}

TEST_F(DialogDrivers, TextsGoInAndComeBackCutTo239) {
  TagTextAnswers a{};
  std::memset(a.text5, 'x', sizeof a.text5);  // no end in the buffer: 239 characters are shown
  std::string shown;
  struct Peek : ScriptedDialogHost {
    std::string* shown;
    short nextItemHit(oOpenDialog& d) override {
      *shown = d.item(5)->text;
      // Longer than the field allows: 239 of the 300 characters return, followed by the
      // terminating zero.
      d.item(5)->text = std::string(300, 'y');
      return 1;
    }
  } peek;
  peek.shown = &shown;
  // Takes the place of the fixture's host until the test ends.
  DialogHostScope inner(&peek);
  EXPECT_EQ(DoTagTextDialog(&a), 1);
  EXPECT_EQ(shown, std::string(239, 'x'));
  EXPECT_EQ(std::string(a.text5), std::string(239, 'y'));
}

TEST_F(DialogDrivers, AnErrorSkipsTheReadBackAndReleasesWidgetsAndLists) {
  gDialogHooks.InitNTBox = makeList;
  // Raises from inside an action hook, while the dialog is open and its list and widget exist.
  gDialogHooks.NTRecalcIncr = [](short, int, int) { oError(kErrBadInput); };
  gDialogHooks.NTChangeSeparation = [](short, int, int) {};
  NewTableAnswers a{};
  a.radio5 = 1;
  std::strcpy(a.text13, "0");
  host.answer(824, 5, {{13, "7"}}).answer(824, 13);
  EXPECT_EQ(oCatchError([&] { DoNewTableDialog(&a); }), kErrBadInput);
  EXPECT_EQ(mTheDialog, nullptr);
  // The script had clicked item 5 and typed 7 into text 13 before the error; the record keeps its
  // old values because fields are only copied out after a normal end.
  EXPECT_EQ(a.radio5, 1);
  EXPECT_STREQ(a.text13, "0");
  // The pointers are reset along with the release, so the record does not hold on to freed
  // objects.
  EXPECT_EQ(a.widget9, nullptr);
  EXPECT_EQ(a.list11Box, nullptr);
  EXPECT_EQ(gWidgetsMade, 1);
  EXPECT_EQ(gWidgetsDisposed, 1);
  EXPECT_EQ(gListsDisposed, 1);
}

TEST_F(DialogDrivers, ListsReadTheirRowsAndADoubleClickEnds) {
  gDialogHooks.InitNTBox = makeList;
  gDialogHooks.NTRecalcIncr = [](short, int, int) {};
  gDialogHooks.NTChangeSeparation = [](short, int, int) {};
  NewTableAnswers a{};
  gClickRow = 3;
  gDoubleClick = true;
  host.answer(824, 11);
  // The script has no ending item: the double click itself ends the dialog with status 1.
  EXPECT_EQ(DoNewTableDialog(&a), 1);
  EXPECT_EQ(a.list11, 3);
}

TEST_F(DialogDrivers, TaylorListEightTurnsRadioSevenOn) {
  gDialogHooks.InitTaylorVarList = makeList;
  gDialogHooks.InitTaylorEvalVarList = makeList;
  gDialogHooks.TaylorMaxTCheck = [](short item, int, int) { gCalls.push_back("max " + std::to_string(item)); };
  TaylorAnswers a{};
  std::strcpy(a.text10, "5");
  bool disabledAtStart = false;
  struct Peek : ScriptedDialogHost {
    bool* disabled;
    int hits = 0;
    short nextItemHit(oOpenDialog& d) override {
      // Looked at before the first hit is handled, so this is the state the dialog opens with.
      if (hits == 0) *disabled = !d.item(7)->enabled;
      // Plays list 8, then text 10, then item 13, which ends the dialog.
      return ++hits == 1 ? 8 : hits == 2 ? 10 : 13;
    }
  } peek;
  peek.disabled = &disabledAtStart;
  DialogHostScope inner(&peek);
  gClickRow = 2;
  EXPECT_EQ(DoTaylorDialog(&a), 1);
  EXPECT_TRUE(disabledAtStart);
  // The group starts at item 6, so index 1 is item 7, the radio that was disabled until a row in
  // list 8 was chosen.
  EXPECT_EQ(a.radio6, 1);
  EXPECT_EQ(a.list8, 2);
  EXPECT_EQ(gCalls, std::vector<std::string>{"max 10"});
}

TEST_F(DialogDrivers, FontListAndOtherCheckExcludeEachOther) {
  gDialogHooks.oListFamilies = makeList;
  gDialogHooks.SetupFSS = [] {};
  FSSAnswers a{};
  a.check6 = 0;
  a.radio7 = 0;
  // Check 6 turns on and clears the list; a second click leaves it on.
  host.answer(809, 6).answer(809, 6).answer(809, 1);
  EXPECT_EQ(DoFSSDialog(&a), 1);
  EXPECT_EQ(a.check6, 1);
  // -1 means that no font is selected.
  EXPECT_EQ(a.list5, -1);
  // Choosing a font turns check 6 off.
  a.check6 = 1;
  gClickRow = 4;
  host.answer(809, 5).answer(809, 2);
  EXPECT_EQ(DoFSSDialog(&a), 0);
  EXPECT_EQ(a.check6, 0);
  EXPECT_EQ(a.list5, 4);
  host.answer(809, 19);
  // Item 19 closes the dialog with a status of its own, apart from the 1 and 0 above.
  EXPECT_EQ(DoFSSDialog(&a), 100);
}

TEST_F(DialogDrivers, HooksAreCalledWithTheirItemsAndArguments) {
  // Writes each call as item:a,b, so that the order and the arguments can be compared in one go.
  const oActionHook record = [](short item, int a, int b) {
    gCalls.push_back(std::to_string(item) + ":" + std::to_string(a) + "," + std::to_string(b));
  };
  fillHooks(*oFindDriverRow(852));
  gDialogHooks.gnvUpdateChecks = record;
  GraphVar2Answers vars{};
  host.answer(852, 11).answer(852, 1);
  EXPECT_EQ(DoGraphVar2Dialog(&vars), 1);
  EXPECT_EQ(vars.check11, 1);
  EXPECT_EQ(vars.list10, 1);  // each list made with its row index
  // The first call carries item 0 and comes before any hit; the second is the click on item 11,
  // passing its new state 1.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"0:0,2", "11:1,2"}));

  gCalls.clear();
  fillHooks(*oFindDriverRow(1048));
  gDialogHooks.ClickStarterListBox = record;
  StarterNotebookAnswers starter{};
  gClickAnswer = 0;  // a click that changes nothing calls nothing
  host.answer(1048, 18).answer(1048, 6);
  EXPECT_EQ(DoStarterNotebookDialog(&starter), 0);
  gClickAnswer = 1;
  host.answer(1048, 19).answer(1048, 7);
  EXPECT_EQ(DoStarterNotebookDialog(&starter), 2);
  // Only the click on item 19 shows up, since the one on item 18 was answered with 0.
  EXPECT_EQ(gCalls, std::vector<std::string>{"19:19,2"});
}

TEST_F(DialogDrivers, ThePopupEntryMinusOneEndsNewGraphPrefsWithNine) {
  NewGraphPrefsAnswers a{};
  a.popup5 = 0xFF0000;
  host.answer(835, 5, {{5, "", 0x00FF00}}).answer(835, 1);
  EXPECT_EQ(DoNewGraphPrefsDialog(&a), 1);
  EXPECT_EQ(a.popup5, 0x00FF00);
  EXPECT_EQ(a.popup5Record, nullptr);
  host.answer(835, 5, {{5, "", -1}});
  // Choosing this entry ends the dialog at once, with no ending item in the script.
  EXPECT_EQ(DoNewGraphPrefsDialog(&a), 9);
}

TEST_F(DialogDrivers, DrawnCandidatesEndOnlyWhenReleasedInsideAnAcceptedOne) {
  // Static because the hooks capture nothing; asked is cleared by hand since it would survive a
  // repeated run.
  static bool releasedInside;
  static std::vector<int> asked;
  asked.clear();
  gDialogHooks.InitTransAmbigDialog = [] {};
  gDialogHooks.SetTransAmbigExp = [](void*, short, int) {};
  gDialogHooks.DrawDialogWidgetObj = [](void*, short, int) {};
  gDialogHooks.TransAmbigClickable = [](int k) { return k != 2; };
  gDialogHooks.DoWidgetClick = [](oEnableHook enable, void* widget, int k) {
    asked.push_back(k);
    // A candidate ends the dialog only if it has a widget, is accepted by its hook and the button
    // is released inside.
    return widget != nullptr && enable(k) && releasedInside;
  };
  TransformAmbiguityAnswers a{};
  struct Script : ScriptedDialogHost {
    int hits = 0;
    short nextItemHit(oOpenDialog&) override {
      ++hits;
      releasedInside = hits != 1;
      // Item 6 is accepted but released outside, item 7 is released inside but refused as index 2,
      // and item 8 passes both tests. Its index 3 gives the status 4.
      return hits == 1 ? 6 : hits == 2 ? 7 : 8;
    }
  } script;
  DialogHostScope inner(&script);
  EXPECT_EQ(DoTransformAmbiguityDialog(&a), 4);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
}

TEST_F(DialogDrivers, PasswordsAreMaskedAndReachTheCallerOnlyWhenConfirmed) {
  bool masked = false;
  struct Peek : ScriptedDialogHost {
    bool* masked;
    // The item that will end the dialog, set by the test before each run: 1 confirms and 2
    // cancels.
    short item;
    short nextItemHit(oOpenDialog& d) override {
      *masked = d.item(3)->masked && d.item(4)->masked;
      d.item(3)->text = "secret";
      return item;
    }
  } peek;
  peek.masked = &masked;
  DialogHostScope inner(&peek);
  ChoosePasswordAnswers a{};
  peek.item = 1;
  EXPECT_EQ(DoChoosePasswordDialog(&a), 1);
  EXPECT_TRUE(masked);
  EXPECT_STREQ(a.text3, "secret");
  peek.item = 2;
  EXPECT_EQ(DoChoosePasswordDialog(&a), 0);
  // The record still held "secret" from the first run. Comparing the whole array, not just up to
  // the first zero, shows that cancelling wipes every byte.
  EXPECT_EQ(std::string(a.text3, sizeof a.text3), std::string(sizeof a.text3, '\0'));
}

TEST_F(DialogDrivers, EachDriverRemembersWhereItsDialogWasLeft) {
  struct Mover : ScriptedDialogHost {
    std::vector<oPoint> seen;
    short nextItemHit(oOpenDialog& d) override {
      seen.push_back(*d.position);
      // Stands for the user dragging the dialog; the driver must take the position over for its
      // next opening.
      d.position->x = 120, d.position->y = 80;
      return 1;
    }
  } mover;
  DialogHostScope inner(&mover);
  AckAnswers ack{};
  DoAckDialog(&ack);
  DoAckDialog(&ack);
  // The first position is left unchecked; the second must be the one set during the first run.
  ASSERT_EQ(mover.seen.size(), 2u);
  EXPECT_EQ(mover.seen[1].x, 120);
  EXPECT_EQ(mover.seen[1].y, 80);
}

TEST_F(DialogDrivers, RepaintDrawsAWidgetWithItsHookOrTheExpression) {
  static std::vector<std::string> drawn;
  drawn.clear();
  gDialogHooks.DrawDialogWidgetObj = [](void*, short item, int) { drawn.push_back("expr " + std::to_string(item)); };
  gDialogHooks.ConfirmNameDrawShortName = [](void*, short item, int) { drawn.push_back("name " + std::to_string(item)); };
  struct Paint : ScriptedDialogHost {
    short nextItemHit(oOpenDialog& d) override {
      // Item numbers start at 1. All items are asked to draw, but only the one holding a widget
      // reaches a hook.
      for (short n = 1; n <= static_cast<short>(d.items.size()); ++n) d.userItemProc(n);
      return 2;
    }
  } paint;
  DialogHostScope inner(&paint);
  DeclareNormalAnswers declare{nullptr, 1, nullptr};
  DoDeclareNormalDialog(&declare);
  gDialogHooks.InitConfirmPredefNameDialog = [] {};
  ConfirmPredefNameAnswers confirm{};
  DoConfirmPredefNameDialog(&confirm);
  // A dialog with a drawing hook of its own uses that one for its widget; the other falls back to
  // drawing the expression.
  EXPECT_EQ(drawn, (std::vector<std::string>{"expr 3", "name 5"}));
}

}  // namespace
