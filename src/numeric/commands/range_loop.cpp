// Range loops: initialisation within declared bounds, stepping, range statements and round steps.
#include "numeric/commands/range_loop.h"

#include <cmath>
#include <cstdint>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/real_utils.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// Largest last index a loop may have.
constexpr double kMaxLastIndex = 2147483646.0;

Obj** ParentOrSelf(Obj** h) { return h && (*h)->parent ? (*h)->parent : h; }

// A last index from a step count: 13230 when it does not fit, -1 for an empty loop.
int32_t LastIndex(double count) {
  if (std::isnan(count) || count > kMaxLastIndex) oError(kErrTooManySteps);
  return count < 0 ? -1 : static_cast<int32_t>(count);
}

// The value of a bound expression, or NaN when it cannot be evaluated (the error is dropped and
// the value stack left as it was).
double BoundValue(Obj** bound) {
  double x = oNAN;
  unsigned char* const level = cStackLevel;
  if (oCatchError([&] {
        CalcObj(bound);
        x = PopReal();
      })) {
    cStackLevel = level;
    ResetErrorNObj();
    x = oNAN;
  }
  return x;
}

int32_t ClampToInt(double x) {
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

}  // namespace

void RangeLoop::init(Obj** variable, double lo, double hi, double x, int mode) {
  *this = RangeLoop{};
  if (!variable || !IsKnowable(variable)) ErrorNObj(kErrNoRangeVariable, ParentOrSelf(variable));
  if (oIsWicked(lo) || oIsWicked(hi)) ErrorNObj(kErrWickedRangeEnd, ParentOrSelf(variable));
  const bool integerEnds = mode >= 20;
  if (integerEnds) mode -= 20;
  const bool ignoreBounds = mode >= 10;
  if (ignoreBounds) mode -= 10;
  if (!ignoreBounds) {
    Obj** lower = nullptr;
    Obj** upper = nullptr;
    unsigned char inclusive = 0;
    GetVarBounds(variable, &lower, &upper, &inclusive);
    if (lower) {
      double b = oNAN;
      if (oCatchError([&] { b = CalcToReal(lower); })) ResetErrorNObj();
      if (mode == 3) b = std::log10(b);
      if (!(inclusive & 2)) oNextHigherReal(&b);
      lo = std::fmax(lo, b);
      hi = std::fmax(hi, b);
    }
    if (upper) {
      double b = oNAN;
      if (oCatchError([&] { b = CalcToReal(upper); })) ResetErrorNObj();
      if (mode == 3) b = std::log10(b);
      if (!(inclusive & 1)) oNextLowerReal(&b);
      lo = std::fmin(lo, b);
      hi = std::fmin(hi, b);
    }
  }
  if (integerEnds) {
    lo = std::ceil(lo);
    hi = std::floor(hi);
  }
  var = variable;
  start = lo;
  end = hi;
  setIncrement(x, mode);
  index = 0;
  setCurrent();
}

void RangeLoop::init(Obj** stmt, double x, int mode, int) {
  Obj** variable = GetRangeVar(stmt);
  if (!variable || !IsKnowable(variable)) ErrorNObj(kErrNoRangeVariable, stmt);
  Obj** range = (*stmt)->type == '=' && (*stmt)->count >= 2 ? SubObj(stmt, 1) : nullptr;
  if (!range || (*range)->type != ':' || (*range)->count < 2) ErrorNObj(kErrNoRangeVariable, stmt);
  const double lo = CalcToReal(SubObj(range, 0));
  const double hi = CalcToReal(SubObj(range, 1));
  init(variable, lo, hi, x, mode);
}

void RangeLoop::initCalc(Obj** variable, int32_t lo, int32_t hi) {
  *this = RangeLoop{};
  if (!variable || !IsKnowable(variable)) ErrorNObj(kErrNoRangeVariable, ParentOrSelf(variable));
  Obj** lower = nullptr;
  Obj** upper = nullptr;
  unsigned char inclusive = 0;
  GetVarBounds(variable, &lower, &upper, &inclusive);
  if (lower) {
    double b = BoundValue(lower);
    if (!(inclusive & 2)) b = std::nextafter(b, oInfinity);
    if (lo < b) lo = ClampToInt(std::ceil(b));
    if (hi < b) hi = ClampToInt(std::ceil(b));
  }
  if (upper) {
    double b = BoundValue(upper);
    if (!(inclusive & 1)) b = std::nextafter(b, oNegInfinity);
    if (b < lo) lo = ClampToInt(std::floor(b));
    if (b < hi) hi = ClampToInt(std::floor(b));
  }
  var = variable;
  start = lo;
  end = hi;
  step = 1;
  last = LastIndex(static_cast<double>(int64_t{hi} - lo));
  index = 0;
  setCurrent();
}

