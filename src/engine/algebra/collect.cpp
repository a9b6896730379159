// The Collect handlers, common factors of a sum's terms and peeling of factors at either end.
#include "engine/algebra/collect.h"

#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/factor.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/user_rules.h"
#include "engine/conclusions/manipulate.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/products.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

namespace {

// Rewrites an expression as common factors times what remains. Collect tries a user rule first and
// otherwise dispatches on the node type through CollectMsg. For a sum, coAdd lets CommonFactors
// divide the shared scalar powers out of the terms, peels equal factors off both ends, and
// rebuilds the rest as a polynomial between them. Products and quotients go through the same
// CommonFactors as a sum of one term. The handlers consume their argument and return the
// replacement, which may be the same node.
constexpr int kMaxFactorPairs = 50;
constexpr int kMaxPeeled = 5;
constexpr int kMaxCopiedPower = 19;

unsigned char Type(Obj** h) { return (*h)->type; }

// An exact exponent, kept reduced with a positive denominator.
struct Fraction {
  int64_t num = 0, den = 1;
};

// Moves the sign to the numerator and reduces, so equal exponents have equal fields: 2/-4 becomes
// -2/4 and then -1/2, and 0/6 becomes 0/1. The tests on num alone, for sign and for zero, rely on
// this.
Fraction Normal(int64_t n, int64_t d) {
  if (d < 0) n = -n, d = -d;
  const int64_t g = std::gcd(n < 0 ? -n : n, d);
  return g > 1 ? Fraction{n / g, d / g} : Fraction{n, d};
}
Fraction Times(Fraction a, Fraction b) { return Normal(a.num * b.num, a.den * b.den); }
double Value(Fraction f) { return static_cast<double>(f.num) / static_cast<double>(f.den); }

struct FactorPair {
  Obj** factor;  // borrowed from the term, or one of the list's own -1 leaves
  Fraction exponent;
  bool seen = false;
};

struct FactorList {
  std::vector<FactorPair> pairs;
  std::vector<Obj**> own;  // the -1 leaves added for negations
  FactorList() = default;
  FactorList(const FactorList&) = delete;
  FactorList& operator=(const FactorList&) = delete;
  ~FactorList() {
    for (Obj** h : own) DisposeObjSilently(h);
  }
  // Once the list holds 50 pairs, further factors are dropped without notice, so a list may
  // describe a long term incompletely.
  void add(Obj** f, Fraction e) {
    if (pairs.size() < kMaxFactorPairs) pairs.push_back({f, e});
  }
};

// The exponent of a power as a fraction of two integers, when it is one.
bool RationalExponent(Obj** e, Fraction* f) {
  // Peels one outer minus, then accepts an integer or a quotient of two integer leaves: -(2/4)
  // gives -1/2. A zero denominator, a symbol or a sum returns false with f untouched, and fillfacs
  // then treats the power as a single factor.
  bool negated = false;
  if (Type(e) == '-') {
    negated = true;
    e = SubObj(e, 0);
  }
  if (Type(e) == 'n') EncodeNum(e);
  if (Type(e) == 'i') {
    *f = Normal(negated ? -static_cast<int64_t>(ObjInt(e)) : ObjInt(e), 1);
    return true;
  }
  if (Type(e) == '/' && Type(SubObj(e, 0)) == 'i' && Type(SubObj(e, 1)) == 'i' && ObjInt(SubObj(e, 1)) != 0) {
    const int64_t n = ObjInt(SubObj(e, 0));
    *f = Normal(negated ? -n : n, ObjInt(SubObj(e, 1)));
    return true;
  }
  return false;
}

// Walks down a term carrying the exponent that applies to the current node, multiplying it at
// powers, roots and denominators. For (a/√b)^2 the exponent 2 becomes -2 for the denominator and
// -1 under the root, so the list receives b^-1 and then a^2. The entries point into the term, so
// they are valid only while the term stays unchanged.
void fillfacs(Obj** expr, Fraction e, FactorList* list) {
  switch (Type(expr)) {
    case '%': fillfacs(SubObj(expr, 0), Times(e, {1, 2}), list); return;
    case '(': fillfacs(SubObj(expr, 0), e, list); return;
    case '*':
      for (int i = 0; i < (*expr)->count; ++i) {
        // The walk ends at the first factor of class above 2; scalars standing behind it are not
        // recorded.
        if (GetClass(SubObj(expr, i)) > 2) return;
        fillfacs(SubObj(expr, i), e, list);
      }
      return;
    case '-':
      fillfacs(SubObj(expr, 0), e, list);
      // An even power swallows the sign: (-x)^2 records x^2 alone, while (-x)^3 also records a -1.
      // That leaf is not part of the term, so the list must own it.
      if (e.num % 2 != 0) {
        list->own.push_back(nMOne());
        list->add(list->own.back(), {1, 1});
      }
      return;
    case '/':
      fillfacs(SubObj(expr, 1), Times(e, {-1, 1}), list);
      fillfacs(SubObj(expr, 0), e, list);
      return;
    case '^': {
      Fraction k;
      if (RationalExponent(SubObj(expr, 1), &k)) {
        fillfacs(SubObj(expr, 0), Times(e, k), list);
        return;
      }
      break;
    }
    default: break;
  }
  if (GetClass(expr) <= 2) list->add(expr, e);
}

// Treats a-b and b-a as one factor, so the terms of (a-b)·x + (b-a)·y still share it. The sign is
// left to the division and simplification of the terms.
bool SameFactor(Obj** a, Obj** b) { return Equivalent(a, b) || IsAddInverse(a, b); }

// The product of NewRatPower over the entries of one sign, in list order.
Obj** PartOf(const FactorList& common, int sign) {
  Obj** p = NewNary('*', 0);
  for (const FactorPair& f : common.pairs) {
    // Entries with exponent 0 fall out of both parts. For sign -1 the exponent is stored positive,
    // so x^-2 appears as x^2, ready to multiply the terms with.
    if ((sign > 0 && f.exponent.num <= 0) || (sign < 0 && f.exponent.num >= 0)) continue;
    const int64_t n = sign > 0 ? f.exponent.num : -f.exponent.num;
    InsertObj(p, (*p)->count, NewRatPower(DupObj(f.factor), static_cast<long>(n), static_cast<long>(f.exponent.den)));
  }
  return p;
}

}  // namespace

