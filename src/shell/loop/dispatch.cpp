// Event dispatch by kind and window part, window events inside error frames, and the cursor.
#include "shell/loop/dispatch.h"

#include <iterator>

#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "graphics/ports/ports.h"
#include "shell/menus/key_codes.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"
#include "shell/windows/platform.h"
#include "shell/windows/scroll_pane.h"
#include "shell/windows/window.h"
#include "shell/loop/yield.h"

oZone mCursorSameRect{0, 0, 10, 10, 0, 0};
uint32_t mEventWaitTicks = 10;
unsigned char mCursorObscured = 0;

namespace {

// Used as the mouse region while the program is in the background, so wide that ordinary mouse
// movement does not leave it.
constexpr oZone kEverywhere{-6000, -6000, 6000, 6000, 0, 0};
// Indexed by the kind a pane answers: kind 2 gives cursor 801, kind 4 gives cursor 3.
constexpr int kCursorOfKind[] = {0, 1, 801, 802, 3, 803, 800, 804, 805};
constexpr short kHelpMenuId = -16490;

oPoint gObscuredAt{0, 0};

// Clears mInhibitClockCursor again however the scope is left.
struct ClockCursorInhibited {
  // The former value is put back rather than zero, so an update painted inside another does not
  // lift the outer one's inhibition.
  unsigned char saved = mInhibitClockCursor;
  ClockCursorInhibited() { mInhibitClockCursor = 1; }
  ~ClockCursorInhibited() { mInhibitClockCursor = saved; }
};

// Runs a window event's handler in its own frame; a failure shows the error and quits in lifeboat mode.
template <class Body>
void inLifeboatFrame(Body&& body) {
  short code = oCatchError(body);
  if (code == 0) return;
  oErrorDialog(code);
  oDropError();
  oDoQuit(1);
}

// Queued events go first. Only when none matches is an update made up, for the frontmost window
// that needs painting, so waiting input is handled before repainting.
bool takeNext(short mask) {
  if (mTakeEvent(mask, &mTheEvent)) return true;
  if (!mMaskHas(mask, kUpdateEvent)) return false;
  for (oPlatformWindow* w : mThePlatform().windowsFrontToBack()) {
    if (!w->hasPendingUpdate()) continue;
    mTheEvent = mEvent{};
    mTheEvent.what = kUpdateEvent;
    mTheEvent.window = w;
    mTheEvent.when = mThePlatform().ticks();
    mTheEvent.where = mThePlatform().mousePosition();
    return true;
  }
  return false;
}

// With content starting at (100, 50), the global point (130, 70) becomes (30, 20).
oPoint toLocal(oPlatformWindow* w, oPoint global) {
  oZone c = w->contentRect();
  return oPoint{global.x - c.left, global.y - c.top};
}

// The right and bottom edges lie outside, so a point on the border of two adjoining zones belongs
// to one of them.
bool contains(const oZone& z, oPoint p) { return p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom; }

void keyEvent() {
  // A key while the splash shows only dismisses it.
  if (mSplashShown) {
    mEndSplash();
    return;
  }
  if (gNeighbours.oSnoopKeystrokes) gNeighbours.oSnoopKeystrokes(static_cast<int>(mTheEvent.message));
  mQualifyModifiers();
  // Only Ctrl without Shift or Alt is tried as a menu key. Other combinations, and Ctrl keys no
  // menu claims, go on to the active window.
  if (mCommandModifier && !mShiftModifier && !mOptionModifier) {
    short menu = 0, item = 0;
    const int key = static_cast<int>(mTheEvent.message & 0xFF);
    if (mMenuKey(key, &menu, &item)) {
      if (gNeighbours.genMenu) gNeighbours.genMenu(menu, item);
      mAdjustCursor();
      return;
    }
  }
  if (!oActiveWindow) return;
  mKeyboardEvent(oActiveWindow, mTheEvent.message, mTheEvent.modifiers);
  mAdjustCursor();
  mObscureCursor();
}

void menuChoice() {
  // The cast to short brings back negative menu numbers: 0xBF96 in the high half becomes -16490,
  // the help menu.
  short menu = static_cast<short>(mTheEvent.message >> 16);
  short item = static_cast<short>(mTheEvent.message & 0xFFFF);
  // Items appended to the help menu are counted from 1 after its own: with 2 bare items, item 3 is
  // passed on as 1.
  if (menu == kHelpMenuId) item = static_cast<short>(item - mHelpMenuBareItems);
  if (gNeighbours.genMenu) gNeighbours.genMenu(menu, item);
  mAdjustCursor();
}

// The window system resized a window (its frame or the size box): the panes follow.
void windowResized() {
  oWindow* w = mOwnWindow(mTheEvent.window);
  if (!w) return;
  // The size the window has now: one the program gave it since the event was queued (a move clear
  // of the palette) is not undone by the older size the event carries.
  const oZone now = mTheEvent.window->contentRect();
  // The change in size, not the new size: from 400 by 300 to 500 by 280 gives (100, -20).
  oPoint d{(now.right - now.left) - (w->zone.right - w->zone.left), (now.bottom - now.top) - (w->zone.bottom - w->zone.top)};
  if (d.x == 0 && d.y == 0) return;
  mExposePalettes();
  w->resize(&d);
  w->invalidate(nullptr);
}

// The wheel scrolls the scroll pane under the pointer, in front or not.
void wheelEvent() {
  oWindow* w = mOwnWindow(mTheEvent.window);
  if (!w) return;
  if (oScrollPane* view = oScrollPaneAt(w, toLocal(mTheEvent.window, mTheEvent.where))) {
    const oPoint d = mWheelDelta(mTheEvent.message);
    view->wheel(d.x, d.y);
  }
}

}  // namespace

