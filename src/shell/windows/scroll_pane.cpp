// Scrolling a view over a panorama, autoscroll while tracking, scroll bars and the size box.
#include "shell/windows/scroll_pane.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/objects/errors.h"
#include "graphics/ports/zone_ops.h"
#include "shell/windows/platform.h"
#include "shell/windows/window.h"
#include "shell/loop/yield.h"

namespace {

// Shows a window-sized part of a larger panorama and moves it in steps of 16 units. A scroll pane
// keeps its place in the parent fixed and shifts its own zone over the panorama, so zone.left and
// zone.top are the scroll offsets and drawing uses panorama coordinates. User input reaches a bar
// first: its scrollTo() limits the value, repaints the bar and calls the owner's scroll(). Setting
// or growing the panorama goes the other way: the pane scrolls and then tells the bar through
// setScroll(). Bar value and zone offset are two records of one position, so code that changes one
// must change the other.
const oColor kBarBack{0xE4, 0xE4, 0xE4, 0xFF};
const oColor kBarFrame{0x99, 0x99, 0x99, 0xFF};
const oColor kThumb{0xB0, 0xB0, 0xB0, 0xFF};
const oColor kArrowInk{0x55, 0x55, 0x55, 0xFF};

// The inner max keeps the upper bound at 0 or more, since std::clamp is undefined when its bounds
// are reversed: a maximum of -2 gives 0.
long clampValue(long v, long maximum) { return std::clamp(v, 0L, std::max(maximum, 0L)); }

// Calls action once now and then every 3 ticks while the button is held (the press may already
// have ended when a queued click is handled, and it still acts once).
void repeatWhileHeld(oWidget* w, const std::function<void()>& action) {
  action();
  // The release callback is empty so that letting go of the button does not act one more time.
  w->track([&](oPoint*) { action(); }, [](oPoint*) {}, nullptr, 0);
}

}  // namespace

// ---- Scroll pane ----

oZone oScrollPane::zoneForParent(const oZone* z) const {
  if (!z) return zoneInParent;
  // The difference between the fixed place and the shifted zone is the scroll offset: with
  // zoneInParent.top 0 and zone.top 160, dy is -160 and panorama row 200 lies at 40 in the parent.
  int32_t dx = zoneInParent.left - zone.left, dy = zoneInParent.top - zone.top;
  return oZone{z->left + dx, z->top + dy, z->right + dx, z->bottom + dy, z->axis, z->baseline};
}

void oScrollPane::initScrollPane(const std::string& title, const oZone* z, int flags) {
  oWindow* w = new oWindow;
  parent = w;
  w->initWindow(title, z, flags);
  w->focusPane = this;
  const oZone& r = w->zone;
  const oPoint origin{0, 0};
  // The view gives up 15 units at the right and bottom for the bars: a 300 by 200 window leaves
  // 285 by 185. Both bars stop short of the corner, which stays free.
  const oZone view{r.left, r.top, r.right - kBarThickness, r.bottom - kBarThickness, 0, 0};
  initPane(w, &view, &origin);
  const oZone vz{r.right - kBarThickness, r.top, r.right, r.bottom - kBarThickness, 0, 0};
  const oZone hz{r.left, r.bottom - kBarThickness, r.right - kBarThickness, r.bottom, 0, 0};
  verticalBar = mNewScrollBar(w, &vz, 1, this);
  horizontalBar = mNewScrollBar(w, &hz, 0, this);
  // -1 marks a size not yet set; repaint() asserts on it, so setPanorama() or growPanorama() must
  // come before the first repaint. A size of 0 is valid.
  panoramaWidth = panoramaHeight = -1;
}

void oScrollPane::drawPanorama(oZone*) {}

