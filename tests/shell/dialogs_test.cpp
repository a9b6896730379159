// The modal dialog's key rules, pop-ups on dialog items and list boxes, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "foundation/interaction/dialog_runner.h"
#include "graphics/fonts/fonts.h"
#include "shell/windows/dialog_filter.h"
#include "shell/menus/dialog_items.h"
#include "shell/menus/key_codes.h"
#include "shell/windows/list_box.h"
#include "shell/menus/menus.h"

namespace {

oDialogItemState itemOf(short kind, const char* text, oDialogRect r = {0, 0, 100, 20}) {
  oDialogItemState s;
  s.kind = kind;
  s.text = text;
  s.rect = r;
  s.enabled = (kind & kDialogItemDisabled) == 0;
  return s;
}

mEvent keyOf(int ch, int virtualKey, unsigned short modifiers = 0, short what = kKeyDown) {
  mEvent e;
  e.what = what;
  e.message = ch | (virtualKey << 8);
  e.modifiers = modifiers;
  return e;
}

// A hand-made open dialog: 1 OK, 2 Cancel, 3 "Tidy" check box, 4 "3 rows" radio, 5 a field,
// 6 a user item, 7 a static text.
class Dialogs : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    dialog.layout = &layout;
    dialog.items = {itemOf(kDialogButton, "OK"),         itemOf(kDialogButton, "Cancel"),
                    itemOf(kDialogCheckBox, "Tidy"),     itemOf(kDialogRadio, "3 rows"),
                    itemOf(kDialogEditText, "12"),       itemOf(kDialogUserItem, "", {20, 40, 220, 120}),
                    itemOf(kDialogStaticText, "Rows:")};
    dialog.okItem = 1;
    dialog.cancelItem = 2;
    mTheDialog = &dialog;
    oDialogStatus = -1;
    mInitiateQuit = 0;
    mResetMenus();
    oInitFontTable();
  }
  void TearDown() override {
    mTheDialog = nullptr;
    mInitiateQuit = 0;
    ShellTest::TearDown();
  }
  mDialogKey key(int ch, int vk, unsigned short modifiers = 0, short what = kKeyDown) {
    item = 0;
    return mFilterProc(dialog, keyOf(ch, vk, modifiers, what), &item);
  }

  oDialogLayout layout{900, "Test", {0, 0, 300, 200}, 0, nullptr};
  oOpenDialog dialog;
  short item = 0;
};

}  // namespace

TEST_F(Dialogs, ReturnEnterEscapeAndCtrlPeriodPressTheirButtons) {
  EXPECT_EQ(key(13, 0x24), mDialogKey::Hit);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(key(3, 0x4C), mDialogKey::Hit);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(key(27, 0x35), mDialogKey::Hit);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(key('.', 0x2F, kCommandKey), mDialogKey::Hit);
  EXPECT_EQ(item, 2);

  dialog.items[0].enabled = false;  // OK inactive: Return presses Cancel
  EXPECT_EQ(key(13, 0x24), mDialogKey::Hit);
  EXPECT_EQ(item, 2);
  dialog.items[1].enabled = false;  // neither: Return goes on to the field, which takes it
  dialog.focusItem = 5;
  EXPECT_EQ(key(13, 0x24), mDialogKey::Pass);
}

TEST_F(Dialogs, CtrlQEndsTheDialogWithCancelAndQuitsAtTheNextPass) {
  EXPECT_EQ(key('q', 0x0C, kCommandKey | kShiftKey), mDialogKey::Swallow);  // Shift: not the quit key
  EXPECT_EQ(mInitiateQuit, 0);
  EXPECT_EQ(key('q', 0x0C, kCommandKey, kAutoKey), mDialogKey::Swallow);  // a repeat does not quit
  EXPECT_EQ(key('q', 0x0C, kCommandKey), mDialogKey::Hit);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(mInitiateQuit, 1);
  EXPECT_EQ(oDialogStatus, 0);
}

