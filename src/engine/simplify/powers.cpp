// The simplifier's handlers of powers, square roots and n-th roots: constant powers evaluated and
// guessed back, nested exponents folded, and roots written as an integer part times a root.
#include <cmath>
#include <complex>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/numeric_calls.h"
#include "numeric/evaluator/evaluator.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "engine/calculus/unwrap.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/stack_arith.h"

namespace {

unsigned char Type(Obj** h) { return (*h)->type; }
bool IsIntLeaf(Obj** h) { return h && Type(h) == 'i'; }
bool IsNumberLeaf(Obj** h) { return h && (Type(h) == 'i' || Type(h) == 'r'); }
bool IsRealNumber(Obj** h) { return Type(h) == 'r' || (Type(h) == '-' && Type(SubObj(h, 0)) == 'r'); }
bool IsNegatedIntLeaf(Obj** h) { return Type(h) == '-' && IsIntLeaf(SubObj(h, 0)); }
bool IsOddInt(Obj** h) { return IsIntLeaf(h) && (ObjInt(h) & 1); }
Obj** Ratio(int32_t p, int32_t q) { return nDiv(NewInt(p), NewInt(q)); }

// A root of x with index n (consumed), as √x when n is the integer 2.
Obj** RootOf(Obj** x, Obj** n) {
  if (IsTwo(n) && Type(n) == 'i') {
    DisposeObj(n);
    return nSqrt(x);
  }
  return nRoot(x, n);
}

// A quotient P/Q of two integer leaves, possibly negated.
bool IntegerRatio(Obj** E, int32_t* P, int32_t* Q, bool* negated) {
  *negated = Type(E) == '-';
  Obj** q = *negated ? SubObj(E, 0) : E;
  if (Type(q) != '/' || !IsIntLeaf(SubObj(q, 0)) || !IsIntLeaf(SubObj(q, 1))) return false;
  *P = static_cast<int32_t>(ObjInt(SubObj(q, 0)));
  *Q = static_cast<int32_t>(ObjInt(SubObj(q, 1)));
  return *Q != 0;
}

// X^k written as X for k = 1, simplified.
Obj** SimplePower(Obj** X, int32_t k) { return Simplify(k == 1 ? DupObj(X) : nPower(DupObj(X), NewInt(k))); }

// W·R' for an exponent P/Q with k = floor(P/Q) >= 1; R' the Q-th root of the remainder.
Obj** WholeTimesRoot(Obj** X, int32_t P, int32_t Q, bool sqrtForm) {
  const int32_t k = P / Q;
  const int32_t r = P - Q * k;
  Obj** W = SimplePower(X, k);
  if (r == 0) return W;
  Obj** R = SimplePower(X, r);
  Obj** rootR = sqrtForm && Q == 2 ? nSqrt(R) : nRoot(R, NewInt(Q));
  return nTimes(W, rootR);
}

// A root r = x^(P/Q) with a quotient exponent becomes the root of x with index Q/P.
Obj** RootCleanUp(Obj** r) {
  if ((*r)->count < 2 || Type(r) != '^' || Type(SubObj(r, 1)) != '/') return r;
  Obj** base = TakeObj(r, 0);
  Obj** index = Simplify(nRecip(TakeObj(r, 1)));
  DisposeObj(r);
  return RootOf(base, index);
}

// ---- Numeric shortcuts ----

// A constant power evaluated and guessed back; null when it must stay symbolic. A value that is
// not finite (an overflowing power) keeps the exact symbolic form.
Obj** NumericPower(Obj** b, Obj** e) {
  Obj** candidate = nullptr;
  const short err = oCatchError([&] {
    StartCalc(false);
    CalcObj(b);
    CalcObj(e);
    PowStack();
    bool isComplex = false;
    const cx v = PopValue(&isComplex);
    if (!std::isfinite(v.re) || !std::isfinite(v.im)) return;
    if (IsRealNumber(b))
      candidate = isComplex ? NewComplex(v) : NewReal(v.re);
    else
      candidate = GuessValue(v, isComplex);
  });
  if (err) {
    DisposeObjSilently(candidate);
    ResetErrorNObj();
    return nullptr;
  }
  if (candidate && Type(candidate) == '^') {
    DisposeObj(candidate);
    return nullptr;
  }
  return candidate;
}

}  // namespace

