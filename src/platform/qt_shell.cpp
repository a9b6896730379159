// Qt windows over pixel buffers, input captured into the program's queue, the clock, cursors, screens, menus.
#include "platform/qt_shell.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QtMath>
#include <algorithm>
#include <cstring>

#include "editor/nodes/type_style.h"
#include "foundation/interaction/dialog_layouts.h"
#include "graphics/ports/font_engine.h"
#include "graphics/fonts/fonts.h"
#include "graphics/fonts/text_encodings.h"
#include "platform/native_port.h"
#include "platform/qt_fonts.h"
#include "platform/qt_keys.h"
#include "platform/qt_menus.h"
#include "platform/qt_modal_guard.h"
#include "platform/two_byte_text.h"
#include "shell/files/cursor_resources.h"
#include "shell/loop/dispatch.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"
#include "shell/files/image_resources.h"
#include "shell/menus/key_codes.h"
#include "shell/menus/menu_resources.h"
#include "shell/windows/scroll_pane.h"
#include "shell/menus/start_tables.h"
#include "shell/windows/window.h"

namespace {

mQtPlatform* gQt = nullptr;
// The room a window manager's side and bottom borders take, before a window is framed.
constexpr int kBorderGuess = 4;
// The space kept between the palette and a window placed beside it.
constexpr int kPaletteGap = 4;
constexpr int kNotifyIcon = 1056;
constexpr short kHelpMenu = -16490;
// Whether the last suspend or resume queued said the program is in front.
bool gQueuedInFront = true;
// Counts what the window system reported that may have moved the pointer over our windows (any
// input, a move, the pointer entering or leaving one): while it stands, the pointer's last known
// position stands too, so a program at rest does not ask the window system where it is.
unsigned gPointerNews = 0;

oPoint globalOf(const QPointF& p) { return oPoint{static_cast<int32_t>(p.x()), static_cast<int32_t>(p.y())}; }

QRect rectOf(const oZone& z) { return QRect(z.left, z.top, z.right - z.left, z.bottom - z.top); }

oZone zoneOf(const QRect& r) { return oZone{r.left(), r.top(), r.right() + 1, r.bottom() + 1, 0, 0}; }

void post(mEvent e) {
  ++gPointerNews;
  if (!e.when && gQt) e.when = gQt->ticks();
  mPostEvent(e);
  if (gQt) gQt->wake();
}

mEvent mouseEvent(short what, const QMouseEvent* e, oPlatformWindow* window) {
  mEvent ev;
  ev.what = what;
  ev.where = globalOf(e->globalPosition());
  ev.modifiers = mModifiersFromQt(e->modifiers());
  ev.window = window;
  ev.part = kInContent;
  ev.rightButton = e->button() == Qt::RightButton;
  return ev;
}

// The splash: any click or key on it asks the program to end it (as a click in a window would).
class SplashWidget : public QWidget {
 public:
  SplashWidget() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    mEvent ev;
    ev.what = kMouseDown;
    ev.where = globalOf(e->globalPosition());
    post(ev);
  }
  void keyPressEvent(QKeyEvent* e) override {
    mEvent ev;
    ev.what = kKeyDown;
    ev.modifiers = mModifiersFromQt(e->modifiers());
    post(ev);
  }
};

QCursor cursorOf(int id) {
  switch (id) {
    case 0:
      return QCursor(Qt::ArrowCursor);
    case 1:
      return QCursor(Qt::IBeamCursor);
    case 3:
      return QCursor(Qt::CrossCursor);
    default:
      break;
  }
  const oCursorResource* c = oFindCursorResource(id);
  if (!c) return QCursor(Qt::ArrowCursor);
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const char ch = c->rows[y][x];
      image.setPixel(x, y, ch == 'X' ? 0xFF000000u : ch == 'o' ? 0xFFFFFFFFu : 0x00000000u);
    }
  return QCursor(QPixmap::fromImage(image), c->hotX, c->hotY);
}

// Menus of the resources as Qt menus; each choice is queued as a menu event (item numbers count separators).
QMenu* buildMenu(short id, QWidget* parent, const std::vector<std::string>& extra) {
  const oMenuResource* m = oFindMenuResource(id);
  if (!m) return nullptr;
  QMenu* menu = new QMenu(mMacRomanToQString(m->title), parent);
  mFollowLiveMenu(menu, id);
  auto add = [&](const QString& text, short item, bool enabled) {
    QAction* a = menu->addAction(text);
    a->setEnabled(enabled);
    mTagMenuAction(a, id, item);
    QObject::connect(a, &QAction::triggered, [id, item] { mQtMenuChoice(id, item); });
    return a;
  };
  for (int i = 0; i < m->itemCount; ++i) {
    const oMenuItemResource& it = m->items[i];
    if (it.separator) {
      menu->addSeparator();
      continue;
    }
    if (it.submenu) {
      if (QMenu* sub = buildMenu(it.submenu, menu, {})) menu->addMenu(sub);
      continue;
    }
    QString text = mMacRomanToQString(it.text);
    if (it.key) text += QString("\tCtrl+%1").arg(QChar(it.key));
    add(text, static_cast<short>(i + 1), !it.disabled);
  }
  short item = static_cast<short>(m->itemCount);
  // Appended items count as the menu's items; "-" is a separator line, as in the menu resources.
  for (const std::string& text : extra) {
    ++item;
    if (text == "-") menu->addSeparator();
    else add(mMacRomanToQString(text.c_str()), item, true);
  }
  return menu;
}

}  // namespace

