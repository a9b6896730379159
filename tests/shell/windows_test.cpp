// Window placement limits, pending repaint areas, repaint gating by birth, and closing.
#include <gtest/gtest.h>

#include <string>

#include "fake_platform.h"
#include "shell/windows/scroll_pane.h"
#include "shell/loop/dispatch.h"
#include "shell/windows/window_placement.h"

namespace {

std::string sides(const oZone& z) {
  return std::to_string(z.left) + "," + std::to_string(z.top) + "," + std::to_string(z.right) + "," +
         std::to_string(z.bottom);
}

// A pane that counts its repaints.
class Counter : public oPane {
 public:
  void repaint() override { ++repaints; }
  int repaints = 0;
};

}  // namespace

using Windows = ShellTest;

TEST_F(Windows, PlacementKeepsWindowsOnTheScreenAndWithinTheLimits) {
  const oZone screen{0, 20, 1024, 768, 0, 0};
  const oZone limits{50, 30, 1024, 1024, 0, 0};
  struct Case {
    oZone wanted, expected;
  } cases[] = {
      {{0, 0, 2000, 1500, 0, 0}, {0, 20, 1024, 768, 0, 0}},        // cut to the screen
      {{100, -50, 500, 250, 0, 0}, {100, 20, 500, 320, 0, 0}},     // above the menu bar: moved down
      {{100, 700, 500, 900, 0, 0}, {100, 568, 500, 768, 0, 0}},    // below the screen: moved up
      {{900, 100, 1100, 300, 0, 0}, {824, 100, 1024, 300, 0, 0}},  // off the right: moved left
      {{100, 100, 120, 110, 0, 0}, {100, 100, 150, 130, 0, 0}},    // too small: grown to 50 by 30
  };
  for (const Case& c : cases) {
    oZone out{};
    oPlaceNewWindow(&screen, nullptr, &c.wanted, &out, &limits);
    EXPECT_EQ(out.left, c.expected.left);
    EXPECT_EQ(out.top, c.expected.top);
    EXPECT_EQ(out.right, c.expected.right);
    EXPECT_EQ(out.bottom, c.expected.bottom);
  }
  const oZone huge{0, 0, 3000, 3000, 0, 0};
  const oZone bigScreen{0, 0, 3000, 3000, 0, 0};
  oZone out{};
  oPlaceNewWindow(&bigScreen, nullptr, &huge, &out, &limits);
  EXPECT_EQ(out.right - out.left, 1024);
  EXPECT_EQ(out.bottom - out.top, 1024);
}

TEST_F(Windows, AWindowAskedTooLargeIsCutWithItsFrame) {
  fake.screen = {0, 20, 1024, 768, 0, 0};
  oZone z{0, 0, 2000, 1500, 0, 0}, r{};
  mRectifyScreenRect(&z, &r, 0);
  EXPECT_GE(r.left - 2, 0);
  EXPECT_GE(r.top - 20, 20);
  EXPECT_LE(r.right + 3, 1024);
  EXPECT_LE(r.bottom + 3, 768);
}

TEST_F(Windows, TwoInvalidationsBeforeAnUpdateRepaintBoth) {
  oWindow* w = newWindow(3);
  w->birth();
  w->platformWindow()->beginUpdate();
  w->platformWindow()->endUpdate();
  oZone a{0, 0, 10, 10, 0, 0}, b{100, 100, 120, 130, 0, 0};
  w->invalidate(&a);
  w->invalidate(&b);
  oZone pending = w->platformWindow()->beginUpdate();
  EXPECT_EQ(pending.left, 0);
  EXPECT_EQ(pending.top, 0);
  EXPECT_EQ(pending.right, 120);
  EXPECT_EQ(pending.bottom, 130);
  w->platformWindow()->endUpdate();
}

TEST_F(Windows, NothingIsRepaintedBeforeBirth) {
  oWindow* w = newWindow(3);
  Counter* c = new Counter;
  const oZone z{0, 0, 50, 50, 0, 0};
  const oPoint origin{0, 0};
  c->initPane(w, &z, &origin);
  w->invalidate(nullptr);
  mUpdateEvent(w->platformWindow());
  EXPECT_EQ(c->repaints, 0);
  w->birth();
  mUpdateEvent(w->platformWindow());
  EXPECT_EQ(c->repaints, 1);
}

TEST_F(Windows, ClosingADocumentSchedulesTheNextOneAndTheLastNone) {
  oWindow* a = newWindow();
  oWindow* b = newWindow();
  mBringToFront(a->platformWindow());
  mNextActiveWindow = nullptr;
  EXPECT_EQ(a->close(), 1);
  EXPECT_EQ(mNextActiveWindow, b);
  mNextActiveWindow = nullptr;
  EXPECT_EQ(b->close(), 1);
  EXPECT_EQ(mNextActiveWindow, nullptr);
  EXPECT_EQ(oActiveWindow, nullptr);
}

