// Qt input as the program's own: modifier bits, the character of a key, SIGTERM and SIGINT.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <vector>
#include <QElapsedTimer>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <functional>
#include <csignal>

#include "platform/qt_shell.h"
#include "platform/quit_signal.h"
#include "graphics/fonts/fonts.h"
#include "shell/menus/menu_resources.h"
#include "qt_test_app.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"

// Ctrl plays the command key, which leaves Meta to give the control bit. Keys held together are
// or-ed into one value.
TEST(QtInput, ModifiersBecomeTheProgramsBits) {
  EXPECT_EQ(mModifiersFromQt(Qt::ControlModifier), kCommandKey);
  EXPECT_EQ(mModifiersFromQt(Qt::AltModifier), kOptionKey);
  EXPECT_EQ(mModifiersFromQt(Qt::MetaModifier), kControlKey);
  EXPECT_EQ(mModifiersFromQt(Qt::ShiftModifier | Qt::ControlModifier), kShiftKey | kCommandKey);
}

// Neither the key code nor the text is enough alone. Ctrl+Q arrives with the text 0x11 but must
// give 'q'; Return and the keypad's Enter both carry "\r" but must give 13 and 3; the arrows have
// no text at all. For é the text decides, turned from Unicode 0xE9 into Mac Roman 0x8E.
TEST(QtInput, KeysBecomeMacRomanCharacters) {
  struct Case {
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    int character;
  } cases[] = {
      {Qt::Key_Period, QString("."), Qt::ControlModifier, '.'},  // the abort key
      {Qt::Key_Q, QString("\x11"), Qt::ControlModifier, 'q'},    // a command key
      {Qt::Key_A, QString("a"), Qt::NoModifier, 'a'},
      {Qt::Key_Escape, QString("\x1b"), Qt::NoModifier, 27},
      {Qt::Key_Return, QString("\r"), Qt::NoModifier, 13},
      {Qt::Key_Enter, QString("\r"), Qt::KeypadModifier, 3},
      {Qt::Key_Left, QString(), Qt::NoModifier, 28},
      {Qt::Key_Down, QString(), Qt::NoModifier, 31},
      {Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier, 0x8E},  // é in Mac Roman
  };
  for (const Case& c : cases) EXPECT_EQ(mCharacterOfKey(c.key, c.text, c.modifiers), c.character) << c.key;
}

TEST(QtQuit, SigtermAndSigintAskTheLoopToQuitAtItsNextPass) {
  mEnsureTestApp();
  mQuitOnSignals();
  for (int signal : {SIGTERM, SIGINT}) {
    // Cleared for each signal, or the SIGINT round would pass on the flag left by SIGTERM.
    mInitiateQuit = 0;
    std::raise(signal);
    // raise returns only after the handler has run, so a flag still at 0 here shows that the rest
    // is left to the event loop.
    EXPECT_EQ(mInitiateQuit, 0);  // the handler itself runs no program code
    // The wait ends as soon as the flag is set and gives up after two seconds, so a lost signal
    // fails the test instead of hanging it.
    QElapsedTimer waited;
    waited.start();
    while (!mInitiateQuit && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(mInitiateQuit, 1) << signal;
  }
  mInitiateQuit = 0;
}

TEST(QtFront, TheApplicationStateQueuesOneSuspendOrResumePerChange) {
  mEnsureTestApp();
  mQtPlatform platform;
  mFlushEvents();
  // Empties the queue and gives the resume bit of each event: 0 for a suspend, kResumeFlag for a
  // resume. Because it drains everything, a second event for the same change would show as an
  // extra entry.
  auto kinds = [] {
    std::vector<long> out;
    mEvent e;
    while (mTakeEvent(-1, &e)) {
      EXPECT_EQ(e.what, kOSEvent);
      EXPECT_EQ((e.message >> 24) & 0xFF, kSuspendResumeMessage);
      out.push_back(e.message & kResumeFlag);
    }
    return out;
  };
  mApplicationStateChanged(Qt::ApplicationInactive);
  // Inactive and hidden both mean that the program is not in front, so going from one to the other
  // queues nothing more.
  mApplicationStateChanged(Qt::ApplicationHidden);
  EXPECT_EQ(kinds(), std::vector<long>{0});
  mApplicationStateChanged(Qt::ApplicationActive);
  mApplicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(kinds(), std::vector<long>{kResumeFlag});
}

TEST(QtFront, TheNotificationShowsIcon1056UntilItIsRemoved) {
  mEnsureTestApp();
  mQtPlatform platform;
  // Must hold first: with an icon already set, the check after notifyUser(true) would prove
  // nothing.
  ASSERT_TRUE(QApplication::windowIcon().isNull());
  platform.notifyUser(true);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  platform.notifyUser(false);
  EXPECT_TRUE(QApplication::windowIcon().isNull());
}

TEST(QtHelpMenu, HelpItemsReachWindowsOpenedBeforeThem) {
  mEnsureTestApp();
  mQtPlatform platform;
  platform.installMenuBar(mMenuBarMenus());
  oPlatformWindow* w = platform.newWindow(oZone{40, 60, 340, 260, 0, 0}, 107, false, "First", nullptr);
  // Called after newWindow on purpose: the menu of a window that already exists has to gain the
  // item.
  platform.appendMenuItems(-16490, {"Orvanta Help"});
  QMenu* help = nullptr;
  for (QMenu* m : static_cast<mQtWindow*>(w)->frame()->findChildren<QMenu*>())
    if (m->title() == "Help") help = m;
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->actions().size(), 1);
  EXPECT_EQ(help->actions().front()->text(), "Orvanta Help");
  mFlushEvents();
  help->actions().front()->trigger();
  mEvent e;
  ASSERT_TRUE(mTakeEvent(-1, &e));
  EXPECT_EQ(e.what, kMenuChoiceEvent);
  // The menu number fills the bits from 16 up and the item the low 16. Shifting leaves those low
  // bits zero even for a negative menu, so the or simply puts in item 1.
  EXPECT_EQ(e.message, (-16490L << 16) | 1);
  platform.disposeWindow(w);
}

