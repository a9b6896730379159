// The dialog runner's item accessors and the scripted host, on the alert layouts.
#include "foundation/interaction/dialog_runner.h"

#include <cstring>
#include <gtest/gtest.h>

#include "foundation/interaction/scripted_dialog_host.h"

namespace {

// A small layout with every item kind, registered for these tests only.
const oDialogItemLayout kItems[] = {
    {kDialogButton, "OK", {0, 0, 10, 10}},        {kDialogButton, "Cancel", {0, 0, 10, 10}},
    {kDialogRadio, "A", {0, 0, 10, 10}},          {kDialogRadio, "B", {0, 0, 10, 10}},
    {kDialogCheckBox, "Check", {0, 0, 10, 10}},   {kDialogEditText, "start", {0, 0, 10, 10}},
    {kDialogStaticText, "label", {0, 0, 10, 10}}, {kDialogRadio + kDialogItemDisabled, "C", {0, 0, 10, 10}},
};
const oDialogLayout kLayout = {900, "Test", {0, 0, 100, 100}, 8, kItems};

class DialogRunner : public ::testing::Test {
 protected:
  void SetUp() override { openTestDialog(); }
  void TearDown() override { mCloseDialog(); }
  void openTestDialog() {
    // The runner finds layouts by id; open the alert layout and swap in ours.
    mOpenDialog(803, 1, 2, -1, nullptr);
    mTheDialog->layout = &kLayout;
    mTheDialog->items.clear();
    for (const auto& l : kItems) {
      oDialogItemState s;
      s.kind = l.kind;
      s.text = l.text;
      s.selEnd = static_cast<int>(s.text.size());
      mTheDialog->items.push_back(s);
    }
    mTheDialog->focusItem = 6;
  }
};

TEST_F(DialogRunner, RadiosReadBackIndexOrMinusOne) {
  EXPECT_EQ(oGetRadio(3, 4), -1);
  oSetRadio(3, 4, 1);
  EXPECT_EQ(oGetRadio(3, 4), 1);
  mClickRadio(3, 4, 9);  // outside the set: nothing changes
  EXPECT_EQ(oGetRadio(3, 4), 1);
  mClickRadio(3, 4, 3);
  EXPECT_EQ(oGetRadio(3, 4), 0);
}

TEST_F(DialogRunner, NumbersAndRealsReadTheLeadingDigits) {
  struct Case { const char* text; long num; double real; };
  for (Case c : {Case{"", 0, 0.0}, Case{"42abc", 42, 42.0}, Case{"-7", -7, -7.0}, Case{"2.5e3x", 2, 2500.0}}) {
    oSetDText(6, c.text);
    EXPECT_EQ(oGetDNum(6), c.num) << c.text;
    EXPECT_DOUBLE_EQ(oGetDReal(6), c.real) << c.text;
  }
  oSetDReal(6, 0.125);
  EXPECT_EQ(oGetDText(6), "0.125");
}

TEST_F(DialogRunner, TextIsCutTo239WhenReadAndSelectedWhenCaretWasAtEnd) {
  std::string longText(300, 'q');
  oSetDText(6, longText.c_str());
  EXPECT_EQ(oGetDText(6).size(), 239u);
  oSetDText(6, "abc");
  oDialogItemState* field = mTheDialog->item(6);
  EXPECT_EQ(field->selStart, 0);
  EXPECT_EQ(field->selEnd, 3);
  oSelectDText(6, 1, 1);
  oSetDText(6, "abcdef");
  EXPECT_EQ(field->selEnd, 1);
  // A field not typed in whose whole text was selected (a one-letter text of the layout) has its
  // new text selected whole, not its first letter.
  mTheDialog->focusItem = 0;
  oSetDText(6, "9");
  oSelectDText(6, 0, 1);
  for (const char* text : {"12", "130"}) {
    oSetDText(6, text);
    EXPECT_EQ(field->selStart, 0) << text;
    EXPECT_EQ(field->selEnd, static_cast<int>(std::strlen(text))) << text;
  }
}

TEST_F(DialogRunner, CheckToggles) {
  EXPECT_EQ(oGetCheck(5), 0);
  mClickCheck(5);
  EXPECT_EQ(oGetCheck(5), 1);
}

TEST_F(DialogRunner, ScriptedHostAppliesEditsThenHits) {
  ScriptedDialogHost host;
  host.answer(900, 1, {{6, "typed"}, {5, "", 1}});
  DialogHostScope scope(&host);
  short item = 0;
  mRunDialog(&item);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(oGetDText(6), "typed");
  EXPECT_EQ(oGetCheck(5), 1);
  mRunDialog(&item);  // nothing left: cancel, and the problem is reported
  EXPECT_EQ(item, 2);
  EXPECT_FALSE(host.problems.empty());
}

TEST(DialogRunnerDeathTest, AccessorOnWrongKindIsFatal) {
  EXPECT_DEATH(
      {
        mOpenDialog(803, 1, -1, -1, nullptr);
        oGetCheck(1);
      },
      "oGetCheck");
  EXPECT_DEATH(
      {
        mOpenDialog(803, 1, -1, -1, nullptr);
        oGetDText(4);
      },
      "oGetDText");
  EXPECT_DEATH(mOpenDialog(1, 1, -1, -1, nullptr), "mOpenDialog");
}

TEST(DialogRunnerHeadless, AnswersCancelThenDefault) {
  ASSERT_EQ(oGetDialogHost(), nullptr);
  mOpenDialog(803, 1, 2, -1, nullptr);
  short item = 0;
  mRunDialog(&item);
  EXPECT_EQ(item, 2);
  mCloseDialog();
  mOpenDialog(803, 1, -1, -1, nullptr);
  mRunDialog(&item);
  EXPECT_EQ(item, 1);
  mCloseDialog();
  EXPECT_EQ(mTheDialog, nullptr);
}

}  // namespace
