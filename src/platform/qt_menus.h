// Qt menus that follow the program's live menus (enabling, check marks, ad-hoc items), and
// pop-up menus shown from the live menus.
#pragma once

#include <QMenuBar>

class QMenu;
class QAction;

// A menu bar that shows the program's menu title highlight (mHilitedMenu) over the title.
class mQtMenuBar : public QMenuBar {
 public:
  using QMenuBar::QMenuBar;
  // Adds a menu of the bar; when it closes with no other menu open (Escape, a click elsewhere),
  // the bar gives the keyboard back to the window instead of keeping it for its own letters.
  void addBarMenu(QMenu* menu);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// Every choice from a Qt menu: queued as a menu event for the program, or, while a modal dialog
// runs, handed to the dialog (mQtDialogMenuChoice, platform/qt_dialog.h).
void mQtMenuChoice(short menu, short item);

// The Qt menu shows live menu `id`: it is brought up to date whenever the live menu changes and
// before it opens.
void mFollowLiveMenu(QMenu* menu, short id);
// The action stands for item `item` of menu `menu`.
void mTagMenuAction(QAction* action, short menu, short item);
// Brings every Qt menu that shows live menu `id` up to date.
void mSyncQtMenus(short id);
