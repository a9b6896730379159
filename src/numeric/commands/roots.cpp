// Numeric root finding: safeguarded false position on brackets, and two-dimensional Newton.
#include "numeric/commands/roots.h"

#include <algorithm>
#include <cmath>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/range_loop.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

namespace {

constexpr int kBracketIterations = 100;
constexpr int kSweepBrackets = 32;
constexpr int kMaxNewtonStep = 90;

bool Negative(double v) { return v < 0; }

// A Newton coordinate has settled when a step changes it by at most 1e-14 relative.
bool Settled(double a, double b) { return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b)); }

// lhs - rhs for an equation, else the expression.
double SidesDifference(Obj** expr) {
  if ((*expr)->type != '=' || (*expr)->count < 2) return CalcToReal(expr);
  return CalcToReal(SubObj(expr, 0)) - CalcToReal(SubObj(expr, 1));
}

// The next forward-difference step: a tenth of the Newton step just taken, but at least 1e-7 of
// the window, so that the differences near convergence do not vanish into rounding.
double NextDifference(double step, double previous, double span) {
  const double least = 1e-7 * std::fabs(span);
  const double h = step / 10;
  if (std::fabs(h) >= least) return h;
  return std::copysign(least, h != 0 ? h : previous);
}

}  // namespace

int FindBracketedRoot(double a, double x0, double b, const RealFunction& f, double* root, double* froot) {
  if (!(std::fabs(b - a) / (std::fabs(a) + std::fabs(b)) >= 1e-13)) return 0;
  const double fb = f(b), fa = f(a);
  double lo = a, flo = fa, hi = b, fhi = fb, x = x0;
  for (int i = 0; i < kBracketIterations; ++i) {
    const double fx = f(x);
    if (fx == 0) {
      *root = x;
      *froot = 0;
      return 1;
    }
    if (std::fabs((x - lo) / x) < 1e-14 || std::fabs((hi - x) / x) < 1e-14) break;
    if (!(std::min(a, b) < x && x <= std::max(a, b))) return 0;
    if (!(std::min(fa, fb) < fx && fx <= std::max(fa, fb))) return 0;
    if (Negative(fx) == Negative(flo)) {
      lo = x;
      flo = fx;
    } else {
      hi = x;
      fhi = fx;
    }
    oTakeABreath();
    x = (lo * fhi - hi * flo) / (fhi - flo);
    if (i % 4 == 3) x = (lo + hi + 18 * x) / 20;
  }
  if (std::fabs(flo) <= std::fabs(fhi)) {
    *root = lo;
    *froot = flo;
  } else {
    *root = hi;
    *froot = fhi;
  }
  return 1;
}

int FindBracketedRoot(double a, double x0, double b, Obj** var, Obj** fn, double* root, double* froot) {
  const TempValueScope clear(var);
  const RealFunction f = [&](double x) {
    double y;
    if ((*fn)->type != '=' && CompiledCalcAt(var, x, fn, &y)) return y;
    SetTempValue(var, x);
    return SidesDifference(fn);
  };
  return FindBracketedRoot(a, x0, b, f, root, froot);
}

bool FindRootInRange(double lo, double hi, const RealFunction& f, double* root, double* froot) {
  const double trials[3] = {(lo + hi) / 2, (3 * lo + 2 * hi) / 5, (2 * lo + 3 * hi) / 5};
  for (double x0 : trials)
    if (FindBracketedRoot(lo, x0, hi, f, root, froot)) return true;
  const double w = hi - lo;
  double s = 0.3758349302 * w;
  const double g = 0.707106781185 * w;
  for (int k = 0; k < kSweepBrackets; ++k) {
    double d = g / (k + 4);
    if (s < d) d = s;
    else if (d > w - s) d = w - s;
    const double c = lo + s;
    if (FindBracketedRoot(c - d, c, c + d, f, root, froot)) return true;
    s = std::fmod(s + g, w);
  }
  return false;
}

void FindCurveRoot(Obj** rangeStatement, Obj** expr, double* root, double* value) {
  RangeLoop loop;
  const RangeLoopScope end(loop);
  InitRange(rangeStatement, &loop, 0, 0);
  const RealFunction f = [&](double x) {
    PutRange(&loop, x);
    return SidesDifference(expr);
  };
  if (!FindRootInRange(loop.start, loop.end, f, root, value)) oError(kErrNoRoot);
}

void FindContourRoot(Obj** xRange, Obj** yRange, Obj** f, Obj** g, double* rx, double* ry) {
  RangeLoop lx, ly;
  const RangeLoopScope endX(lx);
  InitRange(xRange, &lx, 0, 0);
  const RangeLoopScope endY(ly);
  InitRange(yRange, &ly, 0, 0);
  const double lowx = lx.start, highx = lx.end, lowy = ly.start, highy = ly.end;
  auto at = [&](double x, double y, double* zf, double* zg) {
    PutRange(&lx, x);
    PutRange(&ly, y);
    *zf = CalcToReal(f);
    *zg = CalcToReal(g);
  };
  double x = (lowx + highx) / 2, y = (lowy + highy) / 2;
  double hx = (highx - lowx) / 10, hy = (highy - lowy) / 10;
  for (int k = 0;; ++k) {
    oTakeABreath();
    double f0, g0, f1, g1, f2, g2;
    at(x, y, &f0, &g0);
    at(x + hx, y, &f1, &g1);
    at(x, y + hy, &f2, &g2);
    const double fx = (f1 - f0) / hx, fy = (f2 - f0) / hy, gx = (g1 - g0) / hx, gy = (g2 - g0) / hy;
    const double det = fx * gy - gx * fy;
    const double nx = x + (fy * g0 - f0 * gy) / det, ny = y + (f0 * gx - g0 * fx) / det;
    // Both coordinates must settle: one coordinate that a step leaves alone is no root.
    if (Settled(x, nx) && Settled(y, ny)) break;
    hx = NextDifference(nx - x, hx, highx - lowx);
    hy = NextDifference(ny - y, hy, highy - lowy);
    x = nx;
    y = ny;
    if (!(lowy <= y && y <= highy) || !(lowx <= x && x <= highx) || k > kMaxNewtonStep) oError(kErrNoRoot);
  }
  *rx = x;
  *ry = y;
}