Obj** breakupints(Obj** expr) {
  switch (Type(expr)) {
    case '*': case '+': case '-': case '/': case 'm':
      for (int i = 0; i < (*expr)->count; ++i)
        if (SubObj(expr, i)) SetObj(expr, i, breakupints(TakeObj(expr, i)));
      return expr;
    // Only the base is split. An exponent turned into a product of primes would no longer be an
    // integer leaf that RationalExponent can read.
    case '^': SetObj(expr, 0, breakupints(TakeObj(expr, 0))); return expr;
    case 'i': return FactorInt(expr);
    case 'r': return FactorReal(expr);
    default: return expr;
  }
}

void CommonFactors(Obj** sum, Obj*** common) {
  // Integers are split into prime powers first, so that 6x and 4y can be seen to share a 2.
  for (int i = 0; i < (*sum)->count; ++i)
    if (SubObj(sum, i)) SetObj(sum, i, breakupints(TakeObj(sum, i)));
  FactorList list;
  bool any = false;
  for (int i = 0; i < (*sum)->count; ++i) {
    Obj** t = SubObj(sum, i);
    // Zero is divisible by everything, so a zero term must not limit what the other terms share.
    if (!t || IsZero(t)) continue;
    if (!any) {
      fillfacs(t, {1, 1}, &list);
      any = true;
    } else {
      FactorList term;
      fillfacs(t, {1, 1}, &term);
      for (FactorPair& c : list.pairs) c.seen = false;
      for (const FactorPair& f : term.pairs) {
        FactorPair* match = nullptr;
        for (FactorPair& c : list.pairs)
          if (SameFactor(f.factor, c.factor)) {
            match = &c;
            break;
          }
        if (match) {
          match->seen = true;
          // The common exponent is the smallest one met: x^3 in one term and x in another leave
          // x^1.
          if (Value(f.exponent) <= Value(match->exponent)) match->exponent = f.exponent;
        } else if (f.exponent.num < 0) {
          // The entry lives in the term; the common list keeps a copy of its own.
          list.own.push_back(DupObj(f.factor));
          // The earlier terms hold this factor with exponent 0, so the negative exponent is the
          // minimum: x + 1/y gets y^-1 as a common factor.
          list.add(list.own.back(), f.exponent);
        } else if (list.pairs.size() < kMaxFactorPairs) {
          list.own.push_back(DupObj(f.factor));
          list.add(list.own.back(), {0, 1});
        }
      }
      // A factor missing from this term has exponent 0 here, which lowers a positive common
      // exponent to 0. A negative one is already smaller and stays.
      for (FactorPair& c : list.pairs)
        if (!c.seen && c.exponent.num >= 0) c.exponent = {0, 1};
    }
    // A plain square root is not pulled out: √x·a + √x·b keeps √x in both terms. Other fractional
    // exponents, such as 3/2, are left alone.
    for (FactorPair& c : list.pairs)
      if (c.exponent.num == 1 && c.exponent.den == 2) c.exponent = {0, 1};
  }
  // With no non-zero term there is nothing to divide by, so the common factor is 1.
  if (!any) {
    *common = nOne();
    return;
  }
  // The factors borrowed from the first term are copied before the terms change.
  Obj** P = PartOf(list, 1);
  OwnedObj p{P};
  Obj** N = PartOf(list, -1);
  OwnedObj n{N};
  if ((*P)->count > 0 || (*N)->count > 0) {
    for (int i = 0; i < (*sum)->count; ++i) {
      if (!SubObj(sum, i)) continue;
      Obj** t = TakeObj(sum, i);
      // Multiplying by N clears the shared denominators and dividing by P removes the shared
      // numerators. For x^2/y + x/y, P is x and N is y, and the terms become x and 1.
      if ((*N)->count > 0) t = nTimes(t, SmoothObj(DupObj(N)));
      if ((*P)->count > 0) t = nDiv(t, SmoothObj(DupObj(P)));
      SetObj(sum, i, Simplify(Simplify(t)));
    }
  }
  Obj** result = p.release();
  // N holds the denominators with positive powers, so they enter the result as reciprocals; the
  // example above returns x·(1/y).
  for (int i = 0; i < (*N)->count; ++i) InsertObj(result, (*result)->count, nRecip(DupObj(SubObj(N, i))));
  *common = result;
}