void oScrollPane::drawZone(const oZone* z) {
  const oZone panorama{0, 0, panoramaWidth, panoramaHeight, 0, 0};
  oZone p;
  // p becomes the part of z that has panorama under it; without any, the whole of z is background.
  if (!oSectZone(z, &panorama, &p) || oZoneEmpty(p)) {
    eraseZone(z);
    return;
  }
  // Drawing stays inside p (and the clip already set): text or lines reaching past it must not be
  // drawn a second time over the pixels a scroll kept (anti-aliased edges would darken).
  const oZone saved = clipZone;
  oZone inside;
  if (oSectZone(&p, &saved, &inside) && !oZoneEmpty(inside)) {
    clipToZone(&inside);
    drawPanorama(&p);
    clipZone = saved;
    mResetThePort();
  }
  // What surrounds p, in four bands that do not overlap: top and bottom take the full width, the
  // sides just the height of p. For z 300 by 200 at the origin and a 250 by 120 panorama, the
  // bottom band is rows 120 to 200 and the right one columns 250 to 300 above it; the other two
  // are empty.
  const oZone bands[] = {{z->left, z->top, z->right, p.top, 0, 0},
                         {z->left, p.bottom, z->right, z->bottom, 0, 0},
                         {z->left, p.top, p.left, p.bottom, 0, 0},
                         {p.right, p.top, z->right, p.bottom, 0, 0}};
  for (const oZone& band : bands)
    if (!oZoneEmpty(band)) eraseZone(&band);
}

void oScrollPane::repaint() {
  if (panoramaWidth < 0 || panoramaHeight < 0) oAssertionFailure("setPanorama() never called");
  oZone part;
  if (updatedPart(&part)) drawZone(&part);
}

bool oScrollPane::updatedPart(oZone* part) const {
  const oPane* top = nullptr;
  // The update area is in window coordinates, so the zone is converted, intersected there and
  // shifted back. With zone.top 160 shown at window row 20, dy is -140 and an updated row 30
  // becomes pane row 170.
  const oZone inWindow = zoneInWindow(zone, &top);
  const oPlatformWindow* w = top->window;
  *part = zone;
  if (!w || !w->updating()) return true;
  oZone updated;
  if (!oSectZone(&inWindow, &w->updateArea(), &updated) || oZoneEmpty(updated)) return false;
  // Moved back by the pane's offset in the window.
  const int32_t dx = inWindow.left - zone.left, dy = inWindow.top - zone.top;
  *part = oZone{updated.left - dx, updated.top - dy, updated.right - dx, updated.bottom - dy, 0, 0};
  return true;
}

void oScrollPane::cursor(oPoint* p, int* kind, long* help, oZone* z) { oPane::cursor(p, kind, help, z); }

void oScrollPane::scroll(long n, unsigned char vertical, unsigned char now) {
  // Leaving before the first repaintFrameGhost() keeps the 0 and 1 calls paired.
  if (n == 0) return;
  repaintFrameGhost(0);
  const int32_t d = static_cast<int32_t>(kScrollStep * n);
  if (vertical) {
    zone.top += d;
    zone.bottom += d;
  } else {
    zone.left += d;
    zone.right += d;
  }
  // The clip is in pane coordinates and has to move along with the zone.
  clipZone = zone;
  // Zone and origin change by opposite amounts, so the view stays put in the window while its
  // contents shift. After 3 steps down from the top zone.top is 48 and, with parent offsets of 0,
  // originY is -48: panorama row 60 lands at 12.
  originX = parent->originX + zoneInParent.left - zone.left;
  originY = parent->originY + zoneInParent.top - zone.top;
  unsetPort();
  // Pixels move against the scroll direction. This must follow the origin update, because
  // scrollZone() converts the new zone with the new origin to find the view's place in the window.
  scrollZone(&zone, vertical ? 0 : -d, vertical ? -d : 0);
  // What the move uncovered, in the pane's new coordinates.
  oZone uncovered = zone;
  if (vertical) {
    // With d 48 and a zone now at 48 to 248, the strip is 200 to 248. The max and min limit the
    // strip to the view when the jump is longer than the view itself.
    if (d > 0) uncovered.top = std::max(zone.top, zone.bottom - d);
    else uncovered.bottom = std::min(zone.bottom, zone.top - d);
  } else {
    if (d > 0) uncovered.left = std::max(zone.left, zone.right - d);
    else uncovered.right = std::min(zone.right, zone.left - d);
  }
  // Without now, drawing is left to a later update; a scroll down then invalidates the whole view,
  // the other directions just the strip.
  if (now) drawZone(&uncovered);
  else invalidate(vertical && n > 0 ? &zone : &uncovered);
  repaintFrameGhost(1);
}

