// Derivative handlers by node type (DerivativeMsg) and the numeric partial derivative.
#include "engine/calculus/derivative.h"

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/expand.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/products.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_math.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/numeric_services.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// D and f of one derivative: owned until a handler builds them into its result.
using Handler = void (*)(OwnedObj& D, OwnedObj& f, Obj*** result);

void dvOther(OwnedObj& D, OwnedObj& f, Obj*** result);

}  // namespace

constinit ObjMsgTable<void(OwnedObj&, OwnedObj&, Obj***)> DerivativeMsg("UnDeriv", dvOther);

namespace {

constexpr int kBesselJ = 48, kBesselY = 49, kBesselK = 51;  // BesselI (50) lies between them

unsigned char Type(Obj** h) { return (*h)->type; }

// D·u for copies of D and u, worked out.
Obj** Deriv(Obj** D, Obj** u) { return DoDerivative(nTimes(DupObj(D), DupObj(u))); }

Obj** Half() { return nDiv(nOne(), nTwo()); }

bool IsPartial(Obj** D) { return Type(D) == 'p'; }

// The variable of a partial derivative, checked to be a declared scalar variable.
Obj** PartialVariable(Obj** D) {
  Obj** x = (*D)->count > 0 ? SubObj(D, 0) : nullptr;
  if (!x || !IsKnowable(x) || GetClass(x) != kKindVariable) ErrorNObj(kErrDerivativeVariable, D);
  return x;
}

// The derivative left unworked: the operator applied to its operand.
void dvOther(OwnedObj& D, OwnedObj& f, Obj*** result) { *result = nTimes(D.release(), f.release()); }

void dvConst(OwnedObj&, OwnedObj&, Obj*** result) { *result = nZero(); }

void dvUnk(OwnedObj&, OwnedObj& f, Obj*** result) { *result = f.release(); }

void dvAdd(OwnedObj& D, OwnedObj& f, Obj*** result) {
  for (int i = 0; i < (*f.h)->count; ++i) SetObj(f.h, i, DoDerivative(nTimes(DupObj(D.h), TakeObj(f.h, i))));
  *result = f.release();
}

void dvSub(OwnedObj& D, OwnedObj& f, Obj*** result) { *result = nNegate(Deriv(D.h, SubObj(f.h, 0))); }

// Product rule up to the first operator or function factor, which acts on everything after it.
void dvMult(OwnedObj& D, OwnedObj& f, Obj*** result) {
  const int n = (*f.h)->count;
  int stop = 0;
  while (stop < n) {
    Obj** a = SubObj(f.h, stop);
    if (GetClass(a) >= kKindOperator && !IsSummation(a)) break;
    ++stop;
  }
  OwnedObj sum(NewNary('+', stop < n ? stop + 1 : n));
  for (int k = 0; k < stop; ++k) {
    Obj** term = DupObj(f.h);
    SetObj(sum.h, k, term);
    SetObj(term, k, DoDerivative(nTimes(DupObj(D.h), TakeObj(term, k))));
  }
  if (stop < n) {
    Obj** term = NewNary('*', stop + 1);
    SetObj(sum.h, stop, term);
    for (int k = 0; k < stop; ++k) SetObj(term, k, DupObj(SubObj(f.h, k)));
    SetObj(term, stop, nTimes(D.release(), ExtrObj(f.h, stop, n)));
    SetObj(sum.h, stop, SmoothObj(TakeObj(sum.h, stop)));
  }
  *result = SmoothObj(sum.release());
}

void dvDiv(OwnedObj& D, OwnedObj& f, Obj*** result) {
  Obj** u = SubObj(f.h, 0);
  Obj** v = SubObj(f.h, 1);
  Obj** top = nMinus(nTimes(DupObj(v), Deriv(D.h, u)), nTimes(DupObj(u), Deriv(D.h, v)));
  *result = Simplify(nDiv(top, nSquare(DupObj(v))));
}

void dvSqrt(OwnedObj& D, OwnedObj& f, Obj*** result) {
  Obj** du = Deriv(D.h, SubObj(f.h, 0));
  *result = nTimes(Half(), nDiv(du, f.release()));
}

Obj** Ln(Obj** x) { return nFcall(kPredefLn, x); }

// Base part of the derivative of b^e; null when b is constant. Sets whole when the result is the
// unworked D·f.
Obj** PowerBasePart(Obj** D, Obj** f, bool* whole) {
  Obj** b = SubObj(f, 0);
  Obj** e = SubObj(f, 1);
  if (IsConstant(b, nullptr)) return nullptr;
  if (GetClass(b) <= kKindVariable)
    return nTimes(DupObj(e), nPower(DupObj(b), nMinus(DupObj(e), nOne())), Deriv(D, b));
  if (Equivalent(b, D)) return nPower(DupObj(b), nPlus(DupObj(e), nOne()));
  if (Type(e) == 'i') {
    Obj** B = SimpOne(nPower(DupObj(b), nMinus(DupObj(e), nOne())));
    OwnedObj keepB(B);
    Obj** left = nTimes(nTimes(DupObj(D), DupObj(b)), DupObj(B));
    return nPlus(left, nTimes(DupObj(b), DupObj(D), keepB.release()));
  }
  *whole = true;
  return nullptr;
}

void dvPow(OwnedObj& D, OwnedObj& f, Obj*** result) {
  bool whole = false;
  OwnedObj base(PowerBasePart(D.h, f.h, &whole));
  if (whole) return dvOther(D, f, result);
  Obj** b = SubObj(f.h, 0);
  Obj** e = SubObj(f.h, 1);
  OwnedObj exponent(nullptr);
  if (!IsConstant(e, nullptr)) {
    Obj** de = Deriv(D.h, e);
    exponent.h = PredefID(b) == kPredefE ? nTimes(DupObj(f.h), de) : nTimes(DupObj(f.h), Ln(DupObj(b)), de);
  }
  if (base.h && exponent.h)
    *result = nPlus(base.release(), exponent.release());
  else if (base.h || exponent.h)
    *result = base.h ? base.release() : exponent.release();
  else
    *result = nZero();
}

void dvRoot(OwnedObj& D, OwnedObj& f, Obj*** result) {
  Obj** u = TakeObj(f.h, 0);
  Obj** n = TakeObj(f.h, 1);
  DisposeObj(f.release());
  f.h = nPower(u, nRecip(n));
  dvPow(D, f, result);
}

// G_(n+shift)(u) for the Bessel recurrences.
Obj** Neighbour(Obj** G, Obj** n, Obj** u, int shift) {
  Obj** order = shift < 0 ? nMinus(DupObj(n), nOne()) : nPlus(DupObj(n), nOne());
  return nFFcall(nIndex(DupObj(G), order), DupObj(u));
}

Obj** BesselDerivative(Obj** D, int id, Obj** G, Obj** n, Obj** u) {
  Obj** lower = Neighbour(G, n, u, -1);
  Obj** upper = Neighbour(G, n, u, +1);
  Obj** pair = id == kBesselJ || id == kBesselY ? nMinus(lower, upper) : nPlus(lower, upper);
  Obj** r = nTimes(Half(), pair, Deriv(D, u));
  return id == kBesselK ? nNegate(r) : r;
}

// log_n(u): the argument term minus the base term, either missing when constant.
Obj** LogBaseDerivative(Obj** D, Obj** f, Obj** n, Obj** u) {
  OwnedObj argument(nullptr);
  if (!IsConstant(u, nullptr)) argument.h = nDiv(Deriv(D, u), nTimes(DupObj(u), Ln(DupObj(n))));
  OwnedObj base(nullptr);
  if (!IsConstant(n, nullptr))
    base.h = nNegate(nDiv(nTimes(DupObj(f), Deriv(D, n)), nTimes(DupObj(n), Ln(DupObj(n)))));
  if (argument.h && base.h) return nPlus(argument.release(), base.release());
  if (argument.h) return argument.release();
  if (base.h) return base.release();
  return nZero();
}

void dvFcall(OwnedObj& D, OwnedObj& f, Obj*** result) {
  Obj** F = SubObj(f.h, 0);
  Obj** u = SubObj(f.h, 1);
  if (const int id = PredefID(F); id && Type(u) != 'm') {
    *result = DerivIntFunction(D.release(), f.release(), id);
    return;
  }
  if (Type(F) == '_' && (*F)->count > 1 && PredefID(SubObj(F, 0))) {
    Obj** G = SubObj(F, 0);
    Obj** n = SubObj(F, 1);
    const int id = PredefID(G);
    if (id >= kBesselJ && id <= kBesselK) {
      *result = BesselDerivative(D.h, id, G, n, u);
      return;
    }
    if (id == kPredefLog || id == kPredefLn) {
      *result = LogBaseDerivative(D.h, f.h, n, u);
      return;
    }
  }
  dvOther(D, f, result);
}

void dvVarRef(OwnedObj& D, OwnedObj& f, Obj*** result) {
  if (IsPartial(D.h)) {
    Obj** x = PartialVariable(D.h);
    if (Equivalent(x, f.h)) {
      *result = nOne();
      return;
    }
    if (IsIndependent(x, f.h)) {
      *result = nZero();
      return;
    }
  }
  if (IsConstant(f.h, nullptr)) {
    *result = nZero();
    return;
  }
  dvOther(D, f, result);
}

void dvSym(OwnedObj& D, OwnedObj& f, Obj*** result) {
  EncodeVar(f.h);
  if (Type(f.h) == 'v') return dvVarRef(D, f, result);
  dvOther(D, f, result);
}

void dvIndex(OwnedObj& D, OwnedObj& f, Obj*** result) {
  if (IsKnowable(f.h)) return dvVarRef(D, f, result);
  Obj** i = SubObj(f.h, 1);
  if (i && IsConstant(i, nullptr)) {
    *result = nIndex(Deriv(D.h, SubObj(f.h, 0)), DupObj(i));
    return;
  }
  dvOther(D, f, result);
}

void dvWild(OwnedObj& D, OwnedObj& f, Obj*** result) {
  if (IsPartial(D.h)) {
    Obj** x = (*D.h)->count > 0 ? SubObj(D.h, 0) : nullptr;
    if (!x || GetClass(x) != kKindVariable) ErrorNObj(kErrDerivativeVariable, D.h);
    if (Equivalent(x, f.h)) {
      *result = nOne();
      return;
    }
  }
  if (GetClass(f.h) == kKindConstant) return dvConst(D, f, result);
  dvOther(D, f, result);
}

void dvParen(OwnedObj& D, OwnedObj& f, Obj*** result) {
  *result = nTimes(D.release(), TakeObj(f.h, 0));
}

void dvAbs(OwnedObj& D, OwnedObj& f, Obj*** result) {
  Obj** u = SubObj(f.h, 0);
  Obj** du = Deriv(D.h, u);
  OwnedObj keep(du);
  Obj** positive = NewBin('>', DupObj(u), nZero());
  Obj** negative = NewBin('<', DupObj(u), nZero());
  Obj** minus = nNegate(DupObj(du));
  *result = Simplify(nConditional(keep.release(), positive, minus, negative));
}

void dvInte(OwnedObj& D, OwnedObj& f, Obj*** result) {
  if (PredefID(D.h) == kPredefD && (*f.h)->count < 3) {
    *result = TakeObj(f.h, 0);
    return;
  }
  dvOther(D, f, result);
}

// Logarithmic derivative of a product over a range: f · Σ (D·u)/u.
void dvProd(OwnedObj& D, OwnedObj& f, Obj*** result) {
  const int n = (*f.h)->count;
  Obj** sum = NewNary('s', n - 1);
  OwnedObj keep(sum);
  for (int k = 1; k < n; ++k) SetObj(sum, k - 1, DupObj(SubObj(f.h, k)));
  Obj** u = SubObj(f.h, 0);
  Obj** ratio = nDiv(nTimes(D.release(), DupObj(u)), DupObj(u));
  *result = nTimes(f.release(), keep.release(), ratio);
}

void dvIllegal(OwnedObj& D, OwnedObj& f, Obj*** result) {
  ErrorNObjDialog(kErrDerivativeOfRelation, f.h);
  dvOther(D, f, result);
}

void RegisterHandlers() {
  DerivativeMsg.Register('+', dvAdd);
  DerivativeMsg.Register('*', dvMult);
  DerivativeMsg.Register('-', dvSub);
  DerivativeMsg.Register('/', dvDiv);
  DerivativeMsg.Register('^', dvPow);
  DerivativeMsg.Register('$', dvRoot);
  DerivativeMsg.Register('%', dvSqrt);
  DerivativeMsg.Register(';', dvFcall);
  DerivativeMsg.Register('v', dvVarRef);
  DerivativeMsg.Register('\'', dvSym);
  DerivativeMsg.Register('_', dvIndex);
  DerivativeMsg.Register('`', dvWild);
  DerivativeMsg.Register("inr", dvConst);
  DerivativeMsg.Register('?', dvUnk);
  DerivativeMsg.Register('(', dvParen);
  DerivativeMsg.Register('|', dvAbs);
  DerivativeMsg.Register('j', dvInte);
  DerivativeMsg.Register('x', dvProd);
  DerivativeMsg.Register('s', dvConst);
  DerivativeMsg.Register("<=>[\\]", dvIllegal);
}

// Puts a variable's temporary value back as it was when the scope opened.
class TempValueKeeper {
 public:
  explicit TempValueKeeper(Obj** var) : k_(GetVarKnowledge(var)), flags_(k_->flags), value_(k_->temporary) {}
  ~TempValueKeeper() {
    k_->flags = flags_;
    k_->temporary = value_;
  }
  TempValueKeeper(const TempValueKeeper&) = delete;
  TempValueKeeper& operator=(const TempValueKeeper&) = delete;

