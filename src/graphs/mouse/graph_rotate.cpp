// Turning the view of 3-D graphs by mouse steps, the ghost cube, and the rotation's tracking.
#include "graphs/mouse/graph_rotate.h"

#include <cmath>
#include <cstdlib>

#include "display/window/notebook_view.h"
#include "display/math/display_state.h"
#include "display/math/size_draw.h"
#include "foundation/objects/errors.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/tree.h"
#include "graphs/animation/background_render.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_spin.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/file/notebook.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"

namespace {

// Turns a 3-D graph's view by mouse steps and keeps turning it after the mouse is released. Each
// step reads the view rows from gLimits, turns and orthonormalizes them and writes them back;
// storing them in the graph is separate. RotateDrag chooses between redrawing the graph at each
// step and moving a ghost cube that is replaced by the real graph on release. gRot outlives the
// drag, because RotateAgain repeats the last motion from its last point, while ResumeSpinning
// fills it afresh.
constexpr double kPi = 3.14159265358979323846;
constexpr int kSignificantPixels = 6;
constexpr int kMaxVelocity = 100;
// Radians to steps of about 15 degrees, and how near a whole step counts as aligned.
constexpr double kStepsPerRadian = 3.8197;
// In steps; 0.033 of a step is about half a degree.
constexpr double kAligned = 0.033;

// What one rotation keeps while the mouse is tracked (and the spin after it).
struct RotateState {
  Obj** graph = nullptr;
  oPane* pane = nullptr;
  // The press point until the drag is significant, then the point the view has been turned to.
  oPoint lasthere{0, 0};
  bool significant = false;
  oPoint ghost[8]{};
  // The order in which the corners in ghost are joined, as two strokes: entries 0 to 7 and 8 to
  // 10.
  int index[11]{};
  int width = 1;
};
RotateState gRot;

using Row = double[3];

// Rows a and b := cos(t) a + sin(t) b and cos(t) b - sin(t) a.
void TurnRows(Row& a, Row& b, double t) {
  const double c = std::cos(t), s = std::sin(t);
  for (int k = 0; k < 3; ++k) {
    // Both old values are read before either row is written. A quarter turn makes a the old b and
    // b the negated old a.
    const double ak = a[k], bk = b[k];
    a[k] = c * ak + s * bk;
    b[k] = c * bk - s * ak;
  }
}

double Dot(const Row& a, const Row& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Normalize(Row& a) {
  const double n = std::sqrt(Dot(a, a));
  // Written as a negated comparison so that NaN fails as well; the row is then left as it was.
  if (!(n > 1e-12) || !std::isfinite(n)) return false;
  for (double& c : a) c /= n;
  return true;
}

ViewRows LimitsView() {
  const PlotLimits& l = gLimits;
  return ViewRows{{{l.mxx, l.mxy, l.mxz}, {l.myx, l.myy, l.myz}, {l.mzx, l.mzy, l.mzz}}};
}

void SetLimitsView(const ViewRows& v) {
  const double m[9] = {v.m[0][0], v.m[0][1], v.m[0][2], v.m[1][0], v.m[1][1], v.m[1][2], v.m[2][0], v.m[2][1], v.m[2][2]};
  SetViewMatrix(m);
}

// The limits' view kept in the graph, as single-precision floats.
void StoreView(Obj** graph) {
  const ViewRows v = LimitsView();
  // Row by row: entry 5 is row 1, column 2.
  for (int i = 0; i < 9; ++i) GraphRotation(graph, i) = static_cast<float>(v.m[i / 3][i % 3]);
}

bool OptionHeld() { return (mTheEvent.modifiers & kOptionKey) != 0; }

void adjustcube(const oPoint& from, const oPoint& to) {
  ViewRows v = LimitsView();
  TurnView(&v, from, to, gLimits.fbounds, OptionHeld());
  SetLimitsView(v);
}

int32_t Pixel(double c) {
  // Values that are not finite or are huge cannot be cast to int32_t, so they are replaced or
  // limited first.
  if (!std::isfinite(c)) return 0;
  return static_cast<int32_t>(std::fmax(-1e6, std::fmin(1e6, c)));
}

void calcghostcube() {
  const PlotLimits& l = gLimits;
  for (int i = 0; i < 8; ++i) {
    double h = 0, v = 0;
    // The bits of i choose the corner, a set bit taking the minimum: corner 5 is xmin, ymax, zmin.
    // The projection uses the current limits, so the view must be updated before this runs.
    ThreeDToPix(i & 1 ? l.xmin : l.xmax, i & 2 ? l.ymin : l.ymax, i & 4 ? l.zmin : l.zmax, &h, &v);
    gRot.ghost[i] = {Pixel(h), Pixel(v)};
  }
  const ViewRows view = LimitsView();
  GhostIndex(view, gRot.index);
  gRot.width = GhostWidth(view);
}

// Exclusive-or lines: drawing the cube twice erases it.
void drawghostcube() {
  oPane* pane = gRot.pane;
  if (!pane) return;
  auto run = [&](int from, int to) {
    pane->startGhostLine(gRot.width);
    pane->moveTo(gRot.ghost[gRot.index[from]].x, gRot.ghost[gRot.index[from]].y);
    for (int i = from + 1; i <= to; ++i) pane->lineTo(gRot.ghost[gRot.index[i]].x, gRot.ghost[gRot.index[i]].y);
    pane->endLine();
  };
  // Seven edges and then two more make nine, none drawn twice, since a repeated line would erase
  // itself.
  run(0, 7);
  run(8, 10);
}

void NoteSignificance(const oPoint& p) {
  // lasthere stays at the press until this turns true, so small moves add up; time plays no part
  // here.
  if (!gRot.significant)
    gRot.significant = std::abs(p.x - gRot.lasthere.x) + std::abs(p.y - gRot.lasthere.y) > kSignificantPixels;
}

bool Same(const oPoint& a, const oPoint& b) { return a.x == b.x && a.y == b.y; }

void DropFramesOrRecompile() {
  if (gRot.significant) {
    if (gGraphServices.InvalidateAnimatedGraph) gGraphServices.InvalidateAnimatedGraph(gRot.graph);
  } else {
    CheckReCompile();
  }
}

// A press without motion in a graph that shows its animation row starts the animation.
bool StartsAnimation() { return !gRot.significant && GraphFlag(gRot.graph, kGraphAnimationRow); }

void StartAnimation() { StartAnimating(gRot.graph); }

void hand3dragGhost(oPoint* p) {
  NoteSignificance(*p);
  if (!gRot.significant || Same(*p, gRot.lasthere)) return;
  // Changes the view but not the stored ghost corners, so the first drawing below still erases the
  // old cube.
  adjustcube(gRot.lasthere, *p);
  drawghostcube();
  calcghostcube();
  drawghostcube();
  gRot.lasthere = *p;
}

void hand3releaseGhost(oPoint*) {
  drawghostcube();
  DropFramesOrRecompile();
  // Ghost steps change only the limits, so the graph receives the new view here.
  StoreView(gRot.graph);
  if (StartsAnimation()) {
    StartAnimation();
    return;
  }
  DeDrawGraph(gRot.graph, true);
  ChangeNotebook();
}

void hand3Redraw(const oPoint& p) {
  // Taken before lasthere moves on, because this difference is the speed a spin will repeat.
  gRotatingVelocity = ClampVelocity({p.x - gRot.lasthere.x, p.y - gRot.lasthere.y});
  adjustcube(gRot.lasthere, p);
  gRot.lasthere = p;
  calcghostcube();
  // Stored before the graph is imaged, so graph and limits hold the same view while it is drawn.
  StoreView(gRot.graph);
  SetGraphFlag(gRot.graph, kGraphComputeOnce, true);
  ImageOneGraph(gRot.graph);
}

// A tracking tick without motion leaves no step behind, so a release after a pause does not spin.
void hand3dragRedraw(oPoint* p) {
  NoteSignificance(*p);
  if (!gRot.significant) return;
  if (Same(*p, gRot.lasthere)) gRotatingVelocity = {0, 0};
  else hand3Redraw(*p);
}

void hand3releaseRedraw(oPoint* p) {
  if (gRot.significant) ChangeNotebook();
  DropFramesOrRecompile();
  const oPoint& v = gRotatingVelocity;
  // v refers to gRotatingVelocity. A significant drag takes one more step of that size, which
  // leaves the velocity unchanged, so the test below still sees it. After a release that follows a
  // pause it is zero.
  hand3Redraw(gRot.significant ? oPoint{gRot.lasthere.x + v.x, gRot.lasthere.y + v.y} : *p);
  if (StartsAnimation()) StartAnimation();
  if (gRot.significant && std::abs(v.x) + std::abs(v.y) >= dOne) gRotatingGraph = gRot.graph;
}

}  // namespace

void TurnView(ViewRows* v, oPoint from, oPoint to, const oZone& frame, bool free) {
  Row& x = v->m[0];
  Row& y = v->m[1];
  Row& z = v->m[2];
  // At least 1, so that an empty frame does not divide by zero. A drag across the whole width
  // turns a free view by one radian.
  const double w = std::max<int32_t>(frame.right - frame.left, 1);
  const double h = std::max<int32_t>(frame.bottom - frame.top, 1);
  // A small x[2] means the view's x row is level with the world's xy plane. Such a view stays
  // level below unless free is set.
  if (free || std::fabs(x[2]) >= 0.01) {
    // Rows x and z turn by horizontal motion, then y and z by vertical motion.
    TurnRows(x, z, -(to.x - from.x) / w);
    TurnRows(y, z, (from.y - to.y) / h);
  } else {
    const double cx = frame.left + (frame.right - frame.left) / 2;
    const double cy = frame.top + (frame.bottom - frame.top) / 2;
    // Brings the difference of two angles into -pi .. pi, so crossing the cut of atan2 gives a
    // small turn: from 3.1 to -3.1 comes out as about 0.08, not -6.2.
    double delta = std::atan2(to.y - cy, to.x - cx) - std::atan2(from.y - cy, from.x - cx) + 2 * kPi;
    while (delta > kPi) delta -= 2 * kPi;
    delta = std::fmax(-1.0, std::fmin(1.0, delta));
    // The high odd power keeps the sign of z[2] but lets the circling motion count only when
    // looking almost along the z axis: 0.9 gives about 0.2 and 0.5 almost nothing. Horizontal
    // motion is weighted by y[2] instead.
    const double theta = (to.x - from.x) / w * y[2] - delta * std::pow(z[2], 15);
    const double phi = (from.y - to.y) / h;
    // About the world's z axis: the first two entries of every row.
    const double c = std::cos(theta), s = std::sin(theta);
    // This turn leaves the third entry of every row alone, and the y-z turn after it does not
    // touch row x, so x[2] keeps its value.
    for (Row* r : {&x, &y, &z}) {
      const double rx = (*r)[0], ry = (*r)[1];
      (*r)[0] = c * rx - s * ry;
      (*r)[1] = c * ry + s * rx;
    }
    TurnRows(y, z, phi);
  }
  // Keeps rounding errors from building up over a long run of steps.
  OrthonormalizeView(v);
}

void OrthonormalizeView(ViewRows* v) {
  Row& x = v->m[0];
  Row& y = v->m[1];
  Row& z = v->m[2];
  // The sign tells whether the rows are mirrored. It is taken first because row z is rebuilt from
  // x and y and would otherwise lose it.
  const double handedness = Dot(z, Row{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]});
  Row nx{x[0], x[1], x[2]};
  // The work is done on copies, so a degenerate row leaves the whole view unchanged, not half
  // corrected.
  if (!Normalize(nx)) return;
  const double d = Dot(y, nx);
  Row ny{y[0] - d * nx[0], y[1] - d * nx[1], y[2] - d * nx[2]};
  if (!Normalize(ny)) return;
  const double sign = handedness < 0 ? -1 : 1;
  const Row nz{sign * (nx[1] * ny[2] - nx[2] * ny[1]), sign * (nx[2] * ny[0] - nx[0] * ny[2]),
               sign * (nx[0] * ny[1] - nx[1] * ny[0])};
  for (int k = 0; k < 3; ++k) {
    x[k] = nx[k];
    y[k] = ny[k];
    z[k] = nz[k];
  }
}

