// Curve plots: sampling through compiled evaluation, refinement of corners and gaps, drawing.
#include "graphs/plots/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "display/math/display_state.h"
#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphics/postscript/ps_port.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/fixed_point.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/scatter_plot.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"
#include "numeric/evaluator/value_stack.h"

namespace {

constexpr int kLineStyleMenu = 198;
double gLastStart = 0, gLastEnd = 0;

// One curve being sampled: its range loop over 65535 steps and one compiled sampler per element
// of the vector (a vector that is no list of the right length evaluates whole, point by point).
class CurveSampling {
 public:
  CurveSampling(Obj** vector, Obj** range) : vector_(vector), range_(range), var_(GetRangeVar(range)) {
    resolution = 1 << GetGraphResolution(vector);
    const int want = gLimits.threeD ? 3 : 2;
    if ((*vector)->type == 'm' && (*vector)->count == want) {
      if (StackEmpty()) StartCalc(true);
      for (int i = 0; i < want; ++i) elements_[i] = std::make_unique<CalcSampler>(var_, SubObj(vector, i));
      count_ = want;
    }
  }

  Obj** vector() const { return vector_; }
  Obj** range() const { return range_; }

  // Starts the loop; ended by End or, on an error, by the destructor.
  void Begin() {
    loop_.init(range_, 65535, 2);
    open_ = true;
    gLastStart = loop_.start;
    gLastEnd = loop_.end;
  }
  void End() {
    if (open_) loop_.finish();
    open_ = false;
  }
  ~CurveSampling() { End(); }
  double start() const { return loop_.start; }
  double end() const { return loop_.end; }

  // The point at its position, evaluated unless it is computed already.
  void Evaluate(CurvePoint* c) {
    if (c->point.flags & kP3DComputed) return;
    const double t = loop_.start + c->position * loop_.step;
    if (count_ == 0) {
      loop_.put(t);
      return CalcToP3D(vector_, &c->point);
    }
    double v[3] = {0, 0, 0};
    for (int i = 0; i < count_; ++i) v[i] = elements_[i]->At(t);
    ValuesToP3D(v[0], v[1], v[2], &c->point);
  }

  int resolution = 1;
  bool linear = false;
  bool refine = true;

 private:
  Obj** vector_;
  Obj** range_;
  Obj** var_;
  RangeLoop loop_;
  bool open_ = false;
  std::unique_ptr<CalcSampler> elements_[3];
  int count_ = 0;
};

// The refined output of one sampling pass.
struct Refinement {
  CurveSampling* s;
  Obj** out;
  int32_t used = 0;
  int maxangle = 0;

  void Append(const CurvePoint& c) {
    if (used == CacheCount(out)) ResizeCurveCache(out, std::max<int32_t>(2 * used, 4));
    CachePoints(out)[used++] = c;
  }

  // The corner before the next middle point is always the last point kept.
  CurvePoint Last() const { return CachePoints(out)[used - 1]; }

  CurvePoint Fresh(uint16_t position) {
    CurvePoint c{};
    c.position = position;
    s->Evaluate(&c);
    return c;
  }

  void Split(const CurvePoint& p, int k, const CurvePoint& q) {
    if (q.position - p.position <= 1) return;
    const int32_t at = (int32_t{p.position} * (8 - k) + int32_t{q.position} * k) / 8;
    const CurvePoint mid = Fresh(static_cast<uint16_t>(at));
    Better(p, mid, q);
  }

  // Turning angle at mid in whole degrees (negative: visibility changes or nothing is visible)
  // and the tolerance for short segments; L1 and L2 the pixel lengths of the two segments.
  void Angle(const CurvePoint& prev, const CurvePoint& mid, const CurvePoint& next, int64_t* angle,
             int64_t* tolerance, int64_t* L1, int64_t* L2) {
    oPoint a{}, b{}, c{};
    const bool va = P3DToPix(&prev.point, &a), vb = P3DToPix(&mid.point, &b), vc = P3DToPix(&next.point, &c);
    *tolerance = 0;
    *L1 = *L2 = 0;
    if (!va) {
      *angle = vb || vc ? -2 : -3;
      return;
    }
    if (!vb || !vc) {
      *angle = -2;
      return;
    }
    const int64_t d1x = b.x - a.x, d1y = b.y - a.y, d2x = c.x - b.x, d2y = c.y - b.y;
    if ((d1x == 0 && d1y == 0) || (d2x == 0 && d2y == 0)) {
      *angle = 0;
      return;
    }
    *L1 = std::max(std::llabs(d1x), std::llabs(d1y));
    *L2 = std::max(std::llabs(d2x), std::llabs(d2y));
    *tolerance = 29 / std::min(*L1, *L2);
    const int64_t cross = d1x * d2y - d1y * d2x, dot = d1x * d2x + d1y * d2y;
    const int64_t across = std::llabs(cross);
    if (across >= std::llabs(dot)) *angle = 90 - dot * 45 / across;
    else if (dot > 0) *angle = across * 45 / dot;
    else *angle = across * 45 / dot + 180;
  }

