// Axes: tick choice and values, placement of ticks and labels on the drawn line, 2-D and 3-D.
#include "graphs/plots/axis_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "display/math/display_state.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/screen.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/graph/draw_value.h"
#include "graphs/graph/label_room.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "numeric/evaluator/evaluator.h"

namespace {

constexpr int kSidesMenu = 191;
constexpr int32_t kTickCode = 0x10000, kNameCode = 0x20000;

// Mantissa tables, one decade each, ending with 10.
const float kP5Tab[] = {1, 2, 5, 10};
const float kP2Tab[] = {1, 1.5, 2, 3, 4, 5, 6, 8, 10};
const float kP1Tab[] = {1, 1.2, 1.4, 1.6, 1.8, 2, 2.5, 3, 3.5, 4, 4.5, 5, 6, 7, 8, 9, 10};
struct MantissaTable {
  const float* values;
  int32_t length;  // intervals per decade
};
const MantissaTable kTables[] = {{kP5Tab, 3}, {kP2Tab, 8}, {kP1Tab, 16}};

// The line being labelled: its cache, tick loop and parameter start and end.
struct AxisState {
  Obj** cache = nullptr;
  AxisRangeLoop ticks;
  double oldstart = 0, oldend = 1;
};
AxisState gAxis;

bool IsLogCall(Obj** lhs) {
  const bool call = lhs && ((*lhs)->type == ';' || (*lhs)->type == 'f');
  return call && (*lhs)->count >= 2 && PredefID(SubObj(lhs, 0)) == kPredefLog &&
         IsKnowable(SubObj(lhs, 1));
}

// The variable of an axis range and whether it is logarithmic; 13176 naming the range when the
// range is not var = lo .. hi or log(var) = lo .. hi.
Obj** AxisVariable(Obj** range, bool* logarithmic) {
  if (range) EncodeObj(range);
  const bool equation = range && (*range)->type == '=' && (*range)->count >= 2;
  Obj** rhs = equation ? SubObj(range, 1) : nullptr;
  if (!rhs || (*rhs)->type != ':' || (*rhs)->count < 2) ErrorNObj(kErrBadAxisRange, range);
  Obj** lhs = SubObj(range, 0);
  *logarithmic = IsLogCall(lhs);
  if (*logarithmic) return SubObj(lhs, 1);
  if (!IsKnowable(lhs)) ErrorNObj(kErrBadAxisRange, range);
  return lhs;
}

// The index of the first table value at or above m (ascending), or the last at or below it.
int32_t TableEntry(const MantissaTable& t, double m, bool ascending) {
  if (ascending) {
    int32_t i = 0;
    while (i < t.length && t.values[i] < m) ++i;
    return i;
  }
  int32_t i = t.length;
  while (i > 0 && t.values[i] > m) --i;
  return i;
}

// Ticks from a mantissa table over the decades lo .. hi.
void SetTableTicks(AxisRangeLoop* a, Obj** var, double lo, double hi, double step, int kind) {
  const MantissaTable& t = kTables[kind];
  const bool ascending = lo <= hi;
  const double d1 = std::floor(lo);
  const int32_t first = TableEntry(t, std::pow(10.0, lo - d1), ascending);
  const double D = std::floor(hi - d1);
  const int32_t i2 = TableEntry(t, std::pow(10.0, hi - d1 - D), ascending);
  int32_t last = static_cast<int32_t>(D) * t.length + i2 - first - 1;
  if (!ascending) last = -2 - last;
  RangeLoop& l = a->loop;
  l = RangeLoop{};
  l.var = var;
  l.step = step;
  l.start = lo;
  l.end = hi;
  l.index = 0;
  l.last = last;
  a->kind = kind;
  a->firstEntry = first;
  a->tableLength = t.length;
  a->firstDecade = static_cast<int32_t>(d1);
  a->table = t.values;
}

void SetLogTicks(AxisRangeLoop* a, Obj** var, double lo, double hi, double step) {
  const double s = std::fabs(step);
  if (s >= 1) {
    SetRange(var, &a->loop, step * std::ceil(lo / step + 0.01), step * std::floor(hi / step - 0.01), step, 3);
    a->kind = kAxisDecades;
  } else if (s < 0.1) {
    double v = FindInc((std::pow(10.0, s) - 1) * std::pow(10.0, (lo + hi) / 2));
    if (lo > hi) v = -v;
    SetRange(var, &a->loop, v * std::ceil(std::pow(10.0, lo) / v + 0.01), v * std::floor(std::pow(10.0, hi) / v - 0.01), v, 1);
    a->kind = kAxisValueSpace;
  } else {
    SetTableTicks(a, var, lo, hi, step, s > 0.3162 ? 0 : s > 0.1414 ? 1 : 2);
  }
  if ((a->kind == kAxisDecades || a->kind == kAxisValueSpace) && lo > hi) ++a->loop.last;
}

bool Logarithmic(const AxisRangeLoop& a) { return a.kind != kAxisLinear; }

// Black on a 1-bit screen, else the axis's own colour.
oColor AxisColor(Obj** axis) {
  const oColor* c = PlotLineColorOf(axis);
  if (!c || (oScreenDepth <= 1 && !oDoingPrinting)) return oBlack;
  return *c;
}

bool LabelsReversed(Obj** axis) {
  const popm* p = PlotPopupOf(axis, 1);
  return p && p->value == kLabelsOtherSide;
}

// Value of cached point i on the line's parameter scale.
double PointValue(const CurvePoint* p, int32_t i) {
  return gAxis.oldstart + p[i].position * (gAxis.oldend - gAxis.oldstart) / 65535.0;
}

// A temporary range arg = 10^lo .. 10^hi for the line of a logarithmic axis, or the range itself.
Obj** LineRange(Obj** range, bool logarithmic) {
  if (!logarithmic) return DupObj(range);
  Obj** rhs = SubObj(range, 1);
  const double lo = CalcToReal(SubObj(rhs, 0)), hi = CalcToReal(SubObj(rhs, 1));
  return nEqual(DupObj(SubObj(SubObj(range, 0), 1)), nRange(NewReal(std::pow(10.0, lo)), NewReal(std::pow(10.0, hi))));
}

bool Overlaps(const oZone& z, const std::vector<oZone>& others) {
  for (const oZone& o : others)
    if (!oZoneEmpty(o) && z.left < o.right && o.left < z.right && z.top < o.bottom && o.top < z.bottom) return true;
  return false;
}

int TickDigits(const AxisRangeLoop& a) {
  return NDigits(a.loop.step, a.loop.start, a.loop.end) + 2;
}

// Ticks and the name of an axis whose line start and end are known; the state is gAxis.
void LabelTicks(Obj** axis, Obj** range) {
  AxisRangeLoop& a = gAxis.ticks;
  const AxisLoopScope scope(a);
  SetAxisRange(range, &a, 0);
  const int digits = TickDigits(a);
  const double span = Logarithmic(a) ? 0 : std::fabs(a.loop.end - a.loop.start);
  std::vector<oZone> numbers;
  for (int32_t k = 0; k >= 0 && k <= a.loop.last; ++k) {
    PutAxisRange(&a, k);
    numbers.push_back(LabelPoint(CalcToReal(SubObj(axis, 3)), span, axis, digits));
  }
  PutAxisRange(&a, kAxisNameTick);
  LabelAxis(SubObj(axis, 3), axis, &numbers);
}

// The square of the distance from (h, v) to the current tick's place on the line, or -1 where
// the line has no place for it.
int64_t DistanceFrom(double h, double v) {
  int32_t x = 0, y = 0, dx = 0, dy = 0;
  if (!LocateLabel(&x, &y, &dx, &dy)) return -1;
  const double a = x - h, b = y - v;
  return static_cast<int64_t>(a * a + b * b);
}

// Puts the name of a 3-D axis half an interval past the first tick, or, where that is near the
// origin (the radius of a spherical graph runs out from it, through the surface), at the place of
// the axis farthest from the origin: one of its ends or half an interval past one of its ticks.
// Answers the origin's place in the picture, false when it has none.
bool PutNameAwayFromTheOrigin(Obj** cache, AxisRangeLoop* a, double lo, double hi, oPoint* origin) {
  PutAxisRange(a, kAxisNameTick);
  BargeAxisIn(cache, a, lo, hi);
  double h = 0, v = 0;
  ThreeDToPix(0, 0, 0, &h, &v);
  if (!std::isfinite(h) || !std::isfinite(v) || std::fabs(h) > 1e6 || std::fabs(v) > 1e6) return false;
  *origin = oPoint{static_cast<int32_t>(std::lround(h)), static_cast<int32_t>(std::lround(v))};
  const oZone& g = gLimits.gbounds;
  const int64_t near = std::min(g.right - g.left, g.bottom - g.top) / 6;
  int64_t best = DistanceFrom(h, v);
  if (best < 0 || best >= near * near || Logarithmic(*a)) return true;
  double place = a->loop.current;
  std::vector<double> candidates{lo, hi};
  for (int32_t k = 0; k >= 0 && k < a->loop.last; ++k) candidates.push_back(a->loop.start + (k + 0.5) * a->loop.step);
  for (const double c : candidates) {
    a->loop.put(c);
    BargeAxisIn(cache, a, lo, hi);
    const int64_t d = DistanceFrom(h, v);
    if (d > best) best = d, place = c;
  }
  a->loop.put(place);
  BargeAxisIn(cache, a, lo, hi);
  return true;
}

}  // namespace

