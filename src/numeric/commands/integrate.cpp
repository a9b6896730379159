// Numeric definite integrals: adaptive three-point Gauss-Legendre in which each interval is cut
// in three around the coarser nodes, so every refinement reuses the values already computed.
#include "numeric/commands/integrate.h"

#include <algorithm>
#include <cmath>

#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/numeric_services.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// Computes a definite integral by evaluating the integrand through the expression evaluator and
// leaving one value on the value stack. CalcIntegral sets up a context, evaluates the limits and
// hands them to IntegrateRange, which cuts the range into finite and reciprocal pieces.
// IntegrateInterval runs the adaptive rule on a piece and retries once in two parts if the result
// is NaN. The context travels through the global theci, so it must be set before a point is
// evaluated. Failed points and exhausted limits travel upward as NaN.
constexpr double kKappa = 0.3872983346207417;  // sqrt(3/5) / 2
// Weights for an interval of width one; they sum to one, 4/9 + 2 * 5/18.
constexpr double kEight18ths = 0.4444444444444444;
constexpr double kFive18ths = 0.2777777777777778;

// State of one integral. The tolerance, inversion, depth and differential are set anew for each
// interval, while evaluations and budget run across all its pieces and retries.
struct IntegralContext {
  double tolerance = 0;
  bool inverted = false;
  int depth = 0;
  Obj** integrand = nullptr;
  Obj** variable = nullptr;
  double differential = 1;
  long evaluations = 0;
  long budget = kIntegralBudget;
  IntegrationSettings settings;
};

IntegralContext* theci = nullptr;
// Is 1 outside an integrand and is raised while a point is evaluated, so an integral met there
// picks a looser default tolerance and the smaller budget.
int integralrecursion = 1;

// One interval with its middle node m and outer nodes u and w. b may lie below a on a reciprocal
// piece, which makes the width negative and the signs come out right.
struct GaussLevel {
  double a, b, u, m, w;
  cx fu, fm, fw;
};

bool IsNaN(cx z) { return std::isnan(z.re) || std::isnan(z.im); }