void oScrollPane::setPanorama(int32_t w, int32_t h, const oPoint* position, unsigned char) {
  // Turns the bar's relative position into a position in the new extent: value 30 of a maximum 60
  // with an extent of 3200 gives 1600. The 64-bit product avoids overflow, and the cap at extent -
  // 1 is needed by the rounding in axis below.
  auto keep = [](const mScrollBar* bar, int32_t extent) -> int32_t {
    if (!bar || bar->total <= bar->page) return 0;
    int32_t x = static_cast<int32_t>(static_cast<int64_t>(extent) * bar->value / (bar->total - bar->page));
    return x < extent ? x : extent - 1;
  };
  const int32_t x = position ? position->x : keep(horizontalBar, w);
  const int32_t y = position ? position->y : keep(verticalBar, h);
  panoramaWidth = w;
  panoramaHeight = h;
  auto axis = [&](mScrollBar* bar, int32_t extent, int32_t view, int32_t at, int32_t shownFrom, unsigned char vert) {
    // The total rounds up so that a last partial step can be reached, while the page rounds down
    // to whole visible steps.
    long total = (extent + 15) / 16, page = view / 16, value = 0;
    int32_t target = 0;
    if (view >= extent) {
      // When everything fits, rounding can still leave page below total: view and extent of 100
      // give 6 and 7. Lowering total makes the bar inactive.
      if (page < total) total = page;
    } else {
      // The + 1 lets positions up to extent - 1 reach the last step: with total 200, page 40 and
      // extent 3200, position 1600 gives 80 and 3199 gives 160, the maximum. A position passed in
      // must be below the extent too, since setScroll() does not limit the value.
      value = extent > 0 ? (total - page + 1) * static_cast<int64_t>(at) / extent : 0;
      target = static_cast<int32_t>(kScrollStep * value);
    }
    scroll((target - shownFrom) / kScrollStep, vert, 0);
    if (bar) bar->setScroll(value, page, total);
  };
  axis(horizontalBar, w, zone.right - zone.left, x, zone.left, 0);
  axis(verticalBar, h, zone.bottom - zone.top, y, zone.top, 1);
  // scroll() returns early for 0 steps and leaves the clip alone, so it is set here for that case.
  clipZone = zone;
}

void oScrollPane::growPanorama(int32_t w, int32_t h) {
  panoramaWidth = w;
  panoramaHeight = h;
  auto axis = [&](mScrollBar* bar, int32_t extent, int32_t view, int32_t shownFrom, unsigned char vert) {
    long total = (extent + 15) / 16;
    const long page = view / 16;
    if (view >= extent && page < total) total = page;
    // Starts from what the zone shows, not from the bar, so a growing panorama gives 0 steps and
    // nothing moves. If it shrinks to total 50 with page 25 while step 30 is shown, value becomes
    // 25 and the view goes back 5 steps.
    const long shown = shownFrom / kScrollStep;
    const long value = std::clamp<long>(shown, 0, std::max<long>(total - page, 0));
    scroll(value - shown, vert, 0);
    if (bar) bar->setScroll(value, page, total);
  };
  axis(horizontalBar, w, zone.right - zone.left, zone.left, 0);
  axis(verticalBar, h, zone.bottom - zone.top, zone.top, 1);
  clipZone = zone;
}

void oScrollPane::wheel(int32_t dx, int32_t dy) {
  auto axis = [](mScrollBar* bar, int32_t& rest, int32_t d) {
    if (!bar || d == 0) return;
    // A change of direction drops what was left of the other way.
    if ((rest < 0 && d > 0) || (rest > 0 && d < 0)) rest = 0;
    rest += d;
    // Division truncates toward zero, so the rest keeps its sign: movements of 10, 10 and 10 give
    // 0, 1 and 0 steps and leave 14.
    const long steps = rest / kScrollStep;
    rest -= static_cast<int32_t>(steps * kScrollStep);
    // At an end the rest is dropped: turning back scrolls at once.
    const long wanted = clampValue(bar->value + steps, bar->maximum());
    if (wanted != bar->value + steps) rest = 0;
    bar->scrollTo(wanted);
  };
  axis(horizontalBar, wheelRest_[0], dx);
  axis(verticalBar, wheelRest_[1], dy);
}

