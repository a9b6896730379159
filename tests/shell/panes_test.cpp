// The pane tree: edge-following resize, click routing, cursor questions and close confirmation.
#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"

namespace {

// A pane that records what reaches it and answers confirmClose as told.
class Probe : public oPane {
 public:
  // Keeps a copy of the point as this pane received it and passes nothing on, so a test can check
  // both who got the click and in whose coordinates.
  void click(oPoint* p) override { clicks.push_back(*p); }
  void rclick(oPoint* p) override { rclicks.push_back(*p); }
  // Zero refuses the close. The count tells a pane that was asked from one that was skipped.
  long confirmClose() override {
    ++asked;
    return agree;
  }
  std::vector<oPoint> clicks, rclicks;
  int asked = 0;
  long agree = 1;
};

// The zone is in the parent's coordinates. Call order matters to the tests below, since clicks and
// close questions reach children in the order they were created.
Probe* addProbe(oPane* parent, oZone z) {
  Probe* p = new Probe;
  const oPoint origin{0, 0};
  p->initPane(parent, &z, &origin);
  return p;
}

}  // namespace

using Panes = ShellTest;

TEST_F(Panes, ResizeFollowsTheEdgeFlags) {
  oWindow* w = newWindow(3);
  Probe* corner = addProbe(w, {100, 100, 115, 115, 0, 0});
  // With every edge following, the pane shifts by the whole delta and keeps its size: left 100 +
  // 10, right 115 + 10, width still 15.
  corner->edgeFlags |= kAllEdgesFollow;
  Probe* grower = addProbe(w, {0, 0, 100, 100, 0, 0});  // bits 29 and 28 by default
  const oPoint d{10, 20};
  w->resize(&d);
  EXPECT_EQ(corner->zoneInParent.left, 110);
  EXPECT_EQ(corner->zoneInParent.top, 120);
  EXPECT_EQ(corner->zoneInParent.right, 125);
  EXPECT_EQ(corner->zoneInParent.bottom, 135);
  EXPECT_EQ(corner->width, 15);
  EXPECT_EQ(corner->height, 15);
  EXPECT_EQ(corner->originX, 110);
  EXPECT_EQ(corner->originY, 120);
  // Only the right and bottom edges follow here, so the delta goes into the size: 100 + 10 wide,
  // 100 + 20 high.
  EXPECT_EQ(grower->zoneInParent.right, 110);
  EXPECT_EQ(grower->zoneInParent.bottom, 120);
  EXPECT_EQ(grower->width, 110);
  EXPECT_EQ(grower->height, 120);
}

TEST_F(Panes, AClickGoesToTheFirstCreatedChildThatContainsIt) {
  oWindow* w = newWindow(3);
  Probe* first = addProbe(w, {0, 0, 50, 50, 0, 0});
  Probe* second = addProbe(w, {40, 40, 100, 100, 0, 0});
  // Inside both children, whose zones overlap from 40 to 50 on each axis, so only creation order
  // decides.
  oPoint border{45, 45};
  w->click(&border);
  ASSERT_EQ(first->clicks.size(), 1u);
  EXPECT_TRUE(second->clicks.empty());
  oPoint inSecond{60, 70};
  w->rclick(&inSecond);
  ASSERT_EQ(second->rclicks.size(), 1u);
  EXPECT_EQ(second->rclicks[0].x, 20);  // in the child's own coordinates
  EXPECT_EQ(second->rclicks[0].y, 30);
  oPoint edge{50, 10};  // on the first one's right edge (exclusive) and above the second: nobody
  w->click(&edge);
  EXPECT_EQ(first->clicks.size(), 1u);
  EXPECT_TRUE(second->clicks.empty());
}

TEST_F(Panes, ACursorQuestionWithNoChildAnswersTheArrowAndTheWholePane) {
  oWindow* w = newWindow(3);
  oPoint p{5, 5};
  // Starting at -1 shows that the zeros expected below were really written by the call.
  int kind = -1;
  long help = -1;
  oZone z{};
  w->cursor(&p, &kind, &help, &z);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(help, 0);
  EXPECT_EQ(z.right, w->zone.right);
  EXPECT_EQ(z.bottom, w->zone.bottom);
}

TEST_F(Panes, ConfirmCloseStopsAtTheFirstRefusal) {
  oWindow* w = newWindow(3);
  Probe* a = addProbe(w, {0, 0, 10, 10, 0, 0});
  Probe* b = addProbe(w, {10, 0, 20, 10, 0, 0});
  Probe* c = addProbe(w, {20, 0, 30, 10, 0, 0});
  // The middle child refuses: the one before it must have been asked, the one after it must not.
  b->agree = 0;
  EXPECT_EQ(w->confirmClose(), 0);
  EXPECT_EQ(a->asked, 1);
  EXPECT_EQ(b->asked, 1);
  EXPECT_EQ(c->asked, 0);
}

TEST_F(Panes, ForwardedCallsEndAtTheRootPane) {
  oPane* orphan = new oPane;  // a pane directly on the desktop, with no window to answer
  const oZone z{0, 0, 10, 10, 0, 0};
  const oPoint origin{0, 0};
  orphan->initPane(oDesktop, &z, &origin);
  // These three calls have no result to check; the test is that each returns although no window
  // stands above the pane.
  orphan->birth();
  orphan->focus();
  orphan->invalidate(nullptr);
  EXPECT_EQ(orphan->close(), 0);
  // Starts non-empty so that an untouched string would fail the check.
  std::string title = "x";
  orphan->getTitle(&title);
  EXPECT_EQ(title, "");
}