// ---- Conversions ----

unsigned short mModifiersFromQt(Qt::KeyboardModifiers m) {
  unsigned short bits = 0;
  if (m & Qt::ControlModifier) bits |= kCommandKey;
  if (m & Qt::ShiftModifier) bits |= kShiftKey;
  if (m & Qt::AltModifier) bits |= kOptionKey;
  if (m & Qt::MetaModifier) bits |= kControlKey;
  return bits;
}

unsigned char mUnicodeToMacRoman(char16_t u) { return oUnicodeToMacRoman(u); }

QString mMacRomanToQString(const char* s) {
  QString out;
  for (; s && *s; ++s) out += QChar(oMacRomanToUnicode(static_cast<unsigned char>(*s)));
  return out;
}

int mCharacterOfKey(int key, const QString& text, Qt::KeyboardModifiers m) {
  struct Special {
    int key, character;
  };
  static const Special specials[] = {{Qt::Key_Return, 13}, {Qt::Key_Enter, 3},   {Qt::Key_Backspace, 8},
                                     {Qt::Key_Tab, 9},     {Qt::Key_Escape, 27}, {Qt::Key_Left, 28},
                                     {Qt::Key_Right, 29},  {Qt::Key_Up, 30},     {Qt::Key_Down, 31},
                                     {Qt::Key_Delete, 127}, {Qt::Key_Home, 1},   {Qt::Key_End, 4},
                                     {Qt::Key_PageUp, 11}, {Qt::Key_PageDown, 12}};
  for (const Special& s : specials)
    if (s.key == key) return s.character;
  // With Ctrl the text is a control character, and with Alt the system's own: the key itself says
  // which character was meant.
  if ((m & (Qt::ControlModifier | Qt::AltModifier)) && key >= 0x20 && key < 0x7F) {
    const bool shifted = (m & Qt::ShiftModifier) != 0;
    return key >= 'A' && key <= 'Z' && !shifted ? key - 'A' + 'a' : key;
  }
  if (text.isEmpty()) return 0;
  // The mathematical signs and Greek letters a Linux keyboard sends type what they stand for.
  if (const int code = mKeyCodeOfUnicode(text.at(0).unicode())) return code;
  return mUnicodeToMacRoman(text.at(0).unicode());
}

// ---- Widgets ----

mQtContentWidget::mQtContentWidget(mQtWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
}

void mQtContentWidget::paintEvent(QPaintEvent*) {
  if (devicePixelRatioF() != owner_->pixelRatio()) {
    // Moved to a screen of another pixel ratio: new pixels, drawn again by the program.
    owner_->resizeBuffer(width(), height());
    owner_->invalidate(oZone{0, 0, width(), height(), 0, 0});
    if (gQt) gQt->wake();
  }
  owner_->surface().finish();
  QPainter painter(this);
  painter.drawImage(0, 0, owner_->shownPixels());
}

void mQtContentWidget::mousePressEvent(QMouseEvent* e) { post(mouseEvent(kMouseDown, e, owner_)); }

void mQtContentWidget::mouseReleaseEvent(QMouseEvent* e) { post(mouseEvent(kMouseUp, e, owner_)); }

void mQtContentWidget::enterEvent(QEnterEvent*) { ++gPointerNews; }

void mQtContentWidget::leaveEvent(QEvent*) { ++gPointerNews; }

void mQtContentWidget::mouseMoveEvent(QMouseEvent* e) {
  ++gPointerNews;
  const oPoint p = globalOf(e->globalPosition());
  const oZone& r = mCursorSameRect;
  if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return;
  // One mouse-moved event waits at a time; the cursor is computed for where the mouse is then.
  if (mFindEvent([](const mEvent& x) { return x.what == kOSEvent && ((x.message >> 24) & 0xFF) == kMouseMovedMessage; }))
    return;
  mEvent ev;
  ev.what = kOSEvent;
  ev.message = kMouseMovedMessage << 24;
  ev.where = p;
  ev.modifiers = mModifiersFromQt(e->modifiers());
  post(ev);
}

void mQtContentWidget::keyPressEvent(QKeyEvent* e) {
  // F10 opens the menu bar, as in other Linux desktop programs.
  if (e->key() == Qt::Key_F10 && !(e->modifiers() & ~Qt::KeypadModifier) && owner_->openFirstMenu()) return;
  mEvent typed[2];
  const int n = mTypedKeyEventsFromQt(e, typed);
  for (int i = 0; i < n; ++i) {
    typed[i].window = owner_;
    post(typed[i]);
  }
}