long oScrollPane::pageKey(int code) {
  enum { kHome = 0x101, kEnd = 0x104, kPageUp = 0x10B, kPageDown = 0x10C };
  mScrollBar* bar = verticalBar;
  if (!bar) return 0;
  // One step less than a page keeps a strip of the old view in sight, and at least 1 makes the key
  // work in a tiny view.
  const long page = std::max<long>(bar->page - 1, 1);
  switch (code) {
    // The result says that the key was recognised, so it is 1 even when the bar is already at that
    // end.
    case kHome: bar->scrollTo(0); return 1;
    case kEnd: bar->scrollTo(bar->maximum()); return 1;
    case kPageUp: bar->scrollTo(bar->value - page); return 1;
    case kPageDown: bar->scrollTo(bar->value + page); return 1;
    default: return 0;
  }
}

oScrollPane* oScrollPaneAt(oPane* window, oPoint p) {
  oScrollPane* found = nullptr;
  // Goes down one child at a time, converting p to that child's coordinates; a deeper scroll pane
  // replaces an outer one. A null window skips the loop and ends in null.
  for (oPane* pane = window; pane;) {
    oPane* child = pane->childAt(&p);
    if (!child) break;
    p = oPane::toChild(child, &p);
    if (auto* bar = dynamic_cast<mScrollBar*>(child)) return bar->owner ? bar->owner : found;
    if (auto* view = dynamic_cast<oScrollPane*>(child)) found = view;
    pane = child;
  }
  if (found) return found;
  auto* w = dynamic_cast<oWindow*>(window);
  return w ? dynamic_cast<oScrollPane*>(w->focusPane) : nullptr;
}

long oScrollPane::autoscrollSteps(const oPoint* p, mScrollBar** bar) const {
  *bar = nullptr;
  long steps = 0;
  if (panoramaWidth > zone.right - zone.left) {
    // The extra 1 makes the first unit outside count as a step: 1 past the edge gives 1, 20 past
    // gives 2. A point exactly on the edge gives 0.
    if (p->x < zone.left) steps = (p->x - zone.left) / kScrollStep - 1;
    else if (p->x > zone.right) steps = (p->x - zone.right) / kScrollStep + 1;
    if (steps) *bar = horizontalBar;
  }
  if (panoramaHeight > zone.bottom - zone.top) {
    long v = 0;
    if (p->y < zone.top) v = (p->y - zone.top) / kScrollStep - 1;
    else if (p->y > zone.bottom) v = (p->y - zone.bottom) / kScrollStep + 1;
    if (v) {
      steps = v;
      *bar = verticalBar;
    }
  }
  // A panorama that scrolls without a bar yields 0, so steps are nonzero just when bar is set.
  return *bar ? steps : 0;
}

void oScrollPane::track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc& ghost,
                        unsigned char flag) {
  auto dragAndScroll = [&](oPoint* p) {
    drag(p);
    // Autoscroll is tied to the ghost callback: trackers that pass none are never scrolled.
    if (!ghost) return;
    mScrollBar* bar = nullptr;
    long steps = autoscrollSteps(p, &bar);
    if (!bar) return;
    long old = bar->value;
    // Speed grows with the square of the distance, keeping the sign: 40 units below the view is 3
    // steps, so 9 are scrolled in that pass.
    long wanted = clampValue(old + steps * std::labs(steps), bar->maximum());
    if (wanted == old) return;
    // Called before the pixels move and again afterwards, so a mark that toggles is taken off
    // first and is not copied along by the scroll.
    ghost(p);
    bar->value = static_cast<int32_t>(wanted);
    bar->repaint();
    scroll(wanted - old, bar->vertical, 1);
    mResetThePort();
    ghost(p);
  };
  oWidget::track(dragAndScroll, release, ghost, flag);
  if (horizontalBar) horizontalBar->repaint();
  if (verticalBar) verticalBar->repaint();
}

// ---- Scroll bars ----

mScrollBar* mNewScrollBar(oPane* parent, const oZone* z, unsigned char vertical, oScrollPane* owner) {
  mScrollBar* bar = new mScrollBar;
  const oPoint origin{0, 0};
  bar->initPane(parent, z, &origin);
  // A vertical bar's top edge stays while the other three follow, so it gets longer but not
  // thicker; a horizontal bar likewise keeps its left edge.
  bar->edgeFlags = (bar->edgeFlags & ~kAllEdgesFollow) | kBottomFollows | kRightFollows |
                   (vertical ? kLeftFollows : kTopFollows);
  bar->owner = owner;
  bar->vertical = vertical;
  return bar;
}

