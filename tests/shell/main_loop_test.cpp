// Quitting, lifeboat mode, the splash rule, idle work and the memory check of the main loop.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/objects/memory.h"
#include "shell/loop/dispatch.h"
#include "shell/neighbour_services.h"

namespace {

std::vector<std::string> gLog;

// A window that logs its close and idle work, refusing or failing as told.
class LoggingWindow : public oWindow {
 public:
  explicit LoggingWindow(std::string n) : name(std::move(n)) {}
  long confirmClose() override {
    gLog.push_back("close " + name);
    if (failClose) oError(13136);  // a save that fails, say
    return agree;
  }
  long background() override {
    gLog.push_back("idle " + name);
    return busy;
  }
  void repaint() override {
    if (failRepaint) oError(13136);
  }
  long keystroke(int) override {
    gLog.push_back("key");
    return 1;
  }
  bool blink() override { return caret; }
  std::string name;
  long agree = 1, busy = 0;
  bool caret = false;
  bool failRepaint = false, failClose = false;
};

}  // namespace

class MainLoop : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    gLog.clear();
    gNeighbours = oShellNeighbours{};
  }
  void TearDown() override {
    gNeighbours = oShellNeighbours{};
    ShellTest::TearDown();
  }
  LoggingWindow* open(const std::string& name, int flags = kDocumentWindowFlags) {
    LoggingWindow* w = new LoggingWindow(name);
    oZone z{40, 60, 440, 360, 0, 0};
    w->initWindow(name, &z, flags);
    return w;
  }
};

TEST_F(MainLoop, AQuitAsksEveryWindowInOrderAndThePaletteLast) {
  open("palette", kPaletteWindowFlags);
  ThePaletteWin = static_cast<oWindow*>(oDesktop->firstChild);
  open("a");
  open("b");
  oDoQuit(0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"close a", "close b", "close palette"}));
  EXPECT_EQ(KeepRunning, 0);
  EXPECT_EQ(oDesktop->firstChild, nullptr);
}

TEST_F(MainLoop, ARefusalCancelsTheQuitAndClearsTheLifeboatFlag) {
  open("a");
  LoggingWindow* b = open("b");
  open("c");
  b->agree = 0;
  oDoQuit(0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"close a", "close b"}));
  EXPECT_EQ(KeepRunning, 1);
  EXPECT_EQ(oDesktop->firstChild, b);  // a closed, b and c still open
  EXPECT_NE(b->next, nullptr);
  // In a lifeboat quit a refusal (a question's Cancel) passes over that window only: every window
  // is asked (its notebook written) before any closes, the others close, and the quit is cancelled.
  open("d");
  gLog.clear();
  oDoQuit(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"close b", "close c", "close d", "close c", "close d"}));
  EXPECT_EQ(KeepRunning, 1);
  EXPECT_EQ(Lifeboats, 0);
  EXPECT_EQ(oDesktop->firstChild, b);
  EXPECT_EQ(b->next, nullptr);
}

TEST_F(MainLoop, AFailingCloseEndsAnOrdinaryQuit) {
  open("a");
  LoggingWindow* b = open("b");
  open("c");
  b->failClose = true;
  EXPECT_EQ(oCatchError([] { oDoQuit(0); }), 13136);
  oDropError();
  EXPECT_EQ(gLog, (std::vector<std::string>{"close a", "close b"}));
  EXPECT_EQ(KeepRunning, 1);
  EXPECT_EQ(oDesktop->firstChild, b);
}

// A lifeboat quit reports a failing close and still asks (saves) the windows after it, then closes
// them; the quit is then cancelled, leaving the window whose notebook was not saved.
TEST_F(MainLoop, ALifeboatQuitReportsAFailingCloseAndClosesTheNextWindows) {
  ScriptedDialogHost host;
  DialogHostScope scope{&host};
  open("a");
  LoggingWindow* b = open("b");
  open("c");
  b->failClose = true;
  host.answer(803, 1);
  EXPECT_EQ(oCatchError([] { oDoQuit(1); }), 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"close a", "close b", "close c", "close a", "close c"}));
  EXPECT_EQ(host.shown, std::vector<short>{803});
  EXPECT_EQ(host.problems, "");
  EXPECT_EQ(KeepRunning, 1);
  EXPECT_EQ(Lifeboats, 0) << "later ordinary closes would take recovery names";
  EXPECT_EQ(oDesktop->firstChild, b);
  EXPECT_EQ(b->next, nullptr);
}

