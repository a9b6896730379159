// The preference dialogs: the hook arithmetic, and what each dialog takes in, clamps and applies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "display/commands/commands.h"
#include "display/input/keys.h"
#include "display/commands/pref_dialogs.h"
#include "display/commands/pref_fields.h"
#include "display/math/display_prefs.h"
#include "display/window/notebook_view.h"
#include "foundation/interaction/dialog_layouts.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "notebook/file/prefs.h"
#include "notebook/file/record_fields.h"
#include "shell/install.h"
#include "shell/windows/list_box.h"
#include "notebook_fixture.h"

namespace {

TEST(PrefArithmetic, FontSizesFollowTheTypedSize) {
  struct Case {
    int item;
    long in[3], out[3];
  };
  const Case cases[] = {
      {7, {24, 0, 0}, {24, 19, 14}},  {7, {30, 0, 0}, {30, 23, 17}},  {7, {200, 0, 0}, {127, 87, 60}},
      {7, {0, 0, 0}, {6, 6, 6}},      {7, {-3, 9, 9}, {6, 6, 6}},     {9, {24, 30, 0}, {24, 24, 18}},
      {9, {24, 12, 0}, {24, 12, 10}}, {11, {24, 12, 20}, {24, 12, 12}}, {11, {24, 12, 0}, {24, 12, 6}},
  };
  for (const Case& c : cases) {
    long sizes[3] = {c.in[0], c.in[1], c.in[2]};
    ProposeFontSizes(c.item, sizes);
    EXPECT_EQ(sizes[0], c.out[0]) << c.item << " " << c.in[0];
    EXPECT_EQ(sizes[1], c.out[1]) << c.item << " " << c.in[0];
    EXPECT_EQ(sizes[2], c.out[2]) << c.item << " " << c.in[0];
  }
}

// Sizes out of range are refused by the message of the first field at fault, never changed.
TEST(PrefArithmetic, FontSizesOutOfTheirRangeAreRefused) {
  struct Case {
    long sizes[3];
    short refusal;
  };
  const Case cases[] = {
      {{0, 0, 0}, kErrMainFontSize},    {{5, 5, 5}, kErrMainFontSize},     {{128, 12, 10}, kErrMainFontSize},
      {{12, 5, 5}, kErrSmallFontSize},  {{12, 13, 10}, kErrSmallFontSize}, {{12, 9, 5}, kErrTinyFontSize},
      {{12, 8, 30}, kErrTinyFontSize},  {{14, 12, 10}, 0},                 {{6, 6, 6}, 0},
      {{127, 127, 127}, 0},             {{24, 20, 14}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FontSizeRefusal(c.sizes), c.refusal) << c.sizes[0] << " " << c.sizes[1] << " " << c.sizes[2];
}

TEST(PrefArithmetic, RulerUnitsConvertWithARoundStep) {
  struct Case {
    double width;
    int from, to;
    double out;
  };
  const Case cases[] = {
      {6.5, 0, 1, 16.51},   // 468 points in centimetres, step 0.01
      {16.51, 1, 0, 6.5},   // and back
      {6.5, 0, 2, 468},     // points
      {6.5, 0, 3, 39},      // picas
      {1, 2, 2, 20},        // below 20 points
      {100, 0, 2, 2000},    // above 2000 points
  };
  for (const Case& c : cases) EXPECT_NEAR(ConvertRulerWidth(c.width, c.from, c.to), c.out, 1e-9) << c.width << " " << c.to;
}

TEST(PrefArithmetic, TolerancesRoundToOneDigitAndStayInRange) {
  EXPECT_DOUBLE_EQ(RoundOff(std::sqrt(1e-6)), 0.001);
  EXPECT_NEAR(RoundOff(std::sqrt(std::sqrt(1e-6))), 0.03, 1e-15);
  EXPECT_DOUBLE_EQ(RoundOff(0.26), 0.3);
  EXPECT_DOUBLE_EQ(RoundOff(340), 300);
  for (double x : {1e-13, 1e-8, 0.5}) EXPECT_TRUE(GoodTolerance(x)) << x;
  for (double x : {0.0, 1e-14, 0.51, -1e-3}) EXPECT_FALSE(GoodTolerance(x)) << x;
}

class PrefDialogs : public ActiveNotebookTest {
 protected:
  ScriptedDialogHost host;
  DialogHostScope scope{&host};

  // The font list of the fonts dialog is a list box, disposed of by the service the program installs.
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    mInstallListBoxServices();
  }

  void TearDown() override {
    EXPECT_TRUE(host.problems.empty()) << host.problems;
    EXPECT_TRUE(host.scriptDone());
    ActiveNotebookTest::TearDown();
  }
};

// The check boxes of the preference and graph dialogs say what they switch: each label is read
// from the dialog's layout beside the field its driver sets when the box is ticked and accepted.
struct CheckRow {
  short dialog, item;
  const char* label;
  void (*run)();               // the command that runs the dialog; null: not a preference dialog
  short ok;                    // the item that accepts
  uint8_t& (*field)(Prefs&);   // what the tick sets; null when the box sets no preference
  uint8_t mask;
};

uint8_t& Switch(Prefs& p, int i) { return p.graphSwitches[i]; }

const CheckRow kChecks[] = {
    {830, 12, "Spare option (changes nothing)", DoNotebookFontPrefs, 1, [](Prefs& p) -> uint8_t& { return p.fontOption; }, 1},
    {835, 6, "Start new graphs with blank variable slots", DoNewGraphPrefs, 1,
     [](Prefs& p) -> uint8_t& { return p.newGraphOption; }, 1},
    {837, 4, "A black frame", DoGraphDialog, 1, [](Prefs& p) -> uint8_t& { return Switch(p, 0); }, 1},
    {837, 5, "The frame number", DoGraphDialog, 1, [](Prefs& p) -> uint8_t& { return Switch(p, 1); }, 1},
    {837, 6, "The parameter's value", DoGraphDialog, 1, [](Prefs& p) -> uint8_t& { return Switch(p, 2); }, 1},
    {837, 8, "Include PostScript", DoGraphDialog, 1, [](Prefs& p) -> uint8_t& { return p.postScriptInPict; }, 1},
    {837, 9, "At high resolution", DoGraphDialog, 1, [](Prefs& p) -> uint8_t& { return p.graphCheck9; }, 1},
    {837, 10, "As pixel images", DoGraphDialog, 1, [](Prefs& p) -> uint8_t& { return p.graphCheck10; }, 1},
    {838, 1, "Show the ruler", DoCommentsDialog, 13, [](Prefs& p) -> uint8_t& { return pref::rulerMode(p); }, 1},
    // Comments always wrap at their width; the box stays on.
    {838, 10, "Wrap lines at the comment width", nullptr, 0, nullptr, 0},
    {838, 11, "Spare option A (changes nothing)", DoCommentsDialog, 13,
     [](Prefs& p) -> uint8_t& { return p.commentFlags; }, 2},
    {838, 12, "Spare option B (changes nothing)", DoCommentsDialog, 13,
     [](Prefs& p) -> uint8_t& { return p.commentFlags; }, 1},
    {840, 9, "Spare option (changes nothing)", DoPrintPrefsDialog, 1,
     [](Prefs& p) -> uint8_t& { return p.printSwitches[0]; }, 1},
    {843, 12, "Typing minus after a whole selection subtracts", DoEnterKeyPrefs, 2,
     [](Prefs& p) -> uint8_t& { return p.keyOptions; }, 1},
};

// The graph-variable dialogs of two to five rows: each row's box makes its variable dependent.
constexpr const char* kDependent = "Dependent";

std::string Label(short dialog, short item) {
  const oDialogLayout* layout = oFindDialogLayout(dialog);
  if (!layout || item > layout->itemCount) return "<no item>";
  const oDialogItemLayout& it = layout->items[item - 1];
  if ((it.kind & ~kDialogItemDisabled) != kDialogCheckBox) return "<not a check box>";
  return it.text;
}

TEST_F(PrefDialogs, EachPreferenceCheckSaysWhatItsTickSets) {
  for (const CheckRow& row : kChecks) {
    SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " check " + std::to_string(row.item));
    EXPECT_EQ(Label(row.dialog, row.item), row.label);
    if (!row.field) continue;
    uint8_t& field = row.field(nb->prefs);
    field = 0;
    host.answer(row.dialog, row.ok, {{row.item, "", 1}});
    row.run();
    EXPECT_EQ(field & row.mask, row.mask);
    EXPECT_EQ(field & ~row.mask, 0) << "the tick set another switch too";
  }
}

