// The Qt dialog host: items as Qt widgets, user items as program-drawn pixels, one hit at a time.
#include "platform/qt_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include "platform/qt_clipboard.h"
#include "platform/qt_keys.h"
#include "platform/qt_menus.h"
#include "platform/qt_modal_guard.h"
#include "platform/qt_shell.h"
#include "shell/windows/dialog_filter.h"
#include "shell/loop/events.h"
#include "shell/menus/menus.h"

namespace {

constexpr int kOtherUpdatesMs = 10 * 1000 / 60;
constexpr unsigned long kFlashMs = 10 * 1000 / 60;

// The host of the shown dialog, which menu choices reach while it runs.
mQtDialogHost* gShownHost = nullptr;

short baseKind(short kind) { return static_cast<short>(kind & ~kDialogItemDisabled); }

QRect rectOf(const oDialogRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QString textOf(const std::string& mac) { return mMacTextToQString(mac); }

// The window's place: centred across, a third of the free height from the top, clear of the palette.
QPoint placeOf(const QSize& size) {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return QPoint(40, 40);
  const QRect area = s->availableGeometry();
  const QPoint centred(area.left() + std::max(9, (area.width() - size.width()) / 2),
                       area.top() + std::max(9, (area.height() - size.height()) / 3));
  // The title bar the window manager adds above the dialog counts as part of it.
  const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return mPlaceClearOfPalette(QRect(centred - QPoint(0, title), size + QSize(0, title))) + QPoint(0, title);
}

// The height a static text's words take, wrapped to width, in the dialog's font.
int wrappedHeight(const std::string& text, int width) {
  QLabel probe(textOf(text));
  probe.setWordWrap(true);
  return probe.heightForWidth(width);
}

// Static texts longer than their items grow down to hold their words; every item below one that
// grew moves down as much, and the dialog grows by what its texts grew (an alert's message of
// any length shows whole, its number included). The items start from their layout's places, so
// a text set again fits anew. Returns the growth.
int fitStaticTexts(oOpenDialog& d) {
  for (size_t i = 0; i < d.items.size() && static_cast<int>(i) < d.layout->itemCount; ++i)
    d.items[i].rect = d.layout->items[i].rect;
  std::vector<std::pair<int, int>> grown;  // old bottom, growth
  for (oDialogItemState& it : d.items) {
    if (baseKind(it.kind) != kDialogStaticText || it.text.empty()) continue;
    const int extra = wrappedHeight(it.text, it.rect.right - it.rect.left) - (it.rect.bottom - it.rect.top);
    if (extra > 0) grown.emplace_back(it.rect.bottom, extra);
  }
  const auto below = [&](int top) {
    int shift = 0;
    for (const auto& [bottom, extra] : grown)
      if (top >= bottom) shift += extra;
    return shift;
  };
  for (oDialogItemState& it : d.items) {
    const int shift = below(it.rect.top);
    const int own = baseKind(it.kind) == kDialogStaticText ? below(it.rect.bottom) - shift : 0;
    it.rect.top += shift;
    it.rect.bottom += shift + own;
  }
  int total = 0;
  for (const auto& g : grown) total += g.second;
  return total;
}

}  // namespace

// ---- The frame ----

mQtDialogFrame::mQtDialogFrame(mQtDialogHost* host) : QDialog(nullptr), host_(host) {
  // Modal by the program's own rules (mQtModalGuard): clicks elsewhere beep, and the menu
  // bars stay usable for the Edit menu, which Qt's modality would block.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void mQtDialogFrame::paintEvent(QPaintEvent*) {
  surface_.finish();
  QPainter p(this);
  p.drawImage(0, 0, pixels_);
}

void mQtDialogFrame::mousePressEvent(QMouseEvent* e) { host_->clickAt(e->position().toPoint(), e); }

void mQtDialogFrame::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (oOpenDialog* d = mTheDialog) host_->hit(d->cancelItem > 0 ? d->cancelItem : d->okItem > 0 ? d->okItem : 1);
}

bool mQtDialogFrame::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) return host_->filterKey(watched, static_cast<QKeyEvent*>(e));
  return QDialog::eventFilter(watched, e);
}

// ---- The dialog as a platform window ----

void mQtDialogWindow::setTitle(const std::string& title) { frame_->setWindowTitle(mMacRomanToQString(title.c_str())); }

std::string mQtDialogWindow::title() { return mQStringToMacText(frame_->windowTitle()); }

