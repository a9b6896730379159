// Taylor polynomials: the dialog loop, the series that keeps polynomial shapes, the general
// series by repeated derivatives with exact coefficients, and the replay of step 12.
#include "engine/commands/taylor.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/commands/calculate.h"
#include "engine/conclusions/conclusions.h"
#include "engine/calculus/derivative.h"
#include "engine/algebra/expand.h"
#include "engine/rules/equivalence.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/simplify/number_guess.h"
#include "engine/rules/owned_obj.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "engine/calculus/taylor_series.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/list_box_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/var_list_box.h"

Obj** variable = nullptr;
Obj** exppnt = nullptr;

namespace {

unsigned char Type(Obj** h) { return h ? (*h)->type : 0; }

// Dialog 823's order and term-count items (its variable and point lists are items 4 and 8).
constexpr short kOrderItem = 10, kTermsItem = 12;
// The order offered by the next dialog: the last one chosen.
int gLastTerms = 4;

// Gives the expansion a new variable and point (both owned), disposing of the previous ones.
void SetExpansion(Obj** var, Obj** point) {
  DisposeObjSilently(variable);
  DisposeObjSilently(exppnt);
  variable = var;
  exppnt = point;
}

// Clears the variable and the point when one expansion ends, also on an error.
class ExpansionScope {
 public:
  ExpansionScope(Obj** var, Obj** point) { SetExpansion(var, point); }
  ~ExpansionScope() { SetExpansion(nullptr, nullptr); }
  ExpansionScope(const ExpansionScope&) = delete;
  ExpansionScope& operator=(const ExpansionScope&) = delete;
};

bool HasNoNumber(Obj** h) {
  if (!h) return true;
  switch ((*h)->type) {
    case '?': return true;
    case 'r': return !std::isfinite(ObjReal(h));
    default: break;
  }
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (HasNoNumber(SubObj(h, i))) return true;
  return false;
}

bool HasReal(Obj** h) {
  if (!h) return false;
  if ((*h)->type == 'r') return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (HasReal(SubObj(h, i))) return true;
  return false;
}

// An exact number: an integer, or quotients and negations of integers.
bool IsExactNumber(Obj** h) {
  switch (Type(h)) {
    case 'i': return true;
    case '-': case '(': return IsExactNumber(SubObj(h, 0));
    case '/': return IsExactNumber(SubObj(h, 0)) && IsExactNumber(SubObj(h, 1));
    default: return false;
  }
}

// The exact form of a value: the simplified symbolic form when it is an exact number; else its
// numeric value turned back into an exact form; and the symbolic form when the value is no number
// (an undeclared name or a variable without a value), never an unknown box.
Obj** ExactValue(Obj** symbolic) {
  Obj** s = SimplifyFully(symbolic);
  if (IsExactNumber(s)) return s;
  OwnedObj keep(s);
  Obj** value = nullptr;
  const short err = oCatchError([&] { value = Calculate(DupObj(s)); });
  if (err) {
    ResetErrorNObj();
    return keep.release();
  }
  if (HasNoNumber(value) || !HasReal(value)) {
    DisposeObj(value);
    return keep.release();
  }
  return UnCalculate(value);
}

// The term c · (variable − a)^k.
Obj** Term(Obj** c, Obj** a, int k) {
  return nTimes(c, nPower(NewUn('(', nMinus(DupObj(variable), DupObj(a))), NewInt(k)));
}

// A quotient P / B^m (m a positive integer; a denominator that is no such power has m = 1).
struct QuotientForm {
  Obj** p;
  Obj** b;
  int32_t m;
};

bool AsQuotient(Obj** f, QuotientForm* q) {
  if (Type(f) != '/' || (*f)->count != 2) return false;
  Obj** den = SubObj(f, 1);
  q->p = SubObj(f, 0);
  q->b = den;
  q->m = 1;
  if (Type(den) == '^' && Type(SubObj(den, 1)) == 'i' && ObjInt(SubObj(den, 1)) < 10000) {
    q->b = SubObj(den, 0);
    q->m = static_cast<int32_t>(ObjInt(SubObj(den, 1)));
  }
  return q->m > 0;
}

// The derivative of P / B^m (f not consumed) as (P′·B − m·P·B′) / B^(m+1) with the numerator
// multiplied out: the quotient rule would square the denominator at every order and the
// derivatives would double in size each time. Null when a derivative cannot be formed (the
// caller then differentiates as usual and reports what is left).
Obj** QuotientDerivative(Obj** f);

// The derivative of c1·…·(P / B^m)·…·cn with constant factors c (f not consumed); null when f is
// no such product.
Obj** ScaledQuotientDerivative(Obj** f) {
  int at = -1;
  for (int i = 0; i < (*f)->count; ++i) {
    Obj** op = SubObj(f, i);
    if (at < 0 && Type(op) == '/') at = i;
    else if (!IsConstant(op, variable)) return nullptr;
  }
  Obj** d = at < 0 ? nullptr : QuotientDerivative(SubObj(f, at));
  if (!d) return nullptr;
  Obj** r = DupObj(f);
  DisposeObj(TakeObj(r, at));
  SetObj(r, at, d);
  return r;
}

Obj** QuotientDerivative(Obj** f) {
  if (Type(f) == '*') return ScaledQuotientDerivative(f);
  const bool negated = Type(f) == '-' && (*f)->count == 1;
  QuotientForm q{};
  if (!AsQuotient(negated ? SubObj(f, 0) : f, &q)) return nullptr;
  Obj** dp = DerivativeBy(q.p, variable);
  OwnedObj odp(dp);
  Obj** db = dp ? DerivativeBy(q.b, variable) : nullptr;
  if (!db || includespartial(dp, variable) || includespartial(db, variable)) {
    DisposeObjSilently(db);
    ResetErrorNObj();
    return nullptr;
  }
  Obj** num = nPlus(nTimes(odp.release(), DupObj(q.b)), nNegate(nTimes(NewInt(q.m), DupObj(q.p), db)));
  Obj** d = nDiv(SimplifyFully(ExpandFully(num)), nPower(DupObj(q.b), NewInt(q.m + 1)));
  return negated ? nNegate(d) : d;
}

// The derivative of f (consumed) in `variable`: one simplification pass of ∂/∂variable · f.
Obj** NextDerivative(Obj** f) {
  if (Obj** d = QuotientDerivative(f)) {
    DisposeObj(f);
    return SimplifyFully(d);
  }
  Obj** d = nullptr;
  {
    ModeScope off(AutoSimplifyMode, 0);
    d = SimpOne(nTimes(NewUn('p', DupObj(variable)), f));
  }
  // Kept in simplified form, so that the derivatives do not grow with every order.
  return SimplifyFully(d);
}

bool IsPolynomialPower(Obj** f, int n) {
  if (Type(f) != '^') return false;
  Obj** k = SubObj(f, 1);
  return Equivalent(SubObj(f, 0), variable) && Type(k) == 'i' && static_cast<int32_t>(ObjInt(k)) < n;
}

// The declaration behind a variable reference, index nodes stripped: a statement, or null.
Obj** DeclarationOf(Obj** ref) {
  while (ref && Type(ref) == '_') ref = SubObj(ref, 0);
  if (!ref || Type(ref) != 'v') return nullptr;
  Obj** decl = GetVarDef(ref);
  return decl && IsProp(decl) ? decl : nullptr;
}

// The reference to the name of a recorded declaration, bound where conc stands.
Obj** BoundName(Obj** decl, Obj** conc) {
  Obj** name = SubObj(decl, 0);
  if (!name) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
  Obj** found = Type(name) == '\'' ? VarLookup(GetObjTheory(conc), name) : nullptr;
  return found ? MakeVarRef(found) : MakeVarRef(decl);
}

// Reads the typed order of a dialog answer.
int TypedTerms(const char* text) {
  char* end = nullptr;
  const long typed = std::strtol(text, &end, 10);
  return ClampTaylorOrder(end == text ? 0 : typed) + 1;
}

struct DialogChoice {
  bool confirmed = false;
  int terms = 0;
  Obj** var = nullptr;    // owned
  Obj** point = nullptr;  // owned
};

// One round of dialog 823 for e.
DialogChoice AskOnce(Obj** e) {
  TaylorAnswers a{};
  std::snprintf(a.text10, sizeof a.text10, "%d", gLastTerms - 1);
  a.radio6 = Type(exppnt) == 'v' ? 1 : 0;
  PreflightVarListBox(variable);
  PrepVarListBox(false, false, false, false);
  Obj** previous = DialogWidgetObj;
  DialogWidgetObj = e;
  long status = 0;
  const short err = oCatchError([&] { status = DoTaylorDialog(&a); });
  DialogWidgetObj = previous;
  for (oListBox* box : {a.list4Box, a.list8Box})
    if (box && gListBoxServices.Dispose) gListBoxServices.Dispose(box);
  oCheck(err);
  DialogChoice c;
  if (status != 1) return c;
  c.confirmed = true;
  c.terms = TypedTerms(a.text10);
  c.var = GetVarListBox(a.list4);
  c.point = a.radio6 ? GetVarListBox(a.list8) : nullptr;
  return c;
}

// The reference a list row names (consumed), bound in the current theory; null when it names
// nothing declared.
Obj** Bind(Obj** name) {
  if (!name) return nullptr;
  OwnedObj own(name);
  Obj** theory = TheTheory ? TheTheory : MainTheory;
  Obj** decl = Type(name) == '\'' && theory ? VarLookup(theory, name) : nullptr;
  return decl ? MakeVarRef(decl) : nullptr;
}

void RecordStep(int terms) {
  const int32_t words[] = {-1, terms, 0, -1};
  RememberAdditionalStepData(words, 4);
  if (!TheConclusion) return;
  RememberStepContingent(TheConclusion, Type(exppnt) == 'v' ? DeclarationOf(exppnt) : nullptr);
  RememberStepContingent(TheConclusion, DeclarationOf(variable));
}

}  // namespace