void mQtContentWidget::inputMethodEvent(QInputMethodEvent* e) {
  // Committed input-method text arrives in the script's two-byte encoding: a two-byte character
  // as its lead byte (marked by its virtual key) and then its trail byte. The mathematical signs
  // and Greek letters of the keyboard's table type what they stand for.
  const QString text = e->commitString();
  mEvent ev;
  ev.what = kKeyDown;
  ev.window = owner_;
  std::u16string run;
  auto flush = [&] {
    for (unsigned short code : mUnicodeToTwoByte(run, oCurrentTextEncoding)) {
      if (code > 0xFF) {
        ev.message = (code >> 8) | (kTwoByteLeadKey << 8);
        post(ev);
      }
      ev.message = code & 0xFF;
      post(ev);
    }
    run.clear();
  };
  for (QChar c : text) {
    const int code = mKeyCodeOfUnicode(c.unicode());
    if (!code) {
      run += static_cast<char16_t>(c.unicode());
      continue;
    }
    flush();
    ev.message = code < 32 ? code | (mVirtualKeyOfCharacter(static_cast<unsigned char>(code)) << 8) : code;
    post(ev);
  }
  flush();
}

void mQtContentWidget::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  mEvent ev;
  ev.what = kKeyUp;
  ev.modifiers = mModifiersFromQt(e->modifiers());
  post(ev);
}

void mQtContentWidget::wheelEvent(QWheelEvent* e) {
  // Touchpads give pixels; wheels give eighths of a degree, 120 a notch, that scroll
  // wheelScrollLines steps.
  QPoint d = e->pixelDelta();
  if (d.isNull()) d = e->angleDelta() * QApplication::wheelScrollLines() * kScrollStep / 120;
  // Shift turns a vertical wheel sideways.
  if ((e->modifiers() & Qt::ShiftModifier) && d.x() == 0) d = QPoint(d.y(), 0);
  e->accept();
  if (d.isNull()) return;
  mEvent ev;
  ev.what = kWheelEvent;
  ev.message = mWheelMessage(-d.x(), -d.y());
  ev.where = globalOf(e->globalPosition());
  ev.modifiers = mModifiersFromQt(e->modifiers());
  ev.window = owner_;
  post(ev);
}

void mQtContentWidget::resizeEvent(QResizeEvent*) {
  const QSizeF now = owner_->pixels().deviceIndependentSize();
  const bool grown = width() != qRound(now.width()) || height() != qRound(now.height());
  owner_->resizeBuffer(width(), height());
  if (!grown || !owner_->owner) return;
  mEvent ev;
  ev.what = kWindowResizedEvent;
  ev.message = (static_cast<long>(width()) << 16) | (height() & 0xFFFF);
  ev.window = owner_;
  post(ev);
}

mQtWindowWidget::mQtWindowWidget(mQtWindow* owner, Qt::WindowFlags flags) : QWidget(nullptr, flags), owner_(owner) {}

void mQtWindowWidget::closeEvent(QCloseEvent* e) {
  // The program decides: its window's close() deletes the window when every pane agrees.
  e->ignore();
  mEvent ev;
  ev.what = kMouseDown;
  ev.part = kInGoAway;
  ev.window = owner_;
  ev.where = globalOf(QCursor::pos());
  post(ev);
}

void mQtWindowWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The window manager's maximise button maximises the window itself (its own standard size,
  // inside the screen's available area) and restores it again; the panes follow the resize.
  if (e->type() != QEvent::ActivationChange) return;
  if (isActiveWindow() && gQt) gQt->movedToFront(owner_);
  mEvent ev;
  ev.what = kActivateEvent;
  ev.window = owner_;
  ev.modifiers = isActiveWindow() ? kActiveFlag : 0;
  post(ev);
}

// ---- Windows ----

