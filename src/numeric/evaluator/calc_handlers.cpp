// The CalcMsg table: numbers, operators, matrices, relations, conditionals and evaluated-at.
#include <cmath>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/functions/gamma.h"
#include "numeric/commands/integrate.h"
#include "numeric/commands/limits.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/stack_matrix.h"
#include "numeric/evaluator/value_stack.h"

// A node type without a numeric value (a lone range or sum operator, and types whose evaluator is
// not there) names itself in error 13244.
void caError(Obj** h) { ErrorNObj(kErrNoValue, h); }

ObjMsgTable<void(Obj**)> CalcMsg("UndefCalc", caError);

// Handlers of calls, indexing and ranges (calc_calls.cpp).
void caFcall(Obj** h);
void caIndex(Obj** h);
void caPiProd(Obj** h);
void caDerivative(Obj** h);

namespace {

Obj** Operand(Obj** h, int i) { return SubObj(h, i); }

void caInt(Obj** h) { PushInt(static_cast<int32_t>(ObjInt(h))); }
void caReal(Obj** h) { PushReal(ObjReal(h)); }
void caUnk(Obj**) { PushReal(oNAN); }

void caNum(Obj** h) {
  const double x = NumToReal(h);
  const double r = std::floor(x + 0.5);
  const int32_t n = r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(r);
  if (x == n) PushInt(n);
  else PushReal(x);
}

void caVarRef(Obj** h) {
  if (!eElement(h)) ErrorNObj(kErrNoVariableValue, h);
}

void caSym(Obj** h) {
  if (EncodeVar(h) == 'v') return caVarRef(h);
  PushReal(oNAN);
}

void caWild(Obj** h) {
  const unsigned char* entry = GetCalcWild(h);
  if (!entry) return PushReal(oNAN);
  PushBytes(entry, ValLength(entry) - 4, entry + 4);
}

void caParen(Obj** h) { CalcObj(Operand(h, 0)); }

void caSub(Obj** h) {
  CalcObj(Operand(h, 0));
  NegStack();
}

void caAdd(Obj** h) {
  CalcObj(Operand(h, 0));
  for (int i = 1; i < (*h)->count; ++i) {
    CalcObj(Operand(h, i));
    AddStack();
  }
}

void caMult(Obj** h) { EvOpFromHere(h, 0); }

// Operand 0, operand 1, then the operation.
template <void (*Op)()>
void caBinary(Obj** h) {
  CalcObj(Operand(h, 0));
  CalcObj(Operand(h, 1));
  Op();
}

template <void (*Op)()>
void caUnary(Obj** h) {
  CalcObj(Operand(h, 0));
  Op();
}

// radicand ^ (1 / index)
void caRoot(Obj** h) {
  CalcObj(Operand(h, 0));
  PushInt(1);
  CalcObj(Operand(h, 1));
  DivStack();
  PowStack();
}

void caMat(Obj** h) {
  int rows, cols;
  GetDimensions(h, &rows, &cols);
  if (rows < 1 || cols < 1 || rows > kMaxStackDimension || cols > kMaxStackDimension) oError(kErrStackFull);
  for (int k = 0; k < rows * cols; ++k) {
    CalcObj(Operand(h, k));
    MustBeScalar();
  }
  ScalarToMatrixStack(rows, cols);
}

// ---- Relations ----

// p and q equal within relative 1e-15; a part that is 0 must meet an exact 0.
bool NearlyEqual(double p, double q) {
  if (p == q) return true;
  if (p == 0 || q == 0) return false;
  return std::fabs((p - q) / (std::fabs(p) + std::fabs(q))) < 1e-15;
}

// 1 or 0, or -1 when a part is NaN.
int CompareComplex(cx a, cx b) {
  if (std::isnan(a.re) || std::isnan(a.im) || std::isnan(b.re) || std::isnan(b.im)) return -1;
  return NearlyEqual(a.re, b.re) && NearlyEqual(a.im, b.im);
}

void PushTruth(int truth) {
  if (truth < 0) PushReal(oNAN);
  else PushInt(truth);
}

// Two vectors or matrices are equal when they have one shape and equal elements, each pair by
// the rule for numbers (so a NaN element makes the answer NaN); a number and a matrix are unequal.
int CompareMatrices() {
  int rowsA, colsA, rowsB, colsB;
  EntryDimensions(GetEntry(1), &rowsA, &colsA);
  EntryDimensions(GetEntry(0), &rowsB, &colsB);
  int truth = 1;
  if (rowsA != rowsB || colsA != colsB) {
    truth = 0;
  } else {
    StackMatrix a, b;
    SetStackMatrix(&a, 1);
    SetStackMatrix(&b, 0);
    for (int i = 0; i < rowsA && truth >= 0; ++i)
      for (int j = 0; j < colsA && truth >= 0; ++j) {
        const int t = CompareComplex(GetSMComplex(a, i, j), GetSMComplex(b, i, j));
        if (t <= 0) truth = t;
      }
  }
  DropStack(0, 2);
  return truth;
}

void caEq(Obj** h) {
  CalcObj(Operand(h, 0));
  CalcObj(Operand(h, 1));
  // A vector or matrix on the right meets the left side as a whole: a number is never equal to it.
  if (!TopScalar()) return PushTruth(CompareMatrices());
  const cx r = PopComplex();
  const cx l = PopComplex();
  PushTruth(CompareComplex(l, r));
}

void caNe(Obj** h) {
  PushInt(1);
  caEq(h);
  NegStack();
  AddStack();
}

template <bool (*Holds)(double, double)>
void caOrder(Obj** h) {
  CalcObj(Operand(h, 0));
  CalcObj(Operand(h, 1));
  const double r = PopReal();
  const double l = PopReal();
  if (std::isnan(l) || std::isnan(r)) return PushReal(oNAN);
  PushInt(Holds(l, r) ? 1 : 0);
}

bool Less(double l, double r) { return l < r; }
bool Greater(double l, double r) { return l > r; }
bool LessOrEqual(double l, double r) { return !(l > r); }
bool GreaterOrEqual(double l, double r) { return !(l < r); }

// ---- Conditionals and evaluated-at ----

void caConditional(Obj** h) {
  Obj** m = (*h)->count > 0 ? Operand(h, 0) : nullptr;
  int rows = 0, cols = 0;
  if (m && (*m)->type == 'm') GetDimensions(m, &rows, &cols);
  if (cols != 2) ErrorNObj(kErrBadConditional, h);
  for (int row = 0; row < rows; ++row) {
    CalcObj(Operand(m, 2 * row + 1));
    bool holds;
    if (TopType() == kStackInt && TopScalar()) {
      holds = PopInt() != 0;
    } else {
      const double x = PopReal();
      if (std::isnan(x)) return PushReal(oNAN);
      holds = x != 0;
    }
    if (holds) return CalcObj(Operand(m, 2 * row));
  }
  PushReal(oNAN);
}

bool IsEquationNode(Obj** e) { return e && (*e)->type == '=' && (*e)->count >= 2; }

void caEvalAt(Obj** h) {
  const int n = (*h)->count;
  Obj** first = n > 1 ? Operand(h, 1) : nullptr;
  Obj** second = n > 2 ? Operand(h, 2) : nullptr;
  if (!IsEquationNode(first) || (n > 2 && !IsEquationNode(second))) ErrorNObj(kErrBadEvalAt, h);
  Obj** x = SubObj(first, 0);
  if (!IsKnowable(x)) ErrorNObj(kErrBadEvalAt, h);
  Obj** expr = Operand(h, 0);
  if (!second) return CalcAtOne(x, SubObj(first, 1), expr);
  if (!EquivalentObjs(SubObj(second, 0), x)) ErrorNObj(kErrBadEvalAt, h);
  CalcAtOne(x, SubObj(second, 1), expr);
  CalcAtOne(x, SubObj(first, 1), expr);
  NegStack();
  AddStack();
}

}  // namespace