// The dialog's lists: the variables to expand in, and the points to expand about.
oListBox* TaylorVarList(short item, int) { return NewVarListBox(item, variable, nullptr); }
oListBox* TaylorPointList(short item, int) { return NewVarListBox(item, Type(exppnt) == 'v' ? exppnt : nullptr, nullptr); }

Obj** ReTaylor(Obj** e, const int32_t* data, int n, Obj** conc) {
  OwnedObj own(e);
  const bool current = n > 0 && data[0] == -1;
  const int need = current ? 6 : 3;
  if (n < need) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
  const int32_t terms = current ? data[1] : data[0];
  const char reserved = static_cast<char>(current ? data[2] : 0);
  const int32_t pointIndex = current ? data[4] : data[1];
  const int32_t varIndex = current ? data[5] : data[2];
  if (terms < kMinTaylorTerms || terms > kMaxTaylorTerms) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
  Obj** point = pointIndex >= 0 ? BoundName(GetStepContingent(conc, pointIndex), conc) : NewInt(0);
  OwnedObj pointOwn(point);
  Obj** var = BoundName(GetStepContingent(conc, varIndex), conc);
  ExpansionScope scope(var, pointOwn.release());
  if (Equivalent(variable, exppnt)) ErrorNObjDialog(kAlertTaylorPointIsVariable, variable);
  // Simplified as the command simplified it, so that a replay repeats the command's result.
  return DoAutoSimplify(DeriveTaylor(own.release(), terms, reserved));
}