TEST_F(Dialogs, ButtonInitialsWithoutAFieldOrWithCtrl) {
  struct Case {
    int ch;
    unsigned short modifiers;
    short focus;
    mDialogKey action;
    short item;
  } cases[] = {
      {'t', 0, 0, mDialogKey::Hit, 3},               // lower case finds the capital
      {'T', 0, 0, mDialogKey::Hit, 3},
      {'c', 0, 0, mDialogKey::Hit, 2},               // Cancel before Tidy? Cancel is item 2
      {'3', 0, 0, mDialogKey::Hit, 4},               // a digit matches a digit
      {'r', 0, 0, mDialogKey::Swallow, 0},           // static texts have no initial
      {'t', 0, 5, mDialogKey::Pass, 0},              // typing goes into the focused field
      {'t', kCommandKey, 5, mDialogKey::Hit, 3},     // with Ctrl the buttons are looked at
      {'z', kCommandKey, 5, mDialogKey::Swallow, 0},
      {'x', kCommandKey, 5, mDialogKey::Cut, 0},
      {'C', kCommandKey, 5, mDialogKey::Copy, 0},
      {'v', kCommandKey, 5, mDialogKey::Paste, 5},
      {'v', kCommandKey, 0, mDialogKey::Swallow, 0},  // no field: nothing to paste into
      {'a', kCommandKey, 5, mDialogKey::SelectAll, 0},  // the field's whole text
      {'A', kCommandKey, 5, mDialogKey::SelectAll, 0},
  };
  for (const Case& c : cases) {
    dialog.focusItem = c.focus;
    EXPECT_EQ(key(c.ch, mVirtualKeyOfCharacter(static_cast<unsigned char>(c.ch)) & 0x3F, c.modifiers), c.action)
        << char(c.ch);
    EXPECT_EQ(item, c.item) << char(c.ch);
  }
  dialog.items[2].enabled = false;
  dialog.focusItem = 0;
  EXPECT_EQ(key('t', 0x11), mDialogKey::Swallow);  // an inactive button has no initial
}

TEST_F(Dialogs, MenuChoicesActOnTheFocusedFieldByItemNumber) {
  struct Case {
    short menu, item, focus;
    mDialogKey action;
    short hit;
  } cases[] = {
      {mEditMenuID, mEditMenuCut, 5, mDialogKey::Cut, 0},
      {mEditMenuID, mEditMenuCopy, 5, mDialogKey::Copy, 0},
      {mEditMenuID, mEditMenuPaste, 5, mDialogKey::Paste, 5},
      {mEditMenuID, 1, 5, mDialogKey::Swallow, 0},            // Undo: nothing
      {mEditMenuID, mEditMenuPaste, 0, mDialogKey::Swallow, 0},  // no field
  };
  for (const Case& c : cases) {
    dialog.focusItem = c.focus;
    mHiliteMenu(mEditMenuID);
    short hit = 0;
    EXPECT_EQ(mDialogMenuChoice(dialog, c.menu, c.item, &hit), c.action) << c.item;
    EXPECT_EQ(hit, c.hit) << c.item;
    EXPECT_EQ(mHilitedMenu, 0);  // the title is let go in every case
  }
}

TEST_F(Dialogs, TheKeystrokeFieldCapturesEveryKey) {
  dialog.keystrokeField = 5;
  dialog.focusItem = 5;
  EXPECT_EQ(key(13, 0x24), mDialogKey::Hit);  // Return too
  EXPECT_EQ(item, 5);
  EXPECT_EQ(mKeystrokeValue, 0x10D);
  EXPECT_EQ(dialog.items[4].text, "Return");
  EXPECT_EQ(key(27, 0x35), mDialogKey::Hit);
  EXPECT_EQ(dialog.items[4].text, "Escape");
  EXPECT_EQ(key('q', 0x0C, kCommandKey), mDialogKey::Hit);  // even Ctrl+Q
  EXPECT_EQ(dialog.items[4].text, "Ctrl q");
  EXPECT_EQ(mInitiateQuit, 0);
  const int beeps = fake.beeps;
  EXPECT_EQ(key(':', 0x41), mDialogKey::Hit);  // a key without words: its code, and a beep
  EXPECT_EQ(dialog.items[4].text, "k13a");
  EXPECT_EQ(fake.beeps, beeps + 1);
  EXPECT_EQ(mDefaultDialogItem(dialog), 0);
  dialog.keystrokeField = -1;
  EXPECT_EQ(mDefaultDialogItem(dialog), 1);
}