namespace {

// The holder and index of the k-th factor of a term from one end, or false.
bool findfirstfactor(Obj** term, int k, bool fromRight, Obj*** holder, int* index) {
  while (Type(term) == '-') term = SubObj(term, 0);
  if (Type(term) == '*' && (*term)->count > 0) {
    const int n = (*term)->count;
    int i = fromRight ? n - k - 1 : k;
    if (i < 0 || i >= n) return false;
    if (fromRight)
      for (int j = 0; j < i; ++j)
        if (GetClass(SubObj(term, j)) > 3) {
          i = 0;
          break;
        }
    *holder = term;
    *index = i;
    return true;
  }
  // A term that is not a product is its own single factor, so only k = 0 exists. It is reached
  // through its parent, which lets the caller replace it in place.
  if (k != 0 || !(*term)->parent) return false;
  *holder = (*term)->parent;
  *index = (*term)->index;
  return true;
}

// Factors standing at the same end of every term move into out.
void peeloff(Obj** sum, bool fromRight, Obj** out, int position) {
  const int n = (*sum)->count;
  if (n < 2) return;
  for (int k = 0; k < kMaxPeeled; ++k) {
    std::vector<std::pair<Obj**, int>> places(n);
    for (int t = 0; t < n; ++t)
      if (!findfirstfactor(SubObj(sum, t), k, fromRight, &places[t].first, &places[t].second)) return;
    Obj** first = SubObj(places[0].first, places[0].second);
    // A slot that is already 1, perhaps from the pass at the other end, ends the peeling;
    // otherwise useless ones would be moved into out.
    if (IsOne(first)) return;
    for (int t = 1; t < n; ++t)
      if (!Equivalent(first, SubObj(places[t].first, places[t].second))) return;
    // From the right the insert position stays fixed, so a factor found further in lands before
    // the earlier ones. For a·B·C + d·B·C, C goes in first and then B in front of it, which keeps
    // the order B·C.
    InsertObj(out, fromRight ? position : (*out)->count, DupObj(first));
    // Peeled slots are set to 1 rather than deleted, so the indices stay valid and the next k
    // really is the next factor inwards.
    for (int t = 0; t < n; ++t) SetObj(places[t].first, places[t].second, nOne());
  }
}

Obj** coAdd(Obj** e) {
  PolynomialVarScope scope;
  ChoosePolynomialVar(e);
  OwnedObj owned{e};
  Obj** K = nullptr;
  CommonFactors(e, &K);
  K = SmoothObj(K);
  OwnedObj k{K};
  if (Type(e) == 'm') return SimpOne(IsOne(K) ? owned.release() : nTimes(k.release(), owned.release()));
  Obj** S = Type(e) == '-' ? Simplify(owned.release()) : owned.release();
  OwnedObj s{S};
  Obj** O = NewNary('*', 0);
  OwnedObj o{O};
  if (Type(S) == '+') {
    peeloff(S, false, O, 0);
    // Remembers where the left factors end. The right factors are inserted from this index on, and
    // the polynomial then goes in at the same index, between the two groups.
    const int left = (*O)->count;
    peeloff(S, true, O, left);
    Obj** poly = CleanupPoly(FormPoly(Simplify(s.release())));
    InsertObj(O, left, poly);
  } else {
    InsertObj(O, 0, s.release());
  }
  Obj** result = SmoothObj(o.release());
  if (!IsOne(K)) result = nTimes(k.release(), result);
  return SimpOne(result);
}

Obj** coMultDiv(Obj** e) {
  // In a sum of one term each recorded factor is common, so CommonFactors takes out the scalar
  // powers and leaves the rest in slot 0. That remainder is appended after the powers in its own
  // order.
  Obj** sum = NewUn('+', e);
  OwnedObj owned{sum};
  Obj** K = nullptr;
  CommonFactors(sum, &K);
  Obj** rest = TakeObj(sum, 0);
  if (Type(rest) == '*') {
    for (int i = 0; i < (*rest)->count; ++i) InsertObj(K, (*K)->count, DupObj(SubObj(rest, i)));
    DisposeObj(rest);
  } else if (!IsOne(rest)) {
    InsertObj(K, (*K)->count, rest);
  } else {
    DisposeObj(rest);
  }
  return SmoothObj(K);
}

// Splits a power into products: x^3 becomes x·x·x, x^-2 becomes x^-1·x^-1, x^(a+b) becomes
// x^a·x^b, and x^(a·b) becomes (x^a)^b. Integer exponents beyond 19 in either direction return the
// node unchanged, which bounds the number of copies.
Obj** coPow(Obj** e) {
  Obj** b = SubObj(e, 0);
  Obj** x = SubObj(e, 1);
  if (IsInteger(x)) {
    const int32_t n = GetInt(x);
    if (n >= -kMaxCopiedPower && n <= kMaxCopiedPower) {
      OwnedObj owned{e};
      const int count = n < 0 ? -n : n;
      Obj** p = NewNary('*', count);
      for (int i = 0; i < count; ++i) SetObj(p, i, n < 0 ? nPower(DupObj(b), nMOne()) : DupObj(b));
      return p;
    }
    return e;
  }
  if (Type(x) == '+') {
    OwnedObj owned{e};
    Obj** p = NewNary('*', (*x)->count);
    for (int i = 0; i < (*x)->count; ++i) SetObj(p, i, nPower(DupObj(b), DupObj(SubObj(x, i))));
    return p;
  }
  if (Type(x) == '*') {
    OwnedObj owned{e};
    Obj** r = DupObj(b);
    for (int i = 0; i < (*x)->count; ++i) r = nPower(r, DupObj(SubObj(x, i)));
    return r;
  }
  return e;
}

Obj** coEvalAt(Obj** e) {
  Obj** at = (*e)->count > 1 ? SubObj(e, 1) : nullptr;
  Obj** to = (*e)->count > 2 ? SubObj(e, 2) : nullptr;
  if (!at || Type(at) != '=' || (to && Type(to) != '=')) ErrorNObj(kErrEvalAtLimits, e);
  Obj** body = SubObj(e, 0);
  const bool knowable = IsKnowable(SubObj(at, 0));
  // The rewrite needs the same variable in both limits and an integral with no limits yet. The
  // values of x=a and x=b then become operands 1 and 2 of that integral.
  if (!knowable || (to && !Equivalent(SubObj(to, 0), SubObj(at, 0))) || Type(body) != 'j' || (*body)->count != 1) return e;
  OwnedObj owned{e};
  Obj** integral = TakeObj(e, 0);
  InsertObj(integral, 1, DupObj(SubObj(at, 1)));
  if (to) InsertObj(integral, 2, DupObj(SubObj(to, 1)));
  return integral;
}

Obj** coOther(Obj** e) { return e; }

}  // namespace

constinit ObjMsgTable<Obj**(Obj**)> CollectMsg("UnCollect", coOther);

namespace {

// Filled in during static initialisation; CollectMsg is constinit, so the table exists before this
// runs.
const bool kCollectHandlersRegistered = [] {
  CollectMsg.Register("+-m", coAdd);
  CollectMsg.Register("*/", coMultDiv);
  CollectMsg.Register('^', coPow);
  CollectMsg.Register(')', coEvalAt);
  return true;
}();

}  // namespace

Obj** Collect(Obj** e) {
  // A user rule wins over the built-in handler. The negated expansion kind is passed here, where
  // ExpandOne passes the positive one.
  if (Obj** t = LookupUserRule(e, -kRuleExpand)) return t;
  return CollectMsg[Type(e)](e);
}

void DoCollect() { SingleManipulate(Collect, 6); }