oPoint ClampVelocity(oPoint v) {
  // Each axis is limited by itself, so a fast step can change direction: (250, -30) becomes (100,
  // -30).
  auto clamp = [](int32_t c) { return std::max(-kMaxVelocity, std::min(kMaxVelocity, c)); };
  return {clamp(v.x), clamp(v.y)};
}

void GhostIndex(const ViewRows& v, int index[11]) {
  static const int kOrder[11] = {7, 6, 4, 5, 7, 3, 1, 5, 3, 2, 6};
  // The path for k = 0 visits every corner but 0. Exclusive-or with k keeps neighbours neighbours
  // and moves the gap to corner k, the one farthest along row z. With just the first entry
  // negative, k is 1 and the path starts 6, 7, 5, 4 and leaves out 1.
  const int k = (v.m[2][0] < 0 ? 1 : 0) + (v.m[2][1] < 0 ? 2 : 0) + (v.m[2][2] < 0 ? 4 : 0);
  for (int i = 0; i < 11; ++i) index[i] = k ^ kOrder[i];
}

int GhostWidth(const ViewRows& v) {
  if (std::fabs(v.m[0][2]) >= 0.01) return 1;
  auto aligned = [](double a, double b) {
    // A zero divisor with a nonzero a gives a quarter turn, about 6 steps, which counts as
    // aligned.
    const double steps = std::atan(a / b) * kStepsPerRadian;
    return std::fabs(steps - std::round(steps)) <= kAligned;
  };
  int width = aligned(v.m[0][0], v.m[0][1]) ? 2 : 1;
  // The line is 2 wide when one of the two angles is aligned and 4 when both are.
  if (aligned(v.m[1][2], v.m[2][2])) width *= 2;
  return width;
}