void RegisterCalcHandlers() {
  CalcMsg.Register('i', caInt);
  CalcMsg.Register('r', caReal);
  CalcMsg.Register('n', caNum);
  CalcMsg.Register('?', caUnk);
  CalcMsg.Register('\'', caSym);
  CalcMsg.Register('v', caVarRef);
  CalcMsg.Register('`', caWild);
  CalcMsg.Register('(', caParen);
  CalcMsg.Register('-', caSub);
  CalcMsg.Register('+', caAdd);
  CalcMsg.Register('*', caMult);
  CalcMsg.Register('/', caBinary<DivStack>);
  CalcMsg.Register('^', caBinary<PowStack>);
  CalcMsg.Register('$', caRoot);
  CalcMsg.Register('%', caUnary<SqrtStack>);
  CalcMsg.Register('|', caUnary<AbsStack>);
  CalcMsg.Register('a', caUnary<AdjointStack>);
  CalcMsg.Register('c', caBinary<CrossProdStack>);
  CalcMsg.Register('d', caBinary<DotProdStack>);
  CalcMsg.Register('m', caMat);
  CalcMsg.Register('_', caIndex);
  CalcMsg.Register(';', caFcall);
  CalcMsg.Register(')', caEvalAt);
  CalcMsg.Register('{', caConditional);
  CalcMsg.Register('x', caPiProd);
  CalcMsg.Register('<', caOrder<Less>);
  CalcMsg.Register('>', caOrder<Greater>);
  CalcMsg.Register('[', caOrder<LessOrEqual>);
  CalcMsg.Register(']', caOrder<GreaterOrEqual>);
  CalcMsg.Register('=', caEq);
  CalcMsg.Register('\\', caNe);
  // ':' ranges and 's' sum operators have no value of their own: 13244. A derivative alone has a
  // value only in its operator forms.
  CalcMsg.Register(":s", caError);
  CalcMsg.Register('!', caUnary<FactStack>);
  CalcMsg.Register('j', CalcIntegral);
  CalcMsg.Register('p', caDerivative);
  CalcMsg.Register('l', caLimit);
}
