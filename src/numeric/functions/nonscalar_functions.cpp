// Predefined functions of lists, vectors and matrices: coordinate conversions, dimensions,
// remainder, minimum and maximum, Beta, Newton's method and random numbers.
#include "numeric/functions/nonscalar_functions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "numeric/functions/complex.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/functions/gamma.h"
#include "numeric/numeric_services.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

namespace {

constexpr double kMinMaxStart = 1.79769e308;
double gRandomState = 0.45990349068959124;
bool gInSolveNewton = false;

// A list of exactly two values; 13181 otherwise. Returns the scalar type of the pair.
unsigned char PairType(Obj** call) {
  const unsigned char* e = GetEntry(0);
  if (e[1] != 1 || e[2] != 2) ErrorNObj(kErrNotNumeric, call);
  return e[0];
}

// Element i of the top entry as a complex number, whatever its scalar type.
cx PairElement(int i) {
  unsigned char* e = GetEntry(0);
  const unsigned char* p = EntryElement(e, i);
  switch (e[0]) {
    case kStackInt: return {double(ReadInt(p)), 0};
    case kStackReal: return {ReadReal(p), 0};
    default: return ReadComplex(p);
  }
}

void Coordinates(int id) {
  double a, b, c;
  if (id <= 129) {
    Pop2Vector(&a, &b);
    if (id == 128) return Push2Vector(a * std::cos(b), a * std::sin(b));
    return Push2Vector(std::hypot(a, b), std::atan2(b, a));
  }
  Pop3Vector(&a, &b, &c);
  switch (id) {
    case 130: return Push3Vector(a * std::cos(b), a * std::sin(b), c);
    case 131: return Push3Vector(std::hypot(a, b), std::atan2(b, a), c);
    case 132: return Push3Vector(a * std::sin(b) * std::cos(c), a * std::sin(b) * std::sin(c), a * std::cos(b));
    default: return Push3Vector(std::sqrt(a * a + b * b + c * c), std::atan2(std::hypot(a, b), c), std::atan2(b, a));
  }
}

void Dimensions(Obj** call, int id) {
  Obj** h = SubObj(call, 1);
  if (IsKnowable(h)) {
    Obj** value = nullptr;
    GetVarValue(h, &value, nullptr, nullptr, nullptr, nullptr, true, true);
    if (!value) return PushReal(oNAN);
    h = value;
  }
  int rows, cols;
  GetMatDims(h, &rows, &cols);
  if (rows < 0 || cols < 0) return PushReal(oNAN);
  PushInt(id == 144 ? rows : id == 146 ? cols : rows * cols);
}

void Remainder(Obj** call) {
  switch (PairType(call)) {
    case kStackInt: {
      const int64_t a = ReadInt(EntryElement(GetEntry(0), 0)), b = ReadInt(EntryElement(GetEntry(0), 1));
      DropStack(0, 1);
      if (b == 0) return PushReal(oNAN);
      int64_t r = a % b;
      if (r != 0 && ((a < 0) != (b < 0))) r += b;
      return PushInt(static_cast<int32_t>(r));
    }
    case kStackReal: {
      const double a = PairElement(0).re, b = PairElement(1).re;
      DropStack(0, 1);
      errno = 0;
      double r = std::fmod(a, b);
      if (errno) return PushReal(oNAN);
      if (r != 0 && ((a < 0) != (b < 0))) r += b;
      return PushReal(r);
    }
    default: DropStack(0, 1); return PushReal(oNAN);
  }
}

void Beta(Obj** call) {
  switch (PairType(call)) {
    case kStackInt: {
      const int32_t a = ReadInt(EntryElement(GetEntry(0), 0)), b = ReadInt(EntryElement(GetEntry(0), 1));
      DropStack(0, 1);
      PushReal(double(a) - 1);
      FactorialInt();
      PushReal(double(b) - 1);
      FactorialInt();
      MultStack();
      PushReal(double(a) + double(b) - 1);
      FactorialInt();
      return DivStack();
    }
    case kStackReal: {
      const double a = PairElement(0).re, b = PairElement(1).re;
      DropStack(0, 1);
      return PushReal(Gamma(a) * Gamma(b) / Gamma(a + b));
    }
    default: {
      const cx a = PairElement(0), b = PairElement(1);
      DropStack(0, 1);
      return PushComplex(cDiv(cMult(cGamma(a), cGamma(b)), cGamma(cAdd(a, b))));
    }
  }
}

void Random(Obj** call) {
  const unsigned char type = PairType(call);
  const cx lo = PairElement(0), hi = PairElement(1);
  DropStack(0, 1);
  if (type != kStackComplex) {
    errno = 0;
    const double r = ProduceRandom(lo.re, hi.re);
    return PushReal(errno ? oNAN : r);
  }
  const double re = ProduceRandom(lo.re, hi.re);
  PushComplex({re, ProduceRandom(lo.im, hi.im)});
}

// Sets a flag for one scope and clears it however the scope ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// f'(x): the symbolic derivative when there is one, else a central difference.
double Slope(Obj** f, Obj** derivative, Obj** var, double x) {
  if (derivative) return CalcAtOneToReal(var, x, derivative);
  const double h = 6.0554544523933395e-06 * std::max(1.0, std::fabs(x));  // cube root of epsilon
  return (CalcAtOneToReal(var, x + h, f) - CalcAtOneToReal(var, x - h, f)) / (2 * h);
}

// x - f(x) / f'(x) for n steps.
void Newton(Obj** call) {
  if (gInSolveNewton) return PushReal(1.0);
  const FlagScope busy(gInSolveNewton);
  Obj** list = SubObj(call, 1);
  if ((*list)->type != 'm' || (*list)->count != 3) ErrorNObj(kErrNotNumeric, call);
  Obj** f = SubObj(list, 0);
  Obj** var = GetAVariable(f, nullptr, nullptr, 0, false);
  if (!var) var = GetIndepVariable(f);
  if (!var) ErrorNObj(kErrNoNewtonVariable, call);
  double x = CalcToReal(SubObj(list, 1));
  const int32_t n = CalcToInt(SubObj(list, 2));
  if (n > kMaxNewtonSteps) ErrorNObj(kErrIntRange, SubObj(list, 2));
  Obj** derivative = gNumericServices.DerivativeBy ? gNumericServices.DerivativeBy(f, var) : nullptr;
  const DisposeScope free(derivative);
  for (int32_t k = 0; k < n; ++k) {
    x -= CalcAtOneToReal(var, x, f) / Slope(f, derivative, var, x);
    oTakeABreath();
  }
  PushReal(x);
}

void MinMaxInto(Obj** list, int id, double* running) {
  for (int i = 0; i < (*list)->count; ++i) {
    Obj** e = SubObj(list, i);
    if ((*e)->type == 'm') {
      MinMaxInto(e, id, running);
      continue;
    }
    CalcObj(e);
    const double v = PopReal();
    if (id == 161 ? v < *running : v > *running) *running = v;
  }
}

int DimensionOf(unsigned char byte) { return byte; }

// Rows and columns from a trial evaluation; -1 x -1 when it fails.
void TrialDims(Obj** h, int* rows, int* cols) {
  *rows = *cols = -1;
  unsigned char* const level = cStackLevel;
  const short error = oCatchError([&] {
    CalcHack = true;
    CalcObj(h);
    const unsigned char* e = GetEntry(0);
    if (e[1]) {
      *rows = DimensionOf(e[1]);
      *cols = DimensionOf(e[2]);
    } else {
      *rows = *cols = 1;
    }
  });
  CalcHack = false;
  cStackLevel = level;
  if (error) {
    ResetErrorNObj();
    *rows = *cols = -1;
  }
}

}  // namespace

