// SetBounds and SetLimits: a graph's frame, margins, ranges and view made into plotting limits.
#include "graphs/plots/plot_limits.h"

#include <algorithm>
#include <cmath>

#include "display/math/display_state.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/real_utils.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/graph/graph_record.h"
#include "numeric/evaluator/evaluator.h"

// Turns a graph's frame, range statements and view pop-ups into the numbers that plots sample and
// draw with, all kept in one shared record. SetLimits drives the work: SetBounds places the frame
// and plotting area, then the 2-D or 3-D step evaluates the ranges through setrange and derives
// spans and scales. The plotting area has to exist before the ranges are turned into units per
// pixel. A widened range is only noted on the way and raised at the end, when the record is
// complete.
PlotLimits gLimits;

const MarginSet mPad2D[7] = {{0, 0, 0, 0},    {3, 13, 9, 7},    {7, 27, 16, 13}, {10, 40, 25, 20},
                             {24, 54, 37, 40}, {36, 66, 50, 60}, {50, 80, 65, 80}};
const int32_t kPerspectiveDistance[7] = {2, 4, 8, 16, 32, 64, 0};
const int32_t kMagnification[7] = {25, 20, 16, 13, 10, 8, 6};

namespace {

// A pop-up value 1 .. 7 as a table index (values outside fall back to the middle of the table).
int TableIndex(Obj** graph, int menu) {
  const popm* p = GraphMenuPopup(graph, menu);
  const int v = p ? p->value : 4;
  return v >= 1 && v <= 7 ? v - 1 : 3;
}

// A graph without the aspect pop-up counts as having independent scales.
bool EqualScales(Obj** graph) {
  const popm* p = GraphMenuPopup(graph, kAspectMenu);
  return p && p->value == kAspectEqualScales;
}

// At least one device unit, so that a frame too small for its margins divides by 1, not 0.
int32_t AtLeastOne(int32_t n) { return std::max<int32_t>(n, 1); }

void SetLimits2D(Obj** graph) {
  PlotLimits& l = gLimits;
  setrange(GraphRange(graph, 0), &l.hmin, &l.hmax);
  setrange(GraphRange(graph, 1), &l.vmin, &l.vmax);
  l.hspan = l.hmax - l.hmin;
  l.vspan = l.vmax - l.vmin;
  const oZone& f = l.fbounds;
  l.vperpixel = l.vspan / AtLeastOne(f.bottom - f.top);
  l.hperpixel = l.hspan / AtLeastOne(f.right - f.left);
  if (!EqualScales(graph)) return;
  // Equal scales: the larger magnitude of units per pixel on both axes, each keeping its sign
  // (a reversed range runs the other way).
  const double per = std::max(std::fabs(l.vperpixel), std::fabs(l.hperpixel));
  // A zero or infinite scale cannot size an area, so gbounds stays equal to fbounds.
  if (!(per > 0) || !std::isfinite(per)) return;
  // The larger scale makes both ranges fit inside fbounds. With an area 400 wide and 200 high and
  // both spans 10, the scales are 0.025 and 0.05; 0.05 wins, so width and height become 200 and
  // the square is centred with 100 free on each side.
  const int32_t height = static_cast<int32_t>(std::fabs(l.vspan) / per);
  const int32_t width = static_cast<int32_t>(std::fabs(l.hspan) / per);
  oZone& g = l.gbounds;
  g.top = (f.top + f.bottom - height) / 2;
  g.left = (f.left + f.right - width) / 2;
  g.bottom = g.top + height;
  g.right = g.left + width;
  l.vperpixel = std::copysign(per, l.vspan);
  l.hperpixel = std::copysign(per, l.hspan);
}

void SetLimits3D(Obj** graph) {
  PlotLimits& l = gLimits;
  setrange(GraphRange(graph, 0), &l.xmin, &l.xmax);
  setrange(GraphRange(graph, 1), &l.ymin, &l.ymax);
  setrange(GraphRange(graph, 2), &l.zmin, &l.zmax);
  l.xspan = l.xmax - l.xmin;
  l.yspan = l.ymax - l.ymin;
  l.zspan = l.zmax - l.zmin;
  l.xcenter = (l.xmin + l.xmax) * 0.5;
  l.ycenter = (l.ymin + l.ymax) * 0.5;
  l.zcenter = (l.zmin + l.zmax) * 0.5;
  // Each ratio is 2 / span, so an offset from the centre times the ratio runs from -1 to 1 across
  // the range.
  l.xratio = 1 / l.xspan + 1 / l.xspan;
  l.yratio = 1 / l.yspan + 1 / l.yspan;
  l.zratio = 1 / l.zspan + 1 / l.zspan;
  // One ratio for all axes, 2 over the mean span: spans 2, 4 and 6 have ratios 1, 1/2 and 1/3,
  // giving 3 / (1 + 2 + 3) = 0.5.
  if (EqualScales(graph)) l.xratio = l.yratio = l.zratio = 3 / (1 / l.xratio + 1 / l.yratio + 1 / l.zratio);
  double m[9];
  for (int i = 0; i < 9; ++i) m[i] = GraphRotation(graph, i);
  SetViewMatrix(m);
  const int32_t d = kPerspectiveDistance[TableIndex(graph, kPerspectiveMenu)];
  l.rDistance = d;
  l.iDistance = d * 4096;
  l.iMagnification = kMagnification[TableIndex(graph, kCroppingMenu)];
  // Perspective rescales the magnification in whole numbers: distance 16 leaves 13 as it is (13 *
  // 20 / 20), distance 8 makes it 7 (13 * 12 / 20). Parallel projection, distance 0, keeps the
  // table value.
  if (d != 0) l.iMagnification = l.iMagnification * (d + 4) / 20;
  l.rMagnification = l.iMagnification;
  const oZone& g = l.gbounds;
  l.iFactor = ((g.right - g.left) + (g.bottom - g.top)) / 4;
}

}  // namespace

