// Vector field plots: the record, evaluation of every arrow with its automatic scale, and arrows.
#include "graphs/plots/field_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "display/math/display_state.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/ports.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/graph/graph_record.h"
#include "graphs/records/graph_records.h"
#include "graphs/graph/multi_range.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "numeric/evaluator/evaluator.h"

namespace {

enum : int { kArmsPopup = 1, kHeadPopup = 2, kDensityPopup = 3, kSizePopup = 4, kFieldColorPopup = 5 };
constexpr int kMaxExps = 5;

// The exponent histogram of the components: at most five distinct binary exponents, largest
// first, each with its count.
struct ExpTable {
  int exps[kMaxExps];
  int64_t freqs[kMaxExps];
  int n = 0;
};

// The plot being prepared: its location, its arrow, the tip (location + arrow) and the components
// of every arrow.
struct FieldPrep {
  Obj** location = nullptr;
  Obj** arrow = nullptr;
  Obj** tip = nullptr;
  std::vector<double> xxx, yyy, zzz;
};
FieldPrep* ourPrep = nullptr;

Obj** Cache(Obj** plot) { return Slot(plot, 0).obj; }

int32_t PopupValue(Obj** plot, int k) {
  const popm* p = PlotPopupOf(plot, k);
  return p ? p->value : 0;
}

// Counts the binary exponent of a component. Once the table is full a smaller exponent is left
// out, so the table ends as the five largest exponents with their counts, whatever the order.
void collectAutoscale(ExpTable& t, double v) {
  const double a = std::fabs(v);
  if (!(a >= 1e-100) || std::isinf(a)) return;
  int e = 0;
  std::frexp(a, &e);
  int k = 0;
  while (k < t.n && t.exps[k] > e) ++k;
  if (k < t.n && t.exps[k] == e) {
    ++t.freqs[k];
    return;
  }
  if (k == kMaxExps) return;  // smaller than all of a full table
  const int last = std::min(t.n, kMaxExps - 1);
  for (int j = last; j > k; --j) {
    t.exps[j] = t.exps[j - 1];
    t.freqs[j] = t.freqs[j - 1];
  }
  t.exps[k] = e;
  t.freqs[k] = 1;
  t.n = std::min(t.n + 1, kMaxExps);
}

// The arrows' full scale: the mean exponent of m occurrences after the m largest are passed over
// as outliers. A coarse field (under 16 arrows) averages its largest exponent alone, so that its
// arrows still show.
double AutoScale(const ExpTable& t, int64_t n) {
  const int64_t m = std::max<int64_t>(1, std::min<int64_t>(3, n / 16));
  int64_t skip = n >= 16 ? m : 0, summed = 0;
  double sum = 0;
  for (int k = 0; k < t.n && summed < m; ++k) {
    int64_t f = t.freqs[k];
    const int64_t passed = std::min(f, skip);
    skip -= passed;
    f = std::min(f - passed, m - summed);
    sum += static_cast<double>(f) * t.exps[k];
    summed += f;
  }
  return summed == 0 ? 1 : std::exp2(sum / static_cast<double>(summed));
}

// The tip expression: a list added element by element, anything else as a sum.
Obj** TipOf(Obj** location, Obj** arrow) {
  const bool lists = (*location)->type == 'm' && (*arrow)->type == 'm' && (*location)->count == (*arrow)->count &&
                     ((*location)->count == 2 || (*location)->count == 3);
  if (!lists) return nPlus(DupObj(location), DupObj(arrow));
  Obj** a[3] = {};
  for (int i = 0; i < (*location)->count; ++i) a[i] = nPlus(DupObj(SubObj(location, i)), DupObj(SubObj(arrow, i)));
  return (*location)->count == 2 ? nList(a[0], a[1]) : nList(a[0], a[1], a[2]);
}

void PrepOneArrow(Obj** cch, int32_t i) {
  FieldPrep& f = *ourPrep;
  Point3D* p = &CachePoints(cch)[i].point;
  Point3D tip{};
  CalcToP3D(f.tip, &tip);
  p->tipx = tip.x;
  p->tipy = tip.y;
  p->tipz = tip.z;
  CalcToP3D(f.location, p);
  if (gLimits.threeD) CalcTo3Vector(f.arrow, &f.xxx[i], &f.yyy[i], &f.zzz[i]);
  else CalcTo2Vector(f.arrow, &f.xxx[i], &f.yyy[i]);
  oTakeABreath();
}

// ---- Drawing ----

// Half of v, rounded half up.
int32_t Half(int64_t v) { return static_cast<int32_t>((v + 1) >> 1); }

struct ArrowVector {
  int32_t dx = 0, dy = 0, dz = 0;
};

// Every arrow the same length (128), by an octagonal estimate of its length. The estimate is not
// halved before dividing, so that short arrows are not lengthened by its truncation.
void Normalise(ArrowVector& d) {
  const int32_t ax = std::abs(d.dx), ay = std::abs(d.dy), az = std::abs(d.dz);
  int32_t L = std::max({ax, ay, 11 * (ax + ay) / 16});
  if (gLimits.threeD)
    L = std::max({L, az, 11 * (ax + az) / 16, 11 * (ay + az) / 16, 37 * (ax + ay + az) / 64});
  if (L == 0) return;
  d.dx = d.dx * 128 / L;
  d.dy = d.dy * 128 / L;
  d.dz = d.dz * 128 / L;
}

// The arrow on the port in device units, shifted down by shift; xydenom from the location's projection.
oPoint PixelVector(const ArrowVector& d, int shift, int64_t xydenom) {
  const int64_t s = DrawPort->scale;
  if (!gLimits.threeD) return {Half((d.dx * s) >> shift), -Half((d.dy * s) >> shift)};
  const PlotLimits& l = gLimits;
  const auto row = [&](int16_t a, int16_t b, int16_t c) {
    return int64_t{MultSFixed(a, static_cast<SFixed>(d.dx))} + MultSFixed(b, static_cast<SFixed>(d.dy)) +
           MultSFixed(c, static_cast<SFixed>(d.dz));
  };
  const int64_t X = row(l.sfmxx, l.sfmxy, l.sfmxz), Y = row(l.sfmyx, l.sfmyy, l.sfmyz);
  const int64_t denom = std::max<int64_t>(xydenom, 1);
  return {Half((X * s * 49152 / denom) >> shift), Half((Y * s * 49152 / denom) >> shift)};
}

// The head's half vector and quarter vector of a true-size arrow from B to T.
void TrueSizeHead(oPoint B, oPoint T, oPoint* hv, oPoint* q) {
  const oZone& g = gLimits.gbounds;
  const int64_t W = std::max(1, g.right - g.left), H = std::max(1, g.bottom - g.top);
  const int64_t Dx = int64_t{T.x} - B.x, Dy = int64_t{T.y} - B.y;
  const int64_t k = std::max<int64_t>({3, std::abs(8 * Dx / W), std::abs(8 * Dy / H)});
  *hv = {static_cast<int32_t>(Dx / k), static_cast<int32_t>(Dy / k)};
  if (std::abs(hv->x / 2) > W / 8 || std::abs(hv->y / 2) > H / 8) *hv = {hv->x / 2, hv->y / 2};
  *q = {hv->x / 2, hv->y / 2};
}

// Two barbs back from the pen's position at the tip.
void DrawHead(oPoint hv, oPoint q) {
  DrawPort->move(-hv.x - q.y, q.x - hv.y);
  DrawPort->line(hv.x + q.y, hv.y - q.x);
  DrawPort->line(q.y - hv.x, -hv.y - q.x);
}

bool HasCoordinates(const Point3D& p) { return p.x != kNoSFixed && p.y != kNoSFixed && p.z != kNoSFixed; }

bool IsNumberLeaf(Obj** h) {
  if (!h) return false;
  if ((*h)->type == '-' && (*h)->count == 1) h = SubObj(h, 0);
  return h && ((*h)->type == 'i' || (*h)->type == 'r');
}

// The equation of the first selected entry (itself, or its statement's expression), when its right
// side is a list of n numbers.
bool SelectionIsConstantVector(int n) {
  if (!TheSelection || SelCount(TheSelection) == 0) return false;
  Obj** e = TheSelection[0].object;
  if (e && (*e)->type != '=' && IsEquation(e)) e = SubObj(e, 0);
  if (!e || (*e)->type != '=' || (*e)->count < 2) return false;
  Obj** v = SubObj(e, 1);
  if (!v || (*v)->type != 'm' || (*v)->count != n) return false;
  for (int i = 0; i < n; ++i)
    if (!IsNumberLeaf(SubObj(v, i))) return false;
  return true;
}

}  // namespace

