// Windows over platform windows: creation, repaint gating, activation, closing, the root pane and the front.
#include "shell/windows/window.h"

#include "foundation/shell_services.h"
#include "graphics/ports/zone_ops.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"
#include "shell/windows/platform.h"
#include "shell/windows/scroll_pane.h"
#include "shell/windows/window_placement.h"
#include "shell/loop/yield.h"

// Ties the top of a pane tree to a platform window and passes keys, blinking, repainting and
// activation between them. oInitWindows makes the root pane first, because initWindow hangs each
// window under oDesktop, and repaint draws nothing until birth sets born. Keys, caret blinks and
// idle work go to focusPane, which may be null. The pointers declared here are shared state that
// the destructor clears of the dying window. mBringToFront changes the order on screen and keeps a
// document, not a floating window, active.
oWindow* oActiveWindow = nullptr;
oWindow* mFrontmostWindow = nullptr;
oWindow* mNextActiveWindow = nullptr;
long mNextBlinkTime = 0;
bool mCaretBlinks = false;

namespace {

// Edges are half open, so zones that only touch do not meet: one ending at 10 and one starting at
// 10 give false.
bool intersects(const oZone& a, const oZone& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The front-most own document window other than `except`.
oWindow* frontDocument(const oWindow* except) {
  for (oPlatformWindow* pw : mThePlatform().windowsFrontToBack()) {
    oWindow* w = mOwnWindow(pw);
    if (w && w != except && !w->isFloating()) return w;
  }
  return nullptr;
}

void repaintWhole(oWindow* w) {
  w->repaintFrameGhost(0);
  w->repaint();
  w->repaintFrameGhost(1);
}

}  // namespace

oWindow::~oWindow() {
  mWindowGone(this);
  if (oActiveWindow == this) oActiveWindow = nullptr;
  if (mFrontmostWindow == this) mFrontmostWindow = nullptr;
  if (mNextActiveWindow == this) mNextActiveWindow = nullptr;
  if (ThePaletteWin == this) ThePaletteWin = nullptr;
  while (firstChild) delete firstChild;
  // The surface must be let go while the platform window still exists, so this comes before
  // disposeWindow.
  releaseDrawing();
  if (window) mThePlatform().disposeWindow(window);
  window = nullptr;
  mResetThePort();
  // A request naming this window was cleared above, so closing a window that was waiting to be
  // activated falls back to the front document. A request for another window is kept.
  if (mWeAreInFront && !mNextActiveWindow) mNextActiveWindow = frontDocument(this);
  mFrontmostWindow = nullptr;
}

void oWindow::initWindow(const std::string& title, const oZone* z, int flags) {
  born = 0;
  const bool floating = (flags & kWindowFloating) != 0;
  oZone r;
  // A pop-up goes exactly where it is asked: over the window it belongs to.
  if (flags & kWindowPopup) r = *z;
  else mRectifyScreenRect(z, &r, floating);
  if (!floating) mCascadeFromWindows(&r);
  // r is in screen coordinates, while the pane's own zone starts at 0, 0: a content area from
  // (100, 80) to (500, 380) becomes (0, 0) to (400, 300).
  const oZone local{0, 0, r.right - r.left, r.bottom - r.top, 0, 0};
  const oPoint origin{0, 0};
  initPane(oDesktop, &local, &origin);
  window = mThePlatform().newWindow(r, 100 + flags, floating, title, this);
  if (window) {
    // mOwnWindow accepts kinds above 99, so even flags of 0 give 100 and mark the window as the
    // program's own. The owner must be set with it, since that is what the lookup returns.
    window->kind = 100 + flags;
    window->owner = this;
    window->floating = floating;
  }
  if (floating && window && !mSplashShown) window->select();
  if (!floating) mFrontmostWindow = this;
  focusPane = nullptr;
  originX = originY = 0;
  // isFloating reads this field, so it answers correctly only from here on; the steps above use
  // the local variable instead.
  windowFlags = static_cast<unsigned char>(flags & 0xFF);
  if (flags & kWindowHasSizeBox) {
    // In a document zone of 400 by 300 the box covers (385, 285) to (400, 300); in a floating
    // window its side is 5.
    const int32_t side = floating ? 5 : 15;
    const oZone box{zone.right - side, zone.bottom - side, zone.right, zone.bottom, 0, 0};
    mNewGrowBox(this, &box);
  }
  if (window) window->show();
  // A floating window is shown in front but never becomes the active window: the keyboard stays
  // with the document windows.
  if (!floating) mNextActiveWindow = this;
}

void oWindow::birth() {
  born = 1;
  invalidate(&zone);
}

void oWindow::focus() { mBringToFront(window); }

void oWindow::getLocation(oZone* z) { *z = window ? window->contentRect() : zone; }

void oWindow::setTitle(const std::string& s) {
  if (window) window->setTitle(s);
}

void oWindow::getTitle(std::string* s) { *s = window ? window->title() : std::string(); }

void oWindow::invalidate(const oZone* z) {
  if (window) window->invalidate(z ? *z : zone);
}

bool oWindow::needsRepaint(const oZone* z) {
  if (!window) return false;
  const oZone& area = z ? *z : zone;
  // During an update, a zone outside the update area is skipped. Outside an update, visibility
  // alone decides.
  if (window->updating() && !intersects(area, window->updateArea())) return false;
  return window->visibleIn(area);
}

long oWindow::close() {
  long agreed = confirmClose();
  if (agreed) {
    // Deactivation comes first, while the focus pane still exists to be told. After a nonzero
    // result the window is deleted, and the caller must not touch it.
    deactivate();
    delete this;
  }
  return agreed;
}

long oWindow::keystroke(int code) {
  const long took = focusPane ? focusPane->keystroke(code) : 0;
  if (took) return took;
  // Paging keys no selection took scroll the view.
  auto* view = dynamic_cast<oScrollPane*>(focusPane);
  return view ? view->pageKey(code) : 0;
}

long oWindow::asianKeystroke(unsigned short character) {
  return focusPane ? focusPane->asianKeystroke(character) : 0;
}

void oWindow::repaint() {
  if (born) oPane::repaint();
}

void oWindow::activate() {
  if (oActiveWindow == this) return;
  // The old window must go before oActiveWindow changes, because deactivate returns at once for a
  // window that is not the active one.
  if (oActiveWindow) oActiveWindow->deactivate();
  oActiveWindow = this;
  activateAux();
  if (focusPane) focusPane->activate();
}

void oWindow::deactivate() {
  if (oActiveWindow != this) return;
  if (focusPane) focusPane->deactivate();
  deactivateAux();
  oActiveWindow = nullptr;
}

bool oWindow::blink() { return focusPane && focusPane->blink(); }

long oWindow::background() { return focusPane ? focusPane->background() : 0; }

void oWindow::idle() {
  long now = oGetTicks();
  if (now < mNextBlinkTime) return;
  mCaretBlinks = blink();
  // With a caret interval of 30, a blink at tick 100 sets 130, and calls up to tick 129 return
  // early.
  mNextBlinkTime = now + oCaretTicks();
}

void oInitWindows() {
  oFreeWindows();
  oDesktopPane* desktop = new oDesktopPane;
  // The root is its own parent, so a walk up the tree must stop where a pane equals its parent,
  // not at null.
  desktop->parent = desktop;
  desktop->scale = oScreenSixteenPoints;
  desktop->unit = oScreenOnePoint;
  oDesktop = desktop;
  oTakeABreath();
}

void oFreeWindows() {
  // Cleared first: windows deleted with the root pane are not closed by the user (no quit follows).
  oPane* desktop = oDesktop;
  oDesktop = nullptr;
  delete desktop;
}

oWindow* mOwnWindow(oPlatformWindow* w) { return w && w->kind > 99 ? w->owner : nullptr; }

long mBringToFront(oPlatformWindow* w) {
  mResetThePort();
  if (!w) return 0;
  oWindow* o = mOwnWindow(w);
  if (!o) {
    w->select();
    // A foreign window has no oWindow to activate, so the keyboard's window is deactivated and
    // none replaces it.
    if (oActiveWindow) oActiveWindow->deactivate();
    mFrontmostWindow = nullptr;
    return 1;
  }
  if (!o->isFloating() && frontDocument(nullptr) == o && oActiveWindow == o) {
    o->activate();
    repaintWhole(o);
    return 0;
  }
  if (o->isFloating()) {
    // Raised over the documents; the front document stays (or becomes) the active window.
    w->select();
    oWindow* document = frontDocument(nullptr);
    if (document && oActiveWindow != document) {
      mFrontmostWindow = document;
      document->activate();
    }
    return 1;
  }
  mFrontmostWindow = o;
  w->select();
  o->activate();
  // Selecting the document can put it over the palettes, so they are raised afterwards.
  mExposePalettes();
  return 1;
}

void mExposePalettes() {
  for (oPlatformWindow* pw : mThePlatform().windowsFrontToBack()) {
    oWindow* w = mOwnWindow(pw);
    if (w && w->isFloating()) pw->raise();
  }
}

bool oWindow::idealZoomRect(oZone* r) const {
  const auto* view = dynamic_cast<const oScrollPane*>(focusPane);
  // A negative panorama size means there is none. On false, r is left unwritten and the caller
  // must choose another rectangle.
  if (!window || !view || view->panoramaWidth < 0 || view->panoramaHeight < 0) return false;
  const oZone now = window->contentRect();
  const oZone wanted{now.left, now.top, now.left + view->panoramaWidth + kBarThickness,
                     now.top + view->panoramaHeight + kBarThickness, 0, 0};
  mRectifyScreenRect(&wanted, r, isFloating());
  return true;
}

void mMaximizeWindow(oPlatformWindow* w, short part) {
  if (!w) return;
  oZone standard;
  oWindow* own = mOwnWindow(w);
  // A foreign window, or one without a panorama, gets the screen's area, which the null zone asks
  // for.
  if (!own || !own->idealZoomRect(&standard)) mRectifyScreenRect(nullptr, &standard, w->floating);
  w->zoom(part == kInZoomOut, standard);
  mExposePalettes();
  w->invalidate(oZone{0, 0, 5000, 5000, 0, 0});
}
