// Automatic ranges of a new graph and the rounded writing of range ends.
#include "graphs/new_graph/auto_range.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "display/statements/invalidation.h"
#include "engine/rules/owned_obj.h"
#include "foundation/interaction/alert_dialogs.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/real_utils.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_limits.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"

namespace {

// Sampling stops at 30 usable points or after 300 further tries, so an expression undefined almost
// everywhere still comes to an end.
constexpr int kMaxSamples = 30, kMaxRounds = 300;
// Fixed constants, so the scattered sample points, and with them the ranges, are the same at each
// run.
constexpr double kStirA = 2482.634976591441, kStirB = 4369.58557314881;

struct Samples {
  // The three lists grow together, z with zeros for a 2-D graph, so the length of x holds for all.
  std::vector<double> x, y, z;
  bool threeD = false;
  int count() const { return static_cast<int>(x.size()); }
};

// Pointers into the graph, not copies; range2 is set only for 'D' and 'O' plots with a fourth
// child.
struct FirstPlot {
  Obj** plot = nullptr;
  Obj** range1 = nullptr;
  Obj** range2 = nullptr;
  Obj** vector = nullptr;
};

// The first curve, surface, contour or scatter plot, nested theories searched where they stand.
bool getaplot(Obj** theory, FirstPlot* found) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    const unsigned char t = (*s)->type;
    if ((t == 'L' || t == 'D' || t == 'O' || t == 'S') && (*s)->count >= 3) {
      *found = {s, SubObj(s, 2), (t == 'D' || t == 'O') && (*s)->count > 3 ? SubObj(s, 3) : nullptr, SubObj(s, 1)};
      return true;
    }
    // A nested theory is searched before the statements after it, so the first plot in reading
    // order wins.
    if (t == 'T' && getaplot(s, found)) return true;
  }
  return false;
}

void TypicalPoint(Obj** vector, Samples* s) {
  double x = 0, y = 0, z = 0;
  if (s->threeD) CalcTo3Vector(vector, &x, &y, &z);
  else CalcTo2Vector(vector, &x, &y);
  // One unusable coordinate drops the whole point, which keeps the lists equally long.
  if (oIsWicked(x) || oIsWicked(y) || (s->threeD && oIsWicked(z))) return;
  s->x.push_back(x);
  s->y.push_back(y);
  s->z.push_back(z);
}

// Lies in 0 .. 1 for negative values too: -0.25 gives 0.75.
double Frac(double v) { return v - std::floor(v); }
// The next number of a repeatable scattered sequence, made from the last one.
double Stir(double u) { return Frac((u + kStirA) * (u + kStirB)); }

// A range statement's ends, null when it is no var = lo .. hi (a placeholder among them).
Obj** RangeEnds(Obj** range) {
  if (!range || (*range)->type != '=' || (*range)->count < 2) return nullptr;
  Obj** ends = SubObj(range, 1);
  return ends && (*ends)->type == ':' && (*ends)->count >= 2 ? ends : nullptr;
}

void Sample(const FirstPlot& p, Samples* s) {
  Obj** ends1 = RangeEnds(p.range1);
  // Leaves no samples, for which AnalyzeOne chooses -3 .. 3.
  if (!ends1) return;
  Obj** ends2 = RangeEnds(p.range2);
  // The ends are evaluated before the variables get temporary values, which could otherwise enter
  // into them.
  const double a1 = CalcToReal(SubObj(ends1, 0)), b1 = CalcToReal(SubObj(ends1, 1));
  const double a2 = ends2 ? CalcToReal(SubObj(ends2, 0)) : 0, b2 = ends2 ? CalcToReal(SubObj(ends2, 1)) : 0;
  const double d1 = b1 - a1, d2 = b2 - a2;
  Obj** t = SubObj(p.range1, 0);
  Obj** v = ends2 ? SubObj(p.range2, 0) : nullptr;
  const TempValueScope clearT(t);
  const TempValueScope clearV(v);
  // Both ends and the middle are tried first, where extremes often lie: 3 points for one variable,
  // 9 for two.
  for (double tv : {a1, (a1 + b1) * 0.5, b1}) {
    SetTempValue(t, tv);
    if (!v) {
      TypicalPoint(p.vector, s);
      continue;
    }
    for (double sv : {a2, (a2 + b2) * 0.5, b2}) {
      SetTempValue(v, sv);
      TypicalPoint(p.vector, s);
    }
  }
  double u = Frac((M_PI + kStirA) * (M_PI + kStirB));
  // Rounds are counted apart from points because a try that yields no usable point adds nothing.
  // Each variable takes its own number from the sequence.
  for (int round = 0; s->count() < kMaxSamples && round < kMaxRounds; ++round) {
    SetTempValue(t, a1 + d1 * u);
    u = Stir(u);
    if (v) {
      SetTempValue(v, a2 + d2 * u);
      u = Stir(u);
    }
    TypicalPoint(p.vector, s);
  }
}

