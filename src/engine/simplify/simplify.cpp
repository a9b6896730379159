// The pass structure of the simplifier, its modes, and the handlers of every type other than sums,
// products and powers.
#include "engine/simplify/simplify.h"

#include <cmath>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/calculus/derivative.h"
#include "engine/rules/user_rules.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/number_guess.h"
#include "engine/simplify/numeric_calls.h"
#include "engine/rules/owned_obj.h"
#include "engine/conclusions/same_thing_snapshot.h"
#include "engine/simplify/term_list.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/engine_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_math.h"
#include "foundation/shell_services.h"
#include "foundation/simplifier_services.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// Simplifying a statement or a list directly is a fault of the caller: fatal in debug builds,
// the node unchanged in release builds.
void siUnSimp(Obj** e, Obj*** result) {
#ifndef NDEBUG
  oAssertionFailure("UnSimp");
#endif
  *result = e;
}

}  // namespace

// Types with no handler registered in InitSimplifier fall back to siUnSimp.
constinit ObjMsgTable<void(Obj**, Obj***)> SimplifyMsg("UnSimp", siUnSimp);

namespace {

unsigned char Type(Obj** h) { return (*h)->type; }

// Takes the child out before simplifying it, because Simplify consumes its argument and may return
// a different node. Null slots are skipped.
void SimplifySlot(Obj** e, int i) {
  if (SubObj(e, i)) SetObj(e, i, Simplify(TakeObj(e, i)));
}

void SimplifyAllSlots(Obj** e) {
  for (int i = FirstSubObj(e); i < (*e)->count; ++i) SimplifySlot(e, i);
}

// Evaluates h numerically inside its own frame (variables' values not used) and applies op to the
// value stack first when given; the exact form of the value, or null.
Obj** GuessNumeric(Obj** h, void (*op)()) {
  // h stays with the caller whether or not this succeeds. An error inside the evaluation is
  // cleared here, so callers see only null and keep the symbolic form.
  Obj** guess = nullptr;
  const short err = oCatchError([&] {
    StartCalc(false);
    CalcObj(h);
    if (op) op();
    bool isComplex = false;
    const cx v = PopValue(&isComplex);
    guess = GuessValue(v, isComplex);
  });
  if (err) {
    DisposeObjSilently(guess);
    ResetErrorNObj();
    return nullptr;
  }
  return guess;
}

// Looks past one leading minus and then one level down, so √3, -√3 and 2·√3 count, but a root
// buried deeper in a term does not.
bool ContainsSqrt(Obj** t) {
  if (Type(t) == '-') t = SubObj(t, 0);
  if (Type(t) == '%') return true;
  if ((*t)->count < 2 || IsLeaf(t)) return false;
  for (int i = 0; i < (*t)->count; ++i)
    if (SubObj(t, i) && Type(SubObj(t, i)) == '%') return true;
  return false;
}

// Returns a new sum with the sign flipped on the terms that contain a root, leaving the argument
// untouched: 1 + √2 gives 1 - √2, and 3 - √2 gives 3 + √2. A term already under a minus loses it
// rather than gaining a second one.
Obj** Conjugate(Obj** sum) {
  Obj** c = DupObj(sum);
  for (int i = 0; i < (*c)->count; ++i) {
    Obj** t = SubObj(c, i);
    if (!ContainsSqrt(t)) continue;
    Obj** taken = TakeObj(c, i);
    if (Type(taken) == '-') {
      Obj** inner = TakeObj(taken, 0);
      DisposeObj(taken);
      SetObj(c, i, inner);
    } else {
      SetObj(c, i, nNegate(taken));
    }
  }
  return c;
}

// ---- Subscripts ----

struct IndexRange {
  // Zero-based and inclusive at both ends, so a single index has first equal to last.
  int32_t first;
  int32_t last;
};

int32_t IndexValue(Obj** k) {
  if (Type(k) == 'i') return static_cast<int32_t>(ObjInt(k));
  return CalcToInt(k);
}

// Turns a user's subscript into a zero-based one. With MatStart 1 and bound 3, subscripts 1 to 3
// are accepted and come back as 0 to 2.
int32_t CheckedIndex(Obj** k, int32_t bound) {
  const int32_t v = IndexValue(k);
  if (v < MatStart) ErrorNObj(kErrIndexBelow, k);
  if (v > bound + MatStart - 1) ErrorNObj(kErrIndexAbove, k);
  return v - MatStart;
}

IndexRange RangeOf(Obj** k, int32_t bound) {
  if (Type(k) == ':') return {CheckedIndex(SubObj(k, 0), bound), CheckedIndex(SubObj(k, 1), bound)};
  const int32_t v = CheckedIndex(k, bound);
  return {v, v};
}

// Rows × columns of elements of m (row-major, cols per row) as one element or a new matrix.
Obj** Submatrix(Obj** m, int cols, IndexRange rows, IndexRange columns) {
  // Elements are moved out of m, not copied, so m has holes afterwards and is fit only for
  // disposal. With cols 3, row 1 and columns 0 to 1, elements 3 and 4 end up in a 1 × 2 matrix.
  if (rows.first == rows.last && columns.first == columns.last) return TakeObj(m, rows.first * cols + columns.first);
  const int32_t nr = rows.last - rows.first + 1;
  const int32_t nc = columns.last - columns.first + 1;
  // A range written backwards, such as 3:1, gives a negative size and is stopped here before a
  // matrix is made.
  if (nr <= 0 || nc <= 0) ErrorNObj(kErrIndexBelow, m);
  Obj** r = NewMatrix(nr, nc);
  for (int32_t i = 0; i < nr; ++i)
    for (int32_t j = 0; j < nc; ++j) SetObj(r, i * nc + j, TakeObj(m, (rows.first + i) * cols + columns.first + j));
  return r;
}

Obj** IndexMatrix(Obj** b, Obj** k) {
  int rows, cols;
  GetDimensions(b, &rows, &cols);
  if (Type(k) == 'm') {
    if ((*k)->count != 2) ErrorNObj(kErrIndexShape, k);
    return Submatrix(b, cols, RangeOf(SubObj(k, 0), rows), RangeOf(SubObj(k, 1), cols));
  }
  // A vector is treated as one row of rows * cols elements, so a single subscript picks an element
  // whichever way the vector lies. For any other matrix, a single subscript picks whole rows.
  if (rows == 1 || cols == 1) {
    const IndexRange all = RangeOf(k, rows * cols);
    return Submatrix(b, rows * cols, {0, 0}, all);
  }
  return Submatrix(b, cols, RangeOf(k, rows), {0, cols - 1});
}

// ---- Adjoint ----

Obj** Adjoint(Obj** x) { return NewUn('a', x); }

// Simplifying each wrapped operand sends it back through siAdjoint, which pushes the adjoint
// further down the tree.
void AdjointOperands(Obj** x) {
  for (int i = FirstSubObj(x); i < (*x)->count; ++i)
    if (SubObj(x, i)) SetObj(x, i, Simplify(Adjoint(TakeObj(x, i))));
}

// Both operands are out of their slots before either goes back. With an odd count the middle one
// stays where it is.
void ReverseOperands(Obj** x) {
  const int n = (*x)->count;
  for (int i = 0; i < n / 2; ++i) {
    Obj** a = TakeObj(x, i);
    Obj** b = TakeObj(x, n - 1 - i);
    SetObj(x, i, b);
    SetObj(x, n - 1 - i, a);
  }
}

// ---- Evaluated-at ----

bool EvalAtOKWalk(Obj** e, Obj** x) {
  // Decides whether x may be replaced throughout e. An integral whose variable depends on x, or a
  // 'p' node whose slot 0 does, forbids it: putting 3 for x would leave a 3 where a variable of
  // integration or differentiation must stand.
  if (!e) return true;
  if (Type(e) == 'j') {
    Obj** v = GetIntegralVar(SubObj(e, 0));
    if (!v || !IsIndependent(v, x)) return false;
  }
  if (Type(e) == 'p' && (*e)->count > 0 && !IsIndependent(SubObj(e, 0), x)) return false;
  if (IsLeaf(e)) return true;
  for (int i = FirstSubObj(e); i < (*e)->count; ++i)
    if (!EvalAtOKWalk(SubObj(e, i), x)) return false;
  return true;
}

}  // namespace

