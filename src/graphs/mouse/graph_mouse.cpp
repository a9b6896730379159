// Press dispatch in graphs, resizing by the grow box, scrolling a 2-D plot by dragging, and the
// 3-D knife and rotation started.
#include "graphs/mouse/graph_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/hit_test.h"
#include "display/statements/invalidation.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "foundation/objects/errors.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/interaction/undo.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/new_graph/auto_range.h"
#include "graphs/animation/background_render.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/mouse/graph_buttons.h"
#include "graphs/mouse/graph_knife.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_rotate.h"
#include "graphs/mouse/graph_zoom.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "shell/windows/pane.h"
#include "shell/loop/yield.h"

namespace {

// Routes a press in a graph to its buttons, the grow box, the 3-D handle or the plot area, and
// carries out resizing and 2-D scrolling itself. ClickGraph lays out the bounds, tests the small
// targets first and leaves the rest of the frame to PlotAreaPress, which records Undo and picks
// knife, rotation, zoom or scroll. The tracking callbacks receive just a point and share gDrag,
// which is filled before tracking starts. Scrolling has two forms: one redraws the graph at each
// step, the other shifts pixels and changes the ranges on release.
constexpr long kSizeLabelString = 297;

// What one mouse tracking in a graph keeps.
struct GraphDrag {
  Obj** graph = nullptr;
  oPane* pane = nullptr;
  oPoint down{0, 0}, last{0, 0};
  long downTime = 0;
  // Once true it stays true for the rest of the drag, even if the pointer comes back.
  bool significant = false;
  oZone vb{}, gb{};    // resizing: the ghost frame and plot frame
  oPoint origin{0, 0}; // resizing: the statement's origin at the press
  oPoint finger{0, 0}; // resizing: press minus the frame's corner
};
GraphDrag gDrag;

bool Same(const oPoint& a, const oPoint& b) { return a.x == b.x && a.y == b.y; }
bool In(const oZone& z, const oPoint& p) { return oPtInZone(&z, &p); }

void NoteSignificance(const oPoint& p) {
  // Distance is measured from the last point, not the press. Live scrolling moves that point on
  // each tick, so there a slow drag becomes significant through the time limit.
  if (!gDrag.significant) gDrag.significant = SignificantDrag(p, gDrag.last, gDrag.downTime, oGetTicks());
}

// ---- Resizing ----

void hiliteframe(const oZone& gb, const oZone& vb) {
  // Draws a ghost that a second call with the same zones removes, so the zones must not change
  // between the two calls.
  oPane* pane = gDrag.pane;
  if (!pane) return;
  pane->outlineZone(&vb, oScreenOnePoint);
  if (gb.right != vb.right || gb.bottom != vb.bottom) pane->outlineZone(&gb, oScreenOnePoint);
  const std::string w = SizeLabel(vb.right - vb.left, pane->scale);
  const std::string h = SizeLabel(vb.bottom - vb.top, pane->scale);
  pane->drawGhostString(w.c_str(), dTinyFont, vb.right + dTwo, vb.bottom - dTinySize);
  pane->drawGhostString(h.c_str(), dTinyFont, vb.right - pane->stringWidth(h.c_str(), dTinyFont) - dSixteen,
                        vb.bottom + dTinySize);
}

void dgsdrag(oPoint* p) {
  // Subtracting the press offset keeps the corner from jumping to the pointer: with the corner at
  // 300 and a press at 295, a pointer at 345 puts the corner at 350.
  const oPoint c = ClampResizeCorner(gDrag.vb, gDrag.gb, {p->x - gDrag.finger.x, p->y - gDrag.finger.y});
  if (c.x == gDrag.vb.right && c.y == gDrag.vb.bottom) return;
  hiliteframe(gDrag.gb, gDrag.vb);
  // The plot frame moves by the same amount as the outer one, which has to be worked out before vb
  // takes the new corner.
  gDrag.gb.right += c.x - gDrag.vb.right;
  gDrag.gb.bottom += c.y - gDrag.vb.bottom;
  gDrag.vb.right = c.x;
  gDrag.vb.bottom = c.y;
  hiliteframe(gDrag.gb, gDrag.vb);
}

void dgsrelease(oPoint*) {
  hiliteframe(gDrag.gb, gDrag.vb);
  oZone vb = gDrag.vb;
  // The frame keeps a minimum size and becomes relative to the statement's origin.
  vb.right = std::max(vb.left + dSixteen, vb.right) - gDrag.origin.x;
  vb.bottom = std::max(vb.top + dSixteen, vb.bottom) - gDrag.origin.y;
  const int32_t scale = gDrag.pane ? gDrag.pane->scale : 16;
  Obj** graph = gDrag.graph;
  // Screen lengths go back to scale 16, the unscaled size: 640 at scale 32 is stored as 320.
  SetGraphFrame(graph, oZone{1, 1, vb.right * 16 / scale, vb.bottom * 16 / scale, 0, 0});
  for (int i = FirstSubObj(graph); i < (*graph)->count; ++i)
    if (Obj** c = SubObj(graph, i); c && !((*c)->flags & kObjHidden)) LiteDeSize(c);
  DePxCache(graph);
  DeDrawGraph(graph, false);
  DisplayDeSizeObj(graph);
  SetGraphFlag(graph, kGraphComputeOnce, true);
  ChangeNotebook();
  ScrollToCurrentSel();
}

void Resize(Obj** graph, const oPoint& p, oPane* pane) {
  gDrag = GraphDrag{graph, pane};
  gDrag.vb = gLimits.vbounds;
  gDrag.gb = gLimits.fbounds;
  gDrag.origin = {tWhere.left, tWhere.top};
  gDrag.finger = {p.x - gDrag.vb.right, p.y - gDrag.vb.bottom};
  hiliteframe(gDrag.gb, gDrag.vb);
  // The third callback just takes the ghost off and leaves the graph's frame as it was.
  if (pane) pane->track(dgsdrag, dgsrelease, [](oPoint*) { hiliteframe(gDrag.gb, gDrag.vb); }, 0);
}

// ---- Scrolling ----

void AfterDrag() {
  if (gDrag.significant) {
    // The hook may be unset, hence the test.
    if (gGraphServices.InvalidateAnimatedGraph) gGraphServices.InvalidateAnimatedGraph(gDrag.graph);
  } else {
    CheckReCompile();
  }
}

void scroll2(const oPoint& p) {
  // The ranges move against the pointer so that the plot follows it: 10 pixels to the right at
  // 0.02 per pixel gives dh = -0.2. The vertical sign is the other way round because pixel y grows
  // downwards.
  const double dh = (gDrag.last.x - p.x) * gLimits.hperpixel;
  const double dv = (p.y - gDrag.last.y) * gLimits.vperpixel;
  do2dGraphInc(gDrag.graph, dh, dv, true);
  DeQualifyGraphTheory(gDrag.graph);
  ImageOneGraph(gDrag.graph);
  ChangeNotebook();
  // The ranges have just changed, so the limits are set again for the next step's per-pixel
  // factors.
  SetLimits(gDrag.graph);
}

void scroll2drag(oPoint* p) {
  NoteSignificance(*p);
  if (gDrag.significant && !Same(*p, gDrag.last)) scroll2(*p);
  gDrag.last = *p;
}

// A press without motion on a graph whose animation row is shown starts its animation.
bool StartsAnimation() { return !gDrag.significant && GraphFlag(gDrag.graph, kGraphAnimationRow); }

void scroll2release(oPoint* p) {
  AfterDrag();
  if (StartsAnimation()) return StartAnimating(gDrag.graph);
  // Passing the last point when the drag was not significant makes both shifts zero, so the graph
  // is redrawn with its ranges in place.
  scroll2(gDrag.significant ? *p : gDrag.last);
}

void ghost2drag(oPoint* p) {
  NoteSignificance(*p);
  if (!gDrag.significant || Same(*p, gDrag.last)) return;
  oZone area{};
  oSectZone(&gLimits.gbounds, &gLimits.vbounds, &area);
  oInsetZone(&area, 1, 1);
  // Only pixels move here, inside the part of the plot within the frame. The ranges wait for the
  // release.
  if (gDrag.pane && !oZoneEmpty(area)) gDrag.pane->scrollZone(&area, p->x - gDrag.last.x, p->y - gDrag.last.y);
  gDrag.last = *p;
}

void ghost2release(oPoint* p) {
  AfterDrag();
  // Measured from the press, not the last point, because no earlier step has changed the ranges.
  const double dh = (gDrag.down.x - p->x) * gLimits.hperpixel;
  const double dv = (p->y - gDrag.down.y) * gLimits.vperpixel;
  do2dGraphInc(gDrag.graph, dh, dv, gDrag.significant && !Same(*p, gDrag.down));
  if (StartsAnimation()) return StartAnimating(gDrag.graph);
  DeQualifyGraph(gDrag.graph, true);
}

void Scroll(Obj** graph, const oPoint& p, oPane* pane) {
  // Both down and last start at the press, so the first step measures from there.
  gDrag = GraphDrag{graph, pane, p, p, oGetTicks(), false};
  if (!pane) return;
  if (GraphFlag(graph, kGraphDrawnComplete))
    pane->track(scroll2drag, scroll2release, nullptr, 0);
  else
    pane->track(ghost2drag, ghost2release, nullptr, 0);
}

// The 3-D orientation handle: automatic ranges and the default view.
void orienthandle(unsigned char* arg, oPane*) {
  Obj** graph = reinterpret_cast<Obj**>(arg);
  // Undo is saved before the ranges and the view are changed.
  SingleUndoSave(graph);
  SetAutoGraphRange(graph);
  DisplayDeSizeObj(graph);
  ResetG3DMatrix(graph);
  DeQualifyGraph(graph, true);
  ChangeNotebook();
}

// A drag in the plot area is one step of Undo, named by what the drag does: a 2-D graph scrolls
// or zooms into the box, a 3-D graph turns or is cropped by the knife.
void PlotAreaPress(Obj** graph, const oPoint& p, oPane* pane) {
  const bool armed = GraphFlag(graph, kGraphKnifeArmed);
  const bool stays = GraphFlag(graph, kGraphKnifeStays);
  // With a staying knife or zoom box no Undo step is saved here.
  if (!armed || !stays) {
    SingleUndoSave(graph);
    SetUndoName(gLimits.threeD ? (armed ? "Crop" : "Rotation") : (armed ? "Zoom" : "Scroll"));
  }
  if (gLimits.threeD) {
    if (armed) KnifeDrag(p, graph, pane);
    else RotateDrag(p, graph, pane);
  } else if (armed) {
    ZoomDrag(p, graph, pane);
  } else {
    Scroll(graph, p, pane);
  }
  // A tool armed for one use is disarmed as soon as its drag has been handed over; a staying one
  // keeps its flags.
  if (armed && !stays) {
    SetBounds(graph);
    HiliteAGB(kZoomBoxButton, pane);
    SetGraphFlag(graph, kGraphKnifeArmed, false);
    SetGraphFlag(graph, kGraphKnifeStays, false);
  }
}

}  // namespace

