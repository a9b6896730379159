// Scroll arithmetic, keeping the relative position, autoscroll steps and scroll-bar actions.
#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"
#include "shell/loop/dispatch.h"
#include "shell/windows/scroll_pane.h"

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

TEST_F(Scrolling, WheelMovementsAddUpToStepsAndStopAtTheEnds) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(1000, 1000, nullptr);
  struct Case {
    int32_t dx, dy;
    short h, v;  // bar values after it
  } cases[] = {
      {0, 5, 0, 0},      // a touchpad's few pixels: below one step
      {0, 12, 0, 1},     // 17 units: one step, 1 left over
      {0, 48, 0, 4},     // a wheel notch: three steps
      {0, -3, 0, 4},     // turning back drops the rest of the other way
      {0, -14, 0, 3},
      {40, 0, 2, 3},     // sideways
      {0, -5000, 2, 0},  // past the start
      {0, 9, 2, 0},
  };
  for (const Case& c : cases) {
    view->wheel(c.dx, c.dy);
    EXPECT_EQ(view->horizontalBar->value, c.h) << c.dx << "," << c.dy;
    EXPECT_EQ(view->verticalBar->value, c.v) << c.dx << "," << c.dy;
    EXPECT_EQ(view->zone.top, 16 * c.v);
  }
}

TEST_F(Scrolling, TheWheelScrollsThePaneUnderThePointer) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(1000, 1000, nullptr);
  oPlatformWindow* pw = view->parent->window;
  const oZone c = pw->contentRect();
  const oPoint overView{c.left + 50, c.top + 50}, overBar{c.left + 310, c.top + 50}, overSizeBox{c.left + 308, c.top + 208};
  int expected = 0;
  for (oPoint at : {overView, overBar, overSizeBox}) {
    mEvent e;
    e.what = kWheelEvent;
    e.message = mWheelMessage(0, 32);
    e.window = pw;
    e.where = at;
    mTheEvent = e;
    mDoEvent();
    expected += 2;
    EXPECT_EQ(view->verticalBar->value, expected) << at.x << "," << at.y;
  }
  EXPECT_EQ(mWheelDelta(mWheelMessage(-70000, 5)).x, -32768);
  EXPECT_EQ(mWheelDelta(mWheelMessage(-7, -5)).y, -5);
}

namespace {

// A view whose own keys are the letters, so the paging keys are left to the window.
class LetterView : public oScrollPane {
 public:
  long keystroke(int code) override { return code >= 'a' && code <= 'z'; }
};

}  // namespace

TEST_F(Scrolling, PagingKeysNoSelectionTookScrollTheView) {
  LetterView* view = new LetterView;
  const oZone z{100, 100, 100 + 300 + kBarThickness, 100 + 200 + kBarThickness, 0, 0};
  view->initScrollPane("View", &z, kDocumentWindowFlags);
  view->setPanorama(300, 1000, nullptr);  // page 12, maximum 51
  auto* w = static_cast<oWindow*>(view->parent);
  struct Case {
    int code;
    short value;
    long took;
  } cases[] = {
      {0x10C, 11, 1},  // Page Down: a page less one step
      {0x10C, 22, 1},
      {0x10B, 11, 1},  // Page Up
      {0x104, 51, 1},  // End
      {0x101, 0, 1},   // Home
      {'x', 0, 1},     // the view's own key
      {0x11C, 0, 0},   // an arrow key is not a paging key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w->keystroke(c.code), c.took) << c.code;
    EXPECT_EQ(view->verticalBar->value, c.value) << c.code;
  }
}

TEST_F(Scrolling, TheViewFollowsTheThumbWhileItIsDragged) {
  oScrollPane* view = newView(300, 200);
  view->setPanorama(300, 1000, nullptr);
  mScrollBar* bar = view->verticalBar;
  const oZone c = view->parent->window->contentRect();
  oPoint onThumb{bar->zone.left + 7, bar->zone.top + 20};
  ASSERT_EQ(bar->partAt(&onThumb), kPartThumb);
  fake.mouse = {c.left + onThumb.x, c.top + onThumb.y};
  std::vector<int32_t> shownTops;
  fake.onWait = [&] {
    shownTops.push_back(view->zone.top);
    fake.mouse.y += 20;  // the mouse goes on down
  };
  fake.buttonHeldFor = 3;
  bar->click(&onThumb);
  fake.onWait = nullptr;
  ASSERT_GE(shownTops.size(), 3u);
  EXPECT_LT(shownTops[0], shownTops[1]);  // scrolled before the release
  EXPECT_LT(shownTops[1], shownTops[2]);
  EXPECT_GE(view->zone.top, shownTops.back());
}