double ProduceRandom(double lo, double hi) {
  const double r = lo + gRandomState * (hi - lo);
  const double e = std::exp(gRandomState + 9.1);
  gRandomState = e - std::floor(e);
  return r;
}

double MinMax(Obj** list, int id, double start) {
  if (list && (*list)->type == 'v') {
    Obj** value = nullptr;
    GetVarValue(list, &value, nullptr, nullptr, nullptr, nullptr, true, true);
    list = value;
  }
  double running = start;
  if (!list) return running;
  if ((*list)->type != 'm') {
    CalcObj(list);
    const double v = PopReal();
    if (id == 161 ? v < running : v > running) running = v;
    return running;
  }
  MinMaxInto(list, id, &running);
  return running;
}

void EvNonScalar(Obj** call, int id) {
  Obj** argument = SubObj(call, 1);
  if (id >= 128 && id <= 133) {
    CalcObj(argument);
    return Coordinates(id);
  }
  switch (id) {
    case 144: case 145: case 146: return Dimensions(call, id);
    case 161: return PushReal(MinMax(argument, id, kMinMaxStart));
    case 162: return PushReal(MinMax(argument, id, -kMinMaxStart));
    case 169: return Newton(call);
    case 160: case 168: case 170: break;
    default: ErrorNObj(kErrNotNumeric, call);
  }
  CalcObj(argument);
  if (id == 160) return Remainder(call);
  if (id == 168) return Beta(call);
  Random(call);
}