bool SignificantDrag(const oPoint& p, const oPoint& from, long downTicks, long now) {
  return std::abs(p.x - from.x) + std::abs(p.y - from.y) > 6 || now - downTicks > 15;
}

std::string FillPositional(const std::string& text, const std::string* args, int n) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // k is 0 unless a '^' is followed by another character. Other characters may give values
    // outside 1 .. n, and those are copied as written.
    const int k = i + 1 < text.size() && text[i] == '^' ? text[i + 1] - '0' : 0;
    if (k >= 1 && k <= n) {
      out += args[k - 1];
      // Skips the digit. Inserted text is not scanned again, so a '^' inside an argument stays
      // literal.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string SizeLabel(int32_t length, int32_t scale) {
  const long p = static_cast<long>(length) * 16 / (scale > 0 ? scale : 16);
  // Adding half the divisor rounds to nearest. For 144 points h is 200, shown as 2 and 00, and m
  // is 1890 / 37 = 51.
  const long h = (p * 100 + 36) / 72;
  const long m = (p * 13 + 18) / 37;
  const std::string hundredths = (h % 100 < 10 ? "0" : "") + std::to_string(h % 100);
  const std::string args[4] = {std::to_string(p), std::to_string(h / 100), hundredths, std::to_string(m)};
  return FillPositional(oGetString(kSizeLabelString), args, 4);
}

