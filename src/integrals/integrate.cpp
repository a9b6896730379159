// The integrator's frame: integral nodes, Integrate, the unevaluated integral and its helpers.
#include "integrals/integrate.h"

#include "engine/commands/integral_hints.h"
#include "engine/rules/algebraic_class.h"
#include "engine/rules/forward_calls.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/objects/tree.h"
#include "integrals/integral_table.h"
#include "integrals/node_type.h"

bool wedidntdoit = false;

namespace {

// The unevaluated integral that the table was last tried on and left as it was. An outer
// Integrate that gets the same node back from a handler does not try (or ask) again; every new
// unevaluated integral clears it.
Obj** lastUntried = nullptr;

// A limit as an equation var = limit, unless it is one already (both consumed).
Obj** LimitEquation(Obj** var, Obj** limit, bool always) {
  if (!always && Type(limit) == '=') {
    DisposeObj(var);
    return limit;
  }
  return nEqual(var, limit);
}

// The integral (not consumed) worked out with its denominator's coefficient taken out, or null
// when that shape does not fit or the integral of the new integrand is left too.
Obj** WithCoefficientOut(Obj** integral) {
  Obj** scale = nullptr;
  Obj** f = MonicDenominatorIntegrand(integral, &scale);
  if (!f) return nullptr;
  OwnedObj c{scale};
  Obj** untried = lastUntried;
  // f is not null: integral is ∫ u·d·x.
  Obj** r = Integrate(DupObj(SubObj(SubObj(integral, 0), 2)), f);
  if (Type(r) == 'j') {
    // Forgotten before it is freed, so that no later integral's node is taken for it.
    lastUntried = untried;
    DisposeObj(r);
    return nullptr;
  }
  return nDiv(r, c.release());
}

// Whether h holds an integral to work out: any but the ∫ 0 a table answer ends in, which stands
// for its constant of integration.
bool HoldsIntegralToWork(Obj** h) {
  if (Type(h) == 'j') return !((*h)->count == 1 && SubObj(h, 0) && IsZero(SubObj(h, 0)));
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && HoldsIntegralToWork(SubObj(h, i))) return true;
  return false;
}

// A table answer (consumed) that leaves integrals of its own (a reduction formula: ∫ x^2 e^x is
// x^2 e^x - 2 ∫ x e^x) has them worked out now, the integrals their answers leave too, with their
// constants of integration held; it ends in one constant when any was asked for, not one for
// each step of the reduction. An integral that stays unevaluated ends the passes.
Obj** WithInnerIntegralsWorked(Obj** answer) {
  if (!answer || !HoldsIntegralToWork(answer)) return answer;
  constexpr int kPasses = 8;
  const int heldBefore = ConstantsAskedWhileHeld;
  Obj** worked = answer;
  {
    ModeScope hold(HoldArbitraryConstants, 1);
    for (int pass = 0; pass < kPasses && FirstIntegralIn(worked); ++pass) {
      worked = SimpOne(worked);
      // An integral still left to work after a second pass stays unevaluated.
      if (pass > 0 && HoldsIntegralToWork(worked)) break;
    }
  }
  const bool wanted = ConstantsAskedWhileHeld > heldBefore;
  ConstantsAskedWhileHeld = heldBefore;
  return wanted ? WithArbitraryConstant(worked) : worked;
}

}  // namespace

Obj** sIntegralNode(Obj** j) {
  // The functions of an answer (ln, cosh, arctan) are declared without a question where the
  // notebook has none: integrating asks at most whether to load the table.
  QuietPredefScope quiet;
  OwnedObj node{j};
  if ((*j)->count < 1 || (*j)->count > 3 || !SubObj(j, 0)) return node.release();
  Obj** found = GetIntegralVar(SubObj(j, 0));
  if (found && IsConstant(found, nullptr)) ErrorNObj(kErrConstantVariable, found);
  OwnedObj var{found ? DupObj(found) : nullptr};
  const int count = (*j)->count;
  if (count != 1 && !var.h) return node.release();
  Obj** integrand = TakeObj(j, 0);
  SetObj(j, 0, NewUnk());
  if (AutoSimplifyMode) integrand = SimpOne(SimpOne(integrand));
  Obj** antiderivative = Integrate(nullptr, integrand);
  if (count == 1) return antiderivative;
  OwnedObj f{antiderivative};
  Obj** at = NewNary(')', count);
  OwnedObj result{at};
  SetObj(at, 0, f.release());
  for (int i = 1; i < count; ++i) SetObj(at, i, LimitEquation(DupObj(var.h), TakeObj(j, i), count == 2));
  return result.release();
}

Obj** Integrate(Obj** var, Obj** f) {
  OwnedObj v{var}, g{f};
  Obj** result = nullptr;
  if (IsConstant(f, var))
    IntegralMsg['i'](v.release(), g.release(), &result);
  else
    IntegralMsg[Type(f)](v.release(), g.release(), &result);
  if (Type(result) != 'j' || result == lastUntried) return result;
  OwnedObj unevaluated{result};
  if (IntegralTablesReady()) {
    if (Obj** answer = MatchIntegralTable(result)) return WithInnerIntegralsWorked(answer);
    if (Obj** answer = MatchIntegralTableAsWritten(result)) return WithInnerIntegralsWorked(answer);
    if (Obj** answer = WithCoefficientOut(result)) return answer;
  }
  lastUntried = result;
  return unevaluated.release();
}

int ConstantsAskedWhileHeld = 0;

Obj** WithArbitraryConstant(Obj** r) {
  if (!AutoCasingMode) return r;
  if (HoldArbitraryConstants) {
    ++ConstantsAskedWhileHeld;
    return r;
  }
  return nPlus(r, NewArbitraryConstant('r'));
}

Obj** cantdoit(Obj** var, Obj** f) {
  OwnedObj v{var};
  wedidntdoit = true;
  lastUntried = nullptr;
  f = SimpOne(f);
  if (!var) return NewUn('j', f);
  OwnedObj g{f};
  bool plain = Type(f) == '*';
  for (int i = 0; plain && i < (*f)->count; ++i) plain = GetClass(SubObj(f, i)) != kKindOperator;
  Obj** product = plain ? g.release() : NewUn('*', g.release());
  OwnedObj p{product};
  InsertObj(product, (*product)->count, NewPredef(kPredefD));
  InsertObj(product, (*product)->count, v.release());
  return NewUn('j', p.release());
}

Obj** GetFactor(Obj** u, Obj** var) {
  Obj** k = SimpOne(SimpOne(nTimes(NewUn('p', DupObj(var)), DupObj(u))));
  if (IsZero(k)) {
    DisposeObj(k);
    return nullptr;
  }
  return k;
}

Obj** DivOnFactor(Obj** a, Obj** k) {
  if (IsOne(k)) {
    DisposeObj(k);
    return a;
  }
  return nDiv(a, k);
}

void NoWRTError(Obj** var, Obj** f, Obj*** result) {
  OwnedObj v{var}, g{f};
  ErrorNObjDialog(kAlertNoVariable, f);
  *result = cantdoit(v.release(), g.release());
}