int Orientation(double zx, double zy, double zz) {
  const double ax = std::fabs(zx), ay = std::fabs(zy), az = std::fabs(zz);
  // The x axis must win outright. A tie of y with the largest entry goes to y, so (1, 1, 1) gives
  // 2, while a tie of x and z alone goes to z.
  if (ax > ay && ax > az) return zx < 0 ? 1 : 0;
  if (ay >= ax && ay >= az) return zy < 0 ? 3 : 2;
  return zz < 0 ? 5 : 4;
}

void SetViewMatrix(const double m[9]) {
  PlotLimits& l = gLimits;
  // Both pointer lists follow the row order of m; entry i of each must name the same element, or
  // the real and fixed-point views would disagree.
  double* d[9] = {&l.mxx, &l.mxy, &l.mxz, &l.myx, &l.myy, &l.myz, &l.mzx, &l.mzy, &l.mzz};
  int16_t* s[9] = {&l.sfmxx, &l.sfmxy, &l.sfmxz, &l.sfmyx, &l.sfmyy, &l.sfmyz, &l.sfmzx, &l.sfmzy, &l.sfmzz};
  for (int i = 0; i < 9; ++i) {
    *d[i] = m[i];
    *s[i] = RealToSFixed(m[i]);
  }
  l.orientation = Orientation(l.mzx, l.mzy, l.mzz);
}

void SetBounds(Obj** graph) {
  PlotLimits& l = gLimits;
  const int32_t scale = SizePort ? SizePort->scale : 16;
  oZone v = GraphFrame(graph);
  // The port scale counts in sixteenths: at scale 32 an edge at 100 lands at 200, plus the
  // statement's position.
  v.left = v.left * scale / 16 + tWhere.left;
  v.top = v.top * scale / 16 + tWhere.top;
  v.right = v.right * scale / 16 + tWhere.left;
  v.bottom = v.bottom * scale / 16 + tWhere.top;
  l.vbounds = v;
  l.TheGraph = graph;
  l.threeD = Is3DGraph(graph);
  oZone f = v;
  if (l.threeD) {
    // In 3-D the inset is the same for every cropping value; cropping acts through iMagnification
    // instead.
    const int32_t inset = dSixteen + dFour;
    f.left += inset;
    f.top += inset;
    f.right -= inset;
    f.bottom -= inset;
  } else {
    const MarginSet& m = mPad2D[TableIndex(graph, kCroppingMenu)];
    f.top += dSixteen * m.top / 16;
    f.left += dSixteen * m.left / 16;
    f.bottom -= dSixteen * m.bottom / 16;
    f.right -= dSixteen * m.right / 16;
  }
  l.fbounds = f;
}

void SetLimits(Obj** graph) {
  // Must stay a named local, so that the current theory is restored only when the function is
  // left.
  const TheoryScope keep;
  if (!Slot(graph, 0).ptr) Compile(graph);
  SetTheory(graph);
  SetBounds(graph);
  gLimits.setrangeerror = nullptr;
  // Comes before the branch because equal 2-D scales shrink gbounds and the 3-D step reads it for
  // iFactor.
  gLimits.gbounds = gLimits.fbounds;
  if (Is3DGraph(graph)) SetLimits3D(graph);
  else SetLimits2D(graph);
  if (gLimits.setrangeerror) ErrorNObj(kErrRangeWidened, gLimits.setrangeerror);
}

void setrange(Obj** range, double* lo, double* hi) {
  Obj** ends = range;
  // For var = lo .. hi the second operand holds the ends; a bare lo .. hi is used directly.
  if (range && (*range)->type == '=' && (*range)->count >= 2) ends = SubObj(range, 1);
  if (!ends || (*ends)->type != ':' || (*ends)->count < 2) ErrorNObj(kErrRangeNotRange, range);
  double a = CalcToReal(SubObj(ends, 0));
  double b = CalcToReal(SubObj(ends, 1));
  if (oIsWicked(a) || oIsWicked(b)) ErrorNObj(kErrRangeEndWicked, range);
  const double s = a == b ? 2 * std::fabs(a) : std::fabs(a) + std::fabs(b);
  // Ends are kept when they differ by at least 1e-13 of their combined size, and a reversed range
  // stays reversed.
  if (a != b && std::fabs(a - b) / s >= 1e-13) {
    *lo = a;
    *hi = b;
    return;
  }
  double e = s * 1e-13;
  if (e == 0) e = 1e-13;
  // Equal ends also move apart by 1 each way: 1 .. 1 becomes about 0 .. 2, and 0 .. 0 about -1 ..
  // 1.
  if (a == b) e += 1;
  *hi = b + e;
  *lo = a - e;
  if (!gLimits.setrangeerror) gLimits.setrangeerror = range;
}