namespace {

// The device pixels inside `within` in which two images differ (all of now when their sizes
// differ).
QRect changedPixels(const QImage& before, const QImage& now, QRect within) {
  if (before.size() != now.size() || before.format() != now.format() ||
      before.devicePixelRatio() != now.devicePixelRatio())
    return now.rect();
  within = within.intersected(now.rect());
  if (within.isEmpty()) return QRect();
  int top = -1, bottom = -1, left = within.right() + 1, right = within.left() - 1;
  const size_t rowBytes = static_cast<size_t>(within.width()) * 4;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
    if (std::memcmp(a + within.left(), b + within.left(), rowBytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = within.left();
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int last = within.right();
    while (last > right && a[last] == b[last]) --last;
    right = std::max(right, last);
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Brings the copy up to date with now in the changed pixels (the whole image when the sizes
// differ), so that the copy is never shared with the pixels being drawn on.
void copyChanged(const QImage& now, const QRect& changed, QImage* copy) {
  if (copy->size() != now.size() || copy->format() != now.format() || copy->devicePixelRatio() != now.devicePixelRatio()) {
    *copy = now.copy();
    return;
  }
  const size_t bytes = static_cast<size_t>(changed.width()) * 4;
  for (int y = changed.top(); y <= changed.bottom(); ++y)
    std::memcpy(copy->scanLine(y) + changed.left() * 4, now.constScanLine(y) + changed.left() * 4, bytes);
}

}  // namespace

mQtWindow::mQtWindow(const oZone& content, bool isFloating, const std::string& title, bool popup) {
  floating = isFloating || popup;
  // A floating palette never takes the keyboard from the document windows: the window manager
  // is told not to focus it, and showing it activates nothing.
  // It stays above the document windows by being transient for the front one (never above the
  // whole desktop: dialogs and other programs' windows go over it). A pop-up has no frame either,
  // and the mouse goes through it to the window that tracks the press.
  const Qt::WindowFlags flags =
      popup ? Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
      : isFloating ? Qt::Tool | Qt::WindowDoesNotAcceptFocus
                   : Qt::Window;
  frame_ = std::make_unique<mQtWindowWidget>(this, flags);
  if (floating) frame_->setAttribute(Qt::WA_ShowWithoutActivating);
  if (popup) frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(frame_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!floating && gQt) {
    menuBar_ = new mQtMenuBar(frame_.get());
    fillMenuBar();
    layout->setMenuBar(menuBar_);
  }
  content_ = new mQtContentWidget(this, frame_.get());
  if (floating) content_->setFocusPolicy(Qt::NoFocus);
  if (popup) content_->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(content_);
  content_->setMinimumSize(5, 5);
  setContentRect(content);
  setTitle(title);
}

mQtWindow::~mQtWindow() {
  surface_.finish();
  surface_.attach(nullptr);
}

void mQtWindow::fillMenuBar() {
  if (!menuBar_ || !gQt) return;
  const QList<QMenu*> old = menuBar_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  menuBar_->clear();
  for (QMenu* m : old) m->deleteLater();
  for (short id : gQt->menuBar())
    if (QMenu* m = buildMenu(id, menuBar_, id == kHelpMenu ? gQt->helpItems() : std::vector<std::string>{}))
      menuBar_->addBarMenu(m);
}

bool mQtWindow::openFirstMenu() {
  if (!menuBar_ || menuBar_->actions().isEmpty()) return false;
  menuBar_->setActiveAction(menuBar_->actions().first());
  return true;
}

int mQtWindow::ownMenuBarHeight() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

void mQtWindow::setTitle(const std::string& title) { frame_->setWindowTitle(mMacRomanToQString(title.c_str())); }

std::string mQtWindow::title() {
  std::string out;
  for (QChar c : frame_->windowTitle()) out += static_cast<char>(mUnicodeToMacRoman(c.unicode()));
  return out;
}

oZone mQtWindow::contentRect() {
  const QPoint topLeft = content_->mapToGlobal(QPoint(0, 0));
  return oZone{topLeft.x(), topLeft.y(), topLeft.x() + content_->width(), topLeft.y() + content_->height(), 0, 0};
}

void mQtWindow::setContentRect(const oZone& global) {
  const int bar = ownMenuBarHeight();
  const int w = global.right - global.left, h = global.bottom - global.top;
  resizeBuffer(w, h);
  const oZone now = contentRect();
  // Places the window's inside (not its frame); only a new size leaves the frame where it is.
  if (frame_->isVisible() && now.left == global.left && now.top == global.top) frame_->resize(w, h + bar);
  else frame_->setGeometry(global.left, global.top - bar, w, h + bar);
  mQtModalGuard::keepPlace(frame_.get());
}

bool mQtWindow::frameMargins(oZone* m) {
  const QRect inside = frame_->geometry(), outer = frame_->frameGeometry();
  if (!frame_->isVisible() || inside == outer) return false;
  *m = oZone{inside.left() - outer.left(), inside.top() - outer.top() + ownMenuBarHeight(),
             outer.right() - inside.right(), outer.bottom() - inside.bottom(), 0, 0};
  return true;
}

const QImage& mQtWindow::shownPixels() const {
  const bool same = shown_.size() == buffer_.size() && shown_.format() == buffer_.format() &&
                    shown_.devicePixelRatio() == buffer_.devicePixelRatio();
  return same ? shown_ : buffer_;
}

void mQtWindow::showChanges() {
  // Every change of the pixels (a painter begun on them, a row written) detaches the image and
  // so gives it a new cache key.
  surface_.finish();
  QRegion drawn;
  drawn.swap(touched_);
  for (const QRect& r : surface_.takeDrawn()) drawn += deviceRect(r);
  if (buffer_.cacheKey() == shownKey_) return;
  shownKey_ = buffer_.cacheKey();
  // Pixels changed by other means than the drawing and moves noted: all are compared.
  if (drawn.isEmpty()) drawn = buffer_.rect();
  // Only the rows and columns that changed go to the window system: a blinking caret repaints a
  // few pixels, not the window. Only those are copied too, and only what was drawn is compared.
  QRect changed;
  for (const QRect& r : drawn) changed |= changedPixels(shown_, buffer_, r);
  if (changed.isEmpty()) return;
  copyChanged(buffer_, changed, &shown_);
  const qreal ratio = pixelRatio();
  content_->update(QRectF(changed.x() / ratio, changed.y() / ratio, changed.width() / ratio, changed.height() / ratio)
                       .toAlignedRect());
}

void mQtWindow::show() {
  placeBeforeShowing();
  frame_->show();
  if (gQt) gQt->keepPaletteAboveDocuments();
}

void mQtWindow::placeBeforeShowing() {
  // A document window shown for the first time fits the screen's available area, its title bar
  // included, and stays clear of the palette where there is room.
  if (floating || placed_ || frame_->isVisible()) return;
  placed_ = true;
  const QRect inside = frame_->geometry();
  QScreen* screen = QGuiApplication::screenAt(inside.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  QRect outer = inside.adjusted(-kBorderGuess, -title, kBorderGuess, kBorderGuess);
  outer.setWidth(std::min(outer.width(), area.width()));
  outer.setHeight(std::min(outer.height(), area.height()));
  outer.moveTopLeft(mPlaceClearOfPalette(outer));
  const QRect placed = outer.adjusted(kBorderGuess, title, -kBorderGuess, -kBorderGuess);
  // A smaller window reaches the panes as a resize when it shows (the content's resize event).
  if (placed != inside) frame_->setGeometry(placed);
}

void mQtWindow::select() {
  placeBeforeShowing();
  frame_->show();
  frame_->raise();
  if (!floating) frame_->activateWindow();
  if (gQt) gQt->movedToFront(this);
}

void mQtWindow::raise() { frame_->raise(); }

bool mQtWindow::zoomed() {
  // A zoomed window the user has sized since counts as the user's size again.
  const oZone now = contentRect();
  return zoomed_ && now.right - now.left == standard_.right - standard_.left &&
         now.bottom - now.top == standard_.bottom - standard_.top;
}

oZone mQtWindow::fitToScreen(const oZone& z) {
  QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return z;
  const QRect inside = frame_->geometry(), outer = frame_->frameGeometry();
  const QRect area = screen->availableGeometry();
  // The room the frame takes around the content: the window manager's borders and title bar, and
  // the menu bar.
  const int left = area.left() + inside.left() - outer.left();
  const int top = area.top() + inside.top() - outer.top() + ownMenuBarHeight();
  const int right = area.right() + 1 - (outer.right() - inside.right());
  const int bottom = area.bottom() + 1 - (outer.bottom() - inside.bottom());
  auto fit = [](int32_t& lo, int32_t& hi, int from, int to) {
    if (hi > to) {
      lo -= hi - to;
      hi = to;
    }
    if (lo < from) {
      hi = std::min<int32_t>(hi + from - lo, to);
      lo = from;
    }
  };
  oZone out = z;
  fit(out.left, out.right, left, right);
  fit(out.top, out.bottom, top, bottom);
  return out;
}

void mQtWindow::zoom(bool toStandard, const oZone& standard) {
  if (toStandard == zoomed()) return;
  if (toStandard) userContent_ = contentRect();
  zoomed_ = toStandard;
  if (toStandard) standard_ = fitToScreen(standard);
  setContentRect(toStandard ? standard_ : userContent_);
}

QRect mQtWindow::deviceRect(const QRect& r) const { return mDeviceRect(buffer_, r); }

void mQtWindow::resizeBuffer(int w, int h) {
  const qreal ratio = content_ ? content_->devicePixelRatioF() : 1.0;
  if (w <= 0 || h <= 0) return;
  if (!buffer_.isNull() && buffer_.devicePixelRatio() == ratio && mLogicalRect(buffer_).size() == QSize(w, h)) return;
  surface_.finish();
  QImage grown(qCeil(w * ratio), qCeil(h * ratio), QImage::Format_ARGB32_Premultiplied);
  grown.setDevicePixelRatio(ratio);
  grown.fill(Qt::white);
  if (!buffer_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, buffer_);
  }
  buffer_ = grown;
  surface_.attach(&buffer_);
}

void mQtWindow::scrollPixels(const oZone& z, int32_t dh, int32_t dv) {
  surface_.finish();
  // The move is done on device pixels, by the offset in device pixels.
  const qreal ratio = pixelRatio();
  const QRect area = deviceRect(rectOf(z)).intersected(buffer_.rect());
  if (area.isEmpty()) return;
  touched_ += area;
  QImage moved = buffer_.copy(area);
  moved.setDevicePixelRatio(1);
  QImage& pixels = buffer_;
  const qreal saved = pixels.devicePixelRatio();
  pixels.setDevicePixelRatio(1);
  {
    QPainter p(&pixels);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setClipRect(area);
    p.drawImage(area.topLeft() + QPoint(qRound(dh * ratio), qRound(dv * ratio)), moved);
  }
  pixels.setDevicePixelRatio(saved);
}

bool mQtWindow::visibleIn(const oZone& z) {
  return frame_->isVisible() && !frame_->isMinimized() && rectOf(z).intersects(mLogicalRect(buffer_));
}

void mQtWindow::applyFeedback(const QRect& bounds, const oFeedbackInk& ink, bool grey,
                              const std::function<void(QPainter&)>& paint) {
  surface_.finish();
  // The mask is drawn in points at the device resolution; the ink changes device pixels.
  const qreal ratio = pixelRatio();
  QRect area = deviceRect(bounds).intersected(buffer_.rect());
  // During an update only its area is drawn again: ink outside it would fall a second time on
  // pixels that already have it (and a page marker rubbed out and drawn again there is no change).
  if (updating()) area = area.intersected(deviceRect(rectOf(updateArea())));
  if (area.isEmpty()) return;
  touched_ += area;
  QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.translate(-area.topLeft());
    p.scale(ratio, ratio);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    paint(p);
  }
  const QRgb back = qRgb(ink.back.r, ink.back.g, ink.back.b);
  const QColor h = QApplication::palette().color(QPalette::Highlight);
  const QRgb highlight = h.rgb() == back ? qRgb(ink.fore.r, ink.fore.g, ink.fore.b) : h.rgb();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* covered = reinterpret_cast<const QRgb*>(mask.constScanLine(y - area.top()));
    QRgb* row = reinterpret_cast<QRgb*>(buffer_.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qAlpha(covered[x - area.left()]) < 128 || (grey && ((int(x / ratio) + int(y / ratio)) & 1))) continue;
      const QRgb pixel = row[x] | 0xFF000000u;
      if (!ink.highlight) row[x] = pixel ^ 0x00FFFFFFu;
      else if (pixel == back) row[x] = highlight;
      else if (pixel == highlight) row[x] = back;
    }
  }
}

void mQtWindow::feedbackFill(const oZone& z, const oFeedbackInk& ink) {
  applyFeedback(rectOf(z), ink, false, [&](QPainter& p) { p.fillRect(rectOf(z), Qt::white); });
}

void mQtWindow::feedbackFrame(const oZone& z, int32_t width, bool grey, const oFeedbackInk& ink) {
  const int32_t w = std::max(width, 1);
  applyFeedback(rectOf(z), ink, grey, [&](QPainter& p) {
    const QRect outer = rectOf(z);
    p.fillRect(outer, Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(outer.adjusted(w, w, -w, -w), Qt::transparent);
  });
}

void mQtWindow::feedbackLine(oPoint from, oPoint to, int32_t width, const oFeedbackInk& ink) {
  const int32_t w = std::max(width, 1);
  const QRect bounds = QRect(QPoint(std::min(from.x, to.x), std::min(from.y, to.y)),
                             QPoint(std::max(from.x, to.x), std::max(from.y, to.y)))
                           .adjusted(-w, -w, w, w);
  applyFeedback(bounds, ink, false, [&](QPainter& p) {
    p.setPen(QPen(Qt::white, w, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(from.x, from.y, to.x, to.y);
  });
}

void mQtWindow::feedbackPolygon(int n, const oPoint* points, const oFeedbackInk& ink) {
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(points[i].x, points[i].y);
  applyFeedback(poly.boundingRect(), ink, false, [&](QPainter& p) { p.drawPolygon(poly); });
}

void mQtWindow::feedbackString(const char* s, int font, int32_t scale, oPoint baselineLeft, const oFeedbackInk& ink) {
  mSetFontIX(font, scale);
  const QFont& qfont = mQFont(mTextSettings, false);
  const QString text = mToUnicode(mTextSettings.family, s, std::strlen(s));
  const QRect bounds = QFontMetrics(qfont).boundingRect(text).translated(baselineLeft.x, baselineLeft.y).adjusted(-2, -2, 2, 2);
  applyFeedback(bounds, ink, false, [&](QPainter& p) {
    p.setFont(qfont);
    p.setPen(Qt::white);
    p.drawText(QPoint(baselineLeft.x, baselineLeft.y), text);
  });
}

bool mQtWindow::isFrontAndActive() { return frame_->isActiveWindow(); }

// ---- The platform ----

namespace {

// Ties window to owner: the window manager keeps it in front of owner.
void setTransientFor(QWidget* window, QWidget* owner) {
  window->winId();
  owner->winId();
  QWindow* handle = window->windowHandle();
  QWindow* ownerHandle = owner->windowHandle();
  if (!handle || !ownerHandle || handle->transientParent() == ownerHandle) return;
  handle->setTransientParent(ownerHandle);
  // Qt tells the X window manager a window's owner when it maps the window; a shown window's new
  // owner reaches it only as a change of the property.
  if (!window->isVisible()) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  const xcb_window_t ownerId = static_cast<xcb_window_t>(ownerHandle->winId());
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()),
                      XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
  xcb_flush(x11->connection());
}

}  // namespace

mQtPlatform* mTheQtPlatform() { return gQt; }

mQtPlatform::mQtPlatform() {
  gQt = this;
  startTicks_ = mCoarseTicks();
  gQueuedInFront = true;
  if (qGuiApp)
    stateWatch_ = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, mApplicationStateChanged);
}

void mApplicationStateChanged(Qt::ApplicationState state) {
  const bool inFront = state == Qt::ApplicationActive;
  if (inFront == gQueuedInFront) return;
  gQueuedInFront = inFront;
  mEvent e;
  e.what = kOSEvent;
  e.message = (kSuspendResumeMessage << 24) | (inFront ? long{kResumeFlag} : 0L);
  e.where = globalOf(QCursor::pos());
  post(e);
}

mQtPlatform::~mQtPlatform() {
  QObject::disconnect(stateWatch_);
  if (gQt == this) gQt = nullptr;
}

uint32_t mQtPlatform::ticks() { return mCoarseTicks() - startTicks_; }

void mQtPlatform::wake() {
  if (waiting_) waiting_->quit();
}

void mQtPlatform::showChanges() {
  for (mQtWindow* w : order_) w->showChanges();
}

void mQtPlatform::waitForEvents(uint32_t maxTicks) {
  showChanges();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (mEventCount() > 0 || maxTicks == 0) return;
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(maxTicks * 1000 / 60), &loop, &QEventLoop::quit);
  waiting_ = &loop;
  loop.exec(QEventLoop::AllEvents);
  waiting_ = nullptr;
}

void mQtPlatform::sleepTicks(uint32_t ticks) {
  showChanges();
  if (ticks == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // Not registered as the waiting loop: posted input does not end this wait early.
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(ticks * 1000 / 60), &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::AllEvents);
}

void mQtPlatform::pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool mQtPlatform::mouseButtonDown() { return QGuiApplication::mouseButtons() != Qt::NoButton; }

oPoint mQtPlatform::mousePosition() {
  // Each question is a round trip to the window system. A pass of the main loop asks several
  // times: within one tick the answer stands, and after it as long as nothing was reported that
  // could have moved the pointer over our windows (mouse tracking reports every move over them).
  // While a button is down (a drag) every question is asked.
  static oPoint known{0, 0};
  static uint32_t knownAt = 0;
  static unsigned knownNews = 0;
  static bool asked = false;
  const uint32_t now = mCoarseTicks();
  const bool stands = asked && (now == knownAt || (knownNews == gPointerNews && !mouseButtonDown()));
  if (!stands) {
    known = globalOf(QCursor::pos());
    knownAt = now;
    knownNews = gPointerNews;
    asked = true;
  }
  return known;
}

void mQtPlatform::setCursor(int cursor) {
  // The loop sets the cursor on every pass; only a change goes to the window system.
  if (QGuiApplication::overrideCursor() && cursor == cursor_) return;
  cursor_ = cursor;
  const QCursor c = cursorOf(cursor);
  if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(c);
  else QGuiApplication::setOverrideCursor(c);
}

void mQtPlatform::hideCursorUntilMoved() {}

void mQtPlatform::showHelp(const std::string& text) {
  // An open menu has the pointer: no help shows over it.
  if (text.empty() || QApplication::activePopupWidget()) QToolTip::hideText();
  else QToolTip::showText(QCursor::pos(), mMacRomanToQString(text.c_str()));
}

void mQtPlatform::beep() { QApplication::beep(); }

void mQtPlatform::notifyUser(bool post) {
  if (!post) {
    if (noticeShown_) QApplication::setWindowIcon(iconBeforeNotice_);
    noticeShown_ = false;
    return;
  }
  // The notification flags the program's entry in the task bar with icon 1056 and sounds once.
  // There is no sound player here, so the sound is the system beep.
  if (!noticeShown_) {
    iconBeforeNotice_ = QApplication::windowIcon();
    if (const oImageResource* icon = oFindImageResource("ICON", kNotifyIcon)) {
      QPixmap pixmap;
      if (pixmap.loadFromData(icon->bytes, static_cast<uint>(icon->size))) QApplication::setWindowIcon(QIcon(pixmap));
    }
    noticeShown_ = true;
  }
  if (!order_.empty()) QApplication::alert(order_.front()->frame());
  beep();
}

uint32_t mQtPlatform::caretTicks() {
  const int ms = QGuiApplication::styleHints()->cursorFlashTime() / 2;
  return ms > 0 ? static_cast<uint32_t>(ms * 60 / 1000) : 30;
}

bool mQtPlatform::screenAreaAt(oPoint p, oZone* area) {
  const QRect square(p.x - 16, p.y - 16, 32, 32);
  QScreen* best = nullptr;
  int bestArea = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->geometry().intersected(square);
    if (common.width() * common.height() > bestArea) {
      bestArea = common.width() * common.height();
      best = s;
    }
  }
  if (!best) return false;
  *area = zoneOf(best->availableGeometry());
  return true;
}