Obj** NewAxis(Obj** vector, Obj** range, Obj** label, int r) {
  Obj** axis = NewPlotRecord('X');
  Slot(axis, 0).obj = NewCurveCache(3 << std::clamp(r, 0, 11));
  SetObj(axis, 1, vector);
  SetObj(axis, 2, range);
  SetObj(axis, 3, label);
  InitPlotPopup(axis, 1, kSidesMenu, 1);
  InitPlotPopup(axis, 2, kColorMenu, 4);  // the colour pop-up, then set from the default line colour
  SetDefaultPlotColor(axis);
  return axis;
}

void ResolveAxis(Obj** axis, int delta) {
  Obj**& cch = Slot(axis, 0).obj;
  if (cch) cch = ResolveCurve(cch, delta);
}

void SetAxisRange(Obj** range, AxisRangeLoop* a, double inc) {
  bool logarithmic = false;
  Obj** var = AxisVariable(range, &logarithmic);
  Obj** rhs = SubObj(range, 1);
  const double lo = CalcToReal(SubObj(rhs, 0)), hi = CalcToReal(SubObj(rhs, 1));
  double step = inc == 0 ? FindInc((hi - lo) / 3) : std::fabs(inc);
  if (lo > hi) step = -step;
  *a = AxisRangeLoop{};
  if (logarithmic) return SetLogTicks(a, var, lo, hi, step);
  const double tol = inc == 0 ? 0.001 : -0.001;
  SetRange(var, &a->loop, step * std::ceil(lo / step + tol), step * std::floor(hi / step - tol), step, 1);
  a->kind = kAxisLinear;
}

