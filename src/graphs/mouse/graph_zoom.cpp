// Zoom box and zoom out of graphs, and the new range ends they write.
#include "graphs/mouse/graph_zoom.h"

#include <algorithm>

#include "engine/algebra/expand.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/new_graph/auto_range.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/file/notebook.h"
#include "numeric/evaluator/evaluator.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"
#include "shell/loop/yield.h"

namespace {

// Kept outside ZoomDrag because its two handlers capture nothing; ZoomDrag overwrites the whole of
// it at each press. The starting last of -1, -1 lets a first tracked point anywhere else count as
// movement.
struct ZoomBoxState {
  Obj** graph = nullptr;
  oPane* pane = nullptr;
  oPoint down{0, 0}, last{-1, -1};
  oZone box{};
};
ZoomBoxState gZoomBox;

// An empty zone draws nothing, so the first erase of a drag, with no box yet, is harmless.
void Outline(oPane* pane, const oZone& z) {
  if (pane && !oZoneEmpty(z)) pane->outlineZone(&z, oScreenOnePoint);
}

// Sorts the corners, so a drag in any direction gives left <= right: from 50, 80 to 20, 10 the box
// is left 20, top 10, right 50, bottom 80.
oZone Spanned(const oPoint& a, const oPoint& b) {
  return oZone{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), 0, 0};
}

bool OptionHeld() { return (mTheEvent.modifiers & kOptionKey) != 0; }

}  // namespace

// Type and count are checked at both levels before a child is taken. The result is the end inside
// the graph itself, not a copy, so it must be duplicated before it goes into a new expression.
Obj** GraphRangeEnd(Obj** graph, int k, int end) {
  Obj** range = GraphRange(graph, k);
  if (!range || (*range)->type != '=' || (*range)->count < 2) return nullptr;
  Obj** ends = SubObj(range, 1);
  if (!ends || (*ends)->type != ':' || (*ends)->count < 2) return nullptr;
  return SubObj(ends, end);
}

Obj** ShiftedEnd(Obj** end, double delta) {
  return ExpandFully(Simplify(nPlus(DupObj(end), NewReal(delta))));
}

void expandRange(Obj** graph, int k, bool zoomIn, Obj*** start, Obj*** end) {
  Obj** s = GraphRangeEnd(graph, k, 0);
  Obj** e = GraphRangeEnd(graph, k, 1);
  if (!s || !e) oError(kErrRangeNotRange);
  const double a = CalcToReal(s), b = CalcToReal(e);
  // ShiftedEnd moves the start by -d and the end by d. For 0 .. 8, zooming out has d = 4 and gives
  // -4 .. 12; zooming in has d = -2 and gives 2 .. 6.
  const double d = zoomIn ? (a - b) / 4 : (b - a) / 2;
  *start = ShiftedEnd(s, -d);
  *end = ShiftedEnd(e, d);
}

void ZIOAnimate(const oZone& a, const oZone& b, bool reverse, oPane* pane) {
  for (int k = 5; k >= 0; --k) {
    // A negative m extrapolates beyond b. With a.left 25 and b.left 0 the outlines stand at 25,
    // 20, 15, 10, 5, 0, and with reverse at -25, -20, -15, -10, -5, 0.
    const int m = reverse ? -k : k;
    auto mix = [m](int32_t x, int32_t y) { return (m * x + (5 - m) * y) / 5; };
    Outline(pane, oZone{mix(a.left, b.left), mix(a.top, b.top), mix(a.right, b.right), mix(a.bottom, b.bottom), 0, 0});
    oDelay(30);
  }
}