// The prefs as saving and reopening leave them: the record written, then read into the defaults
// a newly opened notebook starts from.
Prefs Reopened(const Prefs& p) {
  auto out = oNewOMemoryStream(512);
  WriteOutPrefs(&p, out.get());
  const std::string text = out->finish();
  const Prefs kept = *ThePrefs;
  DefaultPrefs(ThePrefs);
  auto in = oNewIMemoryStream(text.data() + 2, static_cast<long>(text.size() - 2));  // after "~f"
  NbInStream stream(in.get());
  getstream = &stream;
  EXPECT_EQ(oCatchError([] { rdPrefs(nullptr); }), 0);
  getstream = nullptr;
  const Prefs read = *ThePrefs;
  *ThePrefs = kept;
  return read;
}

TEST_F(PrefDialogs, EveryPreferenceTheDialogsSetSurvivesASave) {
  // The spare boxes that change nothing are kept while the notebook is open only.
  const std::set<std::pair<int, int>> unsaved = {{830, 12}, {838, 11}, {838, 12}};
  for (const CheckRow& row : kChecks) {
    if (!row.field || unsaved.count({row.dialog, row.item})) continue;
    SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " check " + std::to_string(row.item));
    for (int tick : {1, 0}) {
      host.answer(row.dialog, row.ok, {{row.item, "", tick}});
      row.run();
      Prefs reopened = Reopened(nb->prefs);
      EXPECT_EQ(row.field(reopened) & row.mask, tick ? row.mask : 0) << "ticked " << tick;
    }
  }
  // The ruler unit: radio buttons 5 to 8 of the comments dialog.
  for (int unit : {1, 2, 3, 0}) {
    host.answer(838, static_cast<short>(5 + unit)).answer(838, 13);
    DoCommentsDialog();
    EXPECT_EQ(pref::rulerUnit(nb->prefs), unit);
    EXPECT_EQ(Reopened(nb->prefs).rulerUnit, unit);
  }
}