void mScrollBar::setScroll(long v, long pg, long tot) {
  page = static_cast<int32_t>(pg);
  total = static_cast<int32_t>(tot);
  // Forces 0 when there is nothing to scroll; otherwise v is stored as given and must lie in 0 to
  // tot - pg. The owner is not scrolled from here.
  value = static_cast<int32_t>(tot - pg <= 0 ? 0 : v);
  invalidate(nullptr);
}

// On a bar shorter than two thicknesses the arrows share its length: 20 gives 10 apiece and no
// track.
int32_t mScrollBar::arrow() const { return std::min<int32_t>(kBarThickness, length() / 2); }

oZone mScrollBar::thumbZone(long forValue) const {
  const int32_t track = length() - 2 * arrow();
  // The thumb takes the page's share of the track, at least 16 units or the whole of a shorter
  // track. For length 230, page 40 and total 160 the track is 200 and the thumb 50; value 60 of
  // 120 then puts it at 90 to 140.
  const int32_t thumb = std::clamp<int32_t>(total > 0 ? track * page / total : track, std::min(16, track), track);
  const int32_t at = arrow() + (maximum() > 0 ? static_cast<int32_t>((track - thumb) * forValue / maximum()) : 0);
  return vertical ? oZone{zone.left, zone.top + at, zone.right, zone.top + at + thumb, 0, 0}
                  : oZone{zone.left + at, zone.top, zone.left + at + thumb, zone.bottom, 0, 0};
}

long mScrollBar::valueForThumbAt(int32_t along) const {
  const int32_t track = length() - 2 * arrow();
  const oZone t = thumbZone(0);
  const int32_t thumb = vertical ? t.bottom - t.top : t.right - t.left;
  // Nothing can be dragged then, and the division below would be by zero.
  if (track <= thumb) return 0;
  // The inverse of thumbZone(), with half the divisor added to round to the nearest value: 90 on
  // that bar gives 9075 / 150, which is 60. Points beyond the ends are limited.
  return clampValue((static_cast<long>(along - arrow()) * maximum() + (track - thumb) / 2) / (track - thumb),
                    maximum());
}

short mScrollBar::partAt(const oPoint* p) const {
  if (!active() || p->x < zone.left || p->x >= zone.right || p->y < zone.top || p->y >= zone.bottom) return 0;
  const int32_t along = vertical ? p->y - zone.top : p->x - zone.left;
  if (along < arrow()) return kPartUpArrow;
  if (along >= length() - arrow()) return kPartDownArrow;
  const oZone t = thumbZone(value);
  const int32_t from = vertical ? t.top - zone.top : t.left - zone.left;
  const int32_t to = vertical ? t.bottom - zone.top : t.right - zone.left;
  if (along < from) return kPartPageUp;
  if (along >= to) return kPartPageDown;
  return kPartThumb;
}

void mScrollBar::scrollTo(long v) {
  const long wanted = clampValue(v, maximum());
  const long old = value;
  if (wanted == old) return;
  // The value is stored before repaint() so that the thumb is drawn in its new place.
  value = static_cast<int32_t>(wanted);
  repaint();
  if (owner) owner->scroll(wanted - old, vertical, 1);
}

void mScrollBar::click(oPoint* p) {
  const short part = partAt(p);
  if (!part) return;
  if (part == kPartThumb) {
    // The view follows the thumb while it is dragged.
    const long old = value;
    // The distance from the thumb's start to the press is kept through the drag, so the thumb does
    // not jump under the mouse.
    const int32_t grabbed = (vertical ? p->y : p->x) - (vertical ? thumbZone(old).top : thumbZone(old).left);
    auto follow = [&](oPoint* q) { scrollTo(valueForThumbAt((vertical ? q->y - zone.top : q->x - zone.left) - grabbed)); };
    // follow also serves as the release callback, so the final mouse position counts.
    track(follow, follow, nullptr, 0);
    return;
  }
  const long step = (part == kPartUpArrow || part == kPartDownArrow) ? 1 : std::max<long>(page - 1, 1);
  const long signedStep = (part == kPartUpArrow || part == kPartPageUp) ? -step : step;
  unsigned char saved = mInhibitClockCursor;
  // Set here as well as in the tracking loop, because the first step runs before that loop starts.
  mInhibitClockCursor = 1;
  // value is read anew on each call, so repeats continue from the current position until
  // scrollTo() finds itself at an end.
  repeatWhileHeld(this, [&] { scrollTo(value + signedStep); });
  mInhibitClockCursor = saved;
}

