// The cooperative yield, the busy cursor, the user's anxiety and the background notification.
#include "shell/loop/yield.h"

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "shell/windows/active_windows.h"
#include "shell/loop/events.h"
#include "shell/neighbour_services.h"
#include "shell/windows/platform.h"

// Keeps the program responsive during long computations without running its event handlers.
// mTakeABreath is the throttled entry: it polls through mBusyEvent, then looks for an abort key,
// turns the busy cursor and decides whether the user deserves a notice. oUserAnxious pumps on its
// own and falls back on the installed yield. They share state: mBusyEvent changes mWeAreInFront,
// and mResetBusy restarts the count that paces cursor and notice.
unsigned char mWeAreInFront = 1;
unsigned char mInhibitClockCursor = 0;
unsigned char mWorthyOfNote = 0;
unsigned char mNotifyActive = 0;
unsigned char mUserAnxious = 0;
unsigned short busysince = 5;
long nextchecktime = 0;
unsigned char mYielding = 0;

namespace {

bool isAbortKey(const mEvent& e) {
  if (e.what != kKeyDown && e.what != kAutoKey) return false;
  char c = static_cast<char>(e.message & 0xFF);
  return (c == '.' && (e.modifiers & kCommandKey)) || c == 27;
}

bool isSuspendResume(const mEvent& e) {
  return e.what == kOSEvent && ((e.message >> 24) & 0xFF) == kSuspendResumeMessage;
}

// Captures pending input with mYielding set, however the pump is left.
void pumpWhileYielding() {
  // Restoring the saved value, rather than clearing it, keeps the flag set for an outer yield when
  // yields nest.
  struct Yielding {
    unsigned char saved = mYielding;
    Yielding() { mYielding = 1; }
    ~Yielding() { mYielding = saved; }
  } yielding;
  mThePlatform().pumpEvents();
}

}  // namespace

bool mAbortKeyWaiting() { return mFindEvent(isAbortKey) != nullptr; }

void mTakeABreath() {
  long now = static_cast<long>(mThePlatform().ticks());
  if (now <= nextchecktime) return;
  nextchecktime = now + 5;
  // The poll comes first so that a key pressed since the last yield is in the queue to be seen.
  bool inFront = mWeAreInFront;
  mBusyEvent();
  // inFront dates from before the poll, so the yield that brings the program forward skips the
  // abort key and the cursor.
  if (inFront) {
    if (mAbortKeyWaiting()) oError(kErrUserAbort);
    // After mResetBusy two acting yields pass first; the third has busysince 2 and shows 776 + 2 =
    // 778.
    if (!mInhibitClockCursor && busysince > 1)
      mThePlatform().setCursor(kBusyCursorFirst + busysince % kBusyCursorCount);
  }
  if (busysince > 5) mWorthyOfNote = !mWeAreInFront;
  ++busysince;
}

void mBusyEvent() {
  mPlatform& platform = mThePlatform();
  pumpWhileYielding();
  oPoint mouse = platform.mousePosition();
  if (gNeighbours.oSnoopMouse) gNeighbours.oSnoopMouse(mouse.x, mouse.y);
  // Presses in a title bar are lost; other mouse-downs stay queued for after the computation.
  mRemoveEvents([](const mEvent& e) { return e.what == kMouseDown && e.part == kInDrag; });
  mEvent e;
  // Events are taken in queue order, so the last suspend or resume decides mWeAreInFront.
  while (mTakeMatching(isSuspendResume, &e)) {
    if (e.message & kResumeFlag) {
      mWeAreInFront = 1;
    } else {
      mFrontmostWindow = oActiveWindow;
      mWeAreInFront = 0;
    }
  }
}

void mResetBusy() { busysince = 0; }

bool oUserAnxious() {
  if (mUserAnxious) return true;
  if (mWeAreInFront) {
    pumpWhileYielding();
    bool pressed = mFindEvent([](const mEvent& e) { return e.what == kMouseDown || e.what == kKeyDown; }) ||
                   mThePlatform().mouseButtonDown();
    if (pressed) {
      // The answer sticks: later calls return true at once until the flag is cleared.
      mUserAnxious = 1;
      return true;
    }
  }
  oTakeABreath();
  return false;
}

void mNotifyUser() {
  mThePlatform().notifyUser(true);
  mWorthyOfNote = 0;
  mNotifyActive = 1;
}

void mStopNotifyingUser() {
  mThePlatform().notifyUser(false);
  mWorthyOfNote = 0;
  mNotifyActive = 0;
}

void mInitRotatingCursor() { mThePlatform().setCursor(kBusyCursorFirst + kBusyCursorCount - 1); }

void oDelay(int n) {
  // Whole ticks: 100 ms gives 5, and less than 17 ms gives no wait.
  long until = oGetTicks() + n / 17;
  while (oGetTicks() < until) mThePlatform().sleepTicks(static_cast<uint32_t>(until - oGetTicks()));
}

long oGetTicks() { return static_cast<long>(mThePlatform().ticks()); }

long oCaretTicks() { return static_cast<long>(mThePlatform().caretTicks()); }