  void Better(const CurvePoint& prev, const CurvePoint& mid, const CurvePoint& next) {
    // Positions out of order cannot come from the sampler; a damaged cache keeps its point.
    if (prev.position > mid.position || mid.position > next.position) return Append(mid);
    int64_t angle = 0, tolerance = 0, L1 = 0, L2 = 0;
    Angle(prev, mid, next, &angle, &tolerance, &L1, &L2);
    if (angle > maxangle + tolerance) {
      if (L1 > 2) Split(prev, 5, mid);
      Append(mid);
      if (L2 > 2) Split(mid, 3, next);
    } else if (angle > 0) {
      Append(mid);
    } else if (angle == 0 || angle == -3) {
      return;
    } else {
      if (mid.position - prev.position > 5) Split(prev, 4, mid);
      Append(mid);
      if (next.position - mid.position > 5) Split(mid, 4, next);
    }
  }
};

// Samples every point of *cch and refines it into a new cache, which replaces it.
void PrecalcCurve(CurveSampling& s, Obj*** cch) {
  oTakeABreath();
  s.Begin();
  const int32_t n = CacheCount(*cch);
  for (int32_t i = 0; i < n; ++i) s.Evaluate(&CachePoints(*cch)[i]);
  if (!makeEPSFile && s.refine) {
    Refinement r{&s, NewCurveCache(2 * n + 2)};
    std::unique_ptr<Obj*, void (*)(Obj**)> own(r.out, _DisposeObjHandle);
    r.maxangle = 90 / s.resolution;
    CacheHeader(r.out)->state = CacheState(*cch);
    auto point = [&](int32_t i) { return CachePoints(*cch)[i]; };
    r.Append(point(0));
    if (n <= 2) {
      const CurvePoint mid = r.Fresh(static_cast<uint16_t>((point(0).position + point(n - 1).position) / 2));
      r.Better(point(0), mid, point(n - 1));
    } else {
      for (int32_t i = 1; i < n - 1; ++i) {
        if (gLimits.threeD && s.linear) r.Append(point(i));
        else r.Better(r.Last(), point(i), point(i + 1));
      }
    }
    r.Append(point(n - 1));
    CacheHeader(r.out)->count = r.used;
    _DisposeObjHandle(*cch);
    *cch = own.release();
  }
  s.End();
}

// The range is var = lo .. hi with a knowable var, else 13176.
void CheckRange(Obj** range) {
  Obj** var = range && (*range)->type == '=' && (*range)->count >= 2 ? SubObj(range, 0) : nullptr;
  if (!var || !IsKnowable(var)) ErrorNObj(kErrNoRangeVariable, range);
}

// The independence declaration naming a knowable variable, null for none.
Obj** IndependenceDecl(Obj** v) { return GetVarKnowledge(v)->independence; }

// Whether an element of a linear curve's vector moves as an ordinary coordinate along var.
bool OrdinaryCoordinate(Obj** e, Obj** var) {
  if (!e || !IsKnowable(e) || PredefID(e)) return true;
  Obj** indep = IndependenceDecl(e);
  if (!indep) return true;
  if (IndependentOfEverything(indep)) return false;
  return indep != IndependenceDecl(var) || IsSameThing(e, var);
}

// A linear curve runs along a parameter that other things may depend on (else 13302 naming it),
// and a vector has at least one coordinate that is not declared independent of it (else 13303).
void CheckLinearCurve(Obj** vector, Obj** var) {
  if (IndependentOfEverything(IndependenceDecl(var))) ErrorNObj(kErrLinearDependentVar, var);
  if ((*vector)->type != 'm') return;
  for (int i = 0; i < (*vector)->count; ++i)
    if (OrdinaryCoordinate(SubObj(vector, i), var)) return;
  ErrorNObj(kErrLinearNoCoordinate, vector);
}

// b^e with an integer base and a predefined constant as exponent.
bool IsPowerOfConstant(Obj** h) {
  return h && (*h)->type == '^' && (*h)->count >= 2 && (*SubObj(h, 0))->type == 'i' && PredefID(SubObj(h, 1)) != 0;
}

// 10^a .. 10^b over at least two decades: positions spaced evenly in the logarithm.
void LogSpacing(CurveSampling& s, Obj** cch) {
  Obj** ends = SubObj(s.range(), 1);
  if ((*ends)->type != ':' || (*ends)->count < 2 || !IsPowerOfConstant(SubObj(ends, 0)) ||
      !IsPowerOfConstant(SubObj(ends, 1)))
    return;
  RangeLoop loop;
  const RangeLoopScope end(loop);
  loop.init(s.range(), 65535, 2);
  const double a = loop.start, b = loop.end;
  if (!(a > 0 && b > 0 && b / a >= 100)) return;
  const int32_t n = CacheCount(cch);
  const double q = std::log(b / a) / (n - 1), f = a * 65535 / (b - a);
  CurvePoint* p = CachePoints(cch);
  for (int32_t i = 0; i < n; ++i) {
    int64_t pos = static_cast<int64_t>(std::floor(f * (std::exp(q * i) - 1) + 0.5));
    if (i > 0 && pos <= p[i - 1].position) pos = p[i - 1].position + 1;
    p[i].position = static_cast<uint16_t>(std::clamp<int64_t>(pos, 0, 65535));
  }
}

void Prepare(CurveSampling& s, Obj*** cch) {
  CheckRange(s.range());
  Obj** c = *cch;
  if (CacheState(c) == kCacheGeneral || CacheState(c) == kCacheLinear) {
    s.linear = CacheState(c) == kCacheLinear;
    return PrecalcCurve(s, cch);
  }
  s.linear = IsLinear(s.vector(), GetRangeVar(s.range()));
  if (s.linear) CheckLinearCurve(s.vector(), GetRangeVar(s.range()));
  const int32_t n = s.linear ? (gLimits.threeD ? s.resolution / 2 + 2 : 2) : 4 * s.resolution;
  ResizeCurveCache(c, n);
  InvalLCache(c);
  CacheHeader(c)->state = s.linear ? kCacheLinear : kCacheGeneral;
  if (!s.linear) LogSpacing(s, c);
  PrecalcCurve(s, cch);
}

// Draws the cache's points as connected segments; true when any point had no value.
bool DrawAllSegments(CurveSampling& s, Obj** cch) {
  s.Begin();
  bool broke = true, gap = false;
  for (int32_t i = 0; i < CacheCount(cch); ++i) {
    CurvePoint* c = &CachePoints(cch)[i];
    s.Evaluate(c);
    oPoint pt{};
    if (!P3DToPix(&c->point, &pt)) {
      broke = gap = true;
      continue;
    }
    if (broke) DrawPort->moveTo(pt.x, pt.y);
    else DrawPort->lineTo(pt.x, pt.y);
    broke = false;
  }
  s.End();
  return gap;
}

Obj*** PlotCache(Obj** plot) { return &Slot(plot, 0).obj; }

// Member k of m of a family: each element of the vector evaluated at u = lo + k (hi - lo) / m.
Obj** FamilyMember(Obj** vector, Obj** family, int k, int m) {
  Obj** second = SubObj(family, 1);
  Obj** u = SubObj(second, 0);
  Obj** ends = SubObj(second, 1);
  Obj** lo = SubObj(ends, 0);
  Obj** hi = SubObj(ends, 1);
  const int n = (*vector)->type == 'm' ? (*vector)->count : 1;
  Obj** member = NewMatrix(1, n);
  for (int i = 0; i < n; ++i) {
    Obj** v = nPlus(DupObj(lo), nTimes(NewInt(k), nDiv(nMinus(DupObj(hi), DupObj(lo)), NewInt(m))));
    Obj** at = NewNary(')', 2);
    SetObj(at, 0, DupObj(n == 1 ? vector : SubObj(vector, i)));
    SetObj(at, 1, nEqual(DupObj(u), v));
    SetObj(member, i, at);
  }
  return member;
}

bool IsFamily(Obj** range) {
  return range && (*range)->type == '*' && (*range)->count == 2 && (*SubObj(range, 0))->type == '=' &&
         (*SubObj(range, 1))->type == '=' && (*SubObj(SubObj(range, 1), 1))->type == ':';
}

}  // namespace