TEST_F(Dialogs, PopupsOnUserItemsAnswerTheirValues) {
  static mDialogPopup colour, style;
  mInitDlgPopup(&colour, 6, 210, 0xFF0000);
  EXPECT_EQ(oGetPopup(6), 0xFF0000);
  EXPECT_EQ(colour.p.code, (210L << 8) | 6);
  EXPECT_EQ(colour.p.zone.left, 20);
  EXPECT_EQ(colour.p.zone.top, 40);
  EXPECT_DEATH(mInitDlgPopup(&style, 5, 174, 1), "mInitDlgPopup Res File Mismatch");
  EXPECT_DEATH(oGetPopup(3), "GetPop");

  fake.popupChoice = {210, 10};  // cyan
  mTheEvent.where = {30, 45};
  mClickDlgPopup(&colour);
  EXPECT_EQ(oGetPopup(6), 0xFFFF);
  ASSERT_EQ(fake.popups.size(), 1u);
  EXPECT_EQ(fake.popups[0].under, 6);

  oOpenDialog other = dialog;  // a new dialog starts without pop-ups
  mTheDialog = &other;
  EXPECT_DEATH(oGetPopup(6), "GetPop");
}

TEST_F(Dialogs, DrawingAreasOnUserItemsOnly) {
  oDlgWidget* w = mInitDlgWidget(6);
  EXPECT_EQ(w->originX, 20);
  EXPECT_EQ(w->originY, 40);
  EXPECT_EQ(w->zone.right, 200);
  EXPECT_EQ(w->zone.bottom, 80);
  delete w;
  EXPECT_DEATH(mInitDlgWidget(1), "mInitDlgWidget");
}

namespace {

std::vector<int> gDrawn;
void drawRow(oListBox*, int row) { gDrawn.push_back(row); }

}  // namespace

TEST_F(Dialogs, ListBoxClicksAnswerWhetherTheChoiceChanged) {
  gDrawn.clear();
  oListBox* box = oNewListBox(6, 3, 1, 20, drawRow);  // 80 pixels high: 4 rows shown, 3 rows
  EXPECT_EQ(box->visibleRows(), 4);
  EXPECT_EQ(gDrawn, (std::vector<int>{0, 1, 2}));
  auto clickAt = [&](int x, int y, bool twice = false) {
    mTheEvent.where = {20 + x, 40 + y};
    oDoubleClick = twice;
    return box->click();
  };
  EXPECT_EQ(clickAt(10, 70), 0);  // below the last row
  EXPECT_EQ(box->getValue(), 1);
  EXPECT_EQ(clickAt(10, 25), 0);  // the selected row again
  EXPECT_EQ(clickAt(10, 25, true), 1);  // a double click
  EXPECT_EQ(clickAt(10, 5), 1);
  EXPECT_EQ(box->getValue(), 0);
  box->setValue(-1);
  EXPECT_EQ(box->getValue(), -1);
  EXPECT_EQ(box->selectedRow(), -1);
  oDoubleClick = 0;
  delete box;
}

TEST_F(Dialogs, AddingCellsPutsThemAtTheTop) {
  oListBox* box = oNewListBox(6, 10, 4, 20, drawRow);
  box->setNCells(12);
  EXPECT_EQ(box->rows, 12);
  EXPECT_EQ(box->selectedRow(), 6);  // the selected row moved down with the others
  box->setNCells(5);
  EXPECT_EQ(box->selectedRow(), -1);  // deleted from the top
  box->setValue(30);
  EXPECT_EQ(box->getValue(), -1);
  delete box;
}

TEST_F(Dialogs, TheFontListNamesFamiliesAndFindsTheCurrentOne) {
  fake.families = {"DejaVu Sans", "Liberation Serif", "Symbol"};
  oListBox* box = oListFamilies(6, "Liberation Serif");
  EXPECT_EQ(box->getValue(), 1);
  EXPECT_EQ(oGetFamily(2), "Symbol");
  EXPECT_EQ(oGetFamily(3), "");
  delete box;
  box = oListFamilies(6, "Nowhere Sans");
  EXPECT_EQ(box->getValue(), -1);
  delete box;
}