void RotateDrag(const oPoint& p, Obj** graph, oPane* pane) {
  StopSpinning();
  // The turning starts from the view held in the limits, so they must be this graph's.
  SetLimits(graph);
  gRot = RotateState{graph, pane, p, false};
  if (!pane) return;
  if (GraphFlag(graph, kGraphDrawnComplete)) {
    pane->track(hand3dragRedraw, hand3releaseRedraw, nullptr, 0);
    return;
  }
  calcghostcube();
  drawghostcube();
  // The third callback only erases the cube; the view is not stored in the graph.
  pane->track(hand3dragGhost, hand3releaseGhost, [](oPoint*) { drawghostcube(); }, 0);
}

namespace {

// Runs step with the graph's limits set as its notebook's first view shows it; an error ends the
// spin silently.
template <class Step>
void WithSpinLimits(Obj** graph, Step step) {
  Notebook* nb = GetObjNotebook(graph);
  const short error = oCatchError([&] {
    // Declared inside the caught function, so it has gone out of scope before the error is
    // handled.
    const oDisplayStateGuard keep;
    if (ViewCountOf(nb) > 0) SetSizePort(ViewOf(nb, 0));
    SettWhere(graph);
    SetLimits(graph);
    step();
  });
  if (error) {
    StopSpinning();
    oDropError();
  }
}

}  // namespace

void RotateAgain(Obj** graph) {
  WithSpinLimits(graph, [&] {
    gRot.graph = graph;
    // The target is computed, not read from the mouse, so each call moves lasthere on by the same
    // velocity.
    hand3Redraw({gRot.lasthere.x + gRotatingVelocity.x, gRot.lasthere.y + gRotatingVelocity.y});
  });
}

void ResumeSpinning(Obj** graph) {
  // Set before the limits are tried, so that StopSpinning on an error comes after it and has the
  // last word.
  gRotatingGraph = graph;
  WithSpinLimits(graph, [&] {
    // The steps start from the plot area's centre, as a fresh drag there would.
    const oZone& f = gLimits.fbounds;
    // Without a pane the ghost cube is not drawn, and significant is set as after a real drag.
    gRot = RotateState{graph, nullptr, {(f.left + f.right) / 2, (f.top + f.bottom) / 2}, true};
  });
}