Obj** NewCurvePlot(Obj** vector, Obj** range, int r) {
  Obj** plot = NewPlotRecord('L');
  Slot(plot, 0).obj = NewCurveCache(3 << std::clamp(r, 0, kMaxResolution));
  SetObj(plot, 1, vector);
  SetObj(plot, 2, range);
  InitPlotPopup(plot, 1, kLineStyleMenu, 1);
  InitPlotPopup(plot, 2, kColorMenu, 4);
  return plot;
}

int GetGraphResolution(Obj** obj) {
  for (Obj** p = obj; p; p = (*p)->parent)
    if (IsGraph(p)) return GraphResolutionOf(p);
  return kNoGraphResolution;
}

void PrepCurve(Obj*** cch, Obj** vector, Obj** range, bool refine) {
  CurveSampling s(vector, range);
  s.refine = refine;
  Prepare(s, cch);
}

void PrepCurveOf(Obj** plot) { PrepCurve(PlotCache(plot), SubObj(plot, 1), SubObj(plot, 2)); }

void PlotCurve(Obj*** cch, Obj** vector, Obj** range, const oColor* colour, int style) {
  CurveSampling s(vector, range);
  Prepare(s, cch);
  gStartCurve(colour, style);
  if (DrawAllSegments(s, *cch) && s.linear) {
    ResizeCurveCache(*cch, 4 * s.resolution);
    InvalLCache(*cch);
    CacheHeader(*cch)->state = kCacheGeneral;
    s.linear = false;
    PrecalcCurve(s, cch);
    DrawAllSegments(s, *cch);
  }
  DrawPort->endLine();
}