// Two-ended exchange passes: afterwards the three smallest values lead in order and the three
// largest end in order.
void ThreePasses(double* v, int n) {
  // Round k carries the largest remaining value to n - 1 - k and the smallest to k. Three rounds
  // are enough, as AnalyzeOne reads at most three values at each end.
  for (int k = 0; k < 3; ++k) {
    for (int i = k; i + 1 < n - k; ++i)
      if (v[i] > v[i + 1]) std::swap(v[i], v[i + 1]);
    for (int j = n - 1 - k; j > k; --j)
      if (v[j - 1] > v[j]) std::swap(v[j - 1], v[j]);
  }
}

double Damped(double p1, double p2, double p3, int n) {
  // Pulls in an extreme more than twice as far from zero as its neighbour, by the harmonic mean of
  // the three: 100, 3, 2 gives about 3.56. p1 and p3 share a sign and p2 lies between them, so
  // none is zero.
  if (n >= 6 && std::fabs(p1) > 2 * std::fabs(p2) && p1 * p3 > 0) return 3 / (1 / p1 + 1 / p2 + 1 / p3);
  return p1;
}

Obj** Real(double v) { return NewReal(v); }

}  // namespace

void AnalyzeOne(double* values, int n, double* lo, double* hi) {
  if (n <= 0 || (n == 1 && values[0] == 0)) {
    *lo = -3;
    *hi = 3;
    return;
  }
  // A single value is joined to zero: 5 gives 0 .. 5 and -5 gives -5 .. 0.
  if (n == 1) {
    *lo = std::min(values[0], 0.0);
    *hi = std::max(values[0], 0.0);
    return;
  }
  // Reorders the caller's array. From 6 values on, the three at each end are distinct entries,
  // which damping requires.
  ThreePasses(values, n);
  *lo = n >= 6 ? Damped(values[0], values[1], values[2], n) : values[0];
  *hi = n >= 6 ? Damped(values[n - 1], values[n - 2], values[n - 3], n) : values[n - 1];
  if (*lo >= 1.79769e308) *lo = -3;
  if (*hi <= -1.79769e308) *hi = 3;
  // Equality is tested first, which spares the quotient 0 / 0 when both are zero. Values all 5
  // become 0 .. 10, values all 0 become -1 .. 1.
  if (*hi == *lo || std::fabs(*hi - *lo) / (std::fabs(*lo) + std::fabs(*hi)) < 1e-10) {
    double m = (std::fabs(*lo) + std::fabs(*hi)) * 0.5;
    if (m == 0) m = 1;
    *lo -= m;
    *hi += m;
  }
}