Obj** NewFieldP(Obj** location, Obj** vector, Obj** ranges, int r, int fieldCount, bool threeD) {
  OwnedObj loc(location), vec(vector), rng(ranges);
  const bool single = SelectionIsConstantVector(threeD ? 3 : 2);
  if (single) {
    DisposeObjSilently(loc.release());
    DisposeObjSilently(rng.release());
    loc.h = threeD ? nList(nZero(), nZero(), nZero()) : nList(nZero(), nZero());
    rng.h = NewUnk();
  }
  Obj** plot = NewPlotRecord('F');
  Slot(plot, 0).obj = NewCurveCache(3 << std::clamp(r, 0, kMaxResolution));
  SetObj(plot, 1, loc.release());
  SetObj(plot, 2, vec.release());
  SetObj(plot, 3, rng.release());
  InitPlotPopup(plot, kArmsPopup, kFieldArmsMenu, 1);
  InitPlotPopup(plot, kHeadPopup, kFieldHeadMenu, 2);
  InitPlotPopup(plot, kDensityPopup, kFieldDensityMenu, 3);
  InitPlotPopup(plot, kSizePopup, kFieldSizeMenu, single ? 1 : 4);
  UnpackColorPopup(plot, kFieldColorPopup, oPackColor(&curvePlotLineColors[((fieldCount % 10) + 10) % 10]));
  return plot;
}

