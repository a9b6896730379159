// Menus under Qt: a command key typed in a window reaches genMenu; Qt menus follow the live menus;
// a context menu opens at the pointer.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include "platform/qt_shell.h"
#include "qt_test_app.h"
#include "shell/loop/dispatch.h"
#include "shell/menus/menu_resources.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"

namespace {

// Kept at namespace scope so that the genMenu lambda, which captures nothing, can write to it.
// SetUp empties it, so a test sees only the choices it made itself.
std::vector<std::pair<short, short>> gRouted;

class QtMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    mInstallPlatform(&platform);
    mResetMenus();
    mFlushEvents();
    platform.installMenuBar(mMenuBarMenus());
    window = static_cast<mQtWindow*>(platform.newWindow(oZone{40, 60, 440, 360, 0, 0}, 100, false, "Menus", nullptr));
    window->show();
    gRouted.clear();
    // Takes the place of the program's own menu handler: a choice that gets through the event loop
    // ends as one pair in gRouted and has no other effect.
    gNeighbours.genMenu = [](short menu, short item) -> long {
      gRouted.push_back({menu, item});
      return 0;
    };
  }
  // The platform is a member of the fixture and dies after this, so the pointer given to
  // mInstallPlatform is taken back here, once the window is gone and the queue is empty.
  void TearDown() override {
    platform.disposeWindow(window);
    gNeighbours = oShellNeighbours{};
    mResetMenus();
    mFlushEvents();
    mInstallPlatform(nullptr);
  }
  // Searches by the numbers the Qt objects carry as properties, so item texts may change freely.
  // Returns null when no action has that pair, which the tests also use to show that an item is
  // gone.
  QAction* actionOf(short menu, short item) {
    for (QMenu* m : window->frame()->findChildren<QMenu*>())
      if (m->property("orvantaMenu").toInt() == menu)
        for (QAction* a : m->actions())
          if (a->property("orvantaItem").toInt() == item) return a;
    return nullptr;
  }

  mQtPlatform platform;
  mQtWindow* window = nullptr;
};

}  // namespace

TEST_F(QtMenus, ACommandKeyReachesGenMenu) {
  QTest::keyClick(window->content(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(mGetNextImportantEvent(-1));
  mDoEvent();
  EXPECT_EQ(gRouted, (std::vector<std::pair<short, short>>{{129, 3}}));
  // Otherwise the next event taken could be the key's release instead of the choice triggered
  // below.
  mFlushEvents();  // the key-up
  QAction* save = actionOf(129, 7);
  ASSERT_NE(save, nullptr);
  save->trigger();  // a choice from the menu bar takes the same route
  ASSERT_TRUE(mGetNextImportantEvent(-1));
  mDoEvent();
  EXPECT_EQ(gRouted.back(), (std::pair<short, short>{129, 7}));
}

TEST_F(QtMenus, QtMenusFollowEnablingMarksAndAdHocItems) {
  QAction* cut = actionOf(130, 3);
  ASSERT_NE(cut, nullptr);
  // The menu goes above the low eight bits and the item in them: (130 << 8) | 3 is 33283. The
  // action fetched earlier must itself change, not be replaced by a new one.
  oEnableMenu((130 << 8) | 3, 0);
  EXPECT_FALSE(cut->isEnabled());
  oCheckMenu((129 << 8) | 10, 1);
  EXPECT_TRUE(actionOf(129, 10)->isChecked());
  static char data[] = "w";
  // The address of data marks the item: oDeleteMenuItem is given the same pointer to find it
  // again. The item answers to number 18.
  oNewMenuItemUnicode(129, -1, "Window 1", [](void*, long) {}, data);
  QAction* added = actionOf(129, 18);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->text(), "Window 1");
  added->trigger();
  ASSERT_TRUE(mGetNextImportantEvent(-1));
  mDoEvent();
  EXPECT_EQ(gRouted.back(), (std::pair<short, short>{129, 18}));
  oDeleteMenuItem(129, data);
  EXPECT_EQ(actionOf(129, 18), nullptr);
}

TEST_F(QtMenus, AContextMenuWithNoCurrentItemOpensAtThePointer) {
  QPoint shownAt(-1, -1);
  // Set before the call because popUpMenuSelect does not return while the menu is open; the timer
  // fires meanwhile and closes it without a choice. If no popup appears, shownAt stays (-1, -1)
  // and the comparison fails.
  QTimer::singleShot(100, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shownAt = popup->geometry().topLeft();
      popup->close();
    }
  });
  short menu = 0, item = 0;
  EXPECT_FALSE(platform.popUpMenuSelect(228, 0, oPoint{60, 40}, &menu, &item));
  EXPECT_EQ(shownAt, QPoint(60, 40));
}

// A help tip goes when a menu opens, and no new one shows while the menu is open.
TEST_F(QtMenus, NoHelpTipStaysOverAnOpenMenu) {
  platform.showHelp("Simplify the selection");
  if (!QToolTip::isVisible()) GTEST_SKIP() << "this platform shows no tool tips";
  // Starts as true so that the test fails if the timer never runs.
  bool shownOverMenu = true;
  QTimer::singleShot(50, [&] {
    platform.showHelp("Another button");
    shownOverMenu = QToolTip::isVisible();
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  short chosenMenu = 0, chosenItem = 0;
  platform.popUpMenuSelect(mMenuBarMenus().front(), 1, oPoint{100, 100}, &chosenMenu, &chosenItem);
  EXPECT_FALSE(shownOverMenu);
}
