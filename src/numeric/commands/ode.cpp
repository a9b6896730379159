// Systems of first-order ordinary differential equations: parsing the equations, checking the
// range, and the fixed-step Runge-Kutta and Euler integration.
#include "numeric/commands/ode.h"

#include <cmath>

#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"

namespace {

// d·v with v knowable: v; else null.
Obj** DifferentialOf(Obj** h) {
  if (!h || (*h)->type != '*' || (*h)->count != 2 || !IsD(SubObj(h, 0))) return nullptr;
  Obj** v = SubObj(h, 1);
  return IsKnowable(v) ? v : nullptr;
}

// Clears the temporary values of x and of every dependent variable when the scope closes.
class OdeValuesScope {
 public:
  OdeValuesScope(Obj** x, const std::vector<OdeEquation>& eqs) : x_(x), eqs_(eqs) {}
  ~OdeValuesScope() {
    // A TempValueScope clears its variable when it is destroyed, so creating one is all that is
    // needed. clearX lives to the end of the destructor, so x is cleared last.
    const TempValueScope clearX(x_);
    for (const OdeEquation& e : eqs_) {
      const TempValueScope clear(e.variable);
    }
  }
  OdeValuesScope(const OdeValuesScope&) = delete;
  OdeValuesScope& operator=(const OdeValuesScope&) = delete;

 private:
  Obj** x_;
  const std::vector<OdeEquation>& eqs_;
};

// The slopes of every equation at x with the dependent variables at y.
void CalcDerivs(Obj** xVar, double x, const std::vector<OdeEquation>& eqs, const std::vector<double>& y,
                std::vector<double>* slopes) {
  // All variables are set before the first right side is evaluated, because each may depend on
  // every y. slopes must already have one entry per equation.
  SetTempValue(xVar, x);
  for (size_t i = 0; i < eqs.size(); ++i) SetTempValue(eqs[i].variable, y[i]);
  for (size_t i = 0; i < eqs.size(); ++i) {
    (*slopes)[i] = CalcToReal(eqs[i].rightSide);
    oTakeABreath();
  }
}

// Works on a copy, so each Runge-Kutta stage starts again from the unchanged y.
std::vector<double> Shifted(const std::vector<double>& y, double h, const std::vector<double>& k) {
  std::vector<double> r(y.size());
  for (size_t i = 0; i < y.size(); ++i) r[i] = y[i] + h * k[i];
  return r;
}

}  // namespace

void ParseOdeEquation(Obj** equation, OdeEquation* eq, Obj*** x) {
  if (!equation || (*equation)->type != '=' || (*equation)->count < 2) ErrorNObj(kErrOdeNotEquation, equation);
  Obj** lhs = SubObj(equation, 0);
  eq->rightSide = SubObj(equation, 1);
  // The partial form is a product of a 'p' node, whose first operand is x, and y.
  if ((*lhs)->type == '*' && (*lhs)->count == 2 && (*SubObj(lhs, 0))->type == 'p') {
    Obj** p = SubObj(lhs, 0);
    if ((*p)->count < 1 || !IsKnowable(SubObj(p, 0))) ErrorNObj(kErrOdeVariableNotKnowable, p);
    if (!IsKnowable(SubObj(lhs, 1))) ErrorNObj(kErrOdeBadLeftSide, lhs);
    *x = SubObj(p, 0);
    eq->variable = SubObj(lhs, 1);
    return;
  }
  // The quotient form dy/dx needs a two-factor product with d on both sides of the bar.
  if ((*lhs)->type == '/' && (*lhs)->count == 2) {
    Obj** y = DifferentialOf(SubObj(lhs, 0));
    if (!y) ErrorNObj(kErrOdeBadLeftSide, SubObj(lhs, 0));
    Obj** v = DifferentialOf(SubObj(lhs, 1));
    if (!v) ErrorNObj(kErrOdeBadLeftSide, SubObj(lhs, 1));
    *x = v;
    eq->variable = y;
    return;
  }
  ErrorNObj(kErrOdeBadLeftSide, lhs);
}