oZone mQtPlatform::mainScreenArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? zoneOf(s->availableGeometry()) : oZone{0, 0, 1024, 768, 0, 0};
}

int mQtPlatform::menuBarHeight() {
  if (!menuBarHeight_) {
    QMenuBar bar;
    bar.addMenu(QStringLiteral("File"));
    menuBarHeight_ = bar.sizeHint().height();
  }
  // The title bar: as a shown window has it, else the style's guess.
  int title = 0;
  for (mQtWindow* w : order_)
    if (w->frame()->isVisible()) title = std::max(title, w->frame()->geometry().top() - w->frame()->frameGeometry().top());
  if (!title && qApp) title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return menuBarHeight_ + title;
}

std::vector<oPlatformWindow*> mQtPlatform::windowsFrontToBack() {
  std::vector<oPlatformWindow*> out;
  for (mQtWindow* w : order_)
    if (w->floating) out.push_back(w);
  for (mQtWindow* w : order_)
    if (!w->floating) out.push_back(w);
  return out;
}

void mQtPlatform::movedToFront(mQtWindow* w) {
  auto it = std::find(order_.begin(), order_.end(), w);
  if (it == order_.end()) return;
  order_.erase(it);
  order_.insert(order_.begin(), w);
  if (!w->floating) keepPaletteAboveDocuments();
}