int powPrecalc(Obj** b, Obj** e, Obj*** result) {
  if (GetClass(b) != 1 || GetClass(e) != 1) return 1;
  Obj** r = NumericPower(b, e);
  if (!r) return 1;
  DisposeObj(b);
  DisposeObj(e);
  *result = r;
  return 0;
}

int Sbaseintreal(Obj** b, Obj** e, Obj*** result) {
  if (!IsNumberLeaf(b)) return 1;
  if (IsOne(b)) {
    DisposeObj(b);
    DisposeObj(e);
    *result = nOne();
    return 0;
  }
  if (!IsZero(b) || GetClass(e) != 1) return 1;
  double re = 0;
  const short err = oCatchError([&] {
    StartCalc(false);
    CalcObj(e);
    bool isComplex = false;
    re = PopValue(&isComplex).re;
  });
  if (err) {
    ResetErrorNObj();
    return 1;
  }
  DisposeObj(b);
  DisposeObj(e);
  if (re > 0)
    *result = nZero();
  else if (re < 0)
    *result = NewPredef(kPredefInfinity);
  else
    *result = NewUnk();
  return 0;
}

namespace {

// Whether root(u, n)^e has the value u^(e/n) takes in the evaluator for a negative u too, e a
// whole number: root(u, 6)^2 is |u|^(1/3)·(-1)^(1/3) taken as the principal value, where u^(1/3)
// is the real cube root.
bool PowerOfRootKeepsSign(Obj** n, Obj** e) {
  double index = 0, power = 0;
  if (!IsIntLeaf(e) || !TryCalcToReal(n, &index) || !TryCalcToReal(e, &power) || index == 0) return true;
  cx root, whole;
  RealPower(-1, 1 / index, &root);
  RealPower(-1, power / index, &whole);
  const std::complex<double> raised = std::pow(std::complex<double>(root.re, root.im), static_cast<int>(power));
  return std::abs(raised - std::complex<double>(whole.re, whole.im)) < 1e-9;
}

// Step 6 of siPow: a power of an n-th root (b0 = root of a with index n, e0 the exponent).
Obj** PowerOfRoot(Obj** b0, Obj** e0) {
  Obj** a = TakeObj(b0, 0);
  Obj** n = TakeObj(b0, 1);
  DisposeObj(b0);
  if (!IsLeaf(e0) || !IsLeaf(n) || (!KnownNonNegative(a) && !PowerOfRootKeepsSign(n, e0)))
    return nPower(RootOf(a, n), e0);
  Obj** q = Simplify(Simplify(nDiv(e0, n)));
  int32_t P, Q;
  bool negated;
  if (Type(q) != '/' || !IntegerRatio(q, &P, &Q, &negated)) return nPower(a, q);
  DisposeObj(q);
  OwnedObj base{a};
  if (P / Q <= 0) {
    Obj** power = nPower(DupObj(a), NewInt(P));
    return Q == 2 ? nSqrt(power) : nRoot(power, NewInt(Q));
  }
  return WholeTimesRoot(a, P, Q, true);
}

// Step 7 of siPow: a negated base; null when the general rules must go on with b unchanged.
// (-x)^e = (-1)^e·x^e holds for an integer e, and for other e only where x is not negative:
// with x = -4, (-x)^(1/2) is 2, where (-1)^(1/2)·x^(1/2) would give -2.
Obj** NegativeBase(Obj** b, Obj** e) {
  Obj** x = SubObj(b, 0);
  bool plain = false;
  switch (Type(x)) {
    case 'i': case 'r': case '%': case '$': case '/': case '^': case 'v': plain = true; break;
    case '*': {
      plain = true;
      for (int i = 0; i < (*x)->count; ++i)
        if (IsI(SubObj(x, i))) plain = false;
      break;
    }
    default: break;
  }
  if (plain && (IsIntLeaf(e) || IsNegatedIntLeaf(e) || KnownNonNegative(x))) {
    const bool odd = IsOddInt(e);
    Obj** base = TakeObj(b, 0);
    DisposeObj(b);
    if (odd) return nNegate(nPower(base, e));
    return nTimes(nPower(nMOne(), DupObj(e)), nPower(base, e));
  }
  if (IsIntLeaf(e) || IsNegatedIntLeaf(e)) {
    const bool odd = IsOddInt(IsIntLeaf(e) ? e : SubObj(e, 0));
    Obj** base = TakeObj(b, 0);
    DisposeObj(b);
    Obj** p = nPower(base, e);
    return odd ? nNegate(p) : p;
  }
  return nullptr;
}

// b^e in the emptied power node the simplifier was given, made to look as a new node does, or in
// a new node when that one cannot serve.
Obj** PowerNode(OwnedObj& hull, Obj** b, Obj** e) {
  Obj* o = hull.h ? *hull.h : nullptr;
  if (!o || o->count != 2 || o->parent || SubObj(hull.h, 0) || SubObj(hull.h, 1)) return nPower(b, e);
  Obj** h = hull.release();
  RenewObj(h);
  SetObj(h, 0, b);
  SetObj(h, 1, e);
  return h;
}

Obj** GeneralPower(Obj** b, Obj** e, OwnedObj& hull) {
  if (IsIntLeaf(e) && IsI(b)) {
    const uint32_t n = ObjInt(e) % 4;
    DisposeObj(b);
    DisposeObj(e);
    switch (n) {
      case 0: return nOne();
      case 1: return NewPredef(kPredefI);
      case 2: return nMOne();
      default: return nNegate(NewPredef(kPredefI));
    }
  }
  Obj** r = nullptr;
  if (Sbaseintreal(b, e, &r) == 0) return r;
  if (IsNumberLeaf(e) && (IsOne(e) || IsZero(e))) {
    const bool one = IsOne(e);
    DisposeObj(e);
    if (one) return b;
    DisposeObj(b);
    return nOne();
  }
  if (IsIntLeaf(e) && !PredefID(b) && IsKnowable(b)) {
    const int m = GetVarOrder(b);
    if (m >= 0 && static_cast<int64_t>(ObjInt(e)) >= m) {
      DisposeObj(b);
      DisposeObj(e);
      return nZero();
    }
  }
  if (Type(e) == '-') {
    const int cb = GetClass(b);
    if (cb <= 2 && cb >= GetClass(e)) {
      Obj** f = TakeObj(e, 0);
      DisposeObj(e);
      return nRecip(nPower(b, f));
    }
  }
  return PowerNode(hull, b, e);
}

// The canonical form of X^E for a root (X, E simplified; index the root's own index for siRoot).
Obj** RootByExponent(Obj** X, Obj** E, bool sqrtForm, Obj** index) {
  OwnedObj xGuard{X}, eGuard{E}, indexGuard{index};
  const bool negated = Type(E) == '-';
  Obj** magnitude = negated ? SubObj(E, 0) : E;
  if (!negated && Type(E) != '/') {
    Obj** r = Simplify(nPower(xGuard.release(), eGuard.release()));
    return sqrtForm ? r : RootCleanUp(r);
  }
  if (negated && Type(magnitude) != '/') {
    if (IsTwo(magnitude)) return nRecip(nSqrt(xGuard.release()));
    return nRecip(nPower(xGuard.release(), Simplify(DupObj(magnitude))));
  }
  int32_t P, Q;
  bool neg;
  if (!IntegerRatio(E, &P, &Q, &neg)) {
    if (!sqrtForm && index) return nRoot(xGuard.release(), indexGuard.release());
    return nPower(xGuard.release(), eGuard.release());
  }
  if (P / Q >= 1) {
    Obj** r = WholeTimesRoot(X, P, Q, sqrtForm);
    return negated ? nRecip(r) : r;
  }
  Obj** t = Simplify(nRecip(DupObj(E)));
  OwnedObj tGuard{t};
  if (Type(t) == '/') {
    Obj** A = SubObj(t, 0);
    Obj** B = SubObj(t, 1);
    if (sqrtForm && !negated && !IsInteger(B)) return nPower(xGuard.release(), eGuard.release());
    Obj** r = nRoot(nPower(xGuard.release(), DupObj(B)), DupObj(A));
    return negated ? nRecip(r) : r;
  }
  if (Type(t) == '-') {
    Obj** u = Simplify(DupObj(SubObj(t, 0)));
    return nRecip(RootOf(xGuard.release(), u));
  }
  Obj** r = Simplify(nPower(xGuard.release(), nRecip(tGuard.release())));
  return RootCleanUp(r);
}

// Folds x = a^c into the exponent: E becomes c·E and x becomes a, while x is a power.
void FoldPowers(Obj*** x, Obj*** E) {
  while (Type(*x) == '^') {
    Obj** a = TakeObj(*x, 0);
    Obj** c = TakeObj(*x, 1);
    DisposeObj(*x);
    *x = a;
    *E = nTimes(c, *E);
  }
}

}  // namespace