Obj** CommonOdeVariable(const std::vector<Obj**>& equations, std::vector<OdeEquation>* eqs) {
  Obj** common = nullptr;
  // Sized once up front, so the entries stay in place while they are filled.
  eqs->resize(equations.size());
  for (size_t i = 0; i < equations.size(); ++i) {
    Obj** x = nullptr;
    ParseOdeEquation(equations[i], &(*eqs)[i], &x);
    if (common && !EquivalentObjs(common, x)) ErrorNObj(kErrOdeBadLeftSide, SubObj(equations[i], 0));
    // The first equation supplies the reference that later ones are compared with; an empty list
    // returns null.
    if (!common) common = x;
  }
  return common;
}

void ValidateOdeRange(const OdeRange& range) {
  if (range.points < 1 || range.points > kMaxOdePoints || !std::isfinite(range.start)) oError(kErrOdeBadPoints);
  // A single point takes no step, so its increment is not checked.
  if (range.points > 1 && (range.increment == 0 || !std::isfinite(range.increment))) oError(kErrOdeBadPoints);
}

double OdeIncrementFor(const OdeRange& range) {
  // Eleven points from 0 to 1 make ten steps of 0.1; with one point there is no step to derive and
  // the increment stays.
  return range.points > 1 ? (range.end - range.start) / (range.points - 1) : range.increment;
}

int32_t OdePointsFor(const OdeRange& range) {
  // From 0 to 1 by 0.3 is 3.33 steps, rounded to 3, which gives 4 points.
  const double p = std::floor((range.end - range.start) / range.increment + 0.5) + 1;
  // A NaN fails both comparisons, so it keeps the old count, as does an increment pointing away
  // from the end.
  return p >= 1 && p <= kMaxOdePoints ? static_cast<int32_t>(p) : range.points;
}

void SolveOde(Obj** xVar, std::vector<OdeEquation>& eqs, const OdeRange& range, int32_t* rows) {
  ValidateOdeRange(range);
  *rows = 0;
  const size_t n = eqs.size();
  std::vector<double> y(n), k1(n), k2(n), k3(n), k4(n);
  for (size_t i = 0; i < n; ++i) {
    eqs[i].values.assign(static_cast<size_t>(range.points), oNAN);
    y[i] = eqs[i].initial;
  }
  // Created before the first temporary value is set, so an error in a right side also clears them.
  const OdeValuesScope clear(xVar, eqs);
  const double h = range.increment, half = h * 0.5, h6 = h * 0.16666666666666666;
  for (int32_t index = 0;;) {
    // Computed from the index rather than by repeated addition, so rounding errors do not pile up
    // in x.
    const double x = range.start + index * h;
    // The row is stored and counted before any slope is evaluated, so an error in the step after
    // it leaves rows correct.
    for (size_t i = 0; i < n; ++i) eqs[i].values[static_cast<size_t>(index)] = y[i];
    *rows = ++index;
    // The last row needs no slopes; with one point the right sides are not evaluated at all.
    if (index >= range.points) break;
    CalcDerivs(xVar, x, eqs, y, &k1);
    if (range.method == kEuler) {
      y = Shifted(y, h, k1);
      continue;
    }
    CalcDerivs(xVar, x + half, eqs, Shifted(y, half, k1), &k2);
    CalcDerivs(xVar, x + half, eqs, Shifted(y, half, k2), &k3);
    CalcDerivs(xVar, x + h, eqs, Shifted(y, h, k3), &k4);
    // The middle slopes count double. For y' = y with y = 1 and h = 0.1 the slopes are 1, 1.05,
    // 1.0525 and 1.10525, and y becomes about 1.10517.
    for (size_t i = 0; i < n; ++i) y[i] += h6 * (k1[i] + k4[i] + 2 * (k2[i] + k3[i]));
  }
}