mQtWindow* mQtPlatform::frontDocument() const {
  for (mQtWindow* w : order_)
    if (!w->floating && w->frame()->isVisible()) return w;
  return nullptr;
}

mQtWindow* mQtPlatform::palette() const {
  for (mQtWindow* w : order_)
    if (w->floating) return w;
  return nullptr;
}

void mQtPlatform::keepPaletteAboveDocuments() {
  mQtWindow* palette = this->palette();
  mQtWindow* front = frontDocument();
  if (palette && front) setTransientFor(palette->frame(), front->frame());
}

QWidget* mDialogOwner() {
  QWidget* active = QApplication::activeWindow();
  if (active && active->windowType() != Qt::SplashScreen && active->windowType() != Qt::Popup &&
      active->windowType() != Qt::Tool && active->isVisible())
    return active;
  mQtWindow* front = gQt ? gQt->frontDocument() : nullptr;
  return front ? front->frame() : nullptr;
}

void mPutInFront(QWidget* dialog) {
  // The splash stays above every window: a dialog under it could not be seen or answered.
  mEndSplash();
  QWidget* owner = mDialogOwner();
  if (owner && owner != dialog) setTransientFor(dialog, owner);
}

QPoint mPlaceClearOfPalette(const QRect& wanted) {
  QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return wanted.topLeft();
  const QRect area = screen->availableGeometry();
  auto inside = [&](QRect r) {
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
    return r;
  };
  const QRect first = inside(wanted);
  mQtWindow* palette = gQt ? gQt->palette() : nullptr;
  if (!palette || !palette->frame()->isVisible()) return first.topLeft();
  const QRect covered = palette->frame()->frameGeometry().adjusted(-kPaletteGap, -kPaletteGap, kPaletteGap, kPaletteGap);
  if (!first.intersects(covered)) return first.topLeft();
  // Beside the palette (left, right), then below or above it, whichever fits the screen first.
  QRect r = first;
  const QRect tries[] = {
      r.translated(covered.left() - r.right() - 1, 0), r.translated(covered.right() + 1 - r.left(), 0),
      r.translated(0, covered.bottom() + 1 - r.top()), r.translated(0, covered.top() - r.bottom() - 1)};
  for (const QRect& t : tries)
    if (area.contains(t)) return t.topLeft();
  return first.topLeft();
}