int ClampTaylorOrder(long typed) {
  if (typed < kMinTaylorOrder) return kMinTaylorOrder;
  return typed > kMaxTaylorOrder ? kMaxTaylorOrder : static_cast<int>(typed);
}

void TaylorMaxTCheck(short, int, int) {
  const double typed = oGetDReal(kOrderItem);
  const long order = std::isfinite(typed) && typed > 0 ? (typed > kMaxTaylorOrder ? kMaxTaylorOrder + 1L : static_cast<long>(typed)) : 0;
  const int clamped = ClampTaylorOrder(order);
  if (clamped != order || !std::isfinite(typed) || typed != static_cast<double>(order)) oSetDNum(kOrderItem, clamped);
  oSetDNum(kTermsItem, clamped + 1);
}

bool includespartial(Obj** h, Obj** x) {
  if (!h) return false;
  if (Type(h) == 'p' && (*h)->count > 0 && Equivalent(SubObj(h, 0), x)) {
    SetErrorNObj((*h)->parent ? (*h)->parent : h);
    return true;
  }
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (includespartial(SubObj(h, i), x)) return true;
  return false;
}

namespace {

// An exact coefficient in the form the derivative route gives it: the simplified quotient when
// both parts fit the program's 32-bit integers, else the value of the real it would have met.
Obj** CoefficientObj(const SeriesRational& c) {
  const auto fits = [](__int128 v) { return v > INT32_MIN && v <= INT32_MAX; };
  if (fits(c.n) && fits(c.d))
    return ExactValue(nDiv(NewInt(static_cast<int32_t>(c.n)), NewInt(static_cast<int32_t>(c.d))));
  return ExactValue(NewReal(static_cast<double>(c.n) / static_cast<double>(c.d)));
}

// The series about 0 by power-series arithmetic, or null when that route does not apply.
Obj** SeriesTaylor(Obj** f, int n) {
  if (Type(exppnt) != 'i' || ObjInt(exppnt) != 0) return nullptr;
  std::vector<SeriesRational> c;
  if (!TaylorSeriesAtZero(f, variable, n, &c)) return nullptr;
  OwnedObj a(ExactValue(DupObj(exppnt)));
  OwnedObj series(NewNary('+', n));
  for (int k = 0; k < n; ++k) SetObj(series.h, k, Term(CoefficientObj(c[k]), a.h, k));
  return series.release();
}

}  // namespace

