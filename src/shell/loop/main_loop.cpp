// Start-up in its fixed order, the main loop and its passes, idle work, quitting and shut-down.
#include "shell/loop/main_loop.h"

#include <algorithm>
#include <functional>

#include "foundation/interaction/alert_dialogs.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_layouts.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/rescue.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/shell_services.h"
#include "shell/loop/dispatch.h"
#include "shell/loop/launch_requests.h"
#include "shell/install.h"
#include "shell/windows/list_box.h"
#include "shell/menus/menu_resources.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"
#include "shell/windows/platform.h"
#include "shell/loop/save_changes.h"
#include "shell/menus/start_tables.h"
#include "shell/windows/window.h"
#include "shell/loop/yield.h"

oShellNeighbours gNeighbours;
unsigned char KeepRunning = 1;
unsigned char Lifeboats = 0;
unsigned char mInitiateQuit = 0;
long mSplashDialogID = -999;
long mSplashDialogStartTime = 0;
bool mSplashShown = false;
oWindow* ThePaletteWin = nullptr;
unsigned char mMenuBarRepaint = 0;
char oDecimalChar = '.';
short mHelpMenuBareItems = 0;

namespace {

constexpr int kHelpItemsList = 4000;
constexpr short kHelpMenu = -16490;
constexpr short kErrNoDisplay = 13089;
constexpr short kErrLowMemory = 13139;

unsigned short gLastModifiers = 0;
// Set while oDoQuit closes the windows, and during start-up: windows going then start no quit.
bool gQuitting = false;
bool gStarting = false;

void call(void (*hook)()) {
  if (hook) hook();
}

// The longest wait of a fetch: 10 ticks while there is work or input, and at rest until the
// active window's caret blinks next, or a second when no caret blinks (idle passes still count
// towards auto-save), so a program at rest wakes only then.
// The splash shows for at most 240 ticks while a window waits to come to the front, looking for a
// key or a click every 6 ticks.
constexpr long kSplashTicks = 240;
constexpr long kSplashCheckTicks = 6;

constexpr uint32_t kBusyWaitTicks = 10;
constexpr uint32_t kRestWaitTicks = 60;

// Whether the last pass found neither an event nor idle work.
bool gResting = false;

// The lines of the lifeboat quit's message, one per rescued notebook.
std::vector<std::string> gRescued;
constexpr long kRescuedMessage = 645;
constexpr short kInfoAlert = 804;

bool showRescued() {
  if (gRescued.empty()) return true;
  std::string text = oGetString(kRescuedMessage);
  for (const std::string& line : gRescued) text += "\n" + line;
  gRescued.clear();
  mRunAlert(kInfoAlert, text.c_str());
  return true;
}

uint32_t restingWaitTicks() {
  if (!oActiveWindow || !mCaretBlinks) return kRestWaitTicks;
  const long left = mNextBlinkTime - oGetTicks();
  return static_cast<uint32_t>(std::clamp<long>(left, 1, kRestWaitTicks));
}

// Documents handed over at launch (to open, or with --print to print), or the default files.
void mOpenParams(const std::vector<std::string>& arguments) {
  mHandleLaunchRequest(mParseLaunchArguments(arguments));
}

bool isChildOfDesktop(const oPane* pane) {
  for (oPane* p = oDesktop ? oDesktop->firstChild : nullptr; p; p = p->next)
    if (p == pane) return true;
  return false;
}

// Asks w to close; false when it refused. A window already gone counts as closed.
bool closeWindow(oPane* w) { return !isChildOfDesktop(w) || w->close() != 0; }

// Runs one step of a lifeboat quit (a window asked or closed, the message): a failure is reported
// and the quit goes on with the next step. False when it failed or the window refused.
bool inLifeboat(const std::function<bool()>& step) {
  bool done = false;
  const short code = oCatchError([&] {
    const oRescueScope rescuing;
    done = step();
  });
  if (code == 0) return done;
  oErrorDialog(code);
  oDropError();
  return false;
}

}  // namespace

void mBeep(int) { mThePlatform().beep(); }

void mLifeboatQuit() { oDoQuit(1); }

int mRunProgram(const std::vector<std::string>& launchDocuments) {
  mStartUp(launchDocuments);
  mMainLoop();
  mShutDown();
  return 0;
}

