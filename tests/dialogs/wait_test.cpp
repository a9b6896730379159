// The pause between example steps: its length on the monotonic clock, and input ending it.
#include <gtest/gtest.h>

#include "dialogs/wait.h"

namespace {

// A clock that moves a tick per read and reports a press at one chosen read.
struct FakeClock {
  static inline long now = 0;
  static inline long pressAt = -1;
  static inline int breaths = 0;
  static long ticks() { return now++; }
  static bool userActed() { return pressAt >= 0 && now >= pressAt && (pressAt = -1, true); }
  static void breathe() { ++breaths; }
};

class WaitTest : public ::testing::Test {
 protected:
  WaitClock saved = gWaitClock;
  void SetUp() override {
    gWaitClock = {FakeClock::ticks, FakeClock::userActed, FakeClock::breathe};
    FakeClock::pressAt = -1;
    FakeClock::breaths = 0;
  }
  void TearDown() override { gWaitClock = saved; }
  long pause(long start) {
    FakeClock::now = start;
    DoWait();
    return FakeClock::now - start;
  }
};

TEST_F(WaitTest, LastsMoreThanTwoAndAtMostThreeSecondsWhereverItStartsInASecond) {
  for (long start : {0L, 1L, 30L, 59L, 600L, 659L}) {
    const long ticks = pause(start);
    EXPECT_GT(ticks, 2 * 60) << "from tick " << start;
    EXPECT_LE(ticks, 3 * 60 + 1) << "from tick " << start;
  }
  EXPECT_GT(FakeClock::breaths, 0);
}

TEST_F(WaitTest, APressEndsThePauseAtOnceAndTheNextPauseStartsAfresh) {
  FakeClock::pressAt = 10;
  EXPECT_LE(pause(0), 12);
  EXPECT_GT(pause(100), 2 * 60);
}

}  // namespace