void PutAxisRange(AxisRangeLoop* a, int32_t k) {
  RangeLoop& l = a->loop;
  l.index = k;
  const bool name = k == kAxisNameTick;
  double v = 0;
  if (a->kind == kAxisLinear || a->kind == kAxisValueSpace) {
    v = name ? l.start + l.step / 2 : l.start + k * l.step;
  } else if (a->kind == kAxisDecades) {
    v = std::pow(10.0, name ? l.start + l.step / 2 : l.start + k * l.step);
  } else if (name) {
    v = (a->table[a->firstEntry] + a->table[std::min(a->firstEntry + 1, a->tableLength)]) / 2.0 *
        std::pow(10.0, a->firstDecade);
  } else {
    const bool ascending = l.start <= l.end;
    const int32_t n = a->tableLength;
    const int32_t j = ascending ? k + a->firstEntry : 100 * n + a->firstEntry - k;
    const int32_t jj = ((j % n) + n) % n, decade = (j - jj) / n;
    v = a->table[jj] * std::pow(10.0, a->firstDecade + decade - (ascending ? 0 : 100));
  }
  l.put(v);
}

void BargeAxisIn(Obj** cch, const AxisRangeLoop* loop, double start, double end) {
  gAxis.cache = cch;
  gAxis.ticks = *loop;
  gAxis.oldstart = start;
  gAxis.oldend = end;
}

