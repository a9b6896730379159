// Widget geometry and surface, the tracking loop, feedback drawing and ghost line runs.
#include "shell/windows/widget.h"

#include <vector>

#include "foundation/interaction/dialog_runner.h"
#include "graphics/ports/zone_ops.h"
#include "shell/loop/dispatch.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"
#include "shell/windows/platform.h"
#include "shell/loop/yield.h"

namespace {

// Gives widgets their drawing surface, the loop that follows a held mouse button, and feedback
// drawn over the window. Ordinary drawing goes through oNativePort to the host window's surface;
// inversion, highlights, outlines and ghost lines go to the host itself after the origin is added
// to their coordinates, and are skipped without a host. Line runs share one set of calls for both
// kinds: a nonzero ghostWidth_ sends moves and lines to the feedback side until endLine() clears
// it.
constexpr long kTrackTicks = 3;

// The surface of widgets whose window has no pixels.
oNullSurface gNoPixels;

// Clears mInhibitClockCursor again however the loop is left.
struct ClockCursorInhibited {
  // Initialised before the constructor's body runs, so it holds the earlier value and nested uses
  // restore correctly.
  unsigned char saved = mInhibitClockCursor;
  ClockCursorInhibited() { mInhibitClockCursor = 1; }
  ~ClockCursorInhibited() { mInhibitClockCursor = saved; }
};

bool sameColour(const oColor& a, const oColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
bool isWhite(const oColor& c) { return c.r == 255 && c.g == 255 && c.b == 255; }
bool isBlack(const oColor& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Black lines, frames and text: exclusive-or on a white background, else the highlight manner.
oFeedbackInk penInk(const oColor& back) { return oFeedbackInk{!isWhite(back), back, oBlack}; }

// Inversion: plain on a white background; else the highlight manner, the foreground made white
// when it is the background too.
oFeedbackInk inversionInk(const oColor& fore, const oColor& back) {
  return oFeedbackInk{!isWhite(back), back, sameColour(fore, back) ? oWhite : fore};
}

// Highlighting always uses the highlight colour; a foreground that is the background (and not
// black) is made white.
oFeedbackInk highlightInk(const oColor& fore, const oColor& back) {
  return oFeedbackInk{true, back, sameColour(fore, back) && !isBlack(fore) ? oWhite : fore};
}

}  // namespace

oWidget::~oWidget() {
  // Otherwise currentport would be left pointing at a destroyed widget.
  if (currentport == this) mResetThePort();
}

void oWidget::initWidget(const oZone* z) {
  zone = *z;
  width = z->right - z->left;
  height = z->bottom - z->top;
  clipZone = *z;
  fore = oBlack;
  back = oWhite;
  scale = oScreenSixteenPoints;
  // Rounds scale / 16 to the nearest whole number: 40 gives 3.
  unit = (scale + 8) / 16;
  measureOnly = false;
}

void oWidget::setPort() {
  oPlatformWindow* host = hostWindow();
  // The surface is asked for on each call, and gNoPixels stands in when there is none, so
  // nativePort is not null while drawing.
  oRasterSurface* surface = host ? mThePlatform().windowSurface(host) : nullptr;
  nativePort = surface ? surface : &gNoPixels;
  oNativePort::setPort();
}

void oWidget::releaseDrawing() {
  // Let go of the port first, while nativePort still points to a surface.
  unsetPort();
  nativePort = nullptr;
}

void oWidget::unsetPort() {
  if (currentport == this) oNativePort::unsetPort();
}

bool oWidget::saveIsOK(int32_t x, int32_t y, const oPoint* size) {
  oPlatformWindow* host = hostWindow();
  if (!host || !mWeAreInFront || !host->isFrontAndActive()) return false;
  // The rectangle must lie wholly inside the widget and then, in window coordinates, inside the
  // content area; the content rectangle is global, so just its width and height are compared.
  if (x < zone.left || y < zone.top || x + size->x > zone.right || y + size->y > zone.bottom) return false;
  oZone c = host->contentRect();
  oZone w = toWindow(oZone{x, y, x + size->x, y + size->y, 0, 0});
  return w.left >= 0 && w.top >= 0 && w.right <= c.right - c.left && w.bottom <= c.bottom - c.top;
}

oZone oWidget::toWindow(const oZone& z) const {
  return oZone{z.left + originX, z.top + originY, z.right + originX, z.bottom + originY, z.axis, z.baseline};
}

void oWidget::track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc&, unsigned char) {
  setPort();
  mPlatform& platform = mThePlatform();
  oPoint p;
  {
    ClockCursorInhibited inhibited;
    auto local = [&](oPoint global) {
      // Content corner and origin are read on each conversion, so a drag callback that scrolls or
      // resizes gets correct points on the next pass. Global 500 with the corner at 400 and an
      // origin of -48 gives 148.
      oZone c = hostWindow() ? hostWindow()->contentRect() : oZone{};
      return oPoint{global.x - c.left - originX, global.y - c.top - originY};
    };
    // If the button is already up, drag is not called at all, but release still is.
    while (platform.mouseButtonDown()) {
      platform.pumpEvents();
      mTheEvent.modifiers = platform.modifiers();
      mQualifyModifiers();
      p = local(platform.mousePosition());
      drag(&p);
      oPane* pane = dynamic_cast<oPane*>(this);
      if (!mTheDialog && pane && pane->parent) {
        oPoint inParent = local(platform.mousePosition());
        mSetOverCursor(pane->parent, &inParent);
      }
      oDelay(static_cast<int>(kTrackTicks * 17));
    }
    mEvent up;
    // Taking the mouse-up event removes it from the queue and gives the place where the button was
    // let go; the mouse may have moved on since. The current position is the fallback.
    p = mTakeEvent(mEventMask(kMouseUp), &up) ? local(up.where) : local(platform.mousePosition());
  }
  // The callbacks may have made another port current, so it is set again before release draws.
  setPort();
  release(&p);
}

void oWidget::startGhostLine(int32_t w) {
  // At least 1, because 0 means that no ghost run is open.
  ghostWidth_ = w > 0 ? w : 1;
  ghostPen_ = oPoint{0, 0};
}

void oWidget::drawGhostString(const char* s, int font, int32_t x, int32_t y) {
  if (oPlatformWindow* host = hostWindow())
    host->feedbackString(s, font, scale, oPoint{x + originX, y + originY}, penInk(back));
}

void oWidget::invertPolygon(int n, const oPoint* p, int) {
  oPlatformWindow* host = hostWindow();
  if (!host || n <= 0) return;
  // Works on a copy, so the caller's points stay in widget coordinates.
  std::vector<oPoint> moved(p, p + n);
  for (oPoint& q : moved) q = oPoint{q.x + originX, q.y + originY};
  host->feedbackPolygon(n, moved.data(), inversionInk(fore, back));
}

void oWidget::invertZone(const oZone* z, int) {
  if (oPlatformWindow* host = hostWindow()) host->feedbackFill(toWindow(*z), inversionInk(fore, back));
}

void oWidget::highlightZone(const oZone* z, int) {
  if (oPlatformWindow* host = hostWindow()) host->feedbackFill(toWindow(*z), highlightInk(fore, back));
}

void oWidget::outlineZone(const oZone* z, int32_t w) {
  if (oPlatformWindow* host = hostWindow()) host->feedbackFrame(toWindow(*z), w, true, penInk(back));
}

void oWidget::scrollZone(const oZone* z, int32_t dh, int32_t dv) {
  if (oPlatformWindow* host = hostWindow()) host->scrollPixels(toWindow(*z), dh, dv);
}

// ---- Line runs ----

void oWidget::startDeluxeLine(int32_t w, const oColor* colour, oLineStyle style, unsigned char mode) {
  // Ends a ghost run left open, or the following lines would go to the feedback side.
  ghostWidth_ = 0;
  oNativePort::startDeluxeLine(w, colour, style, mode);
}

void oWidget::moveTo(int32_t x, int32_t y) {
  if (ghostWidth_) ghostPen_ = oPoint{x, y};
  else oNativePort::moveTo(x, y);
}

void oWidget::move(int32_t dx, int32_t dy) {
  if (ghostWidth_) ghostPen_ = oPoint{ghostPen_.x + dx, ghostPen_.y + dy};
  else oNativePort::move(dx, dy);
}

void oWidget::lineTo(int32_t x, int32_t y) {
  if (!ghostWidth_) {
    oNativePort::lineTo(x, y);
    return;
  }
  if (oPlatformWindow* host = hostWindow())
    host->feedbackLine(oPoint{ghostPen_.x + originX, ghostPen_.y + originY}, oPoint{x + originX, y + originY},
                       ghostWidth_, penInk(back));
  // The pen advances even without a host, so relative moves stay right.
  ghostPen_ = oPoint{x, y};
}

void oWidget::line(int32_t dx, int32_t dy) {
  // Goes through lineTo() so that the ghost pen is updated in one place.
  if (ghostWidth_) lineTo(ghostPen_.x + dx, ghostPen_.y + dy);
  else oNativePort::line(dx, dy);
}

void oWidget::endLine() {
  if (ghostWidth_) {
    ghostWidth_ = 0;
    return;
  }
  oNativePort::endLine();
}

void oDlgWidget::getMouse(long* x, long* y) {
  oPoint m = mThePlatform().mousePosition();
  // Without a host the corner counts as 0, 0 and the result is the global position less the
  // origin.
  oZone c = host ? host->contentRect() : oZone{};
  *x = m.x - c.left - originX;
  *y = m.y - c.top - originY;
}