// Restores a global when the scope closes.
template <class T>
class Restore {
 public:
  explicit Restore(T& slot) : slot_(slot), saved_(slot) {}
  ~Restore() { slot_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& slot_;
  T saved_;
};

// The integrand divided by the differential at one point of the (possibly reciprocal) variable.
cx CalcOnePoint(double t) {
  IntegralContext* const ci = theci;
  // Past the budget each point is NaN at once, so the recursion unwinds without further
  // evaluations.
  if (++ci->evaluations > ci->budget) return {oNAN, oNAN};
  {
    // The integrand may itself contain an integral, so the globals are restored before the value
    // is popped and used.
    const Restore<IntegralContext*> context(theci);
    const Restore<int> recursion(integralrecursion);
    const Restore<int32_t> cheat(GetVarDiffCheat);
    ++integralrecursion;
    SetTempValue(ci->variable, ci->inverted ? 1 / t : t);
    const TempValueScope clear(ci->variable);
    GetVarDiffCheat = 1;
    CalcObj(ci->integrand);
  }
  oTakeABreath();
  cx z = PopComplex();
  z = {z.re / ci->differential, z.im / ci->differential};
  // With x = 1/t, dx is -dt/t^2, hence the sign and the division.
  if (ci->inverted) z = {-z.re / (t * t), -z.im / (t * t)};
  return z;
}

// Needs a, b, m and fm already set. The nodes lie strictly inside the interval, so the ends are
// not sampled, including t = 0 on a reciprocal piece.
void SetupUW(GaussLevel* l) {
  l->u = l->m - kKappa * (l->b - l->a);
  l->w = l->m + kKappa * (l->b - l->a);
  l->fu = CalcOnePoint(l->u);
  l->fw = CalcOnePoint(l->w);
}

cx Estimate(const GaussLevel& l) {
  const double h = l.b - l.a;
  return {h * (kEight18ths * l.fm.re + kFive18ths * (l.fu.re + l.fw.re)),
          h * (kEight18ths * l.fm.im + kFive18ths * (l.fu.im + l.fw.im))};
}

GaussLevel Child(double a, double b, double m, cx fm) {
  GaussLevel c{a, b, 0, m, 0, {0, 0}, fm, {0, 0}};
  SetupUW(&c);
  return c;
}

cx AdaptEvaluate(const GaussLevel& l) {
  const cx old = Estimate(l);
  // Each child is centred on a node of the parent, whose value it takes over, so a refinement
  // costs six new points, not nine. For [0, 1] the nodes are about 0.113, 0.5 and 0.887, and the
  // cuts fall near 0.225 and 0.775.
  GaussLevel kids[3] = {Child(l.a, 2 * l.u - l.a, l.u, l.fu), Child(2 * l.u - l.a, 2 * l.w - l.b, l.m, l.fm),
                        Child(2 * l.w - l.b, l.b, l.w, l.fw)};
  cx q = {0, 0};
  for (const GaussLevel& k : kids) q = cAdd(q, Estimate(k));
  if (IsNaN(q)) return q;
  IntegralContext* const ci = theci;
  // One NaN part is enough for IsNaN to report the whole integral as failed.
  if (ci->depth >= ci->settings.maxDepth) return {oNAN, q.im};
  const cx diff = cSub(q, old);
  // The tolerance is absolute and is not divided among the pieces.
  if (ci->depth >= ci->settings.minDepth && !(std::fabs(diff.re) + std::fabs(diff.im) > ci->tolerance))
    return {(3 * q.re - old.re) / 2, (3 * q.im - old.im) / 2};
  // The middle third counts as one level deeper and the outer thirds as two, so the outer ones
  // reach maxDepth sooner. The depth is put back for the caller's next piece.
  const int depth = ci->depth;
  ci->depth = depth + 1;
  const cx middle = AdaptEvaluate(kids[1]);
  ci->depth = depth + 2;
  const cx first = AdaptEvaluate(kids[0]);
  const cx third = AdaptEvaluate(kids[2]);
  ci->depth = depth;
  return cAdd(cAdd(first, middle), third);
}

// The median of the positive magnitudes among the six parts of the three node values.
double Scale(const GaussLevel& l) {
  double v[6] = {l.fu.re, l.fu.im, l.fm.re, l.fm.im, l.fw.re, l.fw.im};
  for (double& x : v) x = std::isfinite(x) ? std::fabs(x) : 0;
  std::sort(v, v + 6);
  int k = 0;
  while (k < 6 && v[k] == 0) ++k;
  // Takes the lower middle of the positive values; with three zeros k is 3 and v[4] is the middle
  // of v[3] to v[5].
  return k == 6 ? 0 : v[(k + 5) / 2];
}

cx IntegrateSafeInterval(double lo, double hi, bool inverted) {
  IntegralContext* const ci = theci;
  {
    const Restore<int32_t> cheat(GetVarDiffCheat);
    GetVarDiffCheat = 1;
    GetVarDiff(ci->variable);
  }
  ci->differential = PopReal();
  ci->inverted = inverted;
  GaussLevel l{};
  l.a = inverted ? 1 / lo : lo;
  l.b = inverted ? 1 / hi : hi;
  l.m = (l.a + l.b) / 2;
  l.fm = CalcOnePoint(l.m);
  SetupUW(&l);
  // Recursion levels beyond three share the last tolerance.
  const int level = std::clamp(integralrecursion, 1, 3);
  const double eps = std::max(ci->settings.tolerance[level - 1], 1e-20);
  ci->tolerance = eps * Scale(l);
  ci->depth = 0;
  return AdaptEvaluate(l);
}

void IntegrateInterval(double lo, double hi, bool inverted) {
  const cx r = IntegrateSafeInterval(lo, hi, inverted);
  if (!IsNaN(r)) return PushComplex(r);
  // The off-centre cut moves the nodes away from the point that failed: [-1, 1] is cut at -0.02469
  // instead of having its middle node at 0. On a reciprocal piece the cut is made in t.
  const double s = inverted ? 1 / (0.512345 / lo + 0.487655 / hi) : 0.512345 * lo + 0.487655 * hi;
  PushComplex(IntegrateSafeInterval(lo, s, inverted));
  PushComplex(IntegrateSafeInterval(s, hi, inverted));
  AddStack();
}

// Pushes the integral over [lo, hi], lo <= hi, splitting infinite ends off as reciprocal pieces.
void IntegrateRange(double lo, double hi) {
  const bool loInf = std::isinf(lo), hiInf = std::isinf(hi);
  // Both ends are the same infinity, so the range is empty.
  if (loInf && hiInf && (lo > 0 || hi < 0)) return PushInt(0);
  if (loInf && hiInf) {
    // Positive infinity serves for the lower end too, because only its reciprocal, zero, is used.
    IntegrateInterval(oInfinity, -3, true);
    IntegrateInterval(-3, 3, false);
    AddStack();
    IntegrateInterval(3, oInfinity, true);
    return AddStack();
  }
  if (loInf) {
    // The cut must not be zero and must not lie above hi, so that t keeps one sign: hi = 5 gives
    // -10, hi = 0 gives -3.
    double m = -2 * std::fabs(hi);
    if (m == 0) m = -3;
    IntegrateInterval(oInfinity, m, true);
    IntegrateInterval(m, hi, false);
    return AddStack();
  }
  if (hiInf) {
    double m = 2 * std::fabs(lo);
    if (m == 0) m = 3;
    IntegrateInterval(lo, m, false);
    IntegrateInterval(m, oInfinity, true);
    return AddStack();
  }
  IntegrateInterval(lo, hi, false);
}

}  // namespace

Obj** FindIntegralVar(Obj** h) {
  // Stops at a nested integral so that its own variable is not taken for the outer one.
  if (!h || (*h)->type == 'j' || IsLeaf(h)) return nullptr;
  const int n = (*h)->count;
  if ((*h)->type == '*' && n >= 2 && PredefID(SubObj(h, n - 2)) == kPredefD && IsKnowable(SubObj(h, n - 1)))
    return SubObj(h, n - 1);
  for (int i = n - 1; i >= FirstSubObj(h); --i)
    if (Obj** x = FindIntegralVar(SubObj(h, i))) return x;
  return nullptr;
}

void CalcIntegral(Obj** integral) {
  IntegralContext ci;
  if (gNumericServices.IntegrationPreferences) gNumericServices.IntegrationPreferences(&ci.settings);
  const Restore<IntegralContext*> outer(theci);
  theci = &ci;
  ci.integrand = SubObj(integral, 0);
  ci.variable = FindIntegralVar(ci.integrand);
  if (!ci.variable) ErrorNObj(kErrNoIntegrationVariable, integral);
  if ((*integral)->count != 3) ErrorNObj(kErrNoValue, integral);
  if (integralrecursion > 1) ci.budget = kNestedIntegralBudget;
  // The limits are evaluated at the current recursion level, so an integral inside a limit is not
  // treated as nested in this integrand.
  CalcObj(SubObj(integral, 2));
  double hi = PopReal();
  CalcObj(SubObj(integral, 1));
  double lo = PopReal();
  theci = &ci;
  if (std::isnan(lo) || std::isnan(hi)) return PushReal(oNAN);
  const bool swapped = lo > hi;
  if (swapped) std::swap(lo, hi);
  IntegrateRange(lo, hi);
  if (swapped) NegStack();
}