bool LocateLabel(int32_t* x, int32_t* y, int32_t* dx, int32_t* dy) {
  Obj** cch = gAxis.cache;
  if (!cch || CacheCount(cch) < 2 || gAxis.oldend == gAxis.oldstart) return false;
  const double v = gAxis.ticks.loop.current;
  const double pr = std::floor((v - gAxis.oldstart) / (gAxis.oldend - gAxis.oldstart) * 65535 + 0.5);
  const int32_t p = static_cast<int32_t>(std::clamp(pr, -1e9, 1e9));
  const CurvePoint* pts = CachePoints(cch);
  const int32_t n = CacheCount(cch);
  // The first point past p; a tick at or beyond the last point stays on the last segment.
  int32_t j = 1;
  while (j < n - 1 && pts[j].position <= p) ++j;
  oPoint A{}, B{};
  if (!P3DToPix(&pts[j - 1].point, &A) || !P3DToPix(&pts[j].point, &B)) return false;
  const int32_t ddx = B.x - A.x, ddy = B.y - A.y;
  int32_t m = std::max(std::abs(ddx), std::abs(ddy));
  if (m == 0) m = 1;
  *dx = -ddy * 4 / m;
  *dy = ddx * 4 / m;
  int64_t w0 = 0, w1 = 0;
  if (Logarithmic(gAxis.ticks)) {
    w0 = static_cast<int64_t>(10000 * std::log10(v / PointValue(pts, j - 1)));
    w1 = static_cast<int64_t>(10000 * std::log10(PointValue(pts, j) / v));
    if (w0 < 0) w0 = -w0, w1 = -w1;
  } else {
    w0 = p - pts[j - 1].position;
    w1 = pts[j].position - p;
  }
  int64_t total = w0 + w1;
  if (total <= 0) total = 1;
  *x = static_cast<int32_t>((w1 * A.x + w0 * B.x + total / 2) / total);
  *y = static_cast<int32_t>((w1 * A.y + w0 * B.y + total / 2) / total);
  return true;
}

oZone LabelPoint(double value, double span, Obj** axis, int digits) {
  int32_t x = 0, y = 0, dx = 0, dy = 0;
  if (!LocateLabel(&x, &y, &dx, &dy)) return oZone{};
  const oColor colour = AxisColor(axis);
  DrawPort->setColors(&colour, &oWhite);
  const int32_t u = DrawPort->unit;
  DrawPort->startDeluxeLine(dQuarter, &colour, 0, kModeCopy);
  DrawPort->moveTo(x + u * dx, y + u * dy);
  DrawPort->lineTo(x - u * dx, y - u * dy);
  DrawPort->endLine();
  if (LabelsReversed(axis)) dx = -dx, dy = -dy;
  if (span != 0 && std::fabs(value) < 0.00001 * span) value = 0;
  const int32_t lx = x + 2 * u * dx, ly = y + 2 * u * dy;
  // A number that would fall on a label already drawn in the graph (another axis's number or
  // name where two axes meet) is left out.
  if (LabelRoomTaken(ValueZone(value, lx, ly, -dx / 3, -dy / 3, digits, span == 0))) return oZone{};
  const oZone zone = DrawValue(value, lx, ly, -dx / 3, -dy / 3, digits, span == 0);
  TakeLabelRoom(zone);
  return zone;
}