// ---- Passes ----

namespace {

// Where the handler running now reports its result's class: each SimpOneClassed has one of its
// own while its handler runs, so a nested pass never reports into another's.
struct ResultClass {
  // The class holds only for this node. SimpOneClassed compares the pointer with the final result
  // and ignores a report made about another node.
  Obj** result = nullptr;
  int cls = 0;
};
ResultClass* reportedClass = nullptr;

class ReportInto {
 public:
  // Restoring the previous slot on destruction lets passes nest. A copy would restore it a second
  // time, hence the deleted copy operations.
  explicit ReportInto(ResultClass* slot) : previous_(reportedClass) { reportedClass = slot; }
  ReportInto(const ReportInto&) = delete;
  ReportInto& operator=(const ReportInto&) = delete;
  ~ReportInto() { reportedClass = previous_; }

 private:
  ResultClass* previous_;
};

}  // namespace

void ReportResultClass(Obj** result, int cls) {
  // Does nothing outside a pass; within one handler the last report wins.
  if (reportedClass) *reportedClass = {result, cls};
}

Obj** SimpOneClassed(Obj** e, int* cls) {
  if (!e) oAssertionFailure("SimpOne");
  oTakeABreath();
  // The result starts as the node itself, so a handler that leaves *result alone keeps e. A
  // handler that disposes of e must therefore set *result on that path.
  Obj** r = e;
  ResultClass reported;
  {
    ReportInto into(&reported);
    SimplifyMsg[Type(e)](e, &r);
  }
  int known = reported.result == r ? reported.cls : 0;
  if (Obj** t = LookupUserRule(r, kRuleSimplify)) {
    r = t;
    // The class was reported for the node before the user's rule replaced it, so it no longer
    // applies.
    known = 0;
  }
  (*r)->flags |= kObjCollapseWhenLarge;
  if (cls) *cls = known;
  return r;
}

