// Double clicks, the abort key during a long loop, the busy cursor and the cost of a yield.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "foundation/shell_services.h"
#include "shell/windows/dialog_filter.h"
#include "shell/loop/dispatch.h"

namespace {

// Drives the shell's event code with hand-made events and a fake clock that moves only when a test
// adds ticks or the platform waits. The double-click test feeds mQualifyClick directly; tests of
// the queue post events, then yield or fetch with ProgramEvent, and look at what was taken or
// left. A yield within five ticks of the last acting one does nothing, so a test that needs each
// yield to act steps the clock by six or more.
mEvent press(int x, int y, uint32_t when) {
  mEvent e;
  e.what = kMouseDown;
  e.where = {x, y};
  e.when = when;
  return e;
}

mEvent key(char c, unsigned short modifiers) {
  mEvent e;
  e.what = kKeyDown;
  // Goes through unsigned char so that a character above 127 does not sign-extend into the higher
  // bits of the message.
  e.message = static_cast<unsigned char>(c);
  e.modifiers = modifiers;
  return e;
}

}  // namespace

// Both limits are inclusive and distance counts per axis: (6, 6) after 20 ticks pairs, while 7
// pixels on one axis or 21 ticks does not.
TEST(DoubleClick, WithinSixPixelsAndTwentyTicks) {
  struct Case {
    int dx, dy;
    uint32_t dt;
    bool doubled;
  } cases[] = {{6, 6, 20, true}, {0, 0, 0, true}, {-6, 3, 10, true}, {7, 0, 5, false},
               {0, 7, 5, false}, {0, 0, 21, false}, {-7, -7, 1, false}};
  for (const Case& c : cases) {
    mEvent first = press(100, 100, 5000);
    mQualifyClick(&first);
    mEvent second = press(100 + c.dx, 100 + c.dy, 5000 + c.dt);
    mQualifyClick(&second);
    EXPECT_EQ(oDoubleClick, c.doubled) << c.dx << "," << c.dy << " after " << c.dt;
    // Puts the last click far in the past, so the first press of the next case cannot pair with
    // the second press of this one.
    mLastMouseTime = -10000;
  }
}

using Yielding = ShellTest;

TEST_F(Yielding, AbortKeyStopsALongLoopWith13091AndTheLoopBeeps) {
  for (unsigned short modifiers : {static_cast<unsigned short>(kCommandKey), static_cast<unsigned short>(0)}) {
    mFlushEvents();
    mPostEvent(modifiers ? key('.', modifiers) : key(27, 0));
    long turns = 0;
    // The abort leaves the loop from inside oTakeABreath and comes back as the code; turns lives
    // outside the lambda so that its count can be checked afterwards.
    short code = oCatchError([&] {
      for (turns = 0; turns < 1000; ++turns) {
        fake.now += 1;
        oTakeABreath();
      }
    });
    EXPECT_EQ(code, kErrUserAbort);
    EXPECT_LT(turns, 1000);
    int beeps = fake.beeps;
    mReportLoopError(code);
    EXPECT_EQ(fake.beeps, beeps + 1);
  }
}