void do2dGraphInc(Obj** graph, double dh, double dv, bool apply) {
  // The limits are set even when nothing is applied, so a caller can pass false and still rely on
  // them.
  SetLimits(graph);
  if (!apply) return;
  Obj** xs = GraphRangeEnd(graph, 0, 0);
  Obj** xe = GraphRangeEnd(graph, 0, 1);
  Obj** ys = GraphRangeEnd(graph, 1, 0);
  Obj** ye = GraphRangeEnd(graph, 1, 1);
  if (!xs || !xe || !ys || !ye) oError(kErrRangeNotRange);
  // Both ends of an axis get the same shift, so the width of the range is kept.
  ResetLimits2(graph, ShiftedEnd(xs, dh), ShiftedEnd(xe, dh), ShiftedEnd(ys, dv), ShiftedEnd(ye, dv));
}

oPoint ClampResizeCorner(const oZone& vb, const oZone& gb, oPoint c) {
  // The plot frame moves with the corner, so its minimum is turned into one for the corner. With
  // gb from 40 to 300 and vb.right at 320 the least x is 70, which leaves gb.right at 50, ten past
  // its left edge.
  c.x = std::max(c.x, gb.left + vb.right - gb.right + 10);
  c.y = std::max(c.y, gb.top + vb.bottom - gb.bottom + 10);
  return c;
}

bool ClickGraph(Obj** graph, oPoint* press) {
  oPane* pane = ActiveView;
  // The order matters: SetBounds works from where the statement was placed, and the button and
  // corner tests read those bounds.
  SettWhere(graph);
  SetBounds(graph);
  if (ClickGB(graph, *press, pane)) return true;
  const oZone& v = gLimits.vbounds;
  if (In(oZone{v.right - dIconSize, v.bottom - dIconSize, v.right, v.bottom, 0, 0}, *press)) {
    SingleUndoSave(graph);
    Resize(graph, *press, pane);
    return true;
  }
  // The full limits are needed from here on, first for threeD and then by the drags. v is a
  // reference, so the handle is built from the bounds as they are now.
  SetLimits(graph);
  const oZone handle{v.left, v.bottom - dIconSize, v.left + dIconSize, v.bottom, 0, 0};
  if (gLimits.threeD && In(handle, *press)) {
    if (pane) TrackRectButton(&handle, pane, orienthandle, reinterpret_cast<unsigned char*>(graph));
    return true;
  }
  if (!In(gLimits.vbounds, *press)) return false;
  PlotAreaPress(graph, *press, pane);
  return true;
}