TEST_F(PrefDialogs, GraphVariableRowsLabelTheirDependentBox) {
  for (short dialog = 852; dialog <= 855; ++dialog) {
    const int rows = dialog - 850;
    for (int k = 0; k < rows; ++k) EXPECT_EQ(Label(dialog, static_cast<short>(8 + 3 * k)), kDependent) << dialog;
  }
}

// No check box of these dialogs is left out of the tables above.
TEST_F(PrefDialogs, EveryCheckBoxIsInTheTable) {
  std::set<std::pair<int, int>> listed;
  for (const CheckRow& row : kChecks) listed.insert({row.dialog, row.item});
  for (int dialog = 852; dialog <= 855; ++dialog)
    for (int k = 0; k < dialog - 850; ++k) listed.insert({dialog, 8 + 3 * k});
  for (int dialog : {830, 835, 836, 837, 838, 839, 840, 842, 843, 851, 852, 853, 854, 855}) {
    const oDialogLayout* layout = oFindDialogLayout(dialog);
    ASSERT_NE(layout, nullptr) << dialog;
    for (int i = 1; i <= layout->itemCount; ++i) {
      if ((layout->items[i - 1].kind & ~kDialogItemDisabled) != kDialogCheckBox) continue;
      EXPECT_TRUE(listed.count({dialog, i})) << "dialog " << dialog << " check " << i;
    }
  }
}