void LabelAxis(Obj** label, Obj** axis, const std::vector<oZone>* taken, const oPoint* awayFrom) {
  int32_t x = 0, y = 0, dx = 0, dy = 0;
  if (!label || !LocateLabel(&x, &y, &dx, &dy)) return;
  const oColor colour = AxisColor(axis);
  DrawPort->setColors(&colour, &oWhite);
  if (awayFrom && int64_t{x - awayFrom->x} * dx + int64_t{y - awayFrom->y} * dy < 0) dx = -dx, dy = -dy;
  if (LabelsReversed(axis)) dx = -dx, dy = -dy;
  OwnedObj copy(DupObj(label));
  SizeTree(copy.h, kMainLevel);
  oZone zone = (*copy.h)->zone;
  LocateALabel(&zone, x + 2 * dx, y + 2 * dy, -dx / 3, -dy / 3);
  // Ticks close together (a short axis) leave no room between their numbers, and another axis's
  // labels may stand where two axes meet: the name moves outward until it is off them.
  const auto covers = [&](const oZone& z) { return (taken && Overlaps(z, *taken)) || LabelRoomTaken(z); };
  for (int step = 0; step < 16 && covers(zone); ++step) oOffsetZone(&zone, dx, dy);
  KeepLabelInside(&zone);
  TakeLabelRoom(zone);
  OffsetObj(copy.h, zone.left - (*copy.h)->zone.left, zone.top - (*copy.h)->zone.top);
  DrawPort->eraseZone(&zone);
  DrawTree(copy.h);
}

void PlotAxis(Obj** axis) {
  Obj** range = SubObj(axis, 2);
  bool logarithmic = false;
  AxisVariable(range, &logarithmic);
  OwnedObj line(LineRange(range, logarithmic));
  const oColor colour = AxisColor(axis);
  PlotCurve(&Slot(axis, 0).obj, SubObj(axis, 1), line.h, &colour, 1);
  double start = 0, end = 0;
  StealMinMax(&start, &end);
  AxisRangeLoop none;
  BargeAxisIn(Slot(axis, 0).obj, &none, start, end);
  LabelTicks(axis, range);
}

int64_t CountAxisElements(Obj** axis) {
  Obj** cch = Slot(axis, 0).obj;
  return (cch ? CacheCount(cch) : 0) + 7;
}

void FillAxisElements(Obj** axis) {
  Obj** range = SubObj(axis, 2);
  bool logarithmic = false;
  AxisVariable(range, &logarithmic);
  {
    OwnedObj line(LineRange(range, logarithmic));
    FillCurve(axis, &Slot(axis, 0).obj, SubObj(axis, 1), line.h, 0, false);
  }
  AxisRangeLoop a;
  const AxisLoopScope scope(a);
  SetAxisRange(range, &a, 0);
  int64_t z = 0;
  for (int32_t t = 0; t <= a.loop.last && t >= 0; ++t) {
    PutAxisRange(&a, t);
    VectorToZ(SubObj(axis, 1), &z);
    Fill1Element(axis, kTickCode | t, static_cast<int32_t>(z));
  }
  PutAxisRange(&a, kAxisNameTick);
  VectorToZ(SubObj(axis, 1), &z);
  Fill1Element(axis, kNameCode, static_cast<int32_t>(z));
}

void DrawAxisElement(Obj** axis, int32_t code) {
  if (code < kTickCode) {
    const oColor colour = AxisColor(axis);
    return DrawLineSeg(Slot(axis, 0).obj, code, &colour, 1);
  }
  Obj** range = SubObj(axis, 2);
  bool logarithmic = false;
  AxisVariable(range, &logarithmic);
  SetTheory(GetObjTheory(axis));
  double start = 0, end = 0;
  {
    OwnedObj line(LineRange(range, logarithmic));
    RangeLoop ends;
    const RangeLoopScope endsScope(ends);
    InitRange(line.h, &ends, 0, 0);
    start = ends.start;
    end = ends.end;
  }
  AxisRangeLoop a;
  const AxisLoopScope scope(a);
  SetAxisRange(range, &a, 0);
  if (code == kNameCode) {
    // The usual side of a 3-D axis's name is the one away from the origin, out of the surface's way.
    oPoint origin{};
    const bool placed = PutNameAwayFromTheOrigin(Slot(axis, 0).obj, &a, start, end, &origin);
    return LabelAxis(SubObj(axis, 3), axis, nullptr, placed ? &origin : nullptr);
  }
  PutAxisRange(&a, code & 0xFFFF);
  BargeAxisIn(Slot(axis, 0).obj, &a, start, end);
  const double span = Logarithmic(a) ? 0 : std::fabs(a.loop.end - a.loop.start);
  LabelPoint(CalcToReal(SubObj(axis, 3)), span, axis, TickDigits(a));
}
