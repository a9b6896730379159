// The per-type handlers of IntegralMsg: linearity, constants, powers and roots of linear forms,
// predefined functions, logarithms and the fundamental theorem; anything else stays unevaluated.
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_math.h"
#include "foundation/objects/tree.h"
#include "integrals/integrate.h"
#include "integrals/node_type.h"

namespace {

// The last integrand reported as illegal, so that its alert is not repeated.
Obj** illegalIntegrand = nullptr;

// ln|v| (v consumed), the antiderivative of v'/v that is real wherever v is; ln(v) where v cannot
// be negative (x^2 + 1).
Obj** LnOfMagnitude(Obj** v) { return nFcall(kPredefLn, KnownNonNegative(v) ? v : nAbs(v)); }

// Types without a handler of their own (lists, lone summation operators, products over ranges,
// ...) stay unevaluated.
void inOther(Obj** var, Obj** f, Obj*** result) { *result = cantdoit(var, f); }

}  // namespace

// Integrate picks a handler here by node type, and operators send their operands back through
// Integrate, so an expression is worked from the outside in. Each handler consumes var and f and
// sets *result. A null var means that no variable has been split off yet: the differential, if
// there is one, is still inside f. Constant initialisation has the table ready before the
// registrations at the end of this file run.
constinit ObjMsgTable<void(Obj**, Obj**, Obj***)> IntegralMsg("IntegralMsg", inOther);

