// The active window's placement around the tool palette, from the screen's geometry and the
// window's real frame.
#include "shell/palette/palette_placement.h"

#include "shell/windows/active_windows.h"
#include "shell/windows/platform.h"
#include "shell/windows/window.h"
#include "shell/windows/window_placement.h"

const oZone gap{2, 23, 3, 14, 0, 0};

namespace {

// How near an edge must sit to the palette's to count as lying against it, and how tall a window
// must be to grow down behind the palette.
constexpr int32_t kNear = 50, kTall = 200;
// The palette's title bar above its content.
constexpr int32_t kPaletteTitle = 12;
// The least height a window is shortened to.
constexpr int32_t kMinHeight = 30;

bool OverlapsAcross(const oZone& palette, const oZone& w) { return palette.left < w.right && palette.right > w.left; }

// Moves and sizes the window to w (global content), brings it forward and tells its panes.
void PlaceWindow(oWindow* window, const oZone& was, const oZone& w) {
  oPlatformWindow* pw = window->platformWindow();
  if (!pw) return;
  pw->setContentRect(w);
  pw->select();
  const oPoint d{(w.right - w.left) - (was.right - was.left), (w.bottom - w.top) - (was.bottom - was.top)};
  window->resize(&d);
  window->invalidate(nullptr);
}

}  // namespace

oZone WindowFrameMargins(oWindow* w) {
  oZone m{};
  oPlatformWindow* pw = w ? w->platformWindow() : nullptr;
  return pw && pw->frameMargins(&m) ? m : gap;
}

namespace {

// Applies a placement rule to the active document window and places it when the rule changed it.
void PlaceActiveWindow(bool (*rule)(const oZone&, const oZone&, oZone*), const oZone& palette) {
  oWindow* window = oActiveWindow;
  if (!window || window->isFloating()) return;
  oZone w;
  window->getLocation(&w);
  const oZone was = w;
  if (rule(palette, WindowFrameMargins(window), &w)) PlaceWindow(window, was, w);
}

}  // namespace

bool RoomForPalette(const oZone& palette, const oZone& frame, oZone* w) {
  if (!OverlapsAcross(palette, *w)) return false;
  const oZone was = *w;
  // The window's title bar goes just below the palette's frame.
  const int32_t below = palette.bottom + frame.bottom + frame.top;
  const int32_t above = palette.top - frame.bottom;
  if (w->top < palette.bottom + frame.top && palette.bottom + frame.top < w->bottom) {
    w->top = below;
    if (w->bottom < w->top + kMinHeight) w->bottom = w->top + kMinHeight;
  } else if (w->top < above && above < w->bottom) {
    w->bottom = above;
    if (w->bottom < w->top + kMinHeight) w->bottom = w->top + kMinHeight;
  }
  return w->top != was.top || w->bottom != was.bottom;
}

bool FillBehindPalette(const oZone& palette, const oZone& frame, oZone* w) {
  if (!OverlapsAcross(palette, *w)) return false;
  const oZone was = *w;
  const int32_t t = palette.bottom + frame.top, b = palette.top - frame.bottom;
  if (w->top < t + kNear && w->bottom > t - kNear) {
    w->top = palette.top - kPaletteTitle + frame.top;
  } else if (w->bottom > b - kNear && w->top < b - kTall) {
    w->bottom = palette.bottom;
  }
  return w->top != was.top || w->bottom != was.bottom;
}

void MakeRoomForPalette(oZone* palette) {
  mRectifyScreenRect(palette, palette, 1);
  PlaceActiveWindow(RoomForPalette, *palette);
}

void FillInBehindPalette(const oZone* palette) { PlaceActiveWindow(FillBehindPalette, *palette); }
