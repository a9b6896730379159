// Number guessing by continued fractions, with their periodic search for quadratic surds.
#include "engine/simplify/number_guess.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/objects/constructors.h"
#include "foundation/objects/int_arith.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"

double tolerance = 1e-13;
int32_t repstart = 0, repperiod = 0, repend = 0;

namespace {

constexpr int kMaxTerms = 24;
constexpr double kMaxTerm = 1000000;
constexpr int32_t kMaxFolded = 65535;
// How closely a guessed surd must agree with the value, relative to it (to 1 below 1).
constexpr double kSurdAgreement = 1e-11;

bool Norm(rt* r) { return raNormalize(r); }
bool Add(rt a, rt b, rt* r) { return raAdd(a, b, r) && Norm(r); }
bool Sub(rt a, rt b, rt* r) { return raSub(a, b, r) && Norm(r); }
bool Mul(rt a, rt b, rt* r) { return raMult(a, b, r) && Norm(r); }
bool Div(rt a, rt b, rt* r) { return raDiv(a, b, r) && Norm(r); }

// Folds the terms back into one fraction; false on overflow or when it grows too large.
bool Fold(const std::vector<int32_t>& terms, rt* acc) {
  *acc = {0, 1};
  for (int k = static_cast<int>(terms.size()) - 1; k >= 0; --k) {
    rt sum;
    if (!Add(*acc, {terms[k], 1}, &sum) || sum.n == 0) return false;
    *acc = raRecip(sum);
    if (!Norm(acc)) return false;
  }
  return acc->n >= -kMaxFolded && acc->n <= kMaxFolded && acc->d <= kMaxFolded;
}

bool FindPeriod(const std::vector<int32_t>& a) {
  const int n = static_cast<int>(a.size());
  for (int p = 1; p <= 17; ++p) {
    int start = 0;
    for (int i = 0; i + p < n; ++i) {
      if (a[i] != a[i + p]) start = i + 1;
      if (i > start + 6) {
        repstart = start;
        repperiod = p;
        repend = i;
        return true;
      }
    }
  }
  return false;
}

// The tail y = 1/(a_s + 1/(a_s+1 + ...)) of a periodic expansion as A ± √B.
bool PeriodicTail(const std::vector<int32_t>& a, Radicalish* y) {
  int32_t P = 0, P1 = 1, Q = 1, Q1 = 0;
  for (int k = repstart + repperiod - 1; k >= repstart; --k) {
    int32_t tp, tq, np, nq;
    if (!intMult(a[k], P, &tp) || !intAdd(P1, tp, &np)) return false;
    if (!intMult(a[k], Q, &tq) || !intAdd(Q1, tq, &nq)) return false;
    P1 = P;
    P = np;
    Q1 = Q;
    Q = nq;
  }
  if (P == 0) return false;
  int32_t diff, twoP, diff2, pq, fourPQ, disc, P2, fourP2;
  if (!intAdd(P1, -Q, &diff) || !intMult(2, P, &twoP) || !intMult(diff, diff, &diff2) || !intMult(P, Q1, &pq) ||
      !intMult(4, pq, &fourPQ) || !intAdd(diff2, fourPQ, &disc) || !intMult(P, P, &P2) || !intMult(4, P2, &fourP2))
    return false;
  y->a = {diff, twoP};
  y->b = {disc, fourP2};
  return Norm(&y->a) && Norm(&y->b);
}

double SurdValue(const Radicalish& s, bool minus) {
  const double a = static_cast<double>(s.a.n) / s.a.d;
  const double root = std::sqrt(static_cast<double>(s.b.n) / s.b.d);
  return minus ? a - root : a + root;
}

Obj** SurdObject(const Radicalish& s) {
  if (s.b.n == 0) return fNewRational(s.a);
  int32_t nd;
  Obj** root;
  if (intMult(s.b.n, s.b.d, &nd)) {
    root = s.b.d == 1 ? nSqrt(NewInt(nd)) : nDiv(nSqrt(NewInt(nd)), NewInt(s.b.d));
  } else {
    root = nSqrt(nDiv(NewInt(s.b.n), NewInt(s.b.d)));
  }
  if (s.minus) root = nNegate(root);
  return s.a.n == 0 ? root : nPlus(fNewRational(s.a), root);
}

// The square root of a guessed object for step 5 of GuessRoundNumber.
Obj** RootOfGuess(Obj** g) {
  if ((*g)->type == '/' && (*SubObj(g, 0))->type == 'i' && (*SubObj(g, 1))->type == 'i') {
    const int32_t n = static_cast<int32_t>(ObjInt(SubObj(g, 0)));
    const int32_t d = static_cast<int32_t>(ObjInt(SubObj(g, 1)));
    int32_t nd;
    if (intMult(n, d, &nd)) {
      DisposeObj(g);
      return nDiv(nSqrt(NewInt(nd)), NewInt(d));
    }
  }
  if ((*g)->type == '/') {
    Obj** r = nDiv(mySqrt(TakeObj(g, 0)), mySqrt(TakeObj(g, 1)));
    DisposeObj(g);
    return r;
  }
  return mySqrt(g);
}

Obj** CubeRootOfGuess(Obj** g) {
  if ((*g)->type == '/') {
    Obj** r = nDiv(nCubeRoot(TakeObj(g, 0)), nCubeRoot(TakeObj(g, 1)));
    DisposeObj(g);
    return r;
  }
  return nCubeRoot(g);
}

// GetRationalGuess of a derived value; null when the value itself is not finite, so an overflow
// never turns a finite number into infinity.
Obj** GuessFinite(double w) { return std::isfinite(w) ? GetRationalGuess(w) : nullptr; }

// g times the constant; without a guess the constant is disposed of.
Obj** Times(Obj** g, Obj** constant) {
  if (g) return nTimes(g, constant);
  DisposeObj(constant);
  return nullptr;
}

}  // namespace