bool mGetNextImportantEvent(short mask) {
  if (!mWeAreInFront) {
    if (oActiveWindow) oActiveWindow->deactivate();
    if (mWorthyOfNote && !mNotifyActive) mNotifyUser();
  } else if (mNotifyActive) {
    mStopNotifyingUser();
  }
  bool got = takeNext(mask);
  // One wait, then one more look. The wait may end with nothing for this mask, and the caller then
  // gets false and a null event.
  if (!got) {
    mThePlatform().waitForEvents(mEventWaitTicks);
    got = takeNext(mask);
  }
  // The null event still carries the time, the mouse position and the modifiers of the last click,
  // because the main loop and mQualifyModifiers read mTheEvent even when nothing arrived.
  if (!got) {
    mTheEvent = mEvent{};
    mTheEvent.when = mThePlatform().ticks();
    mTheEvent.where = mThePlatform().mousePosition();
    mTheEvent.modifiers = mLastMouseModifiers;
  }
  if (gNeighbours.oSnoopMouse) gNeighbours.oSnoopMouse(mTheEvent.where.x, mTheEvent.where.y);
  mUserAnxious = 0;
  return got;
}

void mDoEvent() {
  switch (mTheEvent.what) {
    case kMouseDown:
      // Must come before mMouseEvent, which reads mControlModifier to tell a right click; the
      // double-click flag is set here too.
      mQualifyClick(&mTheEvent);
      // The flag is cleared first because mSetOverCursor leaves the cursor alone while it is
      // obscured and the mouse has not moved.
      if (mCursorObscured) {
        mCursorObscured = 0;
        mAdjustCursor();
      }
      mMouseEvent();
      break;
    case kKeyDown:
    case kAutoKey:
      keyEvent();
      break;
    case kUpdateEvent:
      mThePlatform().checkScreenDepth();
      mUpdateEvent(mTheEvent.window);
      mAdjustCursor();
      break;
    case kActivateEvent:
      mActivateEvent();
      break;
    case kOSEvent:
      mOSEvent();
      break;
    case kMenuChoiceEvent:
      menuChoice();
      break;
    case kWindowResizedEvent:
      windowResized();
      mAdjustCursor();
      break;
    case kWheelEvent:
      wheelEvent();
      break;
    default:
      break;
  }
}

void mMouseEvent() {
  oPlatformWindow* pw = mTheEvent.window;
  // A press outside every window counts as the desktop, whatever part the event names.
  const short part = pw ? mTheEvent.part : static_cast<short>(kInDesk);
  oWindow* w = mOwnWindow(pw);
  // Floating windows are not raised by a click; document windows, and platform windows with no
  // oWindow behind them, are.
  if (pw && (!w || !w->isFloating())) mBringToFront(pw);
  if (mSplashShown) {
    // A press in the content or title bar is used up by dismissing the splash, while the close,
    // zoom and size boxes still act.
    mEndSplash();
    if (part == kInContent || part == kInDrag) return;
  }
  oPoint p = pw ? toLocal(pw, mTheEvent.where) : mTheEvent.where;
  switch (part) {
    case kInContent:
    case kInGrow:
      if (!w) break;
      if (mControlModifier || mTheEvent.rightButton) w->rclick(&p);
      else w->click(&p);
      mAdjustCursor();
      break;
    case kInDrag:
      if (w) w->repaint();
      mExposePalettes();
      break;
    case kInGoAway:
      if (w) w->close();
      mAdjustCursor();
      break;
    case kInZoomIn:
    case kInZoomOut: {
      if (!pw) break;
      // Measured before mMaximizeWindow changes the window, since resize takes the difference
      // between the two sizes.
      oZone before = pw->contentRect();
      mMaximizeWindow(pw, part);
      if (w) {
        oZone after = pw->contentRect();
        oPoint d{(after.right - after.left) - (before.right - before.left),
                 (after.bottom - after.top) - (before.bottom - before.top)};
        w->resize(&d);
        w->invalidate(nullptr);
      }
      mAdjustCursor();
      break;
    }
    default:
      break;
  }
}

