// The Qt dialog host driven by keys and clicks off-screen: each hit comes back by item number.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "foundation/interaction/dialog_layouts.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/objects/error_advice.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/fonts/text_encodings.h"
#include "platform/qt_dialog.h"
#include "platform/qt_keys.h"
#include "platform/qt_shell.h"
#include "platform/quit_signal.h"
#include "qt_test_app.h"
#include "shell/windows/dialog_filter.h"
#include "shell/menus/dialog_items.h"
#include "shell/loop/events.h"
#include "shell/menus/key_codes.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menu_resources.h"
#include "shell/menus/menus.h"
#include "shell/loop/yield.h"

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

// Records whether a widget was ever painted in its pressed state.
class PressedPaints : public QObject {
 public:
  bool sawDown = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) sawDown |= static_cast<QAbstractButton*>(o)->isDown();
    return false;
  }
};

// Paint events a widget received.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

int gBeeps = 0;

// The dialog over a document window with its menu bar, opened before the dialog.
class QtDialogOverWindow : public QtDialog {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    mInstallPlatform(&platform);
    mResetMenus();
    platform.installMenuBar(mMenuBarMenus());
    window = static_cast<mQtWindow*>(platform.newWindow(oZone{40, 60, 440, 360, 0, 0}, 100, false, "Notes", nullptr));
    window->show();
    QApplication::processEvents();
    gBeeps = 0;
    gShellHooks.beep = [](int) { ++gBeeps; };
    QtDialog::SetUp();
    mFlushEvents();
  }
  void TearDown() override {
    QtDialog::TearDown();
    gShellHooks.beep = nullptr;
    platform.disposeWindow(window);
    mFlushEvents();
    mResetMenus();
  }
  QMenu* menuOf(short menu) {
    for (QMenu* m : window->frame()->findChildren<QMenu*>())
      if (m->property("orvantaMenu").toInt() == menu) return m;
    return nullptr;
  }
  QAction* actionOf(short menu, short item) {
    for (QAction* a : menuOf(menu)->actions())
      if (a->property("orvantaItem").toInt() == item) return a;
    return nullptr;
  }

  mQtWindow* window = nullptr;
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

TEST_F(QtDialog, ADialogClosedWhileWaitingAnswersItsCancelButton) {
  // An error alert opened from inside the wait (a failing repaint of another window) closes it.
  QTimer::singleShot(0, [this] { host.closed(dialog); });
  EXPECT_EQ(host.nextItemHit(dialog), 2);
}

// SIGTERM or SIGINT while a dialog (an error message) is up: the dialog answers Cancel and the
// main loop is asked to quit.
TEST_F(QtDialog, AQuitSignalAnswersTheShownDialogAsItsCancelButton) {
  mQuitOnSignals();
  for (int signal : {SIGTERM, SIGINT}) {
    mInitiateQuit = 0;
    QTimer::singleShot(0, [signal] { std::raise(signal); });
    EXPECT_EQ(next(), 2) << signal;
    EXPECT_EQ(mInitiateQuit, 1) << signal;
  }
  mInitiateQuit = 0;
}

