// The simplifier's handlers of products and quotients and the product side of term lists.
#include "engine/simplify/products.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/canonical_order.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/calculus/derivative.h"
#include "engine/rules/user_rules.h"
#include "engine/algebra/expand.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/stack_arith.h"

namespace {

unsigned char Type(Obj** h) { return (*h)->type; }
Obj** Ratio(long p, long q) { return nDiv(NewInt(static_cast<int32_t>(p)), NewInt(static_cast<int32_t>(q))); }

// ---- Merging factors with a common base or exponent ----

enum class Shape { kPlain, kPower, kSqrt, kRoot };

Shape ShapeOf(Obj** t) {
  switch (Type(t)) {
    case '^': return Shape::kPower;
    case '%': return Shape::kSqrt;
    case '$': return Shape::kRoot;
    default: return Shape::kPlain;
  }
}

struct BaseExponent {
  Obj** base;      // inside the term, which stays as it is: not owned
  Obj** exponent;  // owned
  Shape shape;     // of the term itself
};

// Peels one power or root off *base, multiplying a copy of its exponent into *exponent. The base
// stays in the term: most pairs of factors do not merge, and copying whole terms to find that out
// cost more than the rest of the test.
bool PeelOne(Obj*** base, Obj*** exponent) {
  Obj** b = *base;
  Obj** factor;
  switch (Type(b)) {
    case '^': factor = DupObj(SubObj(b, 1)); break;
    case '%': factor = Ratio(1, 2); break;
    case '$': factor = Simplify(nRecip(DupObj(SubObj(b, 1)))); break;
    default: return false;
  }
  *base = SubObj(b, 0);
  *exponent = *exponent ? nTimes(*exponent, factor) : factor;
  return true;
}

// An entry's term seen as a base and an exponent expression (the weight multiplied in).
BaseExponent Decompose(const TermEntry& e) {
  BaseExponent r{e.term, nullptr, ShapeOf(e.term)};
  PeelOne(&r.base, &r.exponent);
  if (e.p != e.q) {
    Obj** w = e.q == 1 ? NewInt(e.p) : nDiv(NewReal(e.p), NewReal(e.q));
    r.exponent = r.exponent ? nTimes(w, r.exponent) : w;
  }
  while (PeelOne(&r.base, &r.exponent)) {
  }
  if (!r.exponent) r.exponent = nOne();
  return r;
}

bool IsVariableBase(Obj** b) { return Type(b) == 'v' || (Type(b) == '_' && Type(SubObj(b, 0)) == 'v'); }

// What (-1)^e is worth in the evaluator: ±1 for a whole e or a fraction with an odd denominator
// (odd roots of negative numbers are real), the principal value otherwise. False when e has no
// number (a symbolic exponent).
bool SignOfPower(Obj** e, cx* value) {
  double v = 0;
  if (!TryCalcToReal(e, &v)) return false;
  RealPower(-1, v, value);
  return true;
}

bool Near(cx a, cx b) { return std::hypot(a.re - b.re, a.im - b.im) < 1e-9; }

cx Times(cx a, cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

cx SignOf(double exponent) {
  cx value;
  RealPower(-1, exponent, &value);
  return value;
}

// Whether u^ea·u^eb = u^(ea + eb) for every real u: always where u cannot be negative; for a
// negative u where the signs of the powers multiply as the sum's does (root(u, 3)·sqrt(u) is
// -i·|u|^(5/6), where u^(5/6) is the principal value). Symbolic exponents merge as written.
bool ExponentsAdd(const BaseExponent& A, const BaseExponent& B) {
  // Whole exponents always add: (-1)^a·(-1)^b = (-1)^(a + b).
  if (IsInteger(A.exponent) && IsInteger(B.exponent)) return true;
  if (KnownNonNegative(A.base)) return true;
  OwnedObj sum{nPlus(DupObj(A.exponent), DupObj(B.exponent))};
  cx a, b, s;
  if (!SignOfPower(A.exponent, &a) || !SignOfPower(B.exponent, &b) || !SignOfPower(sum.h, &s)) return true;
  return Near(Times(a, b), s);
}

// Whether a = -b: opposite sums, or one the negation of the other.
bool Opposite(Obj** a, Obj** b) {
  if (Type(a) == '-' && Equivalent(SubObj(a, 0), b)) return true;
  if (Type(b) == '-' && Equivalent(SubObj(b, 0), a)) return true;
  return IsAddInverse(a, b);
}

// The merged factor of opposite bases, u^a·(-u)^b, or null when they do not merge. Where u cannot
// be negative it is (-1)^b·u^(a + b). Otherwise only equal exponents whose root of -1 is real
// gather into (-u^2)^a (done by the caller, *gather set): with a square root the gathered power
// goes on to i·u as the root of a square folds, where sqrt(u)·sqrt(-u) is i·|u|.
Obj** MergeOpposite(const BaseExponent& A, const BaseExponent& B, bool sameExponent, bool* gather) {
  *gather = false;
  for (const auto& [P, N] : {std::pair{&A, &B}, std::pair{&B, &A}})
    if (KnownNonNegative(P->base))
      return nTimes(nPower(nMOne(), DupObj(N->exponent)), nPower(DupObj(P->base), nPlus(DupObj(A.exponent), DupObj(B.exponent))));
  cx sign;
  *gather = sameExponent && SignOfPower(A.exponent, &sign) && std::fabs(sign.im) < 1e-9;
  return nullptr;
}

// The merged factor of two decomposed terms, or null when they do not merge. Equal bases add
// their exponents (sqrt(u)·u^(1/2) is u, not sqrt(u·u)) where that keeps the value for every real
// base; opposite bases as MergeOpposite allows.
Obj** Merge(BaseExponent& A, BaseExponent& B, Obj** termA, Obj** termB) {
  if (!CommutesWith(A.base, B.base)) return nullptr;
  const bool bothSqrt = A.shape == Shape::kSqrt && B.shape == Shape::kSqrt;
  const bool bothRoot = A.shape == Shape::kRoot && B.shape == Shape::kRoot;
  const bool sameBase = Equivalent(A.base, B.base);
  const bool sameExponent = Equivalent(A.exponent, B.exponent);
  if (!sameBase && Opposite(A.base, B.base)) {
    bool gather = false;
    if (Obj** merged = MergeOpposite(A, B, sameExponent, &gather)) return merged;
    if (!gather) return nullptr;
  }
  if (sameBase || !sameExponent || Type(termA) == '+' || Type(termB) == '+') {
    if (!sameBase) return nullptr;
    if (!ExponentsAdd(A, B)) return nullptr;
    Obj** sum = nPlus(DupObj(A.exponent), DupObj(B.exponent));
    // A root of an index 12/5 is written root(u^5, 12), which is not u^(5/12) for a negative u:
    // such a sum stays a power unless u cannot be negative.
    cx sign;
    const bool rootForm = KnownNonNegative(A.base) || (SignOfPower(sum, &sign) && std::fabs(sign.im) < 1e-9);
    if (bothRoot && rootForm) return nRoot(DupObj(A.base), Simplify(nRecip(Simplify(sum))));
    return nPower(DupObj(A.base), sum);
  }
  Obj** product = nTimes(DupObj(A.base), DupObj(B.base));
  OwnedObj guard{product};
  if (bothRoot) return nRoot(guard.release(), Simplify(nRecip(DupObj(A.exponent))));
  if (bothSqrt) {
    Obj** g = DupObj(A.exponent);
    g = Simplify(ExpandFully(g));
    OwnedObj gGuard{g};
    const bool negated = Type(g) == '-';
    Obj** magnitude = negated ? SubObj(g, 0) : g;
    Obj** root;
    if (Type(magnitude) == '/') {
      Obj** numerator = SubObj(magnitude, 0);
      root = IsOne(numerator) ? nSqrt(guard.release()) : nSqrt(nPower(guard.release(), DupObj(numerator)));
    } else {
      Obj** first = IsLeaf(A.exponent) ? A.exponent : SubObj(A.exponent, 0);
      root = nSqrt(nPower(guard.release(), DupObj(first)));
    }
    return negated ? nRecip(root) : root;
  }
  Obj** e = Simplify(DupObj(A.exponent));
  OwnedObj eGuard{e};
  if (IsOne(e) || IsMOne(e) || IsVariableBase(A.base) || IsVariableBase(B.base)) return nullptr;
  return nPower(guard.release(), eGuard.release());
}

// ---- Rebuilding ----

void Append(Obj** product, int* n, Obj** factor) { SetObj(product, (*n)++, factor); }

// Appends a rebuilt factor, splicing the factors of a product made by recoverfactor. The product
// has a slot for every entry of the list and a run never yields more factors than it has entries,
// so the spliced factors always fit.
void AppendSpliced(Obj** product, int* n, Obj** factor) {
  if (Type(factor) != '*') {
    Append(product, n, factor);
    return;
  }
  const int k = (*factor)->count;
  for (int i = 0; i < k; ++i) Append(product, n, TakeObj(factor, i));
  DisposeObj(factor);
}

bool HasLive(const TermList* list, int from, int to) {
  for (int i = from; i < to; ++i)
    if (list->entries[i].p != 0) return true;
  return false;
}

bool HasDenominator(const TermList* list, int from, int to) {
  for (int i = from; i < to; ++i)
    if (list->entries[i].p < 0) return true;
  return false;
}

// The constant of the list as a numerator and a denominator (null where none), with its sign.
struct Constant {
  Obj** numerator = nullptr;
  Obj** denominator = nullptr;
  bool negative = false;
  bool absorbing = false;  // 0 or '?': it is the whole result
};

Constant RecoverConstant(TermList* list) {
  Constant c;
  if (list->exact) {
    int32_t num = list->num;
    c.negative = num < 0;
    num = c.negative ? -num : num;
    if (list->den == 0) {
      if (num != 0) {
        c.numerator = NewPredef(kPredefInfinity);
      } else {
        c.numerator = NewUnk();
        c.negative = false;
        c.absorbing = true;
      }
    } else {
      if (num != 1) c.numerator = IntLeafFrom(list, num);
      if (list->den != 1) c.denominator = NewInt(list->den);
      c.absorbing = num == 0;
    }
    return c;
  }
  double v = list->real;
  if (std::isnan(v)) {
    c.numerator = NewUnk();
    c.absorbing = true;
    return c;
  }
  c.negative = v < 0;
  v = std::fabs(v);
  if (std::fabs(v - 1) >= 1e-19) c.numerator = NewReal(v);
  c.absorbing = v == 0;
  return c;
}

// Class of a product ignoring a leading negation.
Obj** WithoutSign(Obj** h) { return Type(h) == '-' ? SubObj(h, 0) : h; }

// A product of quotients only becomes one quotient.
Obj** GatherQuotients(Obj** product) {
  const int n = (*product)->count;
  for (int i = 0; i < n; ++i)
    if (Type(SubObj(product, i)) != '/') return product;
  Obj** numerators = NewNary('*', n);
  Obj** denominators = NewNary('*', n);
  for (int i = 0; i < n; ++i) {
    Obj** q = SubObj(product, i);
    SetObj(numerators, i, TakeObj(q, 0));
    SetObj(denominators, i, TakeObj(q, 1));
  }
  DisposeObj(product);
  return nDiv(Simplify(numerators), Simplify(denominators));
}

// Derivative operators inside a product apply to everything on their right, rightmost first.
// True when the product was replaced altogether (*e is then the result).
bool ApplyDerivativeOperators(Obj*** e) {
  Obj** product = *e;
  for (int i = (*product)->count - 2; i >= 0; --i) {
    if (!IsDerivative(SubObj(product, i))) continue;
    Obj** op = TakeObj(product, i);
    const int n = (*product)->count;
    Obj** operand = n - (i + 1) >= 2 ? ExtrObj(product, i + 1, n) : TakeObj(product, i + 1);
    DeleteObj(product, i + 1, n);
    Obj** derivative = DoDerivative(nTimes(op, Simplify(operand)));
    if (i == 0) {
      DisposeObj(product);
      *e = derivative;
      return true;
    }
    SetObj(product, i, derivative);
  }
  return false;
}

}  // namespace

bool WeightsAdd(Obj** u, double a, double b, bool opposite) {
  // Whole weights always add: (-1)^a·(-1)^b = (-1)^(a + b).
  if (a == std::floor(a) && b == std::floor(b)) return true;
  if (KnownNonNegative(u)) return true;
  // For a negative u both sides are |u|^(a + b) times these signs.
  const cx sa = SignOf(a), sb = SignOf(b), sum = SignOf(a + b);
  return opposite ? Near(sb, Times(sa, sum)) : Near(Times(sa, sb), sum);
}

bool MergeFactors(TermList* list, int k) {
  TermEntry& prev = list->entries[k - 1];
  TermEntry& cur = list->entries[k];
  if (prev.p == 0 || cur.p == 0) return false;
  const bool plain = ShapeOf(prev.term) == Shape::kPlain && ShapeOf(cur.term) == Shape::kPlain;
  if (plain && (prev.p != cur.p || prev.q != cur.q || (cur.q == 1 && (cur.p == 1 || cur.p == -1)))) return false;
  // Plain factors of one weight have equal exponents, and a common exponent never gathers a
  // variable into a product: x^2·y^2 stays as it is (the last test of Merge, reached cheaply).
  if (plain && Type(prev.term) != '+' && Type(cur.term) != '+' && (IsVariableBase(prev.term) || IsVariableBase(cur.term)))
    return false;
  BaseExponent A = Decompose(prev);
  BaseExponent B = Decompose(cur);
  OwnedObj guards[2] = {{A.exponent}, {B.exponent}};
  Obj** merged = Merge(A, B, prev.term, cur.term);
  if (!merged) return false;
  DisposeObj(cur.term);
  cur.term = merged;
  cur.p = cur.q = 1;
  prev.p = 0;
  prev.q = 1;
  return true;
}

namespace {

// Entries [from, to) all variables already in strict canonical order: sorting would keep them so.
bool VariablesInOrder(const std::vector<TermEntry>& e, int from, int to) {
  for (int k = from; k < to; ++k) {
    if (Type(e[k].term) != 'v') return false;
    if (k > from && MultOrderOfClass(e[k - 1].term, e[k - 1].cls, e[k].term, e[k].cls) != kOrderFirst) return false;
  }
  return true;
}

}  // namespace

void FactorSort(TermList* list) {
  std::vector<TermEntry>& e = list->entries;
  // The factors stay as they are while they are classed and sorted: the classes of their subtrees,
  // worked out while classing them, are remembered for the comparisons.
  ClassMemo memo;
  {
    ClassMemo::On on(memo);
    for (TermEntry& t : e) EntryClass(t);
  }
  const auto isConstant = [](const TermEntry& t) { return t.cls == 1; };
  // Most products have their constants in front already; partitioning would still take a buffer.
  if (!std::is_partitioned(e.begin(), e.end(), isConstant)) std::stable_partition(e.begin(), e.end(), isConstant);
  int start = 0;
  for (int i = 0; i <= list->count(); ++i) {
    if (i < list->count() && e[i].cls <= 2) continue;
    if (!VariablesInOrder(e, start, i)) TermSort(list, start, i, MultOrderOfClass, memo);
    start = i + 1;
  }
}

Obj** NewRatPower(Obj** x, long p, long q) {
  if (p == 1 && q == 1) return x;
  if (q == 1) return nPower(x, NewInt(static_cast<int32_t>(p)));
  if (p == 1 && q == 2) return nSqrt(x);
  return nPower(x, Ratio(p, q));
}

Obj** FunnyDiv(Obj** a, Obj** b) {
  if (!b) return a;
  return nDiv(a ? a : nOne(), b);
}

namespace {

// NewRatPower for an entry's term, in the entry's spare power node where that can hold it.
Obj** RebuiltPower(TermEntry& e, Obj** term, long p, long q) {
  Obj** spare = e.spare;
  e.spare = nullptr;
  if (!spare || q != 1 || p < 2 || p > INT32_MAX) {
    DisposeObj(spare);
    return NewRatPower(term, p, q);
  }
  Obj** exponent = TakeObj(spare, 1);
  RenewObj(exponent);
  ObjInt(exponent) = static_cast<uint32_t>(p);
  RenewObj(spare);
  SetObj(spare, 0, term);
  SetObj(spare, 1, exponent);
  return spare;
}

// Slots from n on are empty: the node ends at n (no temporary node, unlike DeleteObj).
void EndAt(Obj** h, int n) { (*h)->count = n; }

// The factors of one side of a run (numerators sign 1, denominators -1): null when none, the
// factor itself when one, else their product.
Obj** RunSide(TermList* list, int from, int to, int sign) {
  int count = 0;
  for (int i = from; i < to; ++i) count += list->entries[i].p * sign > 0;
  if (count == 0) return nullptr;
  Obj** product = count > 1 ? NewNary('*', count) : nullptr;
  int n = 0;
  for (int i = from; i < to; ++i) {
    TermEntry& e = list->entries[i];
    if (e.p * sign <= 0) continue;
    Obj** term = e.term;
    e.term = nullptr;
    Obj** factor = RebuiltPower(e, term, sign * e.p, e.q);
    if (!product) return factor;
    SetObj(product, n++, factor);
  }
  return product;
}

// Appends the run [from, to) of live entries as recoverfactor builds it: a run with numerators
// only goes in factor by factor, as its product would be spliced in.
void AppendRun(Obj** product, int* n, TermList* list, int from, int to) {
  if (HasDenominator(list, from, to)) {
    AppendSpliced(product, n, recoverfactor(list, from, to));
    return;
  }
  for (int i = from; i < to; ++i) {
    TermEntry& e = list->entries[i];
    Obj** term = e.term;
    e.term = nullptr;
    if (e.p == 0) {
      DisposeObj(term);
      continue;
    }
    Append(product, n, RebuiltPower(e, term, e.p, e.q));
  }
}

}  // namespace

Obj** recoverfactor(TermList* list, int from, int to) {
  Obj** numerator = RunSide(list, from, to, 1);
  Obj** denominator = RunSide(list, from, to, -1);
  for (int i = from; i < to; ++i) {
    TermEntry& e = list->entries[i];
    if (e.p == 0) {
      DisposeObj(e.term);
      e.term = nullptr;
    }
  }
  if (!numerator) numerator = nOne();
  return denominator ? nDiv(numerator, denominator) : numerator;
}

namespace {

// A list of one live constant or scalar factor x of negative weight and the constant 1 or -1
// comes back as ±1/x^w. The general recovery would put the quotient in a product, smooth the
// product away, take the quotient apart and divide anew, ending with the same tree; this builds
// it directly. Null for any other list.
Obj** LoneReciprocal(TermList* list, int* resultClass) {
  if (!list->exact || list->den != 1 || (list->num != 1 && list->num != -1)) return nullptr;
  TermEntry* lone = nullptr;
  for (TermEntry& e : list->entries) {
    if (e.p == 0) continue;
    if (lone || e.p > 0) return nullptr;
    lone = &e;
  }
  if (!lone) return nullptr;
  const int cls = EntryClass(*lone);
  if (cls > 2) return nullptr;
  if (resultClass) *resultClass = std::max(cls, 1);
  Obj** term = lone->term;
  lone->term = nullptr;
  Obj** result = nDiv(nOne(), RebuiltPower(*lone, term, -lone->p, lone->q));
  return list->num < 0 ? nNegate(result) : result;
}

}  // namespace

Obj** RecoverMult(TermListPtr list, int* resultClass) {
  if (Obj** reciprocal = LoneReciprocal(list.get(), resultClass)) return reciprocal;
  Obj** product = ProductNodeFrom(list.get(), list->count() + 1);
  int n = 0;
  int runStart = 0;
  // Every factor built from scalar or constant entries has the largest class among them, and so
  // has every product, quotient and negation of such factors and plain numbers.
  bool scalarsOnly = true;
  int largestClass = 1;
  for (int i = 0; i < list->count(); ++i) {
    TermEntry& e = list->entries[i];
    if (e.p == 0) continue;
    const int cls = EntryClass(e);
    scalarsOnly = scalarsOnly && (cls == 1 || cls == 2);
    largestClass = std::max(largestClass, cls);
    const bool isProduct = Type(e.term) == '*';
    if (cls <= 2 && !isProduct) continue;
    if (HasLive(list.get(), runStart, i)) AppendRun(product, &n, list.get(), runStart, i);
    runStart = i + 1;
    Obj** term = e.term;
    e.term = nullptr;
    if (cls > 2 || e.p > 0) {
      Append(product, &n, RebuiltPower(e, term, e.p, e.q));
    } else {
      Append(product, &n, nRecip(RebuiltPower(e, term, -e.p, e.q)));
    }
  }
  if (HasLive(list.get(), runStart, list->count())) AppendRun(product, &n, list.get(), runStart, list->count());
  EndAt(product, n);
  product = SmoothObj(product);
  if (Type(product) == '*' && (*product)->count > 0 && Type(SubObj(product, (*product)->count - 1)) == '*') {
    const int last = (*product)->count - 1;
    Obj** inner = TakeObj(product, last);
    EndAt(product, last);
    for (int i = 0; i < (*inner)->count; ++i) InsertObj(product, (*product)->count, TakeObj(inner, i));
    DisposeObj(inner);
  }

  Constant c = RecoverConstant(list.get());
  const bool infinite = list->exact && list->den == 0;
  list.reset();
  if (resultClass) *resultClass = scalarsOnly && !infinite && !c.absorbing ? largestClass : 0;
  if (c.absorbing) {
    DisposeObj(product);
    DisposeObj(c.denominator);
    return c.numerator;
  }
  Obj** numerator = product;
  Obj** denominator = nullptr;
  if (Type(product) == '/') {
    numerator = TakeObj(product, 0);
    denominator = TakeObj(product, 1);
    DisposeObj(product);
  }
  if (IsOne(numerator) && Type(numerator) == 'i') {
    DisposeObj(numerator);
    numerator = nullptr;
  }
  Obj** constant = FunnyDiv(c.numerator, c.denominator);
  Obj** body = FunnyDiv(numerator, denominator);
  Obj** result;
  if (constant && body) {
    if (Type(body) != '*') {
      Obj** single = NewNary('*', 1);
      SetObj(single, 0, body);
      body = single;
    }
    InsertObj(body, 0, constant);
    result = body;
  } else {
    result = constant ? constant : (body ? body : nOne());
  }
  return c.negative ? nNegate(result) : result;
}

bool IsSummation(Obj** e) {
  if (Type(e) == 's') return true;
  if (Type(e) != '*') return false;
  for (int i = 0; i < (*e)->count; ++i)
    if (Type(SubObj(e, i)) == 's') return true;
  return false;
}

namespace {

// A header as RenewObj leaves it (but for the parent), with these flags.
bool LooksNew(Obj** h, uint16_t flags) {
  const Obj& o = **h;
  return o.level == 0 && o.flags == flags && o.zone.left == 0 && o.zone.top == 0 &&
         o.zone.right == 0 && o.zone.bottom == 0 && o.zone.axis == 0 && o.zone.baseline == 0;
}

// A factor a kept product may hold: a scalar variable, or its integer power of at least 2 in a
// node as siMult would build it. The variable, or null.
Obj** KeptFactorBase(Obj** f) {
  Obj** v = f;
  if (Type(f) == '^') {
    if (!LooksNew(f, 0) || !LooksNew(SubObj(f, 1), 0)) return nullptr;
    const int64_t n = PlainPowerOfVariable(f);
    if (n < 2 || n > INT32_MAX) return nullptr;
    v = SubObj(f, 0);
  }
  return Type(v) == 'v' && !PredefID(v) && GetClass(v) == 2 ? v : nullptr;
}

// A product in the form siMult gives it: an integer constant of at least 2 or none, then scalar
// variables and their integer powers in strict canonical order, every node siMult would make
// looking new. siMult would take it apart and build the same records again; it is kept as it is.
bool IsKeptProduct(Obj** e) {
  const int n = (*e)->count;
  if (n < 2 || (*e)->parent || (!LooksNew(e, 0) && !LooksNew(e, kObjCollapseWhenLarge))) return false;
  int first = 0;
  Obj** c = SubObj(e, 0);
  if (c && Type(c) == 'i') {
    if (ObjInt(c) < 2 || ObjInt(c) > INT32_MAX || !LooksNew(c, 0)) return false;
    first = 1;
  }
  Obj** previous = nullptr;
  for (int i = first; i < n; ++i) {
    Obj** f = SubObj(e, i);
    Obj** v = f ? KeptFactorBase(f) : nullptr;
    if (!v) return false;
    if (previous && (MultOrderOfClass(previous, 2, v, 2) != kOrderFirst || Equivalent(previous, v) || IsAddInverse(previous, v)))
      return false;
    previous = v;
  }
  return !AnyUserRule(kRuleSimplify);
}

// What taking a kept product in leaves on its variables.
void FlagVariables(Obj** e) {
  for (int i = 0; i < (*e)->count; ++i) {
    Obj** f = SubObj(e, i);
    if (Type(f) == '^') f = SubObj(f, 0);
    if (Type(f) == 'v') (*f)->flags |= kObjCollapseWhenLarge;
  }
}

}  // namespace

void siMult(Obj** e, Obj*** result) {
  if (!e) {
    *result = nullptr;
    return;
  }
  if (IsKeptProduct(e)) {
    FlagVariables(e);
    *result = e;
    return;
  }
  const int c0 = GetClass(e);
  if (ApplyDerivativeOperators(&e)) {
    *result = e;
    return;
  }
  TermListPtr list = NewTermList(e, '*', '/', '^');
  FactorSort(list.get());
  TermCombine(list.get(), '*');
  int rc = 0;
  Obj** r = RecoverMult(std::move(list), &rc);
#ifndef NDEBUG
  if (rc && rc != GetClass(r)) oAssertionFailure("RecoverMult class");
#endif
  // A product kept as it was recovered has the class the recovery found.
  bool asRecovered = true;
  if ((rc ? rc : GetClass(r)) > c0) {
    asRecovered = false;
    Obj** body = WithoutSign(r);
    if (Type(body) == '*') {
      InsertObj(body, (*body)->count, nOne());
    } else if (body == r) {
      r = nTimes(r, nOne());
    } else {
      SetObj(r, 0, nTimes(TakeObj(r, 0), nOne()));
    }
  }
  if (Type(r) == '*') {
    Obj** gathered = GatherQuotients(r);
    asRecovered = asRecovered && gathered == r;
    r = gathered;
  }
  *result = r;
  if (rc && asRecovered) ReportResultClass(r, rc);
}

void siDiv(Obj** e, Obj*** result) {
  TermListPtr list = NewTermList(e, '*', '/', '^');
  FactorSort(list.get());
  TermCombine(list.get(), '*');
  int rc = 0;
  Obj** r = RecoverMult(std::move(list), &rc);
  if (Type(r) == '*') r = SimpOneClassed(r, &rc);
  *result = r;
  if (rc) ReportResultClass(r, rc);
}

void siNiceMult(Obj** e, Obj*** result) { *result = RecoverMult(NewTermList(e, '*', '/', '^')); }
