// Scroll arithmetic, keeping the relative position, autoscroll steps and scroll-bar actions.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "shell/scroll_pane.h"

namespace {

// A scroll pane whose window has a view of the given size (the bars take 15 more each way).
oScrollPane* newView(int32_t viewWidth, int32_t viewHeight) {
  oScrollPane* view = new oScrollPane;
  const oZone z{100, 100, 100 + viewWidth + kBarThickness, 100 + viewHeight + kBarThickness, 0, 0};
  view->initScrollPane("View", &z, kDocumentWindowFlags);
  return view;
}

}  // namespace

using Scrolling = ShellTest;

TEST_F(Scrolling, BarsFromThePanoramaAndTheView) {
  struct Case {
    int32_t panorama, view;
    short total, page, value;
    bool active;
  } cases[] = {
      {1000, 300, 63, 18, 0, true},   // maximum 45
      {200, 300, 13, 18, 0, false},   // smaller than the view: inactive
      {290, 300, 18, 18, 0, false},   // total cut to the page
      {16, 300, 1, 18, 0, false},
  };
  for (const Case& c : cases) {
    oScrollPane* view = newView(c.view, 200);
    view->setPanorama(c.panorama, 100, nullptr);
    mScrollBar* bar = view->horizontalBar;
    EXPECT_EQ(bar->total, c.total) << c.panorama;
    EXPECT_EQ(bar->page, c.page) << c.panorama;
    EXPECT_EQ(bar->value, c.value) << c.panorama;
    EXPECT_EQ(bar->active(), c.active) << c.panorama;
    EXPECT_EQ(view->zone.left, 0);
    EXPECT_FALSE(view->verticalBar->active());
  }
  oScrollPane* view = newView(300, 200);
  view->setPanorama(1000, 100, nullptr);
  EXPECT_EQ(view->horizontalBar->maximum(), 45);
}

TEST_F(Scrolling, GrowingThePanoramaKeepsTheRelativePosition) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(1000, 100, nullptr);
  view->horizontalBar->scrollTo(10);
  EXPECT_EQ(view->zone.left, 160);
  view->setPanorama(2000, 100, nullptr);  // x = 2000 * 10 / 45 = 444
  EXPECT_EQ(view->horizontalBar->value, 23);  // (125 - 18 + 1) * 444 / 2000
  EXPECT_EQ(view->zone.left, 16 * 23);
  EXPECT_EQ(view->originX, -16 * 23);
}

TEST_F(Scrolling, AutoscrollStepsTowardTheMouse) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(2000, 2000, nullptr);
  view->horizontalBar->scrollTo(40);
  const int32_t left = view->zone.left, right = view->zone.right;
  struct Case {
    oPoint p;
    long steps;
    bool vertical;
  } cases[] = {
      {{left - 20, 50}, -2, false}, {{left - 40, 50}, -3, false}, {{right + 1, 50}, 1, false},
      {{right + 20, 50}, 2, false}, {{left + 5, 50}, 0, false},   {{left - 20, -40}, -3, true},
  };
  for (const Case& c : cases) {
    mScrollBar* bar = nullptr;
    EXPECT_EQ(view->autoscrollSteps(&c.p, &bar), c.steps) << c.p.x << "," << c.p.y;
    if (c.steps) {
      EXPECT_EQ(bar, c.vertical ? view->verticalBar : view->horizontalBar);
    }
  }
}

TEST_F(Scrolling, AutoscrollMovesByStepsTimesTheirSize) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(2000, 100, nullptr);
  view->horizontalBar->scrollTo(40);
  for (int32_t away : {20, 40}) {
    short before = view->horizontalBar->value;
    fake.buttonHeldFor = 1;  // one turn of the tracking loop
    fake.mouse = {view->window->contentRect().left + view->originX + view->zone.left - away, 150};
    view->track([](oPoint*) {}, [](oPoint*) {}, [](oPoint*) {}, 0);
    EXPECT_EQ(view->horizontalBar->value - before, away == 20 ? -4 : -9);
  }
}

TEST_F(Scrolling, ArrowsActWhileHeldAndStopAtTheEnds) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(1000, 100, nullptr);
  mScrollBar* bar = view->horizontalBar;
  oPoint rightArrow{bar->zone.right - 3, 7};
  ASSERT_EQ(bar->partAt(&rightArrow), kPartDownArrow);
  fake.buttonHeldFor = 3;
  bar->click(&rightArrow);
  EXPECT_EQ(bar->value, 4);  // once at the press, then once per turn while held
  EXPECT_EQ(view->zone.left, 64);
  oPoint leftArrow{2, 7};
  fake.buttonHeldFor = 100;
  bar->click(&leftArrow);
  EXPECT_EQ(bar->value, 0);
  EXPECT_EQ(view->zone.left, 0);
  oPoint pageRight{bar->zone.right - 30, 7};
  ASSERT_EQ(bar->partAt(&pageRight), kPartPageDown);
  bar->click(&pageRight);
  EXPECT_EQ(bar->value, 17);  // page - 1
}

TEST_F(Scrolling, ScrollMovesTheViewAndItsOrigin) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(1000, 1000, nullptr);
  view->scroll(3, 1, 0);
  EXPECT_EQ(view->zone.top, 48);
  EXPECT_EQ(view->originY, -48);
  EXPECT_EQ(view->clipZone.top, 48);
  view->scroll(0, 1, 0);
  EXPECT_EQ(view->zone.top, 48);
}

TEST_F(Scrolling, RepaintBeforeSetPanoramaIsFatal) {
  oScrollPane* view = newView(300, 200);
  EXPECT_DEATH(view->repaint(), "setPanorama\\(\\) never called");
}