void RangeLoop::setIncrement(double x, int mode) {
  switch (mode) {
    case 0:
      last = -1;
      break;
    case 2:
      if (x == 0) oError(kErrZeroStep);
      step = (end - start) / x;
      last = LastIndex(std::floor(x + 1e-10));
      break;
    case 1:
    case 3: {
      if (x == 0) oError(kErrZeroStep);
      step = x;
      double t = (std::fabs(end) + std::fabs(start)) * 1.0000000000000002e-14;
      if (end < start) t = -t;
      last = LastIndex(std::floor((end - start + t) / x));
      break;
    }
    default:
      break;
  }
}

void RangeLoop::setCurrent() {
  if (index < 0 || index > last) return;
  if (!values) return put(start + index * step);
  unsigned char* const level = cStackLevel;
  const short error = oCatchError([&] {
    CalcObj(SubObj(values, index));
    PopTempValue(var);
  });
  if (error) {
    cStackLevel = level;
    ResetErrorNObj();
    if (oCatchError([&] { ResetTempValue(var); })) ResetErrorNObj();
  }
}

bool RangeLoop::increment() {
  ++index;
  setCurrent();
  return !BeyondRange(this);
}

bool RangeLoop::decrement() {
  --index;
  setCurrent();
  return !BeyondRange(this);
}

void RangeLoop::put(double x) {
  if (values) oAssertionFailure("Range put for generalized range.");
  current = x;
  if (var) SetTempValue(var, x);
}

Obj** RangeLoop::takeValue() {
  if (values) return TakeObj(values, index);
  return NewReal(current);
}

void RangeLoop::finish() {
  if (var && oCatchError([&] { ResetTempValue(var); })) ResetErrorNObj();
  DisposeObjSilently(values);
  values = nullptr;
}

bool BeyondRange(const RangeLoop* loop) { return loop->index > loop->last || loop->index < 0; }
void InitRange(Obj** stmt, RangeLoop* loop, double x, int mode) { loop->init(stmt, x, mode); }
void SetRange(Obj** var, RangeLoop* loop, double lo, double hi, double x, int mode) {
  loop->init(var, lo, hi, x, mode);
}
void PutRange(RangeLoop* loop, double x) { loop->put(x); }
void EndRange(RangeLoop* loop) { loop->finish(); }

Obj** GetRangeVar(Obj** obj) {
  if (!obj) return nullptr;
  EncodeObj(obj);
  if ((*obj)->type == '=' && (*obj)->count >= 2) {
    Obj** lhs = SubObj(obj, 0);
    Obj** rhs = SubObj(obj, 1);
    if (IsKnowable(lhs) && rhs && (*rhs)->type == ':') return lhs;
  }
  if ((*obj)->type == 'm' && (*obj)->count > 0 && IsKnowable(SubObj(obj, 0))) return SubObj(obj, 0);
  Obj** found = GetAVariable(obj, nullptr, nullptr, 0, false);
  if (found && GetAVariable(obj, found, nullptr, 0, false)) return nullptr;
  return found;
}

double FindInc(double x) {
  if (x == 0) return 2.3e-308;
  const double a = std::fabs(x);
  if (a >= 1) {
    double d = 1;
    for (int k = 0; k < 309; ++k, d *= 10) {
      if (a < 2 * d) return d;
      if (a < 5 * d) return 2 * d;
      if (a < 10 * d) return 5 * d;
    }
    return 0;
  }
  double d = 0.1;
  for (int k = 0; k < 307; ++k, d *= 0.1) {
    if (a > 5 * d) return 5 * d;
    if (a > 2 * d) return 2 * d;
    if (a > d) return d;
  }
  return 0;
}