oZone mQtDialogWindow::contentRect() {
  const QPoint g = frame_->mapToGlobal(QPoint(0, 0));
  return oZone{g.x(), g.y(), g.x() + frame_->width(), g.y() + frame_->height(), 0, 0};
}

void mQtDialogWindow::setContentRect(const oZone& global) {
  frame_->setGeometry(global.left, global.top, global.right - global.left, global.bottom - global.top);
}

void mQtDialogWindow::show() { frame_->show(); }

void mQtDialogWindow::select() {
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
}

// ---- The host ----

mQtDialogHost::mQtDialogHost() = default;

mQtDialogHost::~mQtDialogHost() {
  if (mTheDialogWindow == window_.get()) mTheDialogWindow = nullptr;
  if (gShownHost == this) {
    gShownHost = nullptr;
  }
}

QWidget* mQtDialogHost::itemWidget(short item) const {
  return item >= 1 && item <= static_cast<short>(widgets_.size()) ? widgets_[static_cast<size_t>(item - 1)] : nullptr;
}

void mQtDialogHost::opened(oOpenDialog& d) {
  if (frame_) closed(*dialog_);
  dialog_ = &d;
  hits_.clear();
  // Every field starts with its whole text selected; the first field has the focus.
  for (oDialogItemState& it : d.items)
    if (baseKind(it.kind) == kDialogEditText) it.selStart = 0, it.selEnd = static_cast<int>(it.text.size());
  build(d);
}

void mQtDialogHost::build(oOpenDialog& d) {
  frame_ = std::make_unique<mQtDialogFrame>(this);
  window_ = std::make_unique<mQtDialogWindow>(frame_.get());
  window_->kind = 1;
  mTheDialogWindow = window_.get();
  mQtDialogFrame* f = frame_.get();
  sizeFrame();
  f->setWindowTitle(textOf(d.title));
  // A dialog shown before comes back where the user left it.
  const bool remembered = d.position && (d.position->x || d.position->y);
  f->move(remembered ? QPoint(d.position->x, d.position->y) : placeOf(f->size()));
  mPutInFront(f);
  f->installEventFilter(f);
  widgets_.assign(d.items.size(), nullptr);
  for (size_t i = 0; i < d.items.size(); ++i) {
    const oDialogItemState& it = d.items[i];
    const short n = static_cast<short>(i + 1);
    QWidget* w = nullptr;
    switch (baseKind(it.kind)) {
      case kDialogButton: {
        auto* b = new QPushButton(textOf(it.text), f);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, [this, n] { hit(n); });
        w = b;
        break;
      }
      case kDialogCheckBox:
      case kDialogRadio: {
        QAbstractButton* b = baseKind(it.kind) == kDialogCheckBox
                                 ? static_cast<QAbstractButton*>(new QCheckBox(textOf(it.text), f))
                                 : new QRadioButton(textOf(it.text), f);
        b->setAutoExclusive(false);
        // The driver turns the value; the click only reports the hit.
        QObject::connect(b, &QAbstractButton::clicked, [this, n, b] {
          b->setChecked(dialog_ && dialog_->item(n)->value != 0);
          hit(n);
        });
        w = b;
        break;
      }
      case kDialogStaticText:
        w = new QLabel(textOf(it.text), f);
        static_cast<QLabel*>(w)->setWordWrap(true);
        static_cast<QLabel*>(w)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
      case kDialogEditText: {
        auto* e = new QLineEdit(textOf(it.text), f);
        e->setMaxLength(255);
        QObject::connect(e, &QLineEdit::textEdited, [this, n, e] {
          if (!dialog_) return;
          oDialogItemState* s = dialog_->item(n);
          if (s->masked) oWipe(s->text);
          s->text = mQStringToMacText(e->text());
          s->selStart = s->selEnd = e->cursorPosition();
          hit(n);
        });
        w = e;
        break;
      }
      default:
        break;  // user items are pixels of the frame
    }
    if (!w) continue;
    w->setGeometry(rectOf(it.rect));
    w->setEnabled(it.enabled);
    if (baseKind(it.kind) != kDialogEditText) w->setFocusPolicy(Qt::NoFocus);
    w->installEventFilter(f);
    widgets_[i] = w;
    itemChanged(d, n);
  }
  show();
  guard_ = std::make_unique<mQtModalGuard>(f);
  gShownHost = this;
  bool withField = false;
  for (const oDialogItemState& it : d.items) withField |= baseKind(it.kind) == kDialogEditText;
  mDisableMenusForDialog(withField);
}