Obj** fNewRational(rt r) {
  if (r.d == 1) return NewInt(r.n);
  return nDiv(NewInt(r.n), NewInt(r.d));
}

Obj** mySqrt(Obj** x) {
  if ((*x)->type == '%') {
    Obj** y = TakeObj(x, 0);
    DisposeObj(x);
    return nPower(y, nDiv(nOne(), NewInt(4)));
  }
  return nSqrt(x);
}

bool IterateNonPer(Radicalish* surd, const int32_t* terms) {
  for (int k = repstart - 1; k >= 0; --k) {
    rt t, t2, D, D2;
    if (!Add(surd->a, {terms[k], 1}, &t) || !Mul(t, t, &t2) || !Sub(t2, surd->b, &D) || D.n == 0) return false;
    if (!Div(t, D, &surd->a) || !Mul(D, D, &D2) || !Div(surd->b, D2, &surd->b)) return false;
    // 1/(t ± √B) = (t ∓ √B)/(t² - B); the sign of √B/D follows the sign of D.
    if (D.n > 0) surd->minus = !surd->minus;
  }
  return true;
}

Obj** GetRationalGuess(double v, int) {
  if (v == 0) return NewInt(0);
  if (oIsWicked(v)) return NewReal(v);
  std::vector<int32_t> terms;
  double prev = 1.0, x = v;
  bool converged = false;
  for (int k = 0; k < kMaxTerms; ++k) {
    const double q = std::floor(prev / x + 1e-13);
    if (!(q >= -kMaxTerm && q <= kMaxTerm)) return nullptr;
    const double r = prev - q * x;
    terms.push_back(static_cast<int32_t>(q));
    if (std::fabs(r) < 2e-12) {
      converged = true;
      break;
    }
    prev = x;
    x = r;
  }
  rt acc;
  if (converged && Fold(terms, &acc)) return fNewRational(acc);
  if (!FindPeriod(terms)) return nullptr;
  Radicalish plus;
  if (!PeriodicTail(terms, &plus)) return nullptr;
  plus.minus = false;
  if (!IterateNonPer(&plus, terms.data())) return nullptr;
  if (plus.b.n < 0) return nullptr;
  const double cPlus = SurdValue(plus, false);
  const double cMinus = SurdValue(plus, true);
  plus.minus = (v - cPlus) / (cMinus - cPlus) > 0.5;
  // A run of repeating terms can be a stretch inside a value that is no surd at all (5.6180076
  // begins like the golden ratio): the surd stands only when it is the value.
  const double surd = plus.minus ? cMinus : cPlus;
  if (!(std::fabs(surd - v) <= kSurdAgreement * std::max(1.0, std::fabs(v)))) return nullptr;
  return SurdObject(plus);
}

Obj** GuessRoundNumber(double v, bool full) {
  if (v == 0) return NewInt(0);
  if (Obj** g = GetRationalGuess(v)) return g;
  if (Obj** g = Times(GuessFinite(v / oPi), NewPredef(kPredefPi))) return g;
  if (Obj** g = Times(GuessFinite(v / oE), NewPredef(kPredefE))) return g;
  if (Obj** g = GuessFinite(v * v)) {
    Obj** root = RootOfGuess(g);
    return v < 0 ? nNegate(root) : root;
  }
  if (!full) return nullptr;
  if (Obj** g = Times(GuessFinite(v / (oPi * oPi)), nSquare(NewPredef(kPredefPi)))) return g;
  if (v > 0)
    if (Obj** g = GuessFinite(std::log(v))) return nPower(NewPredef(kPredefE), g);
  if (Obj** g = GuessFinite(v * v * v)) return CubeRootOfGuess(g);
  return nullptr;
}

Obj** GuessRoundComplex(cx z) {
  if (std::fabs(z.im / z.re) < 1e-8) return GuessRoundNumber(z.re, false);
  if (std::fabs(z.re / z.im) < 1e-8) {
    Obj** g = GuessRoundNumber(z.im, false);
    return g ? nTimes(g, NewPredef(kPredefI)) : nullptr;
  }
  Obj** re = GuessRoundNumber(z.re, false);
  if (!re) return nullptr;
  Obj** im = GuessRoundNumber(z.im, false);
  if (!im) {
    DisposeObj(re);
    return nullptr;
  }
  return nPlus(re, nTimes(im, NewPredef(kPredefI)));
}

Obj** UnCalcObj(Obj** expr) {
  const unsigned char type = (*expr)->type;
  if (type == 'r' || type == 'n') {
    const double v = type == 'r' ? ObjReal(expr) : NumToReal(expr);
    if (std::fabs(v) < tolerance) {
      if (type == 'r') {
        ObjReal(expr) = 0;
        return expr;
      }
      // A number text becomes a real zero (an emptied text would read as nothing).
      Obj** zero = NewObj('r', sizeof(double));
      ObjReal(zero) = 0;
      DisposeObj(expr);
      return zero;
    }
    if (Obj** g = GuessRoundNumber(v, true)) {
      DisposeObj(expr);
      return g;
    }
    return expr;
  }
  if (IsLeaf(expr)) return expr;
  for (int i = FirstSubObj(expr); i < (*expr)->count; ++i) {
    if (!SubObj(expr, i)) continue;
    SetObj(expr, i, UnCalcObj(TakeObj(expr, i)));
    oTakeABreath();
  }
  return expr;
}

Obj** UnCalculate(Obj** expr) {
  tolerance = 1e-13;
  return UnCalcObj(expr);
}