TEST(QtHelpMenu, ALineAmongTheHelpItemsKeepsTheirNumbers) {
  mEnsureTestApp();
  mQtPlatform platform;
  platform.installMenuBar(mMenuBarMenus());
  oPlatformWindow* w = platform.newWindow(oZone{40, 60, 340, 260, 0, 0}, 107, false, "First", nullptr);
  // The "-" becomes a separator but still counts as item 2, so choosing "Legend" must send 3.
  platform.appendMenuItems(-16490, {"Help", "-", "Legend"});
  QMenu* help = nullptr;
  for (QMenu* m : static_cast<mQtWindow*>(w)->frame()->findChildren<QMenu*>())
    if (m->title() == "Help") help = m;
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->actions().size(), 3);
  EXPECT_TRUE(help->actions()[1]->isSeparator());
  mFlushEvents();
  help->actions()[2]->trigger();
  mEvent e;
  ASSERT_TRUE(mTakeEvent(-1, &e));
  EXPECT_EQ(e.message, (-16490L << 16) | 3);
  platform.disposeWindow(w);
}

TEST(QtZoom, TheMaximiseButtonMaximisesInsideTheScreenAndThePanesAreToldTheSize) {
  mEnsureTestApp();
  mQtPlatform platform;
  auto* w = static_cast<mQtWindow*>(platform.newWindow(oZone{40, 60, 340, 260, 0, 0}, 107, false, "Zoom", nullptr));
  w->owner = reinterpret_cast<oWindow*>(w);  // stands for an own window: resizes are reported
  w->show();
  QCoreApplication::processEvents();
  // Drops the events of the first showing, so that the resize found below comes from maximising.
  mFlushEvents();
  w->frame()->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->frame()->isMaximized());
  const QRect area = w->frame()->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->frame()->frameGeometry()));
  mEvent resized;
  ASSERT_TRUE(mTakeMatching([](const mEvent& e) { return e.what == kWindowResizedEvent; }, &resized));
  const oZone c = w->contentRect();
  // Width in the high half, height in the low: a content area of 300 by 200 would give (300 << 16)
  // | 200, or 19661000.
  EXPECT_EQ(resized.message, (static_cast<long>(c.right - c.left) << 16) | (c.bottom - c.top));
  EXPECT_GT(c.right - c.left, 300);
  // The owner set above is not a real oWindow, so it is removed before the window is disposed of
  // and nothing can follow it then.
  w->owner = nullptr;
  mFlushEvents();
  platform.disposeWindow(w);
}