int64_t PlainPowerOfVariable(Obj** e) {
  if (Type(e) != '^' || (*e)->count != 2) return -1;
  Obj** b = SubObj(e, 0);
  Obj** k = SubObj(e, 1);
  // A constant base is evaluated (powPrecalc) and i has powers of its own (GeneralPower).
  if (!b || !IsIntLeaf(k) || Type(b) != 'v' || GetClass(b) == 1) return -1;
  const int predefined = PredefID(b);
  if (predefined == kPredefI) return -1;
  const int64_t n = ObjInt(k);
  if (n >= 2 && !predefined && IsKnowable(b)) {
    const int m = GetVarOrder(b);
    if (m >= 0 && n >= m) return -1;
  }
  return n;
}

void siPow(Obj** e, Obj*** result) {
  Obj** b = TakeObj(e, 0);
  Obj** ex = TakeObj(e, 1);
  OwnedObj hull{e};
  Obj** r = nullptr;
  if (powPrecalc(b, ex, &r) == 0) {
    *result = r;
    return;
  }
  // A root base needs the root and the exponent as they came, for step 6; nothing else does.
  const bool rootBase = Type(b) == '$';
  Obj** e0 = rootBase ? DupObj(ex) : nullptr;
  OwnedObj b0Guard{rootBase ? DupObj(b) : nullptr}, e0Guard{e0};
  FoldPowers(&b, &ex);
  ex = Simplify(ex);
  b = Simplify(b);
  if (Type(b) == '%') {
    Obj** a = TakeObj(b, 0);
    DisposeObj(b);
    *result = nPower(a, Simplify(nDiv(ex, nTwo())));
    return;
  }
  if (rootBase) {
    DisposeObj(b);
    DisposeObj(ex);
    e0Guard.release();
    *result = PowerOfRoot(b0Guard.release(), e0);
    return;
  }
  if (Type(b) == '-' && !IsOne(SubObj(b, 0))) {
    if (Obj** n = NegativeBase(b, ex)) {
      *result = n;
      return;
    }
  }
  *result = GeneralPower(b, ex, hull);
}

