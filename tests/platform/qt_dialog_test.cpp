// The Qt dialog host driven by keys and clicks off-screen: each hit comes back by item number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "foundation/dialog_runner.h"
#include "graphics/fonts.h"
#include "platform/qt_dialog.h"
#include "platform/qt_keys.h"
#include "platform/qt_shell.h"
#include "qt_test_app.h"
#include "shell/dialog_filter.h"
#include "shell/dialog_items.h"
#include "shell/key_codes.h"
#include "shell/main_loop.h"
#include "shell/menus.h"

namespace {

// 1 OK, 2 Cancel, 3 "Tidy" check box, 4 a field, 5 a user item, 6 a static text.
const oDialogItemLayout kItems[] = {
    {kDialogButton, "OK", {210, 150, 290, 172}},        {kDialogButton, "Cancel", {120, 150, 200, 172}},
    {kDialogCheckBox, "Tidy", {20, 100, 120, 120}},      {kDialogEditText, "12", {120, 20, 280, 42}},
    {kDialogUserItem, "", {20, 50, 180, 90}},            {kDialogStaticText, "Rows:", {20, 20, 110, 42}},
};
const oDialogLayout kLayout{990, "Rows", {0, 0, 300, 190}, 6, kItems};

void paintUserItem(short item) {
  oDlgWidget* w = mInitDlgWidget(item);
  w->paintZone(&w->zone, &oRed);
  delete w;
}

class QtDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    dialog.layout = &kLayout;
    dialog.title = kLayout.title;
    for (const oDialogItemLayout& l : kItems) {
      oDialogItemState s;
      s.kind = l.kind;
      s.text = l.text;
      s.rect = l.rect;
      dialog.items.push_back(s);
    }
    dialog.okItem = 1;
    dialog.cancelItem = 2;
    dialog.focusItem = 4;
    mTheDialog = &dialog;
    mResetMenus();
    mInstallPlatform(&platform);
    oSetDialogHost(&host);
    host.opened(dialog);
    QApplication::processEvents();
  }
  void TearDown() override {
    host.closed(dialog);
    mTheDialog = nullptr;
    oSetDialogHost(nullptr);
    mInstallPlatform(nullptr);
  }
  QLineEdit* field() { return static_cast<QLineEdit*>(host.itemWidget(4)); }
  // The next hit; a test that gives none fails after two seconds instead of waiting.
  short next() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] { host.hit(-1); });
    guard.start(2000);
    return host.nextItemHit(dialog);
  }

  mQtPlatform platform;
  oOpenDialog dialog;
  mQtDialogHost host;
};

}  // namespace

TEST_F(QtDialog, KeysAndClicksComeBackAsItemHits) {
  ASSERT_NE(host.frame(), nullptr);
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(next(), 1);
  QTest::keyClick(field(), Qt::Key_Escape);
  EXPECT_EQ(next(), 2);
  QTest::keyClick(field(), Qt::Key_Period, Qt::ControlModifier);
  EXPECT_EQ(next(), 2);
  EXPECT_TRUE(host.frame()->isVisible());  // Escape leaves the closing to the driver

  QTest::mouseClick(host.itemWidget(3), Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
  EXPECT_EQ(next(), 3);
  EXPECT_EQ(oGetCheck(3), 0);  // the driver turns it
  mClickCheck(3);
  EXPECT_TRUE(static_cast<QCheckBox*>(host.itemWidget(3))->isChecked());

  QTest::mouseClick(host.itemWidget(2), Qt::LeftButton);
  EXPECT_EQ(next(), 2);

  oEnableDItem(1, 0);  // OK inactive: Return presses Cancel
  EXPECT_FALSE(host.itemWidget(1)->isEnabled());
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(next(), 2);
}

TEST_F(QtDialog, TypingEditsTheFieldAndReportsIt) {
  QTest::keyClick(field(), Qt::Key_3);  // the whole text is selected: replaced
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(oGetDText(4), "3");
  QTest::keyClick(field(), Qt::Key_4);
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(oGetDNum(4), 34);
  oSetDNum(4, 5);
  EXPECT_EQ(field()->text(), "5");
  EXPECT_EQ(field()->selectedText(), "5");  // the caret was at the end: the new text is selected
}

TEST_F(QtDialog, CtrlVPastesExactlyOncePerPress) {
  QApplication::clipboard()->setText("78");
  field()->setCursorPosition(2);
  field()->deselect();
  QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(oGetDText(4), "1278");
  QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(oGetDText(4), "127878");

  field()->setSelection(0, 2);
  QTest::keyClick(field(), Qt::Key_X, Qt::ControlModifier);  // cut: no hit
  EXPECT_EQ(QApplication::clipboard()->text(), "12");
  EXPECT_EQ(oGetDText(4), "7878");
  QTest::keyClick(field(), Qt::Key_Escape);
  EXPECT_EQ(next(), 2);
}

TEST_F(QtDialog, UserItemsAreDrawnByTheProgramAndTakeClicks) {
  mRegisterUserItem(5, paintUserItem);
  QTest::mouseClick(host.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 60));
  EXPECT_EQ(next(), 5);
  host.frame()->surface().finish();
  EXPECT_EQ(QColor(host.frame()->pixels().pixel(30, 60)), QColor(Qt::red));
  EXPECT_NE(QColor(host.frame()->pixels().pixel(10, 60)), QColor(Qt::red));
  QTest::mouseClick(host.frame(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 100));  // on nothing
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(next(), 1);
}

TEST_F(QtDialog, CtrlQCancelsAndAsksTheLoopToQuit) {
  mInitiateQuit = 0;
  oDialogStatus = -1;
  QTest::keyClick(field(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(next(), 2);
  EXPECT_EQ(oDialogStatus, 0);
  EXPECT_EQ(mInitiateQuit, 1);
  mInitiateQuit = 0;
}

TEST(QtKeys, QtKeysBecomeTheProgramsVirtualKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int virtualKey;
  } cases[] = {{Qt::Key_Return, Qt::NoModifier, 0x24}, {Qt::Key_Enter, Qt::KeypadModifier, 0x4C},
               {Qt::Key_F5, Qt::NoModifier, 0x60},     {Qt::Key_5, Qt::KeypadModifier, 0x57},
               {Qt::Key_5, Qt::NoModifier, 0x17},      {Qt::Key_A, Qt::NoModifier, 0x00},
               {Qt::Key_At, Qt::ShiftModifier, 0x13},  {Qt::Key_Left, Qt::NoModifier, 0x7B}};
  for (const Case& c : cases) EXPECT_EQ(mMacVirtualKey(c.key, c.modifiers), c.virtualKey) << c.key;
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::AltModifier | Qt::ShiftModifier);
  mEvent e;
  ASSERT_TRUE(mKeyEventFromQt(&f5, &e));
  EXPECT_EQ(mGetOverKeyCode(e), 0x1D5);
}