Obj** SimpOne(Obj** e) { return SimpOneClassed(e, nullptr); }

Obj** Simplify(Obj** e) { return SimpOne(e); }

namespace {

// Passes until one changes nothing. What the expression was before a pass is kept as a flat
// record when it can be, which costs far less than a copy of the tree.
Obj** Repeat(Obj** e, Obj** (*pass)(Obj**)) {
  if (!AutoSimplifyMode) return e;
  SameThingSnapshot snapshot;
  for (int i = 0; i < kMaxAutoSimplifyPasses; ++i) {
    const bool recorded = snapshot.Take(e);
    // The pass consumes e, so its earlier state must be saved first. The full copy is made only
    // when the snapshot could not record the expression.
    OwnedObj before{recorded ? nullptr : DupObj(e)};
    e = pass(e);
    if (recorded ? snapshot.Matches(e) : IsSameThing(e, before.h)) break;
  }
  return e;
}

}  // namespace

Obj** DoAutoSimplify(Obj** e) { return Repeat(e, SimpOne); }

// With automatic simplification off, Repeat would return e unchanged, so a manipulation gets its
// single pass directly.
Obj** SimplifyManip(Obj** e) { return AutoSimplifyMode ? DoAutoSimplify(e) : SimpOne(e); }

Obj** SimpNiceOne(Obj** e) {
  if (!e) oAssertionFailure("SimpOne");
  oTakeABreath();
  if (Type(e) != '*') return e;
  Obj** r = e;
  siNiceMult(e, &r);
  return r;
}

Obj** DoNiceAutoSimplify(Obj** e) { return Repeat(e, SimpNiceOne); }

// Applies fn to a node before its children, so the walk descends into whatever fn returned, not
// into the original node.
Obj** TravObj2(Obj** e, Obj** (*fn)(Obj**)) {
  if (!e) return nullptr;
  e = fn(e);
  if (IsLeaf(e)) return e;
  for (int i = FirstSubObj(e); i < (*e)->count; ++i)
    if (SubObj(e, i)) SetObj(e, i, TravObj2(TakeObj(e, i), fn));
  return e;
}

// ---- Handlers ----

void siOther(Obj** e, Obj*** result) {
  // An operator form with a real operand has that operand swapped for the unknown placeholder and
  // multiplied on instead. After DoDerivative has worked on the product, siConvertDOverDxBack is
  // run on every node to put operands back inside the operators left over.
  if (IsOperatorForm(e) && !IsUnk(SubObj(e, 1))) {
    Obj** operand = TakeObj(e, 1);
    SetObj(e, 1, NewUnk());
    *result = TravObj2(DoDerivative(nTimes(e, operand)), siConvertDOverDxBack);
    return;
  }
  SimplifyAllSlots(e);
  *result = e;
}