Obj** OtherTaylor(Obj** f, int n) {
  if (Obj** s = SeriesTaylor(f, n)) {
    DisposeObj(f);
    return s;
  }
  return DerivativeTaylor(f, n);
}

Obj** DerivativeTaylor(Obj** f, int n) {
  OwnedObj fk(f);
  OwnedObj a(ExactValue(DupObj(exppnt)));
  OwnedObj series(NewNary('+', n));
  for (int k = 0;; ++k) {
    Obj** at = SubstAll(DupObj(fk.h), variable, exppnt);
    Obj** c = ExactValue(nDiv(at, NewUn('!', NewInt(k))));
    SetObj(series.h, k, Term(c, a.h, k));
    if (k + 1 == n) return series.release();
    fk.h = NextDerivative(fk.release());
    if (includespartial(fk.h, variable)) {
      ErrorNObjDialog(kAlertTaylorUnderivable, ErrorObj ? ErrorObj : fk.h);
      DeleteObj(series.h, k + 1, n);
      return series.release();
    }
  }
}

Obj** DeriveTaylor(Obj** f, int n, char reserved) {
  if (IsLinear(f, variable)) return f;
  switch (Type(f)) {
    case '*': {
      const int last = (*f)->count - 1;
      for (int i = 0; i < last; ++i)
        if (!IsConstant(SubObj(f, i), variable)) return OtherTaylor(f, n);
      SetObj(f, last, DeriveTaylor(TakeObj(f, last), n, reserved));
      return f;
    }
    case '+': case '-':
      for (int i = 0; i < (*f)->count; ++i) SetObj(f, i, DeriveTaylor(TakeObj(f, i), n, reserved));
      return f;
    default: break;
  }
  if (IsPolynomialPower(f, n)) return f;
  return OtherTaylor(f, n);
}

Obj** Taylor(Obj** e) {
  OwnedObj own(e);
  if (IsRelational(e)) ErrorNObj(kErrTaylorRelation, e);
  ExpansionScope scope(nullptr, nullptr);
  for (;;) {
    Obj** found = GetAVariable(e, nullptr, nullptr, 0, false);
    SetExpansion(found ? DupObj(found) : nullptr, NewInt(0));
    DialogChoice c = AskOnce(e);
    if (!c.confirmed) return own.release();
    gLastTerms = c.terms;
    Obj** var = Bind(c.var);
    Obj** point = c.point ? Bind(c.point) : nullptr;
    SetExpansion(var, point ? point : NewInt(0));
    if (!variable) {
      ErrorNObjDialog(kAlertTaylorNoVariable, e);
      continue;
    }
    if (Equivalent(variable, exppnt)) {
      ErrorNObjDialog(kAlertTaylorPointIsVariable, variable);
      continue;
    }
    Obj** result = DeriveTaylor(own.release(), c.terms, 0);
    OwnedObj resultOwn(result);
    RecordStep(c.terms);
    return DoAutoSimplify(resultOwn.release());
  }
}

void DoTaylor() { SingleManipulate(Taylor, 12); }