void PrepFieldP(Obj** plot) {
  FieldPrep prep;
  prep.location = SubObj(plot, 1);
  prep.arrow = SubObj(plot, 2);
  const OwnedObj tip(TipOf(prep.location, prep.arrow));
  prep.tip = tip.h;
  const MultiRangeScope end;
  PrepMultiRange(SubObj(plot, 3), PrepOneArrow);
  const int density = std::clamp<int32_t>(PopupValue(plot, kDensityPopup), 1, 5);
  SetMultiRangeIncrement(plot, GetMultiRangeSpan() * GetMultiRangeDimensions() / 2 / std::exp2(density));
  const int32_t n = GetMultiRangeCount();
  prep.xxx.assign(n, 0);
  prep.yyy.assign(n, 0);
  prep.zzz.assign(n, 0);
  struct Current {
    explicit Current(FieldPrep* p) { ourPrep = p; }
    ~Current() { ourPrep = nullptr; }
  } current(&prep);
  IterateMultiRange();
  std::vector<double> components(prep.xxx);
  components.insert(components.end(), prep.yyy.begin(), prep.yyy.end());
  if (gLimits.threeD) components.insert(components.end(), prep.zzz.begin(), prep.zzz.end());
  const double scale = ComponentScale(components, n);
  Obj** cch = Cache(plot);
  for (int32_t i = 0; i < n && i < CacheCount(cch); ++i) {
    Point3D& p = CachePoints(cch)[i].point;
    p.r = FloatToByte(prep.xxx[i], scale);
    p.g = FloatToByte(prep.yyy[i], scale);
    p.b = FloatToByte(prep.zzz[i], scale);
  }
}

double ComponentScale(const std::vector<double>& components, int64_t arrows) {
  ExpTable table;
  for (double v : components) collectAutoscale(table, v);
  return AutoScale(table, arrows);
}

uint8_t FloatToByte(double v, double scale) {
  if (std::isnan(v) || std::isinf(v)) return 0;
  double t = v / scale;
  if (std::isnan(t)) t = 0;
  t = std::clamp(t, -1.0, 1.0);
  return static_cast<uint8_t>((static_cast<int>(t * 127) + 128) & 0xFF);
}

void DrawArrow(Obj** plot, int32_t i) {
  Obj** cch = Cache(plot);
  if (!cch || i < 0 || i >= CacheCount(cch)) return;
  const Point3D& p = CachePoints(cch)[i].point;
  oPoint B{}, T{}, centre{};
  if (!P3DToPix(&p, &B)) return;
  const int64_t xydenom = gProjection.xydenom;
  const bool trueSize = PopupValue(plot, kSizePopup) == kTrueSize;
  if (trueSize) {
    Point3D tip{};
    tip.x = p.tipx;
    tip.y = p.tipy;
    tip.z = p.tipz;
    const Point3D origin{};
    if (!HasCoordinates(tip) || !P3DToPix(&tip, &T) || !P3DToPix(&origin, &centre)) return;
  }
  if (p.r == 0 || p.g == 0 || (gLimits.threeD && p.b == 0)) return;
  ArrowVector d{p.r - 128, p.g - 128, gLimits.threeD ? p.b - 128 : 0};
  const int32_t arms = PopupValue(plot, kArmsPopup);
  if (arms & kArmsEqualLength) Normalise(d);
  const int32_t density = PopupValue(plot, kDensityPopup);
  const int shift = std::clamp(trueSize ? 3 : 5 + density - PopupValue(plot, kSizePopup), 0, 30);
  const int32_t width = trueSize ? dTwo : density > 3 ? dHalf : dOne;
  const oPoint v = PixelVector(d, shift, xydenom);
  const oColor* c = PlotColorOf(plot, kFieldColorPopup);
  DrawPort->startDeluxeLine(width, c ? c : &oBlack, 0, kModeOr);
  if (arms & kArmsCentered) {
    DrawPort->moveTo(B.x - v.x, B.y - v.y);
    DrawPort->line(2 * v.x, 2 * v.y);
  } else {
    DrawPort->moveTo(B.x, B.y);
    if (trueSize) DrawPort->lineTo(T.x, T.y);
    else DrawPort->line(v.x, v.y);
  }
  if (PopupValue(plot, kHeadPopup) == kHeadArrow) {
    oPoint hv{}, q{};
    if (trueSize) TrueSizeHead(B, T, &hv, &q);
    else {
      hv = {Half(v.x), Half(v.y)};
      q = {Half(hv.x), Half(hv.y)};
    }
    DrawHead(hv, q);
  }
  DrawPort->endLine();
}

void PlotFieldP(Obj** plot) {
  PrepFieldP(plot);
  for (int32_t i = 0; i < CacheCount(Cache(plot)); ++i) DrawArrow(plot, i);
}