TEST_F(MainLoop, AFailingUpdateQuitsInLifeboatMode) {
  LoggingWindow* w = open("a");
  w->failRepaint = true;
  unsigned char lifeboatsSeen = 0;
  struct Watch : LoggingWindow {
    unsigned char* seen;
    Watch(unsigned char* s) : LoggingWindow("watch"), seen(s) {}
    long confirmClose() override {
      *seen = Lifeboats;
      return 1;
    }
  };
  Watch* watch = new Watch(&lifeboatsSeen);
  oZone z{40, 60, 440, 360, 0, 0};
  watch->initWindow("watch", &z, kDocumentWindowFlags);
  w->birth();
  mTheEvent = mEvent{};
  mTheEvent.what = kUpdateEvent;
  mTheEvent.window = w->platformWindow();
  mDoEvent();
  EXPECT_EQ(KeepRunning, 0);
  EXPECT_EQ(lifeboatsSeen, 1);
}

TEST_F(MainLoop, IdleWorkAsksTheActiveWindowFirstThenTheOthersInOrder) {
  LoggingWindow* a = open("a");
  LoggingWindow* b = open("b");
  LoggingWindow* c = open("c");
  mBringToFront(b->platformWindow());
  gLog.clear();
  mNullSituation();
  EXPECT_EQ(gLog, (std::vector<std::string>{"idle b", "idle a", "idle b", "idle c"}));
  gLog.clear();
  a->busy = 1;
  mNullSituation();
  EXPECT_EQ(gLog, (std::vector<std::string>{"idle b", "idle a"}));
  gLog.clear();
  b->busy = 1;
  mNullSituation();
  EXPECT_EQ(gLog, (std::vector<std::string>{"idle b"}));
  (void)c;
}

TEST_F(MainLoop, AtRestTheLoopWakesOnlyForTheCaretAndWhileBusyEveryTenTicks) {
  LoggingWindow* w = open("a");
  auto passesIn = [&](uint32_t ticks) {
    int passes = 0;
    for (const uint32_t start = fake.now; fake.now - start < ticks; ++passes) ProgramEvent();
    return passes;
  };
  passesIn(60);  // the window comes to the front and is painted
  ASSERT_EQ(oActiveWindow, w);
  // With no caret to blink, once a second (idle passes still count towards auto-save).
  EXPECT_LE(passesIn(600), 10 + 2);
  w->caret = true;
  const int blinks = static_cast<int>(600 / oCaretTicks());
  const int passes = passesIn(600);
  EXPECT_LE(passes, blinks + 2);
  EXPECT_GE(passes, blinks - 2);
  w->busy = 1;
  EXPECT_GE(passesIn(600), 55);  // the first pass may still wait for the caret
}

TEST_F(MainLoop, LowMemoryAtIdleShows13139AndQuitsInLifeboatMode) {
  open("a");
  oSetFreeMemoryProbe([] { return 39999L; });
  int beeps = fake.beeps;
  mNullSituation();
  oSetFreeMemoryProbe(nullptr);
  EXPECT_EQ(KeepRunning, 0);
  EXPECT_GT(fake.beeps, beeps);  // the error dialog beeps
}

// A window waiting to come to the front is painted at once under the splash; the splash stays
// its 240 ticks unless a key or a click ends it first, and that key or click does nothing else.
TEST_F(MainLoop, TheSplashStaysItsTimeUnlessAKeyOrClickEndsIt) {
  struct Case {
    const char* name;
    short what;  // the event waiting, 0 for none
    long least, most;  // ticks from the splash to the end of the pass (which may wait too)
  };
  for (const Case& c : {Case{"nothing", 0, 240, 320}, Case{"a key", kKeyDown, 0, 80}, Case{"a click", kMouseDown, 0, 80}}) {
    mSplashShown = true;
    mSplashDialogStartTime = static_cast<long>(fake.now);
    LoggingWindow* w = open(c.name);
    w->platformWindow()->invalidate(w->zone);
    if (c.what) {
      mEvent e;
      e.what = c.what;
      e.where = {-500, -500};
      mPostEvent(e);
    }
    gLog.clear();
    ProgramEvent();
    const long shown = static_cast<long>(fake.now) - mSplashDialogStartTime;
    EXPECT_FALSE(mSplashShown) << c.name;
    EXPECT_FALSE(w->platformWindow()->hasPendingUpdate()) << c.name;  // painted, not blank
    EXPECT_GE(shown, c.least) << c.name;
    EXPECT_LE(shown, c.most) << c.name;
    EXPECT_EQ(oActiveWindow, w) << c.name;
    EXPECT_EQ(mEventCount(), 0) << c.name << ": the key or click that ended the splash is spent";
    EXPECT_EQ(std::find(gLog.begin(), gLog.end(), "key"), gLog.end()) << c.name;
  }
}