void mQtDialogHost::sizeFrame() {
  mQtDialogFrame* f = frame_.get();
  const oDialogRect& b = dialog_->layout->bounds;
  const QSize size(b.right - b.left, b.bottom - b.top + fitStaticTexts(*dialog_));
  if (size == f->size() && !f->pixels().isNull()) return;
  f->setFixedSize(size);
  f->pixels() = QImage(size, QImage::Format_ARGB32_Premultiplied);
  f->pixels().fill(QApplication::palette().color(QPalette::Window));
  f->surface().attach(&f->pixels());
}

void mQtDialogHost::refit() {
  if (!dialog_ || !frame_) return;
  sizeFrame();
  for (size_t i = 0; i < widgets_.size(); ++i)
    if (widgets_[i]) widgets_[i]->setGeometry(rectOf(dialog_->items[i].rect));
}

void mQtDialogHost::itemChanged(oOpenDialog& d, short n) {
  QWidget* w = itemWidget(n);
  oDialogItemState* it = d.item(n);
  if (!w || !it) return;
  w->setEnabled(it->enabled);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setEchoMode(it->masked ? QLineEdit::Password : QLineEdit::Normal);
    const QString text = textOf(it->text);
    if (e->text() != text) e->setText(text);
    e->setSelection(it->selStart, it->selEnd - it->selStart);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(textOf(it->text));
    if (b->isCheckable()) b->setChecked(it->value != 0);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    // A new text may need more lines: the dialog is laid out again to show it whole.
    if (l->text() != textOf(it->text)) {
      l->setText(textOf(it->text));
      if (&d == dialog_) refit();
    }
  }
}

void mQtDialogHost::show() {
  mQtDialogFrame* f = frame_.get();
  // An opener may retitle the dialog after opening it (an alert's own title).
  if (f->windowTitle() != textOf(dialog_->title)) f->setWindowTitle(textOf(dialog_->title));
  if (!f->isVisible()) {
    f->show();
    f->raise();
    f->activateWindow();
    if (QWidget* focus = itemWidget(dialog_->focusItem)) focus->setFocus();
    // Showing may have moved the field's selection: the item state says what is selected.
    itemChanged(*dialog_, dialog_->focusItem);
  }
  const short def = mDefaultDialogItem(*dialog_);
  for (size_t i = 0; i < widgets_.size(); ++i)
    if (auto* b = qobject_cast<QPushButton*>(widgets_[i])) b->setDefault(static_cast<short>(i + 1) == def);
}

void mQtDialogHost::drawUserItems() {
  if (!dialog_->userItemProc) return;
  for (size_t i = 0; i < dialog_->items.size(); ++i)
    if (dialog_->items[i].kind == kDialogUserItem) dialog_->userItemProc(static_cast<short>(i + 1));
  mResetThePort();
  frame_->update();
}

short mQtDialogHost::nextItemHit(oOpenDialog& d) {
  if (&d != dialog_) opened(d);
  show();
  drawUserItems();
  // The wait can end with no hit: the dialog closed under it (an error alert opened while other
  // windows were repainted) or the application ending. It then answers as closing the dialog
  // does, and d is not touched again: it may be gone.
  const short closing = d.cancelItem > 0 ? d.cancelItem : d.okItem > 0 ? d.okItem : 1;
  if (hits_.empty()) {
    QEventLoop loop;
    QTimer others;
    // The other windows are repainted while the dialog is up, and what they painted is shown:
    // the main loop, which shows it otherwise, waits for the dialog.
    QObject::connect(&others, &QTimer::timeout, [] {
      mDialogOtherUpdates();
      if (mQtPlatform* qt = mTheQtPlatform()) qt->showChanges();
    });
    others.start(kOtherUpdatesMs);
    loop_ = &loop;
    loop.exec(QEventLoop::AllEvents);
    loop_ = nullptr;
  }
  if (hits_.empty() || dialog_ != &d) return closing;
  rememberPosition();
  const short item = hits_.front();
  hits_.pop_front();
  return item;
}