// Each case draws twice on a plain ground. The first drawing must turn each pixel it changes into
// the expected colour, and the second must bring back the whole image. Plain inversion takes white
// to black; the highlight manner exchanges the ground colour given in the ink with the palette's
// highlight colour.
TEST(QtFeedback, InksChangeThePixelsTheyCoverAndDrawingAgainRestoresThem) {
  mEnsureTestApp();
  mQtPlatform platform;
  auto* w = static_cast<mQtWindow*>(platform.newWindow(oZone{40, 60, 140, 120, 0, 0}, 107, false, "Ink", nullptr));
  QImage& pixels = w->pixels();
  const QRgb cream = qRgb(250, 240, 200);
  const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
  const oFeedbackInk xorInk{};
  const oFeedbackInk overCream{true, oColor{250, 240, 200, 0xFF}, oBlack};
  const int font = oGetDefaultFont('h');
  struct Case {
    const char* name;
    QRgb ground;
    oFeedbackInk ink;
    std::function<void()> draw;
    QRgb covered;  // what a covered pixel of the ground becomes
  } cases[] = {
      {"ghost text on white", 0xFFFFFFFF, xorInk, [&] { w->feedbackString("HH", font, 16, oPoint{10, 30}, xorInk); },
       qRgb(0, 0, 0)},
      {"ghost text on cream", cream, overCream,
       [&] { w->feedbackString("HH", font, 16, oPoint{10, 30}, overCream); }, highlight},
      {"inversion on cream", cream, overCream, [&] { w->feedbackFill(oZone{5, 5, 25, 25, 0, 0}, overCream); },
       highlight},
      {"grey outline", 0xFFFFFFFF, xorInk, [&] { w->feedbackFrame(oZone{5, 5, 25, 25, 0, 0}, 2, true, xorInk); },
       qRgb(0, 0, 0)},
  };
  for (Case& c : cases) {
    pixels.fill(c.ground);
    // A pixel of another colour under the inversion: the highlight manner leaves it alone.
    if (c.ink.highlight) pixels.setPixel(12, 12, qRgb(0, 128, 0));
    // A separate copy is needed because pixels refers to the window's own image, which the drawing
    // changes.
    const QImage before = pixels.copy();
    c.draw();
    int changed = 0;
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x)
        if (pixels.pixel(x, y) != before.pixel(x, y)) {
          ++changed;
          // The alpha bits are set on both sides so that only the colours are compared.
          EXPECT_EQ(pixels.pixel(x, y) | 0xFF000000u, c.covered | 0xFF000000u) << c.name << " at " << x << "," << y;
        }
    // Without this, a drawing that did nothing would pass: no pixel would be wrong and the image
    // would be "restored".
    EXPECT_GT(changed, 10) << c.name;
    c.draw();
    EXPECT_EQ(pixels, before) << c.name;
  }
  // The grey outline covers every other pixel of its frame.
  pixels.fill(Qt::white);
  w->feedbackFrame(oZone{5, 5, 25, 25, 0, 0}, 2, true, xorInk);
  // The pattern alternates across and down: x + y is 10 at (5, 5) and 12 at (6, 6), which match,
  // but 11 at (6, 5), which differs.
  EXPECT_NE(pixels.pixel(5, 5), pixels.pixel(6, 5));
  EXPECT_EQ(pixels.pixel(5, 5), pixels.pixel(6, 6));
  EXPECT_EQ(pixels.pixel(15, 15), qRgb(255, 255, 255));  // inside the frame
  platform.disposeWindow(w);
}

// During an update only its area is drawn again, so feedback inks only there: an inverted
// selection reaching past a blinking caret's area is not inverted a second time outside it.
TEST(QtFeedback, DuringAnUpdateInkStaysInsideItsArea) {
  mEnsureTestApp();
  mQtPlatform platform;
  auto* w = static_cast<mQtWindow*>(platform.newWindow(oZone{40, 60, 140, 120, 0, 0}, 107, false, "Ink", nullptr));
  QImage& pixels = w->pixels();
  pixels.fill(Qt::white);
  // Marks an area 2 wide and 10 high, and must come before beginUpdate, which takes it as the area
  // to draw. The fill below asks for 35 by 20, yet only these 20 pixels may change.
  w->invalidate(oZone{10, 10, 12, 20, 0, 0});
  w->beginUpdate();
  w->feedbackFill(oZone{5, 5, 40, 25, 0, 0}, oFeedbackInk{});
  w->endUpdate();
  // The scan runs past the right and bottom edges of the fill (40 and 25), so ink spilling beyond
  // it would be seen too. The right and bottom edges of the area are themselves outside: x stops
  // at 11 and y at 19.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 45; ++x) {
      const bool inside = x >= 10 && x < 12 && y >= 10 && y < 20;
      EXPECT_EQ(pixels.pixel(x, y) == qRgb(255, 255, 255), !inside) << x << "," << y;
    }
  platform.disposeWindow(w);
}