void mStartUp(const std::vector<std::string>& launchDocuments) {
  struct Starting {
    Starting() { gStarting = true; }
    ~Starting() { gStarting = false; }
  } starting;
  mPlatform& platform = mThePlatform();
  platform.pumpEvents();
  mFlushEvents();
  mInitRotatingCursor();
  mInitMemory();
  mCursorSameRect = oZone{0, 0, 10, 10, 0, 0};
  mInstallShellHooks();
  short failed = oCatchError([] {
    oTakeABreath();
    genInitRes();
    oTakeABreath();
    mInitMacEnvironment();
    mInitErrors();
    mThePlatform().initGraphics();
    if (!oDesktop) oInitWindows();
    // The arithmetic constants (infinity, not-a-number) are compile-time values: nothing to set up.
    mShowSplash();
  });
  if (failed) platform.fatalExit(failed);
  failed = oCatchError([&] {
    KeepRunning = 1;
    oStart();
    mOpenParams(launchDocuments);
    oTakeABreath();
    mInitHelpMenu();
    if (!oGotEnoughMem()) oError(kErrMemoryFull);
  });
  if (failed) {
    oErrorDialog(failed);
    platform.fatalExit(failed);
  }
}

void mMainLoop() {
  oCatchError([] { mAdjustCursor(); });
  while (KeepRunning) {
    short code = oCatchError([] { ProgramEvent(); });
    if (code) {
      mReportLoopError(code);
      oDropError();
    }
  }
}

void mShutDown() {
  short failed = oCatchError([] {
    oEnd();
    mExitMem();
  });
  if (failed) {
    oErrorDialog(failed);
    oDropError();
  }
  mEndSplash();
  oFreeWindows();
  mExitError();
}

void mReportLoopError(short code) {
  if (code == kErrUserAbort) oBeep(10);
  else oErrorDialog(code);
}

void ProgramEvent() {
  mErrorCountCheckup(1);
  // What each notebook holds as the pass begins is what a fault in the pass leaves to rescue.
  call(gNeighbours.KeepRescueTexts);
  // A quit asked for goes first: no caret blink or other idle work is done for windows about to close.
  if (mInitiateQuit) {
    // Cleared first, so that a failing quit is not started again at every pass.
    mInitiateQuit = 0;
    oDoQuit(0);
    // Quitting done: no wait for further events.
    if (!KeepRunning) return;
  }
  if (oActiveWindow) oActiveWindow->idle();
  if (mNextActiveWindow && mWeAreInFront) {
    if (mSplashShown) mWaitAndEndSplash();
    oWindow* w = mNextActiveWindow;
    mNextActiveWindow = nullptr;
    mBringToFront(w->platformWindow());
  }
  // Measured after the caret's blink above, so that the wait ends at its next one.
  mEventWaitTicks = gResting ? restingWaitTicks() : kBusyWaitTicks;
  bool arrived = mGetNextImportantEvent(-1);
  mResetBusy();
  if (mTheEvent.modifiers != gLastModifiers) {
    mAdjustCursor();
    gLastModifiers = mTheEvent.modifiers;
  }
  if (arrived) mDoEvent();
  // An update (the caret's blink repainted) is not work: after it the loop rests until the next blink.
  const bool onlyUpdated = !arrived || mTheEvent.what == kUpdateEvent;
  gResting = onlyUpdated && mNullSituation() == 0;
}

long mNullSituation() {
  long did = oActiveWindow ? mNullEvent(oActiveWindow) : 0;
  for (oPane* p = oDesktop && !did ? oDesktop->firstChild : nullptr; p;) {
    oPane* next = p->next;
    if ((did = mNullEvent(static_cast<oWindow*>(p))) != 0) break;
    p = next;
  }
  if (mMenuBarRepaint && mWeAreInFront) {
    mThePlatform().redrawMenuBar();
    mMenuBarRepaint = 0;
  }
  return did;
}

long mNullEvent(oWindow* w) {
  mQualifyModifiers();
  long did = w->work();
  mAdjustCursor();
  return did;
}

void oStart() {
  call(gNeighbours.kInitFonts);
  call(gNeighbours.InitManips);
  ReadPrefs();
  call(gNeighbours.MassagePrefs);
  call(gNeighbours.PrecalcPrinting);
  call(gNeighbours.InitComments);
  call(gNeighbours.InitRandomSeed);
  call(gNeighbours.ResetUndo);
}

void oEnd() {
  call(gNeighbours.DeleteDefaultCatalogue);
  call(gNeighbours.ExitManips);
}