TEST_F(Windows, ActivationKeepsOneActiveWindow) {
  oWindow* a = newWindow();
  oWindow* b = newWindow();
  mBringToFront(a->platformWindow());
  EXPECT_EQ(oActiveWindow, a);
  mBringToFront(b->platformWindow());
  EXPECT_EQ(oActiveWindow, b);
  EXPECT_EQ(fake.front.front(), b->platformWindow());
}

TEST_F(Windows, AnActivateEventForAPaletteActivatesTheDocumentBehindIt) {
  oWindow* doc = newWindow();
  oWindow* palette = newWindow(kPaletteWindowFlags, {10, 10, 110, 210, 0, 0});
  fake.bringToFront(doc->platformWindow());
  fake.bringToFront(palette->platformWindow());
  mTheEvent = mEvent{};
  mTheEvent.what = kActivateEvent;
  mTheEvent.window = palette->platformWindow();
  mTheEvent.modifiers = kActiveFlag;
  mDoEvent();
  EXPECT_EQ(oActiveWindow, doc);
}

TEST_F(Windows, APaletteNeverTakesTheKeyboardFromTheDocument) {
  // Opened after the document (as at start-up), the palette does not become the next window to
  // activate; brought to the front, it leaves the document the active window.
  oWindow* doc = newWindow();
  oWindow* palette = newWindow(kPaletteWindowFlags, {10, 10, 110, 210, 0, 0});
  EXPECT_EQ(mNextActiveWindow, doc);
  mBringToFront(doc->platformWindow());
  mBringToFront(palette->platformWindow());
  EXPECT_EQ(oActiveWindow, doc);
  EXPECT_EQ(fake.front.front(), palette->platformWindow());
  // With no document active yet, raising the palette activates the front document.
  doc->deactivate();
  mBringToFront(palette->platformWindow());
  EXPECT_EQ(oActiveWindow, doc);
}

TEST_F(Windows, ANewDocumentWindowAskedWhereOneIsCascadesFromIt) {
  fake.screen = {0, 20, 1024, 768, 0, 0};
  const oZone asked{100, 100, 400, 300, 0, 0};
  const oZone first = newWindow(kDocumentWindowFlags, asked)->platformWindow()->contentRect();
  const oZone second = newWindow(kDocumentWindowFlags, asked)->platformWindow()->contentRect();
  const oZone third = newWindow(kDocumentWindowFlags, asked)->platformWindow()->contentRect();
  EXPECT_EQ(sides(second), sides({first.left + 24, first.top + 24, first.right + 24, first.bottom + 24, 0, 0}));
  EXPECT_EQ(sides(third), sides({first.left + 48, first.top + 48, first.right + 48, first.bottom + 48, 0, 0}));
  // Near the bottom right of the screen the next one starts again at the top left.
  const oZone corner{800, 520, 1020, 760, 0, 0};
  const oZone low = newWindow(kDocumentWindowFlags, corner)->platformWindow()->contentRect();
  const oZone wrapped = newWindow(kDocumentWindowFlags, corner)->platformWindow()->contentRect();
  EXPECT_LT(wrapped.left, low.left);
  EXPECT_LT(wrapped.top, low.top);
  EXPECT_EQ(wrapped.right - wrapped.left, low.right - low.left);
}

TEST_F(Windows, ZoomingOutFitsTheWindowToItsPanorama) {
  oScrollPane* view = new oScrollPane;
  const oZone z{100, 100, 400, 300, 0, 0};
  view->initScrollPane("View", &z, kDocumentWindowFlags);
  auto* fw = static_cast<FakeWindow*>(view->window);
  oWindow* window = static_cast<oWindow*>(view->parent);

  // Before any panorama the standard size is the screen's area (less the frame).
  mMaximizeWindow(fw, kInZoomOut);
  EXPECT_EQ(sides(fw->zoomedTo), "2,40,1021,765");

  struct Case {
    int32_t width, height;
    const char* expected;
  } cases[] = {
      {500, 400, "100,100,615,515"},  // the panorama and the bars, at the window's top-left
      {2000, 300, "2,100,1021,415"},  // too wide: moved left and cut to the screen
      {10, 5, "100,100,145,120"},     // too narrow: held to the smallest window width
  };
  for (const Case& c : cases) {
    view->setPanorama(c.width, c.height, nullptr);
    oZone ideal;
    ASSERT_TRUE(window->idealZoomRect(&ideal));
    mMaximizeWindow(fw, kInZoomOut);
    EXPECT_EQ(sides(fw->zoomedTo), c.expected) << c.width << " x " << c.height;
  }
  mMaximizeWindow(fw, kInZoomIn);
  EXPECT_EQ(sides(fw->zoomedTo), "0,0,0,0");
}