short mQtDialogHost::pendingItemHit(oOpenDialog& d) {
  if (&d != dialog_) opened(d);
  show();
  drawUserItems();
  // Only what waits now: the program's other windows keep their updates until the work is done.
  if (hits_.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (hits_.empty() || dialog_ != &d) return 0;
  rememberPosition();
  const short item = hits_.front();
  hits_.pop_front();
  return item;
}

void mQtDialogHost::hit(short item) {
  hits_.push_back(item);
  if (loop_) loop_->quit();
}

void mQtDialogHost::cancel() {
  if (!dialog_) return;
  hit(dialog_->cancelItem > 0 ? dialog_->cancelItem : dialog_->okItem > 0 ? dialog_->okItem : 1);
}

void mCancelShownDialog() {
  if (gShownHost) gShownHost->cancel();
}

bool mQtDialogHost::filterKey(QObject* watched, QKeyEvent* e) {
  if (!dialog_) return false;
  if (auto* field = qobject_cast<QLineEdit*>(watched))
    for (size_t i = 0; i < widgets_.size(); ++i)
      if (widgets_[i] == field) dialog_->focusItem = static_cast<short>(i + 1);
  mEvent ev;
  if (!mKeyEventFromQt(e, &ev)) return false;
  short item = 0;
  const mDialogKey action = mFilterProc(*dialog_, ev, &item);
  if (action == mDialogKey::Pass) return false;
  editField(action, item);
  return true;
}

void mQtDialogHost::editField(mDialogKey action, short item) {
  if (action == mDialogKey::Hit) hit(item);
  auto* field = qobject_cast<QLineEdit*>(itemWidget(dialog_->focusItem));
  if (!field) return;
  if (action == mDialogKey::SelectAll) {
    oSelectDText(dialog_->focusItem, 0, 32767);
    return;
  }
  if (action != mDialogKey::Cut && action != mDialogKey::Copy && action != mDialogKey::Paste) return;
  mHiliteMenu(mEditMenuID);
  {
    const QSignalBlocker quiet(field);  // the edit is reported below, once
    if (action == mDialogKey::Cut) field->cut();
    else if (action == mDialogKey::Copy) field->copy();
    else field->paste();  // once for each key press
  }
  mHiliteMenu(0);
  oDialogItemState* s = dialog_->item(dialog_->focusItem);
  s->text = mQStringToMacText(field->text());
  s->selStart = s->selEnd = field->cursorPosition();
  if (action == mDialogKey::Paste) hit(item);
}

void mQtDialogHost::clickAt(QPoint local, const QMouseEvent* e) {
  if (!dialog_) return;
  for (size_t i = 0; i < dialog_->items.size(); ++i) {
    const oDialogItemState& it = dialog_->items[i];
    if (it.kind != kDialogUserItem || !it.enabled || !rectOf(it.rect).contains(local)) continue;
    mEvent ev;
    ev.what = kMouseDown;
    const QPoint g = e->globalPosition().toPoint();
    ev.where = oPoint{g.x(), g.y()};
    ev.modifiers = mModifiersFromQt(e->modifiers());
    if (mQtPlatform* qt = mTheQtPlatform()) ev.when = qt->ticks();
    mTheEvent = ev;
    mQualifyClick(&mTheEvent);
    hit(static_cast<short>(i + 1));
    return;
  }
}

void mQtDialogHost::rememberPosition() {
  if (dialog_ && dialog_->position && frame_) dialog_->position->x = frame_->x(), dialog_->position->y = frame_->y();
}

void mQtDialogHost::closed(oOpenDialog&) {
  rememberPosition();
  // A password leaves no text behind in the field.
  for (QWidget* w : widgets_)
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->echoMode() == QLineEdit::Password) e->clear();
  if (mTheDialogWindow == window_.get()) mTheDialogWindow = nullptr;
  if (frame_) frame_->surface().finish();
  widgets_.clear();
  window_.reset();
  frame_.reset();
  dialog_ = nullptr;
  hits_.clear();
  if (loop_) loop_->quit();
  guard_.reset();
  if (gShownHost == this) gShownHost = nullptr;
  mEnableMostMenus();
}

bool mQtDialogMenuChoice(short menu, short item) {
  if (!gShownHost) return false;
  gShownHost->menuChoice(menu, item);
  return true;
}

void mQtDialogHost::menuChoice(short menu, short item) {
  if (!dialog_) return;
  short hitItem = 0;
  const mDialogKey action = mDialogMenuChoice(*dialog_, menu, item, &hitItem);
  editField(action, hitItem);
}

void mQtDialogHost::flashItem(oOpenDialog&, short item) {
  auto* b = qobject_cast<QAbstractButton*>(itemWidget(item));
  if (!b || !b->isVisible()) return;
  b->setDown(true);
  b->repaint();
  QThread::msleep(kFlashMs);
  b->setDown(false);
  b->repaint();
}