void siSqrt(Obj** e, Obj*** result) {
  Obj** x = TakeObj(e, 0);
  DisposeObj(e);
  Obj** E = Ratio(1, 2);
  FoldPowers(&x, &E);
  E = Simplify(E);
  Obj** X = Simplify(x);
  *result = RootByExponent(X, E, true, nullptr);
}

void siRoot(Obj** e, Obj*** result) {
  Obj** x = TakeObj(e, 0);
  Obj** n = TakeObj(e, 1);
  DisposeObj(e);
  Obj** E = Simplify(nRecip(DupObj(n)));
  FoldPowers(&x, &E);
  E = Simplify(E);
  Obj** X = SmoothObj(Simplify(x));
  *result = RootByExponent(X, E, false, n);
}

namespace {

// Whether h holds the imaginary unit (an even power of it can be negative).
bool HoldsI(Obj** h) {
  if (IsI(h)) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && HoldsI(SubObj(h, i))) return true;
  return false;
}

// A number, or a negation or quotient of numbers: a real exponent.
bool IsNumberExpr(Obj** e) {
  switch (Type(e)) {
    case 'i': case 'r': return true;
    case '-': return IsNumberExpr(SubObj(e, 0));
    case '/': return IsNumberExpr(SubObj(e, 0)) && IsNumberExpr(SubObj(e, 1));
    default: return false;
  }
}

}  // namespace

bool KnownNonNegative(Obj** x) {
  switch (Type(x)) {
    case 'i': case 'r': return true;
    case '*': case '/': case '+':
      for (int i = 0; i < (*x)->count; ++i)
        if (!KnownNonNegative(SubObj(x, i))) return false;
      return true;
    case '%': case '$': return KnownNonNegative(SubObj(x, 0));
    case '^': {
      Obj** e = SubObj(x, 1);
      if (IsIntLeaf(e) || IsNegatedIntLeaf(e))
        return (!IsOddInt(IsIntLeaf(e) ? e : SubObj(e, 0)) && !HoldsI(SubObj(x, 0))) || KnownNonNegative(SubObj(x, 0));
      return KnownNonNegative(SubObj(x, 0)) && IsNumberExpr(e);
    }
    default: {
      // A constant's value is known exactly; a bounded variable is real, whatever its mask says.
      const int m = Possible(x);
      return !(m & kSignNeg) && (m & (kSignPos | kSignZero));
    }
  }
}