void oDoQuit(unsigned char lifeboat) {
  Lifeboats = lifeboat;
  // A quit that ends early, refused or failed, is cancelled: later ordinary closes must not take
  // recovery names.
  struct CancelUnlessDone {
    bool done = false;
    ~CancelUnlessDone() {
      if (!done) Lifeboats = 0;
    }
  } quit;
  struct Quitting {
    bool saved = gQuitting;
    Quitting() { gQuitting = true; }
    ~Quitting() { gQuitting = saved; }
  } quitting;
  std::vector<oPane*> windows;
  for (oPane* p = oDesktop ? oDesktop->firstChild : nullptr; p; p = p->next)
    if (p != ThePaletteWin) windows.push_back(p);
  if (lifeboat) {
    // Every notebook is written before any window closes (closing frees a notebook, which the
    // fault may have left broken), and no window stops the others: one that fails is reported and
    // stays open, and the quit is then cancelled.
    gRescued.clear();
    std::vector<oPane*> written;
    for (oPane* w : windows)
      if (inLifeboat([w] { return w->confirmClose() != 0; })) written.push_back(w);
    inLifeboat(showRescued);
    bool failed = written.size() < windows.size();
    for (oPane* w : written)
      if (!inLifeboat([w] { return closeWindow(w); })) failed = true;
    if (failed) return;
  } else {
    for (oPane* w : windows)
      if (!closeWindow(w)) return;
  }
  if (ThePaletteWin && !closeWindow(ThePaletteWin)) return;
  quit.done = true;
  oQuit();
}

void oQuit() { KeepRunning = 0; }

void mNoteRescue(const std::string& line) { gRescued.push_back(line); }

void mWindowGone(const oWindow* gone) {
  if (!KeepRunning || gQuitting || gStarting || !oDesktop) return;
  bool othersLeft = false;
  for (oPane* p = oDesktop->firstChild; p; p = p->next) {
    const auto* w = dynamic_cast<const oWindow*>(p);
    if (!w || w == gone) continue;
    if (!w->isFloating()) return;
    othersLeft = true;
  }
  // The last document window, or the last window of all.
  if (!gone->isFloating() || !othersLeft) mInitiateQuit = 1;
}

void mDoAppleMenu(short item) {
  if (item == 1) oDoAboutDialog();
}

void oDoAboutDialog() {
  if (gNeighbours.DoAboutDialog && gNeighbours.DoAboutDialog() == 2 && gNeighbours.DoAckDialog)
    gNeighbours.DoAckDialog();
}

void genInitRes() {
  mThePlatform().installMenuBar(mMenuBarMenus());
  mSplashDialogID = 1046;
}

void mInitMacEnvironment() {
  oTakeABreath();
  if (!mThePlatform().hasDisplay()) {
    oErrorDialog(kErrNoDisplay);
    mThePlatform().fatalExit(kErrNoDisplay);
  }
  oDecimalChar = mThePlatform().decimalSeparator();
}

void mInitHelpMenu() {
  const oMenuResource* help = oFindMenuResource(kHelpMenu);
  mHelpMenuBareItems = static_cast<short>(help ? help->itemCount : 0);
  std::vector<std::string> items;
  for (int i = 0;; ++i) {
    const char* text = oFindResourceString(kHelpItemsList, i);
    if (!text) break;
    items.emplace_back(text);
  }
  if (!items.empty()) mThePlatform().appendMenuItems(kHelpMenu, items);
}

long mOwnerID(long id) { return id; }

long oWindow::work() {
  if (!oGotEnoughMem()) {
    oErrorDialog(kErrLowMemory);
    oDoQuit(1);
    return 1;
  }
  return background();
}

void mShowSplash() {
  const oDialogLayout* layout = oFindDialogLayout(static_cast<int>(mSplashDialogID));
  if (!layout) return;
  mThePlatform().showSplash(layout);
  mSplashShown = true;
  mSplashDialogStartTime = oGetTicks();
}

void mEndSplash() {
  if (!mSplashShown) return;
  mThePlatform().closeSplash();
  mSplashShown = false;
}

void mWaitAndEndSplash() {
  // The splash stays for its time unless a key or a click ends it first; that key or press is
  // taken out of the queue, so it does nothing else. The windows opened under it are painted
  // while it waits, so none shows blank when it goes.
  const auto endsSplash = [](const mEvent& e) {
    return e.what == kMouseDown || e.what == kKeyDown || e.what == kAutoKey;
  };
  for (;;) {
    for (oPlatformWindow* w : mThePlatform().windowsFrontToBack())
      if (w->hasPendingUpdate()) mUpdateEvent(w);
    mEvent taken;
    if (mTakeMatching(endsSplash, &taken) || mInitiateQuit) break;
    const long shown = static_cast<long>(oGetTicks()) - mSplashDialogStartTime;
    if (shown >= kSplashTicks || shown < 0) break;
    const auto ticks = static_cast<uint32_t>(std::min(kSplashCheckTicks, kSplashTicks - shown));
    // Events that do not end the splash stay queued, and a wait for events ends at once while
    // any is queued: sleeping instead keeps the splash from spinning for its whole time.
    if (mEventCount() > 0) mThePlatform().sleepTicks(ticks);
    else mThePlatform().waitForEvents(ticks);
  }
  mEndSplash();
}