void GetMatDims(Obj** h, int* rows, int* cols) {
  *rows = *cols = 1;
  const unsigned char type = (*h)->type;
  switch (type) {
    case '!': case '<': case '=': case '>': case '[': case '\\': case ']': case 'd': case 'i': case 'n':
    case 'r': case '|':
      return;
    case '$': case '%': case '(': case ')': case '-': case '^': case 'j':
      return GetMatDims(SubObj(h, 0), rows, cols);
    case 'a': return GetMatDims(SubObj(h, 0), cols, rows);
    case '*': {
      int r = 1, c = 1;
      bool rowsFound = false;
      for (int i = 0; i < (*h)->count; ++i) {
        int ri, ci;
        GetMatDims(SubObj(h, i), &ri, &ci);
        if (ri != 1 && !rowsFound) {
          r = ri;
          rowsFound = true;
        }
        if (ci != 1) c = ci;
      }
      *rows = r;
      *cols = c;
      return;
    }
    case '+': {
      *rows = *cols = -1;
      for (int i = 0; i < (*h)->count; ++i) {
        int ri, ci;
        GetMatDims(SubObj(h, i), &ri, &ci);
        *rows = std::max(*rows, ri);
        *cols = std::max(*cols, ci);
      }
      return;
    }
    case 'm': return GetDimensions(h, rows, cols);
    case '`': {
      const unsigned char* e = GetCalcWild(h);
      if (e && e[1]) {
        *rows = e[1];
        *cols = e[2];
      }
      return;
    }
    case 'v': {
      if (AlgebraicClass(h) <= 2 || PredefID(h)) return;
      *rows = *cols = -1;
      if (!ThruVars) return;
      Obj** value = nullptr;
      char kind = 0;
      cx z;
      double x;
      int32_t n;
      GetVarValue(h, &value, &kind, &z, &x, &n, true, true);
      if (value) return GetMatDims(value, rows, cols);
      if (kind) *rows = *cols = 1;
      return;
    }
    default: return TrialDims(h, rows, cols);
  }
}

// Evaluated above the entries already on the stack, so that a caller inside an evaluation keeps
// its own; first through variables, then without.
Obj** GetIndepVariable(Obj** h) {
  const bool savedThru = ThruVars;
  for (const bool thru : {true, false}) {
    unsigned char* const level = cStackLevel;
    ThruVars = thru;
    const short error = oCatchError([&] { CalcObj(h); });
    ThruVars = savedThru;
    cStackLevel = level;
    if (!error) {
      if (!thru) return nullptr;
      continue;
    }
    Obj** found = ErrorObj && IsKnowable(ErrorObj) ? ErrorObj : nullptr;
    ResetErrorNObj();
    if (found) return found;
  }
  return nullptr;
}