 private:
  knowledge* k_;
  uint32_t flags_;
  decltype(knowledge::temporary) value_;
};

class DiffCheatScope {
 public:
  DiffCheatScope() : saved_(GetVarDiffCheat) { GetVarDiffCheat = 1; }
  ~DiffCheatScope() { GetVarDiffCheat = saved_; }
  DiffCheatScope(const DiffCheatScope&) = delete;
  DiffCheatScope& operator=(const DiffCheatScope&) = delete;

 private:
  int32_t saved_;
};

}  // namespace

Obj** DoDerivative(Obj** product) {
  if (!product || Type(product) != '*' || (*product)->count != 2) oAssertionFailure("sDerivative");
  OwnedObj D(TakeObj(product, 0));
  OwnedObj f(TakeObj(product, 1));
  DisposeObj(product);
  Obj** result = nullptr;
  DerivativeMsg[Type(f.h)](D, f, &result);
  return result;
}

void EvPartial(Obj** product, int i, Obj** partial) {
  Obj** x = (*partial)->count > 0 ? SubObj(partial, 0) : nullptr;
  if (!x || !IsKnowable(x) || GetClass(x) != kKindVariable) ErrorNObj(kErrDerivativeVariable, x ? x : partial);
  const double x0 = CalcToReal(x);
  double h;
  {
    DiffCheatScope cheat;
    GetVarDiff(x);
    h = PopReal();
  }
  TempValueKeeper keep(x);
  SetTempValue(x, x0 + h / 2);
  EvOpFromHere(product, i + 1);
  SetTempValue(x, x0 - h / 2);
  EvOpFromHere(product, i + 1);
  NegStack();
  AddStack();
  PushReal(h);
  DivStack();
}

Obj** DerivativeBy(Obj** f, Obj** x) {
  Obj** result = nullptr;
  if (oCatchError([&] { result = Simplify(ExpandFully(Simplify(DoDerivative(nTimes(NewUn('p', DupObj(x)), DupObj(f)))))); })) {
    ResetErrorNObj();
    return nullptr;
  }
  return result;
}

void InitDerivatives() {
  RegisterHandlers();
}