TEST_F(PrefDialogs, TypingAMainSizeProposesTheOthersAndAcceptClampsThem) {
  host.answer(830, 7, {{7, "24"}}).answer(830, 1);
  DoNotebookFontPrefs();
  EXPECT_EQ(nb->prefs.largeSize, 24);
  EXPECT_EQ(nb->prefs.normalSize, 19);
  EXPECT_EQ(nb->prefs.smallSize, 14);
  EXPECT_TRUE(nb->changed);
  // Sizes out of range are refused with the range, and the dialog comes back; cancelled, nothing changes.
  host.answer(830, 1, {{7, "3"}, {9, ""}, {11, "900"}}).answer(803, 1).answer(830, 2);
  DoNotebookFontPrefs();
  EXPECT_EQ(host.shown, (std::vector<short>{830, 830, 803, 830}));
  EXPECT_EQ(nb->prefs.largeSize, 24);
  EXPECT_EQ(nb->prefs.normalSize, 19);
  EXPECT_EQ(nb->prefs.smallSize, 14);
}

// Types into the fonts dialog's fields a key at a time, as a line edit does: a key replaces the
// selected text, or goes in at the caret. Records what a field shows once its hook has run.
class KeyTypingHost : public oDialogHost {
 public:
  struct Step {
    short dialog, item;
    char key = 0;  // 0: hit the item; '\b' erases before the caret; '>' puts the caret at the end
  };
  std::vector<Step> steps;
  std::vector<short> shown;
  std::vector<std::string> fieldShows;  // the typed field's text after each key

  KeyTypingHost& type(short item, const std::string& keys) {
    for (char k : keys) steps.push_back({830, item, k});
    return *this;
  }
  KeyTypingHost& hit(short dialog, short item) {
    steps.push_back({dialog, item, 0});
    return *this;
  }
  void opened(oOpenDialog& d) override { shown.push_back(d.id()); }
  short nextItemHit(oOpenDialog& d) override {
    if (lastTyped_) fieldShows.push_back(d.item(lastTyped_)->text);
    lastTyped_ = 0;
    if (next_ >= steps.size()) return d.cancelItem > 0 ? d.cancelItem : 1;
    const Step s = steps[next_++];
    EXPECT_EQ(s.dialog, d.id());
    if (!s.key) return s.item;
    oDialogItemState* it = d.item(s.item);
    d.focusItem = s.item;
    if (s.key == '>') {
      it->selStart = it->selEnd = static_cast<int>(it->text.size());
      return nextItemHit(d);
    }
    int from = std::min(it->selStart, it->selEnd), to = std::max(it->selStart, it->selEnd);
    if (s.key == '\b' && from == to && from > 0) --from;
    it->text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), s.key == '\b' ? "" : std::string(1, s.key));
    it->selStart = it->selEnd = from + (s.key == '\b' ? 0 : 1);
    lastTyped_ = s.item;
    return s.item;
  }

 private:
  size_t next_ = 0;
  short lastTyped_ = 0;
};