void SetAutoGraphRange(Obj** graph) {
  Samples s;
  s.threeD = Is3DGraph(graph);
  // An error while sampling or evaluating ends up in a dialog, and the new graph stays in place.
  const short error = oCatchError([&] {
    FirstPlot p;
    // Leaves only the lambda: without a plot to sample the graph keeps its ranges.
    if (!getaplot(graph, &p)) return;
    const TheoryScope keep;
    SetLimits(graph);
    // The plot may stand in a nested theory, so its expressions are evaluated in its parent and
    // not simply in the graph.
    SetTheory((*p.plot)->parent);
    Sample(p, &s);
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    std::vector<double>* axes[3] = {&s.x, &s.y, &s.z};
    for (int k = 0; k < (s.threeD ? 3 : 2); ++k) AnalyzeOne(axes[k]->data(), s.count(), &lo[k], &hi[k]);
    if (s.threeD) ResetLimits3(graph, Real(lo[0]), Real(hi[0]), Real(lo[1]), Real(hi[1]), Real(lo[2]), Real(hi[2]));
    else ResetLimits2(graph, Real(lo[0]), Real(hi[0]), Real(lo[1]), Real(hi[1]));
  });
  if (error) {
    oErrorDialog(error);
    ResetErrorNObj();
  }
}

// Takes over all four ends, as checknSetRange owns what it is given; callers must not use them
// afterwards.
void ResetLimits2(Obj** graph, Obj** xs, Obj** xe, Obj** ys, Obj** ye) {
  checknSetRange(xs, xe, GraphRange(graph, 0));
  checknSetRange(ys, ye, GraphRange(graph, 1));
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
}

void ResetLimits3(Obj** graph, Obj** xs, Obj** xe, Obj** ys, Obj** ye, Obj** zs, Obj** ze) {
  // The z range goes first, so the notebook is told of the change once, by ResetLimits2, after all
  // three are written.
  checknSetRange(zs, ze, GraphRange(graph, 2));
  ResetLimits2(graph, xs, xe, ys, ye);
}

void checknSetRange(Obj** start, Obj** end, Obj** range) {
  // Owned from the first line on, so a range without two ends, which returns below, does not leak
  // them.
  OwnedObj s(start), e(end);
  Obj** ends = RangeEnds(range);
  if (!ends) return;
  const short error = oCatchError([&] {
    const double a = CalcToReal(s.h), b = CalcToReal(e.h);
    double w = b - a;
    if (w == 0) {
      // Equal ends have no width to take a step from, so 1 percent of their size is used on each
      // side: 5 and 5 give m = 0.1 and w = 0.2.
      const double m = (std::fabs(a) + std::fabs(b)) * 0.01;
      w = (b + m) - (a - m);
    }
    // The step follows from a thirtieth of the width, so wider ranges get coarser ends.
    const double step = FindInc(w / 30);
    s.h = DoRoundify(s.h, step);
    e.h = DoRoundify(e.h, step);
  });
  // Rounding is optional: if an end cannot be evaluated the error is cleared and the ends are
  // written all the same.
  if (error) ResetErrorNObj();
  SetObj(ends, 0, s.release());
  SetObj(ends, 1, e.release());
  // The new ends are laid out afresh, and so is everything holding them (the details panel of
  // the graph shows the range).
  DisplayDeSizeObj(ends);
}

// Takes expr over and returns either the same tree or a new number in its place, so callers must
// store the result.
Obj** DoRoundify(Obj** expr, double step) {
  const unsigned char t = (*expr)->type;
  // Fractions are left as they are, so 1/3 stays exact.
  if (IsCoefficient(expr) && t != '/') {
    const double v = CalcToReal(expr);
    // Written as a negation so that a step that is not a number is refused as well.
    if (!(step > 0) || !std::isfinite(v)) return expr;
    // Halves go away from zero on both sides: with step 0.5, 1.25 becomes 1.5 and -1.25 becomes
    // -1.5.
    const double r = v >= 0 ? step * std::floor(v / step + 0.5) : -step * std::floor(-v / step + 0.5);
    DisposeObj(expr);
    return NewReal(r);
  }
  // In a sum each term is taken out, rounded and put back by itself, so a + 1.26 with step 0.5
  // becomes a + 1.5 and the symbol survives.
  if (t == '+')
    for (int i = (*expr)->count - 1; i >= 0; --i) SetObj(expr, i, DoRoundify(TakeObj(expr, i), step));
  return expr;
}