TEST_F(Yielding, PlainPeriodDoesNotAbort) {
  mPostEvent(key('.', 0));
  short code = oCatchError([&] {
    for (int i = 0; i < 50; ++i) {
      fake.now += 6;
      oTakeABreath();
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(mEventCount(), 1);  // only looked at, never taken
}

TEST_F(Yielding, BusyCursorFromTheThirdActingYield) {
  mResetBusy();
  fake.cursors.clear();
  for (int i = 1; i <= 4; ++i) {
    fake.now += 6;
    mTakeABreath();
    // No cursor for yields 1 and 2, then one more each time: one after the third, two after the
    // fourth.
    EXPECT_EQ(fake.cursors.size(), static_cast<size_t>(i >= 3 ? i - 2 : 0)) << "yield " << i;
  }
  EXPECT_EQ(fake.cursors.front(), kBusyCursorFirst + 2);
}

TEST_F(Yielding, YieldsWithinFiveTicksReadTheClockOnceAndDoNothing) {
  fake.now += 10;
  mTakeABreath();
  int pumps = fake.pumps, reads = fake.tickReads;
  fake.now += 5;  // not more than 5 ticks later
  mTakeABreath();
  EXPECT_EQ(fake.tickReads, reads + 1);
  EXPECT_EQ(fake.pumps, pumps);
}

TEST_F(Yielding, MouseDownsWaitForTheComputationExceptInATitleBar) {
  mEvent content = press(10, 10, 1);
  content.part = kInContent;
  mEvent title = press(10, 10, 1);
  title.part = kInDrag;
  mPostEvent(content);
  mPostEvent(title);
  fake.now += 10;
  mTakeABreath();
  ASSERT_EQ(mEventCount(), 1);
  // The predicate accepts any event: the content press, posted first, is still queued, while the
  // title press behind it was taken.
  EXPECT_EQ(mFindEvent([](const mEvent& e) { return true; })->part, kInContent);
}

mEvent suspendOrResume(bool resume) {
  mEvent e;
  e.what = kOSEvent;
  e.message = (kSuspendResumeMessage << 24) | (resume ? long{kResumeFlag} : 0L);
  return e;
}

TEST_F(Yielding, SuspendAndResumeTakeTheProgramToTheBackAndFront) {
  oWindow* w = newWindow();
  mBringToFront(w->platformWindow());
  mPostEvent(suspendOrResume(false));
  ProgramEvent();
  EXPECT_EQ(mWeAreInFront, 0);
  EXPECT_EQ(oActiveWindow, nullptr);
  // The window is remembered though none is active; after the resume below it is the active one
  // again.
  EXPECT_EQ(mFrontmostWindow, w);

  // A long computation in the background asks for attention at the next fetch.
  for (int i = 0; i < 7; ++i) {
    fake.now += 6;
    mTakeABreath();
  }
  EXPECT_EQ(mWorthyOfNote, 1);
  ProgramEvent();
  EXPECT_TRUE(fake.notified);
  EXPECT_EQ(mNotifyActive, 1);

  mPostEvent(suspendOrResume(true));
  ProgramEvent();
  EXPECT_EQ(mWeAreInFront, 1);
  EXPECT_EQ(oActiveWindow, w);
  ProgramEvent();
  EXPECT_FALSE(fake.notified);
  EXPECT_EQ(mNotifyActive, 0);
}

TEST_F(Yielding, ASuspendDuringAComputationIsTakenByTheYield) {
  oWindow* w = newWindow();
  mBringToFront(w->platformWindow());
  mPostEvent(suspendOrResume(false));
  fake.now += 6;
  mTakeABreath();
  EXPECT_EQ(mWeAreInFront, 0);
  EXPECT_EQ(mFrontmostWindow, w);
  EXPECT_EQ(mEventCount(), 0);
  mPostEvent(suspendOrResume(true));
  fake.now += 6;
  mTakeABreath();
  EXPECT_EQ(mWeAreInFront, 1);
}

TEST_F(Yielding, CursorKindsMapToCursors) {
  const int expected[] = {0, 1, 801, 802, 3, 803, 800, 804, 805};
  for (int kind = 0; kind < 9; ++kind) EXPECT_EQ(mCursorForKind(kind), expected[kind]);
}

TEST_F(Yielding, TheDialogsRepaintsOfOtherWindowsWaitWhileAYieldPumps) {
  oWindow* w = newWindow();
  w->invalidate(nullptr);
  fake.onPump = [] { mDialogOtherUpdates(); };  // the open dialog's timer, fired by the pump
  fake.now += 10;
  oTakeABreath();
  fake.now += 10;
  oUserAnxious();
  EXPECT_TRUE(w->platformWindow()->hasPendingUpdate()) << "repainted inside a yield";
  // With the pump hook gone, the same call outside a yield does repaint, so it was the yield that
  // held the update back above.
  fake.onPump = nullptr;
  mDialogOtherUpdates();
  EXPECT_FALSE(w->platformWindow()->hasPendingUpdate());
}