oPlatformWindow* mQtPlatform::newWindow(const oZone& content, int kind, bool floating, const std::string& title,
                                         oWindow* owner) {
  auto* w = new mQtWindow(content, floating, title, kind >= 100 && ((kind - 100) & kWindowPopup));
  w->kind = kind;
  w->owner = owner;
  order_.push_back(w);
  return w;
}

void mQtPlatform::disposeWindow(oPlatformWindow* w) {
  auto* qw = static_cast<mQtWindow*>(w);
  order_.erase(std::remove(order_.begin(), order_.end(), qw), order_.end());
  mRemoveEvents([w](const mEvent& e) { return e.window == w; });
  delete qw;
  keepPaletteAboveDocuments();
}

oRasterSurface* mQtPlatform::windowSurface(oPlatformWindow* w) {
  return dynamic_cast<oRasterSurface*>(w->port());
}

void mQtPlatform::showSplash(const oDialogLayout* layout) {
  const oDialogRect& b = layout->bounds;
  auto* splash = new SplashWidget;
  splash->resize(b.right - b.left, b.bottom - b.top);
  QImage image(splash->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xF4, 0xF4, 0xF4));
  {
    QPainter p(&image);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    for (int i = 0; i < layout->itemCount; ++i) {
      const oDialogItemLayout& item = layout->items[i];
      const QRect r(item.rect.left, item.rect.top, item.rect.right - item.rect.left, item.rect.bottom - item.rect.top);
      QFont font("Liberation Sans");
      font.setPixelSize(i == 0 ? 28 : 13);
      font.setBold(i == 0);
      p.setFont(font);
      p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, mMacRomanToQString(item.text));
    }
  }
  splash->setAutoFillBackground(true);
  QPalette pal = splash->palette();
  pal.setBrush(QPalette::Window, QBrush(image));
  splash->setPalette(pal);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect g = s->availableGeometry();
    splash->move(g.center() - QPoint(splash->width() / 2, splash->height() / 2));
  }
  splash->show();
  splash->raise();
  splash_.reset(splash);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void mQtPlatform::closeSplash() { splash_.reset(); }

void mQtPlatform::installMenuBar(const std::vector<short>& menus) { menuBar_ = menus; }

void mQtPlatform::appendMenuItems(short menu, const std::vector<std::string>& texts) {
  if (menu != kHelpMenu) return;
  helpItems_.insert(helpItems_.end(), texts.begin(), texts.end());
  // Windows opened before the items came get them too.
  for (mQtWindow* w : order_) w->fillMenuBar();
}

unsigned short mQtPlatform::modifiers() { return mModifiersFromQt(QGuiApplication::queryKeyboardModifiers()); }

char mQtPlatform::decimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? '.' : static_cast<char>(mUnicodeToMacRoman(point.at(0).unicode()));
}

void mQtPlatform::initGraphics() {
  mInitGraphics();
}

void mQtPlatform::checkScreenDepth() { mCheckScreenDepth(); }

bool mQtPlatform::hasDisplay() { return !QGuiApplication::screens().isEmpty(); }