void mUpdateEvent(oPlatformWindow* pw) {
  oWindow* w = mOwnWindow(pw);
  if (!w) return;
  {
    // Declared outside the error frame, so it also covers the error message and the quit that
    // follow a failed repaint.
    ClockCursorInhibited inhibited;
    inLifeboatFrame([&] {
      mResetThePort();
      pw->beginUpdate();
      // A destructor pairs endUpdate with beginUpdate however the painting is left.
      struct EndUpdate {
        oPlatformWindow* w;
        ~EndUpdate() { w->endUpdate(); }
      } endUpdate{pw};
      w->repaintFrameGhost(0);
      w->repaint();
      w->repaintFrameGhost(1);
    });
  }
  // Once painted, the window gives no more reason to notify the user from the background.
  mWorthyOfNote = 0;
}

void mActivateEvent() {
  oWindow* w = mOwnWindow(mTheEvent.window);
  if (w) {
    inLifeboatFrame([&] {
      if (mTheEvent.modifiers & kActiveFlag) {
        oWindow* target = w;
        // A floating window does not become the active one itself: the frontmost document window
        // is activated in its place, and with none open nothing changes.
        if (w->isFloating()) {
          target = nullptr;
          for (oPlatformWindow* other : mThePlatform().windowsFrontToBack()) {
            oWindow* o = mOwnWindow(other);
            if (o && !o->isFloating()) {
              target = o;
              break;
            }
          }
        }
        if (!target) return;
        mFrontmostWindow = target;
        target->activate();
      } else {
        w->deactivate();
        mFrontmostWindow = nullptr;
      }
    });
  }
  mAdjustCursor();
}

void mOSEvent() {
  // The high byte is the kind and the low bit the resume flag: 0x01000001 is a resume, 0x01000000
  // a suspend.
  long kind = (mTheEvent.message >> 24) & 0xFF;
  if (kind == kMouseMovedMessage) {
    mAdjustCursor();
    // A mouse move also gives the windows a turn of idle work.
    mNullSituation();
    return;
  }
  if (kind != kSuspendResumeMessage) return;
  inLifeboatFrame([&] {
    if (mTheEvent.message & kResumeFlag) {
      if (mFrontmostWindow) mFrontmostWindow->activate();
      mWeAreInFront = 1;
      mApplyDeferredHilite();
    } else {
      mHandleSuspendEvent();
    }
  });
}

void mHandleSuspendEvent() {
  // Remembered so that the resume branch of mOSEvent can activate the same window again.
  mFrontmostWindow = oActiveWindow;
  if (oActiveWindow) oActiveWindow->deactivate();
  mWeAreInFront = 0;
}

int mCursorForKind(int kind) {
  // An unknown kind gets the arrow instead of reading past the table.
  if (kind < 0 || kind >= static_cast<int>(std::size(kCursorOfKind))) return 0;
  return kCursorOfKind[kind];
}

void mAdjustCursor() {
  mResetBusy();
  if (!mWeAreInFront) {
    mCursorSameRect = kEverywhere;
    return;
  }
  if (mTheDialog) return;
  oPoint mouse = mThePlatform().mousePosition();
  for (oPlatformWindow* pw : mThePlatform().windowsFrontToBack()) {
    oWindow* w = mOwnWindow(pw);
    // Only floating windows and the active window choose a cursor; others are passed over, and if
    // no eligible window holds the mouse the arrow is set.
    if (!w || !(w->isFloating() || w == oActiveWindow)) continue;
    if (!contains(pw->contentRect(), mouse)) continue;
    oPoint local = toLocal(pw, mouse);
    mSetOverCursor(w, &local);
    return;
  }
  mThePlatform().setCursor(0);
  // Outside every window: the next move over one of ours asks again.
  mCursorSameRect = oZone{0, 0, 0, 0, 0, 0};
}

void mSetOverCursor(oPane* window, const oPoint* p) {
  // mIsObscured drops the flag itself once the mouse has moved, so typing hides the cursor only
  // until then.
  if (mCursorObscured && mIsObscured()) return;
  mQualifyModifiers();
  int kind = 0;
  long help = 0;
  oZone zone{};
  // The pane gets a copy, so the caller's point stays as it was.
  oPoint q = *p;
  window->cursor(&q, &kind, &help, &zone);
  mThePlatform().setCursor(mCursorForKind(kind));
  // The help number says what lies under the mouse; its text shows beside the pointer.
  static long shownHelp = 0;
  if (help != shownHelp) mThePlatform().showHelp(help > 0 ? oGetString(help) : std::string());
  shownHelp = help;
  if (window->window) {
    oZone c = window->window->contentRect();
    // The pane answers a zone in window coordinates, while the region is global: a left edge of 10
    // in a window at 100 becomes 110.
    mCursorSameRect = oZone{zone.left + c.left, zone.top + c.top, zone.right + c.left, zone.bottom + c.top, 0, 0};
  }
}

void mObscureCursor() {
  if (!oActiveWindow) return;
  mThePlatform().hideCursorUntilMoved();
  mCursorObscured = 1;
  gObscuredAt = mThePlatform().mousePosition();
}

bool mIsObscured() {
  if (!mCursorObscured) return false;
  oPoint now = mThePlatform().mousePosition();
  // More than a test: a moved mouse or the lack of an active window ends the obscured state here.
  if (!oActiveWindow || now.x != gObscuredAt.x || now.y != gObscuredAt.y) {
    mCursorObscured = 0;
    return false;
  }
  return true;
}