// What is typed in a size field stays as typed: the hook never rewrites the field being typed in,
// nor a field typed in before, in this dialog or an earlier one; a size out of its range is
// refused with its range on OK, and the dialog comes back with the typed text.
TEST_F(PrefDialogs, TypedFontSizesStayAsTypedOrAreRefusedWithTheirRange) {
  struct Case {
    int32_t main, small, tiny;
    std::vector<std::pair<short, std::string>> typing;  // field and keys, in order
    std::vector<std::string> shows;
    bool refused;
    int32_t saved[3];  // after OK, or after the refusal's second OK
  };
  const Case cases[] = {
      // Small 8: 30 in Tiny stays 30 and is refused; the Tiny then typed, 7, is kept.
      {12, 8, 6, {{11, "30"}}, {"3", "30"}, true, {12, 8, 7}},
      // Small 20, the caret after Tiny's 6: 6, 61, 614 stay as typed and are refused.
      {24, 20, 6, {{11, ">14"}}, {"61", "614"}, true, {24, 20, 7}},
      // Erased, then 14: the empty field stays empty while typing.
      {24, 20, 6, {{11, ">\b14"}}, {"", "1", "14"}, false, {24, 20, 14}},
      // A Tiny typed first is not moved by a Size typed after it; nor is a Small saved before
      // that the progression from the Size would not give (9 beside 12).
      {12, 9, 7, {{11, ">\b8"}, {7, ">\b\b16"}}, {"", "8", "1", "", "1", "16"}, false, {16, 9, 8}},
      // Sizes saved as the progression gives them follow a new Size.
      {14, 12, 10, {{7, ">\b\b16"}}, {"1", "", "1", "16"}, false, {16, 13, 11}},
      // A Tiny chosen in an earlier dialog stays; the Small follows the Size.
      {14, 12, 7, {{7, ">\b\b16"}}, {"1", "", "1", "16"}, false, {16, 13, 7}},
      // A Small chosen earlier stays, and the Tiny that followed it follows it still.
      {14, 9, 8, {{7, ">\b\b20"}}, {"1", "", "2", "20"}, false, {20, 9, 8}},
  };
  for (const Case& c : cases) {
    nb->prefs.largeSize = c.main, nb->prefs.normalSize = c.small, nb->prefs.smallSize = c.tiny;
    KeyTypingHost typing;
    for (const auto& [item, keys] : c.typing) typing.type(item, keys);
    typing.hit(830, 1);
    if (c.refused) typing.hit(803, 1).type(11, ">\b\b\b7").hit(830, 1);
    const DialogHostScope own(&typing);
    DoNotebookFontPrefs();
    const std::vector<std::string> shows(typing.fieldShows.begin(),
                                         typing.fieldShows.begin() + std::min(typing.fieldShows.size(), c.shows.size()));
    EXPECT_EQ(shows, c.shows) << c.typing[0].second;
    const std::vector<short> dialogs = c.refused ? std::vector<short>{830, 803, 830} : std::vector<short>{830};
    EXPECT_EQ(typing.shown, dialogs) << c.typing[0].second;
    EXPECT_EQ((std::vector<int32_t>{nb->prefs.largeSize, nb->prefs.normalSize, nb->prefs.smallSize}),
              (std::vector<int32_t>(c.saved, c.saved + 3)))
        << c.typing[0].second;
  }
}

// The display's three levels (main text, exponent, exponent of an exponent) are the notebook's
// large, normal and small sizes; each field of the fonts dialog changes the level it names alone.
TEST_F(PrefDialogs, EachFontSizeFieldSizesItsOwnLevel) {
  nb->prefs.largeSize = 14, nb->prefs.normalSize = 12, nb->prefs.smallSize = 10;
  struct Case {
    short item;
    const char* size;
    int32_t levels[3];
  };
  const Case cases[] = {{7, "16", {16, 12, 10}}, {9, "13", {16, 13, 10}}, {11, "9", {16, 13, 9}}};
  auto drawn = [&](int level) {
    SetUpdatePrefs(NotebookDisplayPrefs(nb));
    return UpdateSize[level];
  };
  EXPECT_EQ(drawn(0), 14);
  EXPECT_EQ(drawn(1), 12);
  EXPECT_EQ(drawn(2), 10);
  for (const Case& c : cases) {
    host.answer(830, 1, {{c.item, c.size}});
    DoNotebookFontPrefs();
    for (int level = 0; level < 3; ++level) EXPECT_EQ(drawn(level), c.levels[level]) << "field " << c.item << " level " << level;
  }
}