void ZoomOut(Obj** graph) {
  const short error = oCatchError([&] { SetLimits(graph); });
  // The widened limits are in gLimits but not yet in the graph. They are written there first
  // because expandRange reads the graph's own ends.
  if (error == kErrRangeWidened) {
    ResetErrorNObj();
    const PlotLimits& l = gLimits;
    if (l.threeD)
      ResetLimits3(graph, NewReal(l.xmin), NewReal(l.xmax), NewReal(l.ymin), NewReal(l.ymax), NewReal(l.zmin), NewReal(l.zmax));
    else
      ResetLimits2(graph, NewReal(l.hmin), NewReal(l.hmax), NewReal(l.vmin), NewReal(l.vmax));
    DeQualifyGraph(graph, true);
  } else {
    oCheck(error);
  }
  const bool zoomIn = OptionHeld();
  oZone inner = gLimits.fbounds;
  // A quarter off each side leaves half the size: a frame 400 wide gives an inner zone 200 wide.
  oInsetZone(&inner, oZoneWidth(inner) / 4, oZoneHeight(inner) / 4);
  // The second run repeats the same six zones, which clears the first run's outlines when
  // outlining inverts the pixels.
  for (int run = 0; run < 2; ++run) ZIOAnimate(inner, gLimits.fbounds, !zoomIn, ActiveView);
  const int axes = Is3DGraph(graph) ? 3 : 2;
  Obj** ends[3][2] = {};
  // The new ends of all axes are made before one is written, so an axis without a proper range
  // raises its error before any of them replaces an old end.
  for (int k = 0; k < axes; ++k) expandRange(graph, k, zoomIn, &ends[k][0], &ends[k][1]);
  if (axes == 3)
    ResetLimits3(graph, ends[0][0], ends[0][1], ends[1][0], ends[1][1], ends[2][0], ends[2][1]);
  else
    ResetLimits2(graph, ends[0][0], ends[0][1], ends[1][0], ends[1][1]);
  DeQualifyGraph(graph, true);
}

void ApplyZoomBox(Obj** graph, const oZone& box) {
  const int32_t small = 4 * oScreenOnePoint;
  // Both sides must be small for the box to be dropped; a long flat one still zooms.
  if (oZoneWidth(box) <= small && oZoneHeight(box) <= small) return;
  // gLimits is shared, so it is filled for this graph before its bounds and pixel scales are used.
  SetLimits(graph);
  const PlotLimits& l = gLimits;
  Obj** xs = GraphRangeEnd(graph, 0, 0);
  Obj** ye = GraphRangeEnd(graph, 1, 1);
  if (!xs || !ye) oError(kErrRangeNotRange);
  // Horizontal shifts count from the old x start at the left edge, vertical ones from the old y
  // end at the top, with the sign turned because pixels grow downwards. With gbounds.left 100 and
  // hperpixel 0.05, a box from 140 to 180 moves the x start by 2 and 4.
  ResetLimits2(graph, ShiftedEnd(xs, (box.left - l.gbounds.left) * l.hperpixel),
               ShiftedEnd(xs, (box.right - l.gbounds.left) * l.hperpixel),
               ShiftedEnd(ye, (l.gbounds.top - box.bottom) * l.vperpixel),
               ShiftedEnd(ye, (l.gbounds.top - box.top) * l.vperpixel));
  DeQualifyGraph(graph, true);
}

void ZoomDrag(const oPoint& p, Obj** graph, oPane* pane) {
  gZoomBox = ZoomBoxState{graph, pane, p, {-1, -1}, {}};
  auto drag = [](oPoint* q) {
    if (q->x == gZoomBox.last.x && q->y == gZoomBox.last.y) return;
    // The old box is outlined again before it is replaced; afterwards its position would be lost
    // and it could not be taken off the screen.
    Outline(gZoomBox.pane, gZoomBox.box);
    gZoomBox.box = Spanned(gZoomBox.down, *q);
    Outline(gZoomBox.pane, gZoomBox.box);
    gZoomBox.last = *q;
  };
  auto release = [](oPoint*) {
    // The last outline goes before the graph changes. A press without movement leaves the box
    // empty, and ApplyZoomBox then does nothing.
    Outline(gZoomBox.pane, gZoomBox.box);
    ApplyZoomBox(gZoomBox.graph, gZoomBox.box);
  };
  pane->track(drag, release, nullptr, 0);
}