void mScrollBar::repaint() {
  paintZone(&zone, &kBarBack);
  frameZone(&zone, 1, &kBarFrame, 0, kModeCopy);
  if (!active()) return;
  // The two arrows: triangles pointing to the ends, in a frame of the bar's thickness.
  const int32_t a = arrow();
  const int32_t cx = (zone.left + zone.right) / 2, cy = (zone.top + zone.bottom) / 2;
  auto triangle = [&](bool atEnd, oPoint* out) {
    // Offsets from the bar's end: with an arrow of 15 the tip is 4 units in and the base 11,
    // negated at the far end.
    const int32_t tip = atEnd ? -4 : 4, base = atEnd ? -(a - 4) : a - 4;
    if (vertical) {
      const int32_t y0 = atEnd ? zone.bottom : zone.top;
      out[0] = {cx, y0 + tip};
      out[1] = {zone.left + 3, y0 + base};
      out[2] = {zone.right - 3, y0 + base};
    } else {
      const int32_t x0 = atEnd ? zone.right : zone.left;
      out[0] = {x0 + tip, cy};
      out[1] = {x0 + base, zone.top + 3};
      out[2] = {x0 + base, zone.bottom - 3};
    }
  };
  oPoint up[3], down[3];
  triangle(false, up);
  triangle(true, down);
  paintPolygon(3, up, &kArrowInk, kModeCopy, 0, 0);
  paintPolygon(3, down, &kArrowInk, kModeCopy, 0, 0);
  oZone thumb = thumbZone(value);
  if (vertical) oInsetZone(&thumb, 2, 1);
  else oInsetZone(&thumb, 1, 2);
  paintZone(&thumb, &kThumb);
  frameZone(&thumb, 1, &kBarFrame, 0, kModeCopy);
}

void mScrollBar::activateAux() { invalidate(nullptr); }

void mScrollBar::deactivateAux() {
  invalidate(nullptr);
  eraseZone(&zone);
}

// ---- Size box ----

mGrowBox* mNewGrowBox(oPane* parent, const oZone* z) {
  mGrowBox* box = new mGrowBox;
  const oPoint origin{0, 0};
  box->initPane(parent, z, &origin);
  box->edgeFlags |= kAllEdgesFollow;
  return box;
}

void mGrowBox::repaint() {
  paintZone(&zone, &kBarBack);
  const int32_t side = zone.right - zone.left;
  // For a side of 15 this draws three diagonals, at 3, 7 and 11.
  for (int32_t i = 3; i < side - 1; i += 4) {
    startDeluxeLine(1, &kArrowInk, 0, kModeCopy);
    moveTo(zone.right - 2, zone.top + i);
    lineTo(zone.left + i, zone.bottom - 2);
    endLine();
  }
}

void mGrowBox::activateAux() { invalidate(nullptr); }
void mGrowBox::deactivateAux() { invalidate(nullptr); }

void mGrowBox::click(oPoint*) {
  oWindow* w = dynamic_cast<oWindow*>(parent);
  oPlatformWindow* pw = window;
  if (!w || !pw) return;
  // Sizes are worked out from the global mouse position and the rectangle at the press, not added
  // up from pass to pass, so going past a limit and back leaves no drift.
  const oPoint startMouse = mThePlatform().mousePosition();
  const oZone start = pw->contentRect();
  auto follow = [&](oPoint*) {
    const oPoint m = mThePlatform().mousePosition();
    const int32_t newW = std::clamp(start.right - start.left + m.x - startMouse.x, kMinWindowSide, kMaxWindowSide);
    const int32_t newH = std::clamp(start.bottom - start.top + m.y - startMouse.y, kMinWindowSide, kMaxWindowSide);
    // The change is measured against the window's current zone, since resize() takes a difference;
    // equal sizes end the pass without redrawing.
    const oPoint d{newW - (w->zone.right - w->zone.left), newH - (w->zone.bottom - w->zone.top)};
    if (d.x == 0 && d.y == 0) return;
    pw->setContentRect(oZone{start.left, start.top, start.left + newW, start.top + newH, 0, 0});
    mExposePalettes();
    w->resize(&d);
    w->invalidate(nullptr);
  };
  track(follow, follow, nullptr, 0);
}