// Turns a product with an unapplied 'p' factor back into an applied one: the factor is replaced by
// 1, the rest is simplified, and that remainder goes into the factor's slot 1. Products without
// such a factor come back as they were.
Obj** siConvertDOverDxBack(Obj** e) {
  if (Type(e) != '*') return e;
  Obj** kept = nullptr;
  for (int i = 0; i < (*e)->count; ++i) {
    Obj** f = SubObj(e, i);
    if (Type(f) != 'p' || (*f)->count < 2 || !IsUnk(SubObj(f, 1))) continue;
    DisposeObj(kept);
    kept = TakeObj(e, i);
    SetObj(e, i, nOne());
    e = Simplify(e);
    if (Type(e) != '*') break;
    // Simplifying may have merged or reordered the factors, so the scan starts again; the loop's
    // increment makes this 0.
    i = -1;
  }
  if (!kept) return e;
  SetObj(kept, 1, e);
  return kept;
}

// Consumes the call only on success. On null the caller still owns it.
Obj** SimpIntFunction(Obj** call) {
  Obj** guess = GuessNumeric(call, nullptr);
  if (guess) DisposeObj(call);
  return guess;
}

void siFcall(Obj** e, Obj*** result) {
  SimplifySlot(e, 0);
  SimplifySlot(e, 1);
  Obj** f = SubObj(e, 0);
  if (Type(f) == '^') {
    Obj** g = SubObj(f, 0);
    Obj** k = SubObj(f, 1);
    const int id = PredefID(g);
    // Power -1 on a predefined function means the inverse function, not the reciprocal. When
    // ArcPredef has none to offer, the call stays as written and does not fall through to the
    // power rule below.
    if (IsMOne(k) && id) {
      Obj** inverse = ArcPredef(id, SubObj(e, 1));
      if (inverse) {
        DisposeObj(e);
        *result = inverse;
      }
      return;
    }
    // Other powers of a function move outside the call: f^2 applied to x becomes (f(x))^2. The
    // parts are taken out before the emptied nodes are disposed of.
    Obj** power = TakeObj(e, 0);
    Obj** x = TakeObj(e, 1);
    DisposeObj(e);
    Obj** base = TakeObj(power, 0);
    Obj** exponent = TakeObj(power, 1);
    DisposeObj(power);
    *result = nPower(nFFcall(base, x), exponent);
    return;
  }
  // A constant call is either replaced by an exact form of its value or left alone; SimpFcall is
  // not tried on it.
  if (IsConstant(e, nullptr)) {
    if (Obj** exact = SimpIntFunction(e)) *result = exact;
    return;
  }
  if (const int id = PredefID(f)) *result = SimpFcall(e, id);
}

void siAbs(Obj** e, Obj*** result) {
  Obj** x = Simplify(TakeObj(e, 0));
  DisposeObj(e);
  // |-x| equals |x|, so an outer minus is dropped before anything else is tried.
  if (Type(x) == '-') {
    Obj** inner = TakeObj(x, 0);
    DisposeObj(x);
    x = inner;
  }
  if (IsConstant(x, nullptr)) {
    if (Obj** guess = GuessNumeric(x, AbsStack)) {
      DisposeObj(x);
      *result = guess;
      return;
    }
  }
  *result = nAbs(x);
}

void siFact(Obj** e, Obj*** result) {
  Obj** n = SubObj(e, 0);
  // Only a literal integer, with or without a minus, is evaluated at once. For an operand such as
  // 2 + 3 the slot is simplified first, and the factorial is left for a later pass. A failed
  // evaluation also leaves the factorial symbolic.
  if (n && (Type(n) == 'i' || (Type(n) == '-' && Type(SubObj(n, 0)) == 'i'))) {
    Obj** value = nullptr;
    const short err = oCatchError([&] {
      StartCalc(false);
      CalcObj(e);
      value = PopObj();
    });
    if (!err) {
      DisposeObj(e);
      *result = value;
      return;
    }
    ResetErrorNObj();
  }
  SimplifySlot(e, 0);
}