// A panorama far past 32,767 steps (a notebook of many thousand rows): End, Page Down and the thumb
// dragged to the bottom of its bar all reach the panorama's end, and Home its start.
TEST_F(Scrolling, APanoramaPastSixteenBitsScrollsToItsEnd) {
  LetterView* view = new LetterView;
  const oZone z{100, 100, 100 + 300 + kBarThickness, 100 + 200 + kBarThickness, 0, 0};
  view->initScrollPane("View", &z, kDocumentWindowFlags);
  const int32_t height = 40000 * kScrollStep + 7;
  view->setPanorama(300, height, nullptr);
  mScrollBar* bar = view->verticalBar;
  auto* w = static_cast<oWindow*>(view->parent);
  ASSERT_TRUE(bar->active());
  EXPECT_EQ(bar->total, 40001);
  EXPECT_EQ(w->keystroke(0x104), 1);  // End
  EXPECT_EQ(bar->value, bar->maximum());
  EXPECT_GE(view->zone.bottom, height);
  const int32_t endTop = view->zone.top;
  EXPECT_EQ(w->keystroke(0x101), 1);  // Home
  EXPECT_EQ(view->zone.top, 0);
  EXPECT_EQ(w->keystroke(0x10C), 1);  // Page Down
  EXPECT_EQ(bar->value, bar->page - 1);

  const oZone c = view->parent->window->contentRect();
  oPoint onThumb{bar->zone.left + 7, bar->zone.top + kBarThickness + 8};  // a 16-pixel thumb near the top
  ASSERT_EQ(bar->partAt(&onThumb), kPartThumb);
  fake.mouse = {c.left + onThumb.x, c.top + onThumb.y};
  fake.onWait = [&] { fake.mouse.y = c.top + bar->zone.bottom + 50; };  // past the bar's end
  fake.buttonHeldFor = 2;
  bar->click(&onThumb);
  fake.onWait = nullptr;
  EXPECT_EQ(bar->value, bar->maximum());
  EXPECT_EQ(view->zone.top, endTop);
}

namespace {

// A view that keeps the parts of its panorama it was asked to draw.
class RecordingView : public oScrollPane {
 public:
  std::vector<oZone> drawn;
  void drawPanorama(oZone* z) override { drawn.push_back(*z); }
};

}  // namespace

// An update draws only the part of the view it covers (a caret's blink redraws a few pixels), in
// the panorama's coordinates however far the view is scrolled; a repaint outside an update draws
// the whole view.
TEST_F(Scrolling, AnUpdateDrawsOnlyThePartOfTheViewItCovers) {
  auto* view = new RecordingView;
  const oZone z{100, 100, 100 + 300 + kBarThickness, 100 + 200 + kBarThickness, 0, 0};
  view->initScrollPane("View", &z, kDocumentWindowFlags);
  view->setPanorama(2000, 2000, nullptr);
  view->horizontalBar->scrollTo(10);
  view->verticalBar->scrollTo(5);
  auto* w = static_cast<oWindow*>(view->parent);
  w->birth();
  mUpdateEvent(w->platformWindow());
  view->drawn.clear();

  const oZone caret{view->zone.left + 40, view->zone.top + 30, view->zone.left + 41, view->zone.top + 46, 0, 0};
  view->invalidate(&caret);
  mUpdateEvent(w->platformWindow());
  ASSERT_EQ(view->drawn.size(), 1u);
  EXPECT_EQ(view->drawn[0].left, caret.left);
  EXPECT_EQ(view->drawn[0].top, caret.top);
  EXPECT_EQ(view->drawn[0].right, caret.right);
  EXPECT_EQ(view->drawn[0].bottom, caret.bottom);

  view->drawn.clear();
  view->repaint();
  ASSERT_EQ(view->drawn.size(), 1u);
  EXPECT_EQ(view->drawn[0].left, view->zone.left);
  EXPECT_EQ(view->drawn[0].bottom, view->zone.bottom);
}