TEST_F(MainLoop, ClosingTheLastDocumentWindowQuitsThroughTheOrdinaryQuit) {
  open("palette", kPaletteWindowFlags);
  ThePaletteWin = static_cast<oWindow*>(oDesktop->firstChild);
  LoggingWindow* a = open("a");
  LoggingWindow* b = open("b");
  a->close();
  EXPECT_EQ(mInitiateQuit, 0);  // b is still open
  b->agree = 0;
  b->close();
  EXPECT_EQ(mInitiateQuit, 0);  // b refused: nothing goes
  b->agree = 1;
  b->close();
  EXPECT_EQ(mInitiateQuit, 1);
  gLog.clear();
  ProgramEvent();
  EXPECT_EQ(gLog, std::vector<std::string>{"close palette"});
  EXPECT_EQ(KeepRunning, 0);

  // A quit that closes every window asks for no second quit.
  KeepRunning = 1;
  open("c");
  oDoQuit(0);
  EXPECT_EQ(mInitiateQuit, 0);
  EXPECT_EQ(KeepRunning, 0);

  // With no document left, closing the palette, the last window, quits too.
  KeepRunning = 1;
  LoggingWindow* palette = open("palette", kPaletteWindowFlags);
  palette->close();
  EXPECT_EQ(mInitiateQuit, 1);
}

TEST_F(MainLoop, AnAbortWhileIdleIsAnOrdinaryKey) {
  LoggingWindow* w = open("a");
  mBringToFront(w->platformWindow());
  int keys = 0;
  mEvent e;
  e.what = kKeyDown;
  e.message = '.';
  e.modifiers = kCommandKey;
  mPostEvent(e);
  ProgramEvent();
  EXPECT_EQ(gLog.back(), "key");
  (void)keys;
}

TEST_F(MainLoop, AQuitRequestedInADialogStartsAtTheNextPass) {
  open("a");
  mInitiateQuit = 1;
  const uint32_t before = fake.now;
  ProgramEvent();
  EXPECT_EQ(mInitiateQuit, 0);
  EXPECT_EQ(KeepRunning, 0);
  EXPECT_EQ(fake.now, before);  // the pass that quits waits for no further event
}

TEST_F(MainLoop, HelpItemsCountFromAfterTheHelpMenusOwn) {
  static short chosen[2];
  gNeighbours.genMenu = [](short menu, short item) {
    chosen[0] = menu;
    chosen[1] = item;
    return 0L;
  };
  mHelpMenuBareItems = 2;
  mTheEvent = mEvent{};
  mTheEvent.what = kMenuChoiceEvent;
  mTheEvent.message = (-16490L << 16) | 3;
  mDoEvent();
  EXPECT_EQ(chosen[0], -16490);
  EXPECT_EQ(chosen[1], 1);
  mTheEvent.message = (129L << 16) | 3;
  mDoEvent();
  EXPECT_EQ(chosen[1], 3);
  mHelpMenuBareItems = 0;
}

TEST_F(MainLoop, StartUpMakesThePaletteAndNoBuiltInMacro) {
  gNeighbours.StartPalette = [] { gLog.push_back("palette"); };
  gNeighbours.NewBuiltInMacro = [](long, const unsigned char*, const char*) { gLog.push_back("macro"); };
  gNeighbours.MassagePrefs = [] { gLog.push_back("keys"); };
  oStart();
  EXPECT_EQ(gLog, (std::vector<std::string>{"palette", "keys"}));
}