TEST_F(QtDialog, OpeningADialogEndsTheSplash) {
  host.closed(dialog);
  mSplashShown = true;
  host.opened(dialog);
  EXPECT_FALSE(mSplashShown);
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

TEST_F(QtDialog, AButtonChosenByItsInitialIsShownPressedThenReleased) {
  PressedPaints seen;
  host.itemWidget(3)->installEventFilter(&seen);
  QTest::keyClick(field(), Qt::Key_T, Qt::ControlModifier);  // "Tidy"
  EXPECT_EQ(next(), 3);
  EXPECT_TRUE(seen.sawDown);
  EXPECT_FALSE(static_cast<QAbstractButton*>(host.itemWidget(3))->isDown());
}

TEST_F(QtDialogOverWindow, ClicksInOtherWindowsBeepAndMovesAreUndone) {
  QTest::mouseClick(window->content(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(gBeeps, 1);
  EXPECT_EQ(mEventCount(), 0);  // the program never sees the click

  const QPoint place = window->frame()->pos();
  window->frame()->move(place + QPoint(50, 40));  // as the window manager would on a title-bar drag
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(window->frame()->pos(), place);
  EXPECT_EQ(gBeeps, 2);

  window->setContentRect(oZone{80, 100, 480, 400, 0, 0});  // the program's own moves stay
  const QPoint moved = window->frame()->pos();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_NE(moved, place);
  EXPECT_EQ(window->frame()->pos(), moved);
  EXPECT_EQ(gBeeps, 2);

  QTest::keyClick(field(), Qt::Key_Escape);  // the dialog itself still takes everything
  EXPECT_EQ(next(), 2);
}

// What another window painted into its pixels while the dialog waits (the dialog's timer repaints
// the windows that wait for an update) is put on screen before the dialog ends.
TEST_F(QtDialogOverWindow, WhatOtherWindowsPaintWhileTheDialogWaitsIsShown) {
  PaintCount painted;
  window->content()->installEventFilter(&painted);
  QTimer::singleShot(50, [&] {
    painted.paints = 0;
    window->pixels().fill(Qt::red);
  });
  int paintsBeforeTheEnd = -1;
  QTimer::singleShot(600, [&] {
    paintsBeforeTheEnd = painted.paints;
    host.hit(2);
  });
  EXPECT_EQ(next(), 2);
  EXPECT_GT(paintsBeforeTheEnd, 0);
  window->content()->removeEventFilter(&painted);
}

TEST_F(QtDialogOverWindow, TheEditMenuOfTheMenuBarActsOnTheField) {
  ASSERT_NE(actionOf(130, mEditMenuCut), nullptr);
  EXPECT_FALSE(menuOf(129)->menuAction()->isEnabled());  // the File menu waits for the dialog to end
  EXPECT_FALSE(actionOf(130, 1)->isEnabled());  // so does Undo
  EXPECT_TRUE(actionOf(130, mEditMenuPaste)->isEnabled());

  field()->setSelection(0, 1);
  actionOf(130, mEditMenuCut)->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "1");
  EXPECT_EQ(oGetDText(4), "2");
  EXPECT_EQ(mEventCount(), 0);  // the choice went to the dialog, not to the program's queue

  field()->setCursorPosition(1);
  actionOf(130, mEditMenuPaste)->trigger();
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(oGetDText(4), "21");
  EXPECT_EQ(mHilitedMenu, 0);

  host.closed(dialog);
  EXPECT_TRUE(menuOf(129)->menuAction()->isEnabled());
  EXPECT_TRUE(actionOf(130, 1)->isEnabled());
}

TEST_F(QtDialogOverWindow, TheEditTitleHighlightIsDrawnAtOnce) {
  mWeAreInFront = 1;
  auto* bar = window->frame()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* edit = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() && a->menu()->property("orvantaMenu").toInt() == mEditMenuID) edit = a;
  ASSERT_NE(edit, nullptr);
  const QRect title = bar->actionGeometry(edit);
  const QImage plain = bar->grab().toImage().copy(title);
  PaintCount painted;
  bar->installEventFilter(&painted);
  mHiliteMenu(mEditMenuID);
  EXPECT_GT(painted.paints, 0);  // no event loop needed
  EXPECT_NE(bar->grab().toImage().copy(title), plain);
  mHiliteMenu(0);
  EXPECT_EQ(bar->grab().toImage().copy(title), plain);
  bar->removeEventFilter(&painted);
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

// Enter (New Text by default) is also Alt+Return, for keyboards without a keypad.
TEST(QtKeys, AltReturnIsTheEnterKey) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int code;
  } cases[] = {{Qt::Key_Return, Qt::NoModifier, 0x10D},
               {Qt::Key_Enter, Qt::KeypadModifier, 0x103},
               {Qt::Key_Return, Qt::AltModifier, 0x103},
               {Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier, 0x143},
               {Qt::Key_Return, Qt::ShiftModifier, 0x14D}};
  for (const Case& c : cases) {
    const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString("\r"));
    mEvent typed[2];
    ASSERT_EQ(mTypedKeyEventsFromQt(&press, typed), 1) << c.key << " " << c.modifiers;
    EXPECT_EQ(mGetOverKeyCode(typed[0]), c.code) << c.key << " " << c.modifiers;
  }
}