namespace {

// A sum integrates term by term. Terms that each carry their own differential (an integrand
// Expand multiplied out) each end in a constant of integration: the sum takes one for them all.
void inAdd(Obj** var, Obj** f, Obj*** result) {
  OwnedObj v{var}, g{f};
  const auto integrateTerms = [&] {
    for (int i = 0; i < (*f)->count; ++i)
      SetObj(f, i, Integrate(var ? DupObj(var) : nullptr, TakeObj(f, i)));
  };
  // With var given, the terms hold no differential of their own; each gets its own copy of var,
  // because Integrate consumes it.
  if (var) {
    integrateTerms();
    *result = g.release();
    return;
  }
  // While the hold is on, WithArbitraryConstant only counts requests. For x·d·x + 2·d·x the
  // counter goes from 0 to 2, is put back to 0, and the sum gets a single constant. The hold must
  // end before that constant is asked for; inside an outer hold the request then counts once
  // there, not once per term.
  const int heldBefore = ConstantsAskedWhileHeld;
  {
    ModeScope hold(HoldArbitraryConstants, 1);
    integrateTerms();
  }
  const bool wanted = ConstantsAskedWhileHeld > heldBefore;
  ConstantsAskedWhileHeld = heldBefore;
  *result = wanted ? WithArbitraryConstant(g.release()) : g.release();
}

void inSub(Obj** var, Obj** f, Obj*** result) {
  // Integrate consumes var, so g is left to free just the emptied node.
  OwnedObj g{f};
  *result = nNegate(Integrate(var, TakeObj(f, 0)));
}

// Moves the trailing differential of a product into *var; whether it did.
bool TakeDifferential(Obj** f, Obj** var[1]) {
  const int n = (*f)->count;
  if (n < 2) return false;
  // The differential comes in two shapes: the loose operands d, x at the end of the product, or
  // one node whose operand 1 is the variable.
  if (PredefID(SubObj(f, n - 2)) == kPredefD && IsKnowable(SubObj(f, n - 1))) {
    *var = TakeObj(f, n - 1);
    DeleteObj(f, n - 2, n);
  } else if (IsDifferential(SubObj(f, n - 1))) {
    *var = TakeObj(SubObj(f, n - 1), 1);
    DeleteObj(f, n - 1, n);
  } else {
    return false;
  }
  // Cleared here so that inMult can tell at its end whether cantdoit ran while this product was
  // being worked.
  wedidntdoit = false;
  if (IsConstant(*var, nullptr)) ErrorNObj(kErrConstantVariable, *var);
  return true;
}

// The product of the operands (consumed); one operand alone, none gives 1.
Obj** ProductOf(std::vector<Obj**>& operands) {
  Obj** p = NewNary('*', 0);
  for (Obj** o : operands) InsertObj(p, (*p)->count, o);
  operands.clear();
  return SmoothObj(p);
}

void inMult(Obj** var, Obj** f, Obj*** result) {
  OwnedObj g{f};
  OwnedObj v{var};
  // tookVar records that the variable came from this product. Only then does this call add the
  // constant of integration; a caller that passed var sees to it itself.
  const bool tookVar = !var && TakeDifferential(f, &v.h);
  var = v.h;
  // ∫ d·x leaves an empty product once the differential is gone, so operand 0 may not exist.
  if ((*f)->count > 0) {
    Obj** first = SubObj(f, 0);
    // The fundamental theorem: a leading derivative with respect to var, or a leading d when there
    // is no variable, cancels against the integral, and the remaining factors are the answer.
    const bool theorem = var && Type(first) == 'p' && (*first)->count > 0 && Equivalent(SubObj(first, 0), var);
    if (theorem || (!var && PredefID(first) == kPredefD)) {
      DeleteObj(f, 0, 1);
      Obj** rest = SmoothObj(g.release());
      *result = theorem ? rest : WithArbitraryConstant(rest);
      return;
    }
  }
  if (!var) {
    *result = cantdoit(nullptr, g.release());
    return;
  }
  std::vector<Obj**> constants, others;
  // Frees the operands still in the two lists when an error leaves early. A list must therefore be
  // cleared as soon as its handles pass to another owner, as ProductOf does and as is done below
  // before Integrate.
  struct Owner {
    std::vector<Obj**>& a;
    std::vector<Obj**>& b;
    ~Owner() {
      for (Obj** h : a) DisposeObjSilently(h);
      for (Obj** h : b) DisposeObjSilently(h);
    }
  } owner{constants, others};
  while ((*f)->count > 0) {
    Obj** o = TakeObj(f, 0);
    DeleteObj(f, 0, 1);
    (Type(o) == 's' || IsConstant(o, var) ? constants : others).push_back(o);
  }
  Obj** r;
  // Only constants were left: ∫ 3·d·x takes x here and becomes 3·x below.
  if (others.empty())
    r = DupObj(var);
  else if (others.size() == 1) {
    Obj** only = others[0];
    others.clear();
    r = Integrate(DupObj(var), only);
  } else
    r = cantdoit(DupObj(var), ProductOf(others));
  if (!constants.empty()) {
    OwnedObj ro{r};
    Obj** c = ProductOf(constants);
    r = SmoothObj(nTimes(c, ro.release()));
  }
  // An integral left unevaluated stands for its own constant, so none is added to it.
  if (tookVar && !wedidntdoit) r = WithArbitraryConstant(r);
  *result = r;
}

// Splits operand i of a quotient f and of its copy into constant factors (left in the copy) and
// the others (left in f).
void cleanup(Obj** copy, Obj** f, int i, Obj** var) {
  Obj** c = SubObj(copy, i);
  Obj** o = SubObj(f, i);
  // The copy starts with the same operands in the same order, so index k means the same factor in
  // both. Each factor is deleted from one side: 3·a·sin(x) leaves 3·a in the copy and sin(x) in f.
  // Going from the end keeps the indices still to be visited valid.
  if (Type(c) == '*' && Type(o) == '*' && (*c)->count == (*o)->count) {
    for (int k = (*c)->count; k-- > 0;) {
      if (IsConstant(SubObj(c, k), var))
        DeleteObj(o, k, k + 1);
      else
        DeleteObj(c, k, k + 1);
    }
  } else if (IsConstant(c, var)) {
    SetObj(f, i, nOne());
  } else {
    SetObj(copy, i, nOne());
  }
  // Deleting may leave a product with one operand or none; SmoothObj reduces these to the operand
  // or to 1.
  SetObj(copy, i, SmoothObj(TakeObj(copy, i)));
  SetObj(f, i, SmoothObj(TakeObj(f, i)));
}

void inDiv(Obj** var, Obj** f, Obj*** result) {
  OwnedObj v{var}, g{f};
  Obj** u = SubObj(f, 0);
  Obj** d = SubObj(f, 1);
  if (IsConstant(d, var)) {
    SetObj(f, 0, Integrate(v.release(), TakeObj(f, 0)));
    *result = g.release();
    return;
  }
  // Rewritten as a product or power for inMult and inPow: 3/x^2 becomes 3·x^(-2), and 1/√x becomes
  // x^(-1/2).
  if (IsConstant(u, var) && (Type(d) == '^' || Type(d) == '%')) {
    Obj** base = DupObj(SubObj(d, 0));
    Obj** exponent = Type(d) == '^' ? DupObj(SubObj(d, 1)) : nDiv(nOne(), nTwo());
    Obj** power = nPower(base, nNegate(exponent));
    Obj** integrand = IsOne(u) ? power : nTimes(TakeObj(f, 0), power);
    *result = Integrate(v.release(), integrand);
    return;
  }
  if (!var) {
    *result = cantdoit(nullptr, g.release());
    return;
  }
  // Tests for a multiple of d'/d by dividing the numerator by the denominator's derivative. For
  // x/(x^2 + 1), q = x/(2·x) = 1/2, and the answer is 1/2·ln(x^2 + 1).
  Obj** q = nDiv(DupObj(u), nTimes(NewUn('p', DupObj(var)), DupObj(d)));
  q = SimpOne(SimpOne(SimpOne(q)));
  if (IsConstant(q, var)) {
    *result = nTimes(q, LnOfMagnitude(TakeObj(f, 1)));
    return;
  }
  DisposeObj(q);
  // For 3·x/(2·sin(x)) the copy ends as 3/2 and f as x/sin(x).
  OwnedObj k{DupObj(f)};
  cleanup(k.h, f, 0, var);
  cleanup(k.h, f, 1, var);
  // The constant factors K in front of the integral of the rest; a denominator of 1 is dropped.
  if (IsOne(SubObj(k.h, 1))) {
    Obj** top = TakeObj(k.h, 0);
    DisposeObj(k.release());
    k.h = top;
  }
  Obj** unevaluated = cantdoit(v.release(), g.release());
  if (IsOne(k.h)) {
    *result = unevaluated;
    return;
  }
  *result = nTimes(k.release(), unevaluated);
}

void inPow(Obj** var, Obj** f, Obj*** result) {
  if (!var) return NoWRTError(var, f, result);
  OwnedObj v{var}, g{f};
  Obj** b = SubObj(f, 0);
  Obj** e = SubObj(f, 1);
  // k is the derivative of the linear base. (2·x + 1)^3 gives (2·x + 1)^4/4, then divided by k =
  // 2. Nothing is taken out of f until k is known, so falling through still hands cantdoit the
  // whole power.
  if (IsConstant(e, var) && IsLinear(b, var)) {
    if (Obj** k = GetFactor(b, var)) {
      // u^(-1): the power formula would divide by zero; its antiderivative is ln(u).
      if (IsMOne(e)) {
        *result = DivOnFactor(LnOfMagnitude(TakeObj(f, 0)), k);
        return;
      }
      Obj** raised = nPower(TakeObj(f, 0), nPlus(DupObj(e), nOne()));
      *result = DivOnFactor(nDiv(raised, nPlus(TakeObj(f, 1), nOne())), k);
      return;
    }
  }
  // Constant base, linear exponent: 2^(3·x) gives 2^(3·x)/ln(2), divided by k = 3.
  if (IsConstant(b, var) && IsLinear(e, var)) {
    if (Obj** k = GetFactor(e, var)) {
      Obj** ln = nFcall(kPredefLn, DupObj(b));
      *result = DivOnFactor(nDiv(g.release(), ln), k);
      return;
    }
  }
  *result = cantdoit(v.release(), g.release());
}

void inSqrt(Obj** var, Obj** f, Obj*** result) {
  if (!var) return NoWRTError(var, f, result);
  OwnedObj v{var}, g{f};
  Obj** u = SubObj(f, 0);
  if (IsLinear(u, var))
    if (Obj** k = GetFactor(u, var)) {
      // √(4·x + 1) gives 2/3·(4·x + 1)^(3/2), divided by k = 4.
      Obj** r = nTimes(nDiv(nTwo(), nThree()), nPower(TakeObj(f, 0), nDiv(nThree(), nTwo())));
      *result = DivOnFactor(r, k);
      return;
    }
  *result = cantdoit(v.release(), g.release());
}

void inRoot(Obj** var, Obj** f, Obj*** result) {
  if (!var) return NoWRTError(var, f, result);
  OwnedObj v{var}, g{f};
  Obj** u = SubObj(f, 0);
  Obj** n = SubObj(f, 1);
  if (IsLinear(u, var) && (IsInteger(n) || IsReal(n)))
    if (Obj** k = GetFactor(u, var)) {
      // The root itself is reused instead of a new power: for n = 3 the answer is u·∛u/(4/3),
      // divided by k.
      Obj** exponent = nPlus(nDiv(nOne(), DupObj(n)), nOne());
      Obj** r = nDiv(nTimes(DupObj(u), g.release()), exponent);
      *result = DivOnFactor(r, k);
      return;
    }
  *result = cantdoit(v.release(), g.release());
}

void inFcall(Obj** var, Obj** f, Obj*** result) {
  if (!var) return NoWRTError(var, f, result);
  OwnedObj v{var}, g{f};
  if (const int id = PredefID(SubObj(f, 0))) {
    // The simplified argument is stored back into f, so an integral left unevaluated shows it too.
    SetObj(f, 1, SimpOne(TakeObj(f, 1)));
    Obj** u = SubObj(f, 1);
    if (IsLinear(u, var))
      if (Obj** k = GetFactor(u, var)) {
        // PredInteg may know no antiderivative; k is then freed here and f goes on unevaluated.
        // Otherwise cos(3·x) gives the antiderivative in u = 3·x, divided by 3.
        OwnedObj factor{k};
        if (Obj** anti = PredInteg(id, DupObj(u))) {
          *result = DivOnFactor(anti, factor.release());
          return;
        }
      }
  } else if (Type(SubObj(f, 0)) == '_' &&
             (PredefSubID(SubObj(f, 0)) == kPredefLog || PredefSubID(SubObj(f, 0)) == kPredefLn)) {
    // inLog gets a copy of f, and var stays owned by v, so both are still there for cantdoit when
    // it returns null.
    if (Obj** r = inLog(var, DupObj(f))) {
      *result = r;
      return;
    }
  }
  *result = cantdoit(v.release(), g.release());
}

void inVarRef(Obj** var, Obj** f, Obj*** result) {
  if (!var) return NoWRTError(var, f, result);
  OwnedObj v{var}, g{f};
  if (IsConstant(f, var)) {
    *result = nTimes(g.release(), v.release());
    return;
  }
  if (IsLinear(f, var))
    if (Obj** k = GetFactor(f, var)) {
      *result = DivOnFactor(nTimes(nDiv(nOne(), nTwo()), nPower(g.release(), nTwo())), k);
      return;
    }
  *result = cantdoit(v.release(), g.release());
}

void inConst(Obj** var, Obj** f, Obj*** result) {
  if (var) {
    *result = nTimes(f, var);
    return;
  }
  // ∫ 0 needs no variable: it is the bare constant of integration, the form in which table answers
  // carry theirs.
  if (IsZero(f)) {
    *result = WithArbitraryConstant(f);
    return;
  }
  NoWRTError(var, f, result);
}

// A placeholder integrates to itself, with no alert and no unevaluated integral around it.
void inUnk(Obj** var, Obj** f, Obj*** result) {
  DisposeObj(var);
  *result = f;
}

void inParen(Obj** var, Obj** f, Obj*** result) {
  OwnedObj g{f};
  *result = Integrate(var, TakeObj(f, 0));
}

void inPartial(Obj** var, Obj** f, Obj*** result) {
  if (!var) return NoWRTError(var, f, result);
  *result = cantdoit(var, f);
}

void inIllegal(Obj** var, Obj** f, Obj*** result) {
  OwnedObj v{var}, g{f};
  // The copy outlives the call, so integrating the same relation or list again gives the
  // unevaluated integral without a second alert; a different one replaces it.
  if (!illegalIntegrand || !IsSameThing(f, illegalIntegrand)) {
    // Forgotten before it is freed: a stop raised while freeing leaves no freed copy behind.
    Obj** old = illegalIntegrand;
    illegalIntegrand = DupObj(f);
    DisposeObj(old);
    ErrorNObjDialog(kInfoIntegralLeft, f);
  }
  *result = cantdoit(v.release(), g.release());
}

// Runs during static initialisation. Each character of a string is a type of its own; 'i' must
// stay registered, because Integrate sends every constant integrand there whatever its type.
[[maybe_unused]] const bool registered = [] {
  IntegralMsg.Register('+', inAdd);
  IntegralMsg.Register('-', inSub);
  IntegralMsg.Register('*', inMult);
  IntegralMsg.Register('/', inDiv);
  IntegralMsg.Register('^', inPow);
  IntegralMsg.Register('%', inSqrt);
  IntegralMsg.Register('$', inRoot);
  IntegralMsg.Register(';', inFcall);
  IntegralMsg.Register("v_", inVarRef);
  IntegralMsg.Register("inr", inConst);
  IntegralMsg.Register('?', inUnk);
  IntegralMsg.Register('(', inParen);
  IntegralMsg.Register('p', inPartial);
  IntegralMsg.Register("<=>[\\]|", inIllegal);
  return true;
}();

}  // namespace