void siAdjoint(Obj** e, Obj*** result) {
  if ((*e)->count < 1 || !SubObj(e, 0)) return;
  Obj** x = Simplify(TakeObj(e, 0));
  DisposeObj(e);
  switch (Type(x)) {
    case '!': case '?': case 'i': case 'r': case '|':
      *result = x;
      return;
    case '*':
      // In a class 3 product the factors must swap order, since the adjoint of AB is the adjoint
      // of B times that of A. The case then falls through to take the adjoint of each factor.
      if (GetClass(x) == 3) ReverseOperands(x);
      [[fallthrough]];
    case '$': case '%': case '\'': case '+': case '-': case '/': case ':': case '<': case '=': case '>': case '[':
    case ']': case '^': case 'c': case 'd': case 'j': case 'p': case 's': case 'x':
      if (!IsLeaf(x)) AdjointOperands(x);
      *result = x;
      return;
    case ';':
      // For a predefined function the adjoint moves onto the argument; for any other function it
      // stays around the whole call.
      if (PredefID(SubObj(x, 0))) {
        SetObj(x, 1, Adjoint(TakeObj(x, 1)));
        *result = x;
      } else {
        *result = Adjoint(x);
      }
      return;
    // Two adjoints cancel, leaving the inner operand.
    case 'a': {
      Obj** inner = TakeObj(x, 0);
      DisposeObj(x);
      *result = inner;
      return;
    }
    case 'v':
      // The imaginary unit changes sign, other predefined names are their own adjoint, and an
      // ordinary variable keeps the adjoint around it.
      if (IsI(x)) {
        DisposeObj(x);
        *result = nNegate(NewPredef(kPredefI));
      } else {
        *result = PredefID(x) ? x : Adjoint(x);
      }
      return;
    default:
      *result = Adjoint(x);
  }
}

void siIndex(Obj** e, Obj*** result) {
  SimplifySlot(e, 0);
  SimplifySlot(e, 1);
  Obj** b = SubObj(e, 0);
  Obj** k = SubObj(e, 1);
  if (!b || !k) return;
  if (Type(b) == 'm' && IsConstant(k, nullptr)) {
    Obj** r = IndexMatrix(b, k);
    DisposeObj(e);
    *result = r;
    return;
  }
  // A number under a pair of subscripts acts as that multiple of the identity matrix: 5 at (2, 2)
  // is 5, and at (1, 2) it is 0.
  if ((Type(b) == 'i' || Type(b) == 'r') && Type(k) == 'm' && IsConstant(k, nullptr)) {
    if ((*k)->count != 2) ErrorNObj(kErrIndexShape, k);
    const bool diagonal = IndexValue(SubObj(k, 0)) == IndexValue(SubObj(k, 1));
    Obj** r = diagonal ? TakeObj(e, 0) : nZero();
    DisposeObj(e);
    *result = r;
  }
}

void siConditional(Obj** e, Obj*** result) {
  Obj** m = SubObj(e, 0);
  int rows = 0, cols = 0;
  if (m && Type(m) == 'm') GetDimensions(m, &rows, &cols);
  if (cols != 2) ErrorNObj(kErrConditionalColumns, e);
  int chosen = -1;
  const short err = oCatchError([&] {
    // Each row holds a value and then its condition, so row 1 has its value in slot 2 and its
    // condition in slot 3. The first nonzero condition wins and later ones are not evaluated.
    for (int r = 0; r < rows && chosen < 0; ++r) {
      StartCalc(false);
      CalcObj(SubObj(m, 2 * r + 1));
      bool isComplex = false;
      const cx v = PopValue(&isComplex);
      // NaN compares unequal to 0 and would otherwise count as true. Raising an error keeps the
      // conditional undecided.
      if (std::isnan(v.re)) oError(kErrConditionNaN);
      if (v.re != 0 || v.im != 0) chosen = r;
    }
  });
  // A condition that cannot be evaluated yet does not count as false: the whole conditional is
  // kept, with its entries simplified.
  if (err) {
    ResetErrorNObj();
    SimplifyAllSlots(m);
    return;
  }
  // When every condition is zero, the result is the unknown placeholder.
  Obj** value = chosen >= 0 ? Simplify(TakeObj(m, 2 * chosen)) : NewUnk();
  DisposeObj(e);
  *result = value;
}

bool eaOK(Obj** e, Obj** x) { return EvalAtOKWalk(e, x); }

void siEvalAt(Obj** e, Obj*** result) {
  SimplifyAllSlots(e);
  const int n = (*e)->count;
  Obj** at = n > 1 ? SubObj(e, 1) : nullptr;
  Obj** to = n > 2 ? SubObj(e, 2) : nullptr;
  if (!at || Type(at) != '=' || (n > 2 && (!to || Type(to) != '='))) ErrorNObj(kErrEvalAtLimits, e);
  Obj** x = SubObj(at, 0);
  if (!IsKnowable(x)) return;
  // Both limits must name the same variable; otherwise the node stays as it is.
  if (to && !Equivalent(SubObj(to, 0), x)) return;
  if (eaOK(e, x)) {
    Obj** body = TakeObj(e, 0);
    Obj** r;
    if (to) {
      // The body is needed once per limit, so the lower one works on a copy. For x^2 from x = 1 to
      // x = 3 this builds 3^2 - 1^2.
      Obj** lower = SubstAll(DupObj(body), x, SubObj(at, 1));
      r = nMinus(SubstAll(body, x, SubObj(to, 1)), lower);
    } else {
      r = SubstAll(body, x, SubObj(at, 1));
    }
    DisposeObj(e);
    *result = r;
    return;
  }
  Obj** body = SubObj(e, 0);
  // Where substitution is not allowed in the whole, a sum or a negation is split so that each term
  // gets its own limits and may succeed separately in a later pass.
  if (Type(body) != '+' && Type(body) != '-') return;
  body = TakeObj(e, 0);
  for (int i = 0; i < (*body)->count; ++i) {
    // The body has already been taken out of e, so each copy carries only the limits.
    Obj** wrapper = DupObj(e);
    SetObj(wrapper, 0, TakeObj(body, i));
    SetObj(body, i, wrapper);
  }
  DisposeObj(e);
  *result = body;
}