TEST(QtKeys, AltTypesTheOptionLayerAndAccentKeysWaitForTheNextKey) {
  mResetAccentKey();
  auto typed = [](int key, Qt::KeyboardModifiers m, const char* text) {
    QKeyEvent e(QEvent::KeyPress, key, m, QString::fromLatin1(text));
    mEvent out[2];
    const int n = mTypedKeyEventsFromQt(&e, out);
    std::vector<int> chars;
    for (int i = 0; i < n; ++i) chars.push_back(int(oMacRomanToUnicode(static_cast<unsigned char>(out[i].message & 0xFF))));
    return chars;
  };
  EXPECT_EQ(typed(Qt::Key_P, Qt::AltModifier, "p"), (std::vector<int>{0x03C0}));  // π
  EXPECT_EQ(typed(Qt::Key_E, Qt::AltModifier, "e"), (std::vector<int>{}));        // the accent waits
  EXPECT_EQ(typed(Qt::Key_E, Qt::NoModifier, "e"), (std::vector<int>{0x00E9}));   // é
  EXPECT_EQ(typed(Qt::Key_U, Qt::AltModifier, "u"), (std::vector<int>{}));
  EXPECT_EQ(typed(Qt::Key_X, Qt::NoModifier, "x"), (std::vector<int>{0x00A8, 'x'}));  // no ẍ: both
  EXPECT_EQ(typed(Qt::Key_X, Qt::NoModifier, "x"), (std::vector<int>{'x'}));
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
  mEvent out[2];
  ASSERT_EQ(mTypedKeyEventsFromQt(&ret, out), 1);
  EXPECT_EQ(mGetOverKeyCode(out[0]), 0x103);  // Alt+Return is Enter, not an Option layer key
}

TEST_F(QtDialog, APasswordFieldIsMasked) {
  EXPECT_EQ(field()->echoMode(), QLineEdit::Normal);
  dialog.items[3].masked = true;
  host.itemChanged(dialog, 4);
  EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
}

TEST_F(QtDialog, TheDialogOpensWhereTheUserLeftItAndRemembersMoves) {
  host.closed(dialog);
  oPoint remembered{260, 170};
  dialog.position = &remembered;
  host.opened(dialog);
  QApplication::processEvents();
  EXPECT_EQ(host.frame()->pos(), QPoint(260, 170));
  host.frame()->move(300, 210);
  QApplication::processEvents();
  QTimer::singleShot(0, [this] { host.hit(1); });
  EXPECT_EQ(host.nextItemHit(dialog), 1);
  EXPECT_EQ(remembered.x, host.frame()->x());
  EXPECT_EQ(remembered.y, host.frame()->y());
  host.closed(dialog);
  dialog.position = nullptr;
  host.opened(dialog);
}

namespace {

TEST_F(QtDialog, CtrlASelectsTheWholeField) {
  field()->setText("1234");
  oSetDText(4, "1234");
  field()->setCursorPosition(1);
  QTest::keyClick(field(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field()->selectedText(), "1234");
  QTest::keyClick(field(), Qt::Key_7);
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(oGetDText(4), "7");
}

// Every message of the string lists, after a long name of what failed and with advice after its
// number, shows whole in the error alert: the text fits its item, which ends above the OK button,
// and the button lies inside the window.
TEST_F(QtDialog, EveryMessageFitsItsAlertWithItsNumberShown) {
  host.closed(dialog);
  const oDialogLayout* alert = oFindDialogLayout(803);
  ASSERT_NE(alert, nullptr);
  const std::string failed = "Could not open \xD2" + std::string(40, 'N') + ".vdr\xD3: ";
  int checked = 0;
  for (int l = 0; l < kStringListCount; ++l) {
    const oStringList& list = kStringLists[l];
    if (list.id < 9996 || list.id >= 11000) continue;
    for (int i = 0; i < list.count; ++i) {
      if (!list.items[i] || !*list.items[i]) continue;
      const short code = static_cast<short>((list.id - 10000) * 32 + i);
      oAdviseNextMessage(code, 643);
      const std::string text = failed + oErrorDialogText(code);
      oDropError();
      oOpenDialog d;
      d.layout = alert;
      d.title = alert->title;
      for (int k = 0; k < alert->itemCount; ++k) {
        oDialogItemState it;
        it.kind = alert->items[k].kind;
        it.text = alert->items[k].text;
        it.rect = alert->items[k].rect;
        d.items.push_back(it);
      }
      d.okItem = 1;
      mTheDialog = &d;
      host.opened(d);
      oSetDText(2, text.c_str());  // as the alert sets its message, after it opened
      QWidget* message = host.itemWidget(2);
      QWidget* ok = host.itemWidget(1);
      ASSERT_NE(message, nullptr);
      EXPECT_LE(message->heightForWidth(message->width()), message->height()) << code;
      EXPECT_LE(message->geometry().bottom(), ok->geometry().top()) << code;
      EXPECT_LE(ok->geometry().bottom(), host.frame()->height()) << code;
      EXPECT_NE(text.find("(" + std::to_string(code) + ")"), std::string::npos) << code;
      host.closed(d);
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
  mTheDialog = &dialog;
  host.opened(dialog);
}

}  // namespace