TEST_F(PrefDialogs, CancelChangesNothing) {
  const Prefs before = nb->prefs;
  // Each dialog's cancel item: 2, but 14 in the comments dialog and 1 in the Enter-key dialog.
  host.answer(830, 2).answer(835, 2).answer(836, 2).answer(837, 2).answer(838, 14).answer(840, 2).answer(842, 2)
      .answer(843, 1);
  DoNotebookFontPrefs();
  DoNewGraphPrefs();
  DoGraphSavingPrefs();
  DoGraphDialog();
  DoCommentsDialog();
  DoPrintPrefsDialog();
  DoNumIntPrefs();
  DoEnterKeyPrefs();
  EXPECT_EQ(std::memcmp(&before, &nb->prefs, sizeof before), 0);
  EXPECT_FALSE(nb->changed);
}

TEST_F(PrefDialogs, CommentWidthSwitchesUnitsAndIsClampedOnAccept) {
  nb->prefs.pageWidth = 468;
  host.answer(838, 6).answer(838, 13);  // centimetres, then OK
  DoCommentsDialog();
  EXPECT_EQ(nb->prefs.rulerUnit, 1);
  EXPECT_EQ(nb->prefs.pageWidth, 468);  // 16.51 cm
  host.answer(838, 13, {{3, "5000"}});
  DoCommentsDialog();
  EXPECT_EQ(nb->prefs.pageWidth, 2000);
  host.answer(838, 13, {{3, "0"}});
  DoCommentsDialog();
  EXPECT_EQ(nb->prefs.pageWidth, 20);
}

TEST_F(PrefDialogs, ALongPageHeaderIsRefusedWith13333AndTheDialogRunsAgain) {
  const std::string longHeader(120, 'h');
  host.answer(840, 1, {{3, longHeader}}).answer(803, 1).answer(840, 1);
  DoPrintPrefsDialog();
  EXPECT_EQ(host.shown, (std::vector<short>{840, 803, 840}));
  EXPECT_EQ(std::string(nb->prefs.pageHeader), longHeader.substr(0, 99));
}

TEST_F(PrefDialogs, ToleranceProposesTheNestedOnes) {
  host.answer(842, 6, {{6, "1e-6"}}).answer(842, 1);
  DoNumIntPrefs();
  EXPECT_DOUBLE_EQ(nb->prefs.numeric3, 1e-6);
  EXPECT_DOUBLE_EQ(nb->prefs.numeric4, 0.001);
  EXPECT_NEAR(nb->prefs.numeric5, 0.03, 1e-15);
  host.answer(842, 1, {{8, "7"}});  // out of range: kept as it was
  DoNumIntPrefs();
  EXPECT_DOUBLE_EQ(nb->prefs.numeric4, 0.001);
}

TEST_F(PrefDialogs, EnterKeyChoiceTakesEffectOnTheNextKey) {
  host.answer(843, 2, {{5, "", 0x6603}, {12, "", 1}});
  DoEnterKeyPrefs();
  EXPECT_EQ(nb->prefs.keyBindings[0], 0x6603);
  EXPECT_EQ(nb->prefs.keyOptions, 1);
  EXPECT_EQ(KeystrokeCommands[0x10D], 0x6603);
}

TEST_F(PrefDialogs, GraphChecksGoBackToTheirFields) {
  host.answer(837, 1, {{4, "", 0}, {8, "", 0}, {10, "", 1}});
  DoGraphDialog();
  EXPECT_EQ(nb->prefs.graphSwitches[0], 0);
  EXPECT_EQ(nb->prefs.postScriptInPict, 0);
  EXPECT_EQ(nb->prefs.graphCheck10, 1);
}

TEST_F(PrefDialogs, EveryCommandIsRegistered) {
  for (const char* name : {"DoNewGraphPrefs", "DoGraphSavingPrefs", "DoGraphDialog", "DoCommentsDialog",
                           "DoEnterKeyPrefs", "DoNotebookFontPrefs", "DoArbConDlg", "DoNumIntPrefs",
                           "DoPrintPrefsDialog"})
    EXPECT_NE(GetCommandAction(name), nullptr) << name;
}

}  // namespace
