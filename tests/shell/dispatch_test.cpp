// Mouse-downs routed by window part: clicks and right clicks, the front window, the splash, the background.
#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"
#include "shell/loop/dispatch.h"

namespace {

// A pane filling its window that records the clicks reaching it.
class ClickProbe : public oPane {
 public:
  void click(oPoint* p) override { clicks.push_back(*p); }
  void rclick(oPoint* p) override { rclicks.push_back(*p); }
  std::vector<oPoint> clicks, rclicks;
};

class Dispatch : public ShellTest {
 protected:
  // A document window with a probe over its whole content.
  ClickProbe* probeIn(oWindow* w) {
    auto* p = new ClickProbe;
    const oPoint origin{0, 0};
    p->initPane(w, &w->zone, &origin);
    return p;
  }
  void press(oWindow* w, short part, unsigned short modifiers, bool right = false) {
    const oZone c = w->platformWindow()->contentRect();
    mTheEvent = mEvent{};
    mTheEvent.what = kMouseDown;
    mTheEvent.window = w->platformWindow();
    mTheEvent.part = part;
    mTheEvent.where = oPoint{c.left + 30, c.top + 40};
    mTheEvent.modifiers = modifiers;
    mTheEvent.rightButton = right;
    mTheEvent.when = fake.now;
    fake.now += 100;  // no double clicks between cases
    mDoEvent();
  }
};

}  // namespace

TEST_F(Dispatch, ContentClicksAndRightClicksReachTheWindowAtTheLocalPoint) {
  oWindow* w = newWindow();
  ClickProbe* probe = probeIn(w);
  struct Case {
    unsigned short modifiers;
    bool rightButton, right;
  } cases[] = {{0, false, false}, {kControlKey, false, true}, {0, true, true}, {kCommandKey, false, false}};
  for (const Case& c : cases) {
    probe->clicks.clear();
    probe->rclicks.clear();
    press(w, kInContent, c.modifiers, c.rightButton);
    const std::vector<oPoint>& got = c.right ? probe->rclicks : probe->clicks;
    ASSERT_EQ(got.size(), 1u) << c.modifiers << " right button " << c.rightButton;
    EXPECT_EQ(got[0].x, 30);
    EXPECT_EQ(got[0].y, 40);
    EXPECT_EQ((c.right ? probe->clicks : probe->rclicks).size(), 0u);
  }
}

TEST_F(Dispatch, AClickInAnInactiveDocumentBringsItToTheFrontAndIsThenDelivered) {
  oWindow* back = newWindow();
  ClickProbe* probe = probeIn(back);
  oWindow* front = newWindow();
  mBringToFront(front->platformWindow());
  ASSERT_EQ(oActiveWindow, front);
  press(back, kInContent, 0);
  EXPECT_EQ(oActiveWindow, back);
  EXPECT_EQ(fake.front.front(), back->platformWindow());
  EXPECT_EQ(probe->clicks.size(), 1u);
}

TEST_F(Dispatch, WhileTheSplashShowsAPressInContentOrTitleOnlyDismissesIt) {
  oWindow* w = newWindow();
  ClickProbe* probe = probeIn(w);
  struct Case {
    short part;
    bool delivered;
  } cases[] = {{kInContent, false}, {kInDrag, false}, {kInGrow, true}};
  for (const Case& c : cases) {
    probe->clicks.clear();
    mSplashShown = true;
    press(w, c.part, 0);
    EXPECT_FALSE(mSplashShown) << c.part;
    EXPECT_EQ(probe->clicks.size(), c.delivered ? 1u : 0u) << c.part;
  }
}

TEST_F(Dispatch, InTheBackgroundTheMouseRegionIsVeryLarge) {
  newWindow();
  mWeAreInFront = 0;
  mAdjustCursor();
  EXPECT_LE(mCursorSameRect.left, -6000);
  EXPECT_LE(mCursorSameRect.top, -6000);
  EXPECT_GE(mCursorSameRect.right, 6000);
  EXPECT_GE(mCursorSameRect.bottom, 6000);
  mWeAreInFront = 1;
}

// A resize queued by the window system, handled after the program has moved and sized the window
// again (clear of the palette), leaves the panes at the window's present size, not the queued one.
TEST_F(Dispatch, AQueuedResizeTakesTheWindowsPresentSize) {
  oWindow* w = newWindow();
  oPlatformWindow* pw = w->platformWindow();
  const oZone c = pw->contentRect();
  const int32_t width = c.right - c.left;
  mTheEvent = mEvent{};
  mTheEvent.what = kWindowResizedEvent;
  mTheEvent.window = pw;
  mTheEvent.message = (static_cast<long>(width) << 16) | (c.bottom - c.top + 180);  // taller, as first shown
  const oZone shorter{c.left, c.top + 200, c.right, c.bottom, 0, 0};
  pw->setContentRect(shorter);
  oPoint d{0, -200};
  w->resize(&d);
  mDoEvent();
  EXPECT_EQ(w->zone.right - w->zone.left, width);
  EXPECT_EQ(w->zone.bottom - w->zone.top, shorter.bottom - shorter.top);
}
