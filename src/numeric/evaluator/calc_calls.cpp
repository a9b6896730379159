// Evaluating function calls, indexing, products with operator factors, and sums and products over ranges.
#include <cmath>
#include <cstring>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/engine_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "numeric/functions/bessel.h"
#include "numeric/functions/complex.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/functions/gamma.h"
#include "numeric/functions/gamma_bessel_airy.h"
#include "numeric/functions/nonscalar_functions.h"
#include "numeric/numeric_services.h"
#include "numeric/commands/range_loop.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/stack_matrix.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// Longest chain of definitions followed to reach the matrix an index applies to.
constexpr int kMaxDefinitionChain = 1000;

// The declaration of the variable at the bottom of a reference or an index expression, or null.
Obj** BaseDeclaration(Obj** v) {
  while (v && (*v)->type == '_') v = SubObj(v, 0);
  return v && (*v)->type == 'v' ? GetVarDef(v) : nullptr;
}

int WildIndex(Obj** w) {
  if (!w || (*w)->type != '`') return -1;
  const char letter = ObjWild(w);
  return letter >= 'a' && letter <= 'z' ? letter - 'a' : -1;
}

void EvPredefCall(int id, Obj** call, Obj** argument) {
  if (id >= 128 && id <= 191) return EvNonScalar(call, id);  // functions of lists, vectors and matrices
  CalcObj(argument);
  if (TopType() == kStackComplex && TopScalar()) return PushComplex(EvComplexFunction(id, PopComplex()));
  const double x = PopReal();
  if (id == kPredefGamma && std::floor(x) == x) {
    // (x - 1)! stays an exact integer where it fits.
    PushReal(x - 1);
    return FactorialInt();
  }
  const double y = EvRealFunction(id, x);
  if (!std::isnan(y)) return PushReal(y);
  PushComplex(EvComplexFunction(id, {x, 0}));
}

// J, Y, I or K of the order given by the subscript; a complex argument has no value here.
void EvBesselOfOrder(int id, Obj** argument, Obj** order) {
  static double (*const kOfOrder[])(double, double) = {GenBesselJ, GenBesselY, GenBesselI, GenBesselK};
  const double nu = CalcToReal(order);
  CalcObj(argument);
  if (TopType() == kStackComplex && TopScalar()) {
    DropStack(0, 1);
    return PushReal(oNAN);
  }
  PushReal(kOfOrder[id - kPredefBesselJ](nu, PopReal()));
}

// log_b(argument), the base b being the subscript.
void EvLogToBase(Obj** argument, Obj** base) {
  CalcObj(argument);
  if (TopType() == kStackComplex && TopScalar()) {
    const cx z = PopComplex();
    CalcObj(base);
    return PushComplex(cDiv(cLog(z), cLog(PopComplex())));
  }
  const double x = PopReal();
  if (x == 0) return PushReal(oNegInfinity);
  if (x < 0) return PushReal(oNAN);
  CalcObj(base);
  PushReal(std::log(x) / std::log(PopReal()));
}

// Evaluates the actual arguments and binds the formal parameters to their entries; the bindings
// take effect only after every argument is on the stack.
void BindArguments(ArgumentBindings& bindings, Obj** call, Obj** equation, Obj** formal, Obj** actual) {
  Obj** lhs = SubObj(equation, 0);
  if ((*formal)->type == 'm') {
    if ((*actual)->type != 'm') ErrorNObj(kErrArgumentMismatch, call);
    const int n = (*actual)->count;
    if (n > kMaxFunctionArgs) ErrorNObj(kErrTooManyArguments, equation);
    if ((*formal)->count != n) ErrorNObj(kErrArgumentMismatch, call);
    int letters[kMaxFunctionArgs];
    unsigned char* entries[kMaxFunctionArgs];
    for (int k = 0; k < n; ++k) {
      CalcObj(SubObj(actual, k));
      letters[k] = WildIndex(SubObj(formal, k));
      if (letters[k] < 0) ErrorNObj(kErrBadParameter, lhs);
      entries[k] = cStackLevel;
    }
    for (int k = 0; k < n; ++k) bindings.Bind(letters[k], entries[k]);
    return;
  }
  CalcObj(actual);
  const int w = WildIndex(formal);
  if (w < 0) ErrorNObj(kErrBadParameter, lhs);
  bindings.Bind(w, cStackLevel);
}