void PlotCurvePlot(Obj** plot) {
  Obj** vector = SubObj(plot, 1);
  Obj** range = SubObj(plot, 2);
  const int style = CurveStyleOf(plot);
  if (style == kLineStylePoints) return PlotCurvePoints(plot, CurveColourOf(plot));
  if (!IsFamily(range)) return PlotCurve(PlotCache(plot), vector, range, &CurveColourOf(plot), style);
  // At resolution 0 a family still draws its first member.
  const int m = std::max(1, 6 * GetGraphResolution(plot));
  for (int k = 0; k < m; ++k) {
    OwnedObj member(FamilyMember(vector, range, k, m));
    PlotCurve(PlotCache(plot), member.h, SubObj(range, 0), &CurveColourOf(plot), style);
    InvalLCache(*PlotCache(plot));
  }
}

// The style code of a curve plot (its line-style pop-up), 1 when it has none.
int CurveStyleOf(Obj** plot) {
  const popm* p = PlotPopupOf(plot, 1);
  return p && p->value >= 1 && p->value <= 9 ? p->value : 1;
}

const oColor& CurveColourOf(Obj** plot) {
  const oColor* c = PlotColorOf(plot, 2);
  return c ? *c : oBlack;
}

void ResolveCurvePlot(Obj** plot, int step) {
  Obj*** cch = PlotCache(plot);
  *cch = ResolveCurve(*cch, step);
}

void gStartCurve(const oColor* colour, int style) {
  int32_t width = dHalf;
  oLineStyle pattern = 0;
  switch (style) {
    case kLineStyleThin: break;
    case kLineStyleMedium: width = 2 * dHalf; break;
    case kLineStyleDotted: pattern = 1; break;
    case kLineStyleDashed: pattern = 2; break;
    case 5:
      if (dHalf > 1) width = (dHalf + 1) / 2, pattern = 1;
      else pattern = 3;
      break;
    case 6: pattern = dHalf == dOne ? 1 : 0; break;
    case 7: width = dQuarter; break;
    case kLineStyleThick: width = 4 * dHalf; break;
    case kLineStylePoints: width = 2 * dHalf; break;
    default: oAssertionFailure("gStartCurve");
  }
  DrawPort->startDeluxeLine(width, colour, pattern, kModeOr);
}

void StealMinMax(double* start, double* end) {
  *start = gLastStart;
  *end = gLastEnd;
}
