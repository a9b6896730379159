// The other windows of the program while a modal dialog runs.
#include "platform/qt_modal_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "foundation/shell_services.h"

namespace {

// Filters the whole application's events while a guard object lives, so that input meant for
// widgets outside the dialog is swallowed, menus excepted. The constructor notes where the other
// visible windows stand; a later Move event is checked against that note and, if it differs, a
// move back is queued. gGuard points to the guard built last, which lets the static keepPlace
// reach it and record a new place for a window.
mQtModalGuard* gGuard = nullptr;

// A user's drag makes many moves; they sound once.
constexpr qint64 kMoveBeepMs = 500;

bool isInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Menu bars and the menus they open stay usable.
bool isMenu(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<QMenuBar*>(p)) return true;
  return w->window()->windowType() == Qt::Popup || qobject_cast<QMenu*>(w->window());
}

}  // namespace

mQtModalGuard::mQtModalGuard(QWidget* dialog) : dialog_(dialog) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !belongsToDialog(w) && !isMenu(w)) remember(w);
  qApp->installEventFilter(this);
  gGuard = this;
}

mQtModalGuard::~mQtModalGuard() {
  if (gGuard == this) gGuard = nullptr;
  qApp->removeEventFilter(this);
}

void mQtModalGuard::keepPlace(QWidget* window) {
  if (gGuard && window) gGuard->remember(window);
}

bool mQtModalGuard::belongsToDialog(QWidget* w) const {
  return dialog_ && (w == dialog_ || dialog_->isAncestorOf(w));
}

void mQtModalGuard::remember(QWidget* window) { places_[window] = Place{window, window->pos()}; }

void mQtModalGuard::undoMove(QWidget* window) {
  auto found = places_.find(window);
  // The key is a bare address, which a new window can reuse after an old one is deleted. The
  // QPointer in the entry has become null by then, so the mismatch reveals the stale place.
  if (found == places_.end() || found->window != window) {
    remember(window);  // a window new to the guard: where it is now is its place
    return;
  }
  // The move made by the timer below comes back here as another Move event; finding the window in
  // its place ends the cycle.
  if (window->pos() == found->where) return;
  beepOnce();
  const QPoint where = found->where;
  QPointer<QWidget> w(window);
  QTimer::singleShot(0, window, [w, where] {
    if (w) w->move(where);
  });
}

void mQtModalGuard::beepOnce() {
  // The clock restarts only when a beep sounds: moves at 0, 200, 400 and 600 ms beep at 0 and 600.
  if (lastBeep_.isValid() && lastBeep_.elapsed() < kMoveBeepMs) return;
  lastBeep_.start();
  oBeep(10);
}

bool mQtModalGuard::eventFilter(QObject* watched, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || belongsToDialog(w)) return false;
  if (e->type() == QEvent::Move) {
    if (w->isWindow() && !isMenu(w)) undoMove(w);
    return false;
  }
  if (!isInput(e->type()) || isMenu(w)) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      oBeep(10);
      break;
    case QEvent::Close:
      if (!e->spontaneous()) return false;  // the program closes its own windows
      static_cast<QCloseEvent*>(e)->ignore();
      oBeep(10);
      break;
    case QEvent::KeyPress:
      // The key only activates the dialog; it is swallowed below and not passed on.
      if (dialog_) dialog_->activateWindow();
      break;
    default:
      break;
  }
  return true;
}