void EvUserFunction(Obj** call, Obj** f, Obj** argument) {
  Obj** definition = nullptr;
  GetVarValue(f, &definition, nullptr, nullptr, nullptr, nullptr, true, false);
  if (!definition) ErrorNObj(kErrNoFunctionDefinition, call);
  if ((*definition)->type == 'N') {
    if (!gNumericServices.CalcTabulation) ErrorNObj(kErrNoValue, definition);
    gNumericServices.CalcTabulation(argument, definition);
    return RecordUsedStatement(definition);
  }
  GoDeeper(call);
  Obj** equation = (*definition)->parent;
  if (!equation || (*equation)->type != '=') ErrorNObj(kErrNoFunctionDefinition, definition);
  Obj** lhs = SubObj(equation, 0);
  if (!lhs || (*lhs)->type != ';') ErrorNObj(kErrNoFunctionDefinition, equation);
  unsigned char* const level = cStackLevel;
  CalcDefinition(GetObjProp(definition), BaseDeclaration(f), [&] {
    ArgumentBindings bindings;
    BindArguments(bindings, call, equation, SubObj(lhs, 1), argument);
    CalcObj(definition);
  });
  // Only the result stays: it moves up over the argument entries.
  const long length = ValLength(cStackLevel);
  std::memmove(level - length, cStackLevel, static_cast<size_t>(length));
  cStackLevel = level - length;
  oTakeABreath();
}

// The first operand at or after i that acts on the rest of the product, or -1.
int FirstOperatorFactor(Obj** product, int i) {
  const int n = (*product)->count;
  for (int k = i; k < n - 1; ++k) {
    Obj** op = SubObj(product, k);
    if ((*op)->type == 'p' || (*op)->type == 's') return k;
    if (k == n - 2 && IsD(op) && IsKnowable(SubObj(product, n - 1))) return k;
  }
  return -1;
}

// Pushes the value of the operator factor at k acting on the rest of the product.
void EvOperatorFactor(Obj** product, int k) {
  Obj** op = SubObj(product, k);
  if ((*op)->type == 's') return EvSumProd(product, k, op);
  if ((*op)->type == 'p') {
    if (!gNumericServices.EvPartial) ErrorNObj(kErrNoValue, op);
    return gNumericServices.EvPartial(product, k, op);
  }
  GetVarDiff(SubObj(product, k + 1));
}

// lo and hi of a sum or product over var = lo .. hi, prepared in loop.
void InitCalcLoop(RangeLoop& loop, Obj** node, Obj** var, Obj** lo, Obj** hi) {
  if (!IsKnowable(var) || AlgebraicClass(var) != kKindVariable) ErrorNObj(kErrRangeNotScalarVariable, node);
  CalcObj(lo);
  const int32_t low = PopInt();
  CalcObj(hi);
  loop.initCalc(var, low, PopInt());
}

// The matrix object an index applies to: the base followed through definitions, or null.
Obj** IndexedMatrix(Obj** base) {
  Obj** obj = base;
  for (int steps = 0; obj && ThruVars && IsKnowable(obj); ++steps) {
    if (steps == kMaxDefinitionChain) ErrorNObj(kErrTooDeep, base);
    Obj** definition = nullptr;
    GetVarValue(obj, &definition, nullptr, nullptr, nullptr, nullptr, true, true);
    obj = definition;
  }
  return obj && (*obj)->type == 'm' ? obj : nullptr;
}

}  // namespace

void caFcall(Obj** h) {
  Obj** f = SubObj(h, 0);
  Obj** argument = SubObj(h, 1);
  EncodeOneObj(f);
  if (const int id = PredefID(f)) return EvPredefCall(id, h, argument);
  if ((*f)->type == '_') {
    const int base = PredefID(SubObj(f, 0));
    if (base == kPredefLog || base == kPredefLn) return EvLogToBase(argument, SubObj(f, 1));
    if (base >= kPredefBesselJ && base <= kPredefBesselK) return EvBesselOfOrder(base, argument, SubObj(f, 1));
  }
  if (ThruVars && IsKnowable(f)) return EvUserFunction(h, f, argument);
  ErrorNObj((*f)->type == '\'' ? kErrUndeclaredFunction : kErrNoFunctionDefinition, h);
}

