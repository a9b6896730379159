// Qt menus kept in step with the live menus, pop-up menus, and the installed font families.
#include "platform/qt_menus.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QToolTip>

#include "platform/qt_dialog.h"
#include "platform/qt_shell.h"
#include "shell/loop/events.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"

namespace {

const char* const kMenuProperty = "orvantaMenu";
const char* const kItemProperty = "orvantaItem";
const char* const kAdHocProperty = "orvantaAdHoc";

}  // namespace

void mQtMenuChoice(short menu, short item) {
  if (mQtDialogMenuChoice(menu, item)) return;
  mEvent e;
  e.what = kMenuChoiceEvent;
  e.message = (static_cast<long>(menu) << 16) | static_cast<unsigned short>(item);
  if (mQtPlatform* qt = mTheQtPlatform()) e.when = qt->ticks();
  mPostEvent(e);
  if (mQtPlatform* qt = mTheQtPlatform()) qt->wake();
}

namespace {

void applyItem(QAction* a, const mMenuItem& it) {
  if (!it.submenu && !it.separator) {
    QString text = mMacRomanToQString(it.text.c_str());
    if (it.key) text += QString(it.shiftedKey ? "\tCtrl+Shift+%1" : "\tCtrl+%1").arg(QChar(it.key));
    if (a->text() != text) a->setText(text);
  }
  a->setEnabled(it.enabled);
  if (it.checked) a->setCheckable(true);
  if (a->isCheckable()) a->setChecked(it.checked);
}

void sync(QMenu* menu, short id) {
  mMenu* live = mGetPopupHandle(id);
  if (!live) return;
  menu->menuAction()->setEnabled(live->enabled);
  for (QAction* a : menu->actions()) {
    if (a->property(kAdHocProperty).toBool()) {
      menu->removeAction(a);
      a->deleteLater();
      continue;
    }
    const QVariant item = a->property(kItemProperty);
    if (!item.isValid()) continue;
    if (mMenuItem* it = live->item(item.toInt())) applyItem(a, *it);
  }
  for (size_t i = 0; i < live->items.size(); ++i) {
    const mMenuItem& it = live->items[i];
    if (!it.adHoc) continue;
    QAction* a = menu->addAction(mMacRomanToQString(it.text.c_str()));
    a->setProperty(kAdHocProperty, true);
    const short item = static_cast<short>(i + 1);
    mTagMenuAction(a, id, item);
    applyItem(a, it);
  }
}

// A help tip never stays over an open menu.
void hideHelpWhenShown(QMenu* menu) { QObject::connect(menu, &QMenu::aboutToShow, [] { QToolTip::hideText(); }); }

// A Qt menu of a live menu and its submenus, each action carrying its menu and item.
QMenu* buildPopup(short id, QWidget* parent, int depth) {
  mMenu* live = mGetPopupHandle(id);
  auto* menu = new QMenu(parent);
  hideHelpWhenShown(menu);
  if (!live) return menu;
  menu->setTitle(mMacRomanToQString(live->title.c_str()));
  for (size_t i = 0; i < live->items.size(); ++i) {
    const mMenuItem& it = live->items[i];
    if (it.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = nullptr;
    if (it.submenu && depth < 8) {
      QMenu* sub = buildPopup(it.submenu, menu, depth + 1);
      sub->setTitle(mMacRomanToQString(it.text.c_str()));
      a = menu->addMenu(sub);
    } else {
      a = menu->addAction(mMacRomanToQString(it.text.c_str()));
      a->setData((static_cast<int>(id) << 16) | static_cast<int>(i + 1));
    }
    a->setProperty(kItemProperty, static_cast<int>(i + 1));
    applyItem(a, it);
  }
  return menu;
}

}  // namespace

void mFollowLiveMenu(QMenu* menu, short id) {
  menu->setProperty(kMenuProperty, static_cast<int>(id));
  hideHelpWhenShown(menu);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, id] {
    if (gNeighbours.AdjustMenus) gNeighbours.AdjustMenus();
    sync(menu, id);
  });
  sync(menu, id);
}

void mTagMenuAction(QAction* action, short menu, short item) {
  action->setProperty(kItemProperty, static_cast<int>(item));
  if (action->property(kAdHocProperty).toBool())
    QObject::connect(action, &QAction::triggered, [menu, item] { mQtMenuChoice(menu, item); });
}

void mSyncQtMenus(short id) {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu && menu->property(kMenuProperty).toInt() == id) sync(menu, id);
  }
}

void mQtPlatform::menuChanged(short menu) { mSyncQtMenus(menu); }

void mQtMenuBar::paintEvent(QPaintEvent* e) {
  QMenuBar::paintEvent(e);
  if (!mHilitedMenu) return;
  for (QAction* a : actions()) {
    if (!a->menu() || a->menu()->property(kMenuProperty).toInt() != mHilitedMenu) continue;
    QPainter p(this);
    QStyleOptionMenuItem option;
    initStyleOption(&option, a);
    option.rect = actionGeometry(a);
    option.state |= QStyle::State_Selected | QStyle::State_Sunken | QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_MenuBarItem, &option, &p, this);
  }
}

void mQtMenuBar::addBarMenu(QMenu* menu) {
  addMenu(menu);
  QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
    // Checked once the menu is gone: a move to the next menu by an arrow key opens that one first.
    QTimer::singleShot(0, this, [this] {
      if (QApplication::activePopupWidget() || !hasFocus()) return;
      // The bar's own way out of its keyboard mode, which returns the focus to where it was.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(this, &escape);
    });
  });
}

void mQtPlatform::hiliteMenu(short) {
  // Drawn at once: a highlight around a clipboard operation lasts only as long as the operation.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* bar = dynamic_cast<mQtMenuBar*>(w); bar && bar->isVisible()) bar->repaint();
}

bool mQtPlatform::popUpMenuSelect(short menu, short under, oPoint global, short* chosenMenu, short* chosenItem) {
  std::unique_ptr<QMenu> popup(buildPopup(menu, nullptr, 0));
  QAction* at = nullptr;
  for (QAction* a : popup->actions())
    if (under > 0 && a->property(kItemProperty).toInt() == under) at = a;  // separators carry no item
  // What the program drew for the menu (the highlight of what it acts on) shows while it is open.
  showChanges();
  QAction* chosen = popup->exec(QPoint(global.x, global.y), at);
  if (!chosen || !chosen->data().isValid()) return false;
  const int code = chosen->data().toInt();
  *chosenMenu = static_cast<short>(code >> 16);
  *chosenItem = static_cast<short>(code & 0xFFFF);
  return true;
}

std::vector<std::string> mQtPlatform::fontFamilies() {
  std::vector<std::string> out;
  for (const QString& family : QFontDatabase::families()) {
    std::string name;
    for (QChar c : family) name += static_cast<char>(mUnicodeToMacRoman(c.unicode()));
    out.push_back(name);
  }
  return out;
}
