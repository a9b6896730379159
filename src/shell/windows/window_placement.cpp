// Placement of new windows on the screen and the screen's usable area.
#include "shell/windows/window_placement.h"

#include <cstdlib>
#include <vector>

#include "shell/windows/active_windows.h"
#include "shell/windows/platform.h"
#include "shell/windows/window.h"

namespace {

// Moves [lo, hi) inside [screenLo, screenHi): up (left) when it sticks out at the end, then down
// (right) when it sticks out at the start, then cuts the end.
void fitSpan(int32_t& lo, int32_t& hi, int32_t screenLo, int32_t screenHi) {
  // On a screen from 0 to 1000, a span from 700 to 1100 moves to 600 to 1000 with its length kept.
  if (hi > screenHi) {
    lo -= hi - screenHi;
    hi = screenHi;
  }
  if (lo < screenLo) {
    hi += screenLo - lo;
    lo = screenLo;
  }
  // Only a span longer than the screen is still too long here: 0 to 1300 moves to -300 to 1000,
  // back to 0 to 1300, and is cut to 1000.
  if (hi > screenHi) hi = screenHi;
}

void limitSpan(int32_t lo, int32_t& hi, int32_t minimum, int32_t maximum) {
  // The start stays put and the end gives way, so a span of 30 from 200 with a minimum of 50 ends
  // at 250.
  if (hi - lo < minimum) hi = lo + minimum;
  else if (hi - lo > maximum) hi = lo + maximum;
}

}  // namespace

void oPlaceNewWindow(const oZone* screen, const oZone*, const oZone* wanted, oZone* out, const oZone* limits) {
  oZone z = wanted ? *wanted : *screen;
  fitSpan(z.top, z.bottom, screen->top, screen->bottom);
  fitSpan(z.left, z.right, screen->left, screen->right);
  limitSpan(z.top, z.bottom, limits->top, limits->bottom);
  limitSpan(z.left, z.right, limits->left, limits->right);
  *out = z;
}

void mRectifyScreenRect(const oZone* z, oZone* r, unsigned char floating) {
  const int32_t title = floating ? 12 : mThePlatform().menuBarHeight();
  oZone screen;
  mGetScreenRect(&screen);
  // The middle of the requested zone picks the screen, so a window asked for on a second screen is
  // not pulled to the active window's screen.
  if (z) GetThisScreenRect((z->left + z->right) / 2, (z->top + z->bottom) / 2, &screen);
  const oZone limits{50, 30, 1024, 1024, 0, 0};
  oZone placed;
  if (z) {
    // The frame is what gets fitted, and its edges come off again below. A floating zone (100,
    // 100) to (300, 200) is placed as (98, 88) to (303, 203) and, if that fits, returns unchanged.
    oZone wanted{z->left - 2, z->top - title, z->right + 3, z->bottom + 3, z->axis, z->baseline};
    oPlaceNewWindow(&screen, nullptr, &wanted, &placed, &limits);
  } else {
    oPlaceNewWindow(&screen, nullptr, nullptr, &placed, &limits);
  }
  *r = oZone{placed.left + 2, placed.top + title, placed.right - 3, placed.bottom - 3, placed.axis, placed.baseline};
}

void mCascadeFromWindows(oZone* r) {
  constexpr int32_t kStep = 24, kNear = 4, kFrameEdge = 3;
  const std::vector<oPlatformWindow*> windows = mThePlatform().windowsFrontToBack();
  auto taken = [&](const oZone& z) {
    for (oPlatformWindow* w : windows) {
      if (w->floating) continue;
      const oZone c = w->contentRect();
      // Corners must be close in both directions: with a window at (100, 100), a request at (102,
      // 103) counts as taken and moves to (126, 127).
      if (std::abs(c.left - z.left) < kNear && std::abs(c.top - z.top) < kNear) return true;
    }
    return false;
  };
  oZone screen;
  mGetScreenRect(&screen);
  const int32_t w = r->right - r->left, h = r->bottom - r->top;
  // Each open window takes at most one place, so one more step than there are windows finds a free one.
  for (size_t tries = 0; tries <= windows.size() && taken(*r); ++tries) {
    int32_t left = r->left + kStep, top = r->top + kStep;
    if (left + w + kFrameEdge > screen.right || top + h + kFrameEdge > screen.bottom) {
      // These offsets match the document frame's left edge and title allowance, so the restarted
      // frame sits in the screen's corner.
      left = screen.left + 2;
      top = screen.top + mThePlatform().menuBarHeight();
    }
    *r = oZone{left, top, left + w, top + h, r->axis, r->baseline};
  }
}

void mGetScreenRect(oZone* r) {
  if (oActiveWindow && oActiveWindow->platformWindow()) {
    oZone c = oActiveWindow->platformWindow()->contentRect();
    // If the middle of the active window lies on no screen, the main screen is used, as it is when
    // no window is active.
    if (GetThisScreenRect((c.left + c.right) / 2, (c.top + c.bottom) / 2, r)) return;
  }
  *r = mThePlatform().mainScreenArea();
}

bool GetThisScreenRect(long h, long v, oZone* r) {
  return mThePlatform().screenAreaAt(oPoint{static_cast<int32_t>(h), static_cast<int32_t>(v)}, r);
}

void mCenterPosition(oPoint* p) {
  oZone r;
  mGetScreenRect(&r);
  p->x = (r.left + r.right) / 2 - 165;
  // Weighting the top twice gives a third of the way down: a screen from 0 to 900 gives 300, less
  // 100 is 200.
  p->y = (2 * r.top + r.bottom) / 3 - 100;
}

bool mTestForScreenMaxSize(const oPoint* p) {
  oZone r;
  mGetScreenRect(&r);
  return p->x > r.right || p->y > r.bottom;
}