void caIndex(Obj** h) {
  Obj** base = SubObj(h, 0);
  Obj** index = SubObj(h, 1);
  if (IsKnowable(h) && eElement(h)) return;
  Obj** m = IndexedMatrix(base);
  int i, j;
  bool single;
  if (!m) {
    CalcObj(base);
    CalcObj(index);
    IndexInterp(&i, &j, &single);
    return IndexStack(i, j, single);
  }
  CalcObj(index);
  IndexInterp(&i, &j, &single);
  RecordUsedStatement(GetObjProp(m));
  RecordUsedStatement(BaseDeclaration(base));
  int rows, cols;
  GetDimensions(m, &rows, &cols);
  const bool vector = rows == 1 || cols == 1;
  long element = -1;
  if (single && !vector) {
    CalcObj(base);
    return IndexStack(i, j, single);
  }
  if (single && i >= 0 && i < rows * cols) element = i;
  if (!single && i >= 0 && i < rows && j >= 0 && j < cols) element = long{i} * cols + j;
  if (element < 0) return PushReal(oNAN);
  Obj** e = SubObj(m, static_cast<int>(element));
  GoDeeper(e);
  CalcObj(e);
}

void EvOpFromHere(Obj** product, int i) {
  const int n = (*product)->count;
  const int k = FirstOperatorFactor(product, i);
  int from;
  if (k >= 0) {
    EvOperatorFactor(product, k);
    from = k - 1;
  } else {
    CalcObj(SubObj(product, n - 1));
    from = n - 2;
  }
  // Each factor multiplies everything after it from the left, so matrix products keep their order.
  for (int f = from; f >= i; --f) {
    CalcObj(SubObj(product, f));
    oTakeABreath();
    MultStack();
  }
}

void caDerivative(Obj** h) {
  const intptr_t form = (*h)->count >= 2 ? WordAfterSlots(h) : 0;
  if (form != 'u' && form != 'v') ErrorNObj(kErrNoValue, h);
  // The operator form acts on its own operand: evaluated as the product (operator) x (operand).
  Obj** product = nTimes(DupObj(h), DupObj(SubObj(h, 1)));
  const DisposeScope dispose(product);
  const ErrorNamesNode name(h);  // the copies are gone before an error is reported
  EvOpFromHere(product, 0);
}

void EvSumProd(Obj** product, int i, Obj** s) {
  if (i + 1 >= (*product)->count) ErrorNObj(kErrNoValue, s);
  const int slots = (*s)->count;
  if (slots == 2) {
    Obj** var = SubObj(s, 0);
    CalcObj(SubObj(s, 1));
    PopTempValue(var);
    const TempValueScope clear(var);
    return EvOpFromHere(product, i + 1);
  }
  RangeLoop loop;
  const RangeLoopScope end(loop);
  if (slots == 3) InitCalcLoop(loop, s, SubObj(s, 0), SubObj(s, 1), SubObj(s, 2));
  else loop.init(SubObj(s, 0), 1.0, 1);
  if (loop.last < 0) return PushInt(0);
  EvOpFromHere(product, i + 1);
  while (loop.increment()) {
    EvOpFromHere(product, i + 1);
    AddStack();
    oTakeABreath();
  }
}

void caPiProd(Obj** h) {
  const int slots = (*h)->count;
  Obj** expr = SubObj(h, 0);
  if (slots == 3) return CalcAtOne(SubObj(h, 1), SubObj(h, 2), expr);
  RangeLoop loop;
  const RangeLoopScope end(loop);
  if (slots == 4) InitCalcLoop(loop, h, SubObj(h, 1), SubObj(h, 2), SubObj(h, 3));
  else loop.init(SubObj(h, 1), 1.0, 1);
  if (loop.last < 0) return PushInt(1);
  loop.index = loop.last;
  loop.setCurrent();
  CalcObj(expr);
  while (loop.decrement()) {
    CalcObj(expr);
    MultStack();
    oTakeABreath();
  }
}