void siParen(Obj** e, Obj*** result) {
  Obj** inner = TakeObj(e, 0);
  DisposeObj(e);
  *result = inner ? Simplify(inner) : NewUnk();
}

void siIntegral(Obj** e, Obj*** result) { *result = sIntegral(e); }

void siSym(Obj** e, Obj*** result) {
  EncodeVar(e);
  *result = e;
}

void siNum(Obj** e, Obj*** result) {
  EncodeNum(e);
  *result = e;
}

void siVarInt(Obj** e, Obj*** result) { *result = e; }

// ---- Rationalising a denominator ----

Obj** MultiplyByOne(Obj** e) {
  // Borrowed pointer to the last quotient. The guard owns that copy and frees it on whichever
  // return is taken.
  Obj** previous = nullptr;
  OwnedObj previousGuard{nullptr};
  for (;;) {
    if (Type(e) != '/') return e;
    Obj** N = TakeObj(e, 0);
    Obj** D = TakeObj(e, 1);
    DisposeObj(e);
    if (IsI(D)) return nDiv(N, D);
    if (Type(D) == '+') {
      // C is used twice, so the numerator gets a copy. For 1/(1 + √2) this gives (1 - √2)/((1 +
      // √2)(1 - √2)), whose denominator multiplies out to -1.
      Obj** C = Conjugate(D);
      return nDiv(nTimes(N, DupObj(C)), nTimes(D, C));
    }
    const bool negatedSqrt = Type(D) == '-' && Type(SubObj(D, 0)) == '%';
    // 1/√2 becomes √2/(√2·√2). With -√2 the minus is carried into both parts, so the value does
    // not change.
    if (Type(D) == '%' || negatedSqrt) return nDiv(nTimes(N, DupObj(D)), nTimes(DupObj(D), D));
    if (Type(D) != '*' && Type(D) != '-') return nDiv(N, D);
    // A product or negated denominator is simplified and tried again, since it may turn into a sum
    // or a root that the cases above handle.
    N = Simplify(Simplify(N));
    D = Simplify(Simplify(D));
    e = nDiv(N, D);
    // Simplification that leaves the quotient as it was would start the same steps again.
    if (previous && IsSameThing(e, previous)) return e;
    DisposeObj(previousGuard.release());
    // The next round takes e apart, so the comparison needs a copy of its own.
    previous = DupObj(e);
    previousGuard.h = previous;
  }
}

// ---- Set-up ----

void InitSimplifier() {
  // This must run before the first pass. A string registers one handler for each type character in
  // it.
  SimplifyMsg.Register("+-", siAdd);
  SimplifyMsg.Register('*', siMult);
  SimplifyMsg.Register('/', siDiv);
  SimplifyMsg.Register('^', siPow);
  SimplifyMsg.Register('%', siSqrt);
  SimplifyMsg.Register('$', siRoot);
  SimplifyMsg.Register('|', siAbs);
  SimplifyMsg.Register('a', siAdjoint);
  SimplifyMsg.Register('_', siIndex);
  SimplifyMsg.Register(';', siFcall);
  SimplifyMsg.Register('{', siConditional);
  SimplifyMsg.Register(')', siEvalAt);
  SimplifyMsg.Register('!', siFact);
  SimplifyMsg.Register('(', siParen);
  SimplifyMsg.Register('j', siIntegral);
  SimplifyMsg.Register('l', siOther);
  SimplifyMsg.Register('\'', siSym);
  SimplifyMsg.Register('n', siNum);
  SimplifyMsg.Register("iv", siVarInt);
  SimplifyMsg.Register(":<=>?[\\]cdfmprsx`", siOther);
}
