// Expanding an indefinite integral of a quotient: polynomial division, the linear-over-quadratic
// formulas and partial fractions.
#include <cmath>

#include "engine/rules/algebraic_class.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor_poly.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/objects/tree.h"
#include "integrals/integrate.h"
#include "integrals/node_type.h"
#include "numeric/evaluator/evaluator.h"

namespace {

constexpr int kPredefArctan = 274;
constexpr int kPredefArtanh = 306;

Obj** Coef(Obj** form, int k) { return k < (*form)->count ? DupObj(PolyCoef(form, k)) : nZero(); }

// a + b, leaving out a when it is null or zero.
Obj** PlusUnlessZero(Obj** a, Obj** b) {
  if (!a || IsZero(a)) {
    DisposeObj(a);
    return b;
  }
  return nPlus(a, b);
}

// 4ac - b² as a number; false when it cannot be evaluated.
bool Discriminant(Obj** a, Obj** b, Obj** c, double* value) {
  OwnedObj d{nPlus(nTimes(NewInt(4), DupObj(a), DupObj(c)), nNegate(nPower(DupObj(b), nTwo())))};
  return TryCalcToReal(d.h, value);
}

}  // namespace

Obj** integratequadradic(Obj** var, Obj** remainder, Obj** denominator) {
  OwnedObj x{var}, r{remainder}, den{denominator};
  OwnedObj a{Coef(denominator, 2)}, b{Coef(denominator, 1)}, c{Coef(denominator, 0)};
  OwnedObj q{Coef(remainder, 0)};
  OwnedObj log{nullptr};
  double d = 0;
  const bool known = Discriminant(a.h, b.h, c.h, &d);
  if ((*remainder)->count > 1 && !IsZero(PolyCoef(remainder, 1))) {
    Obj** p = PolyCoef(remainder, 1);
    Obj** quadratic = nPlus(nTimes(DupObj(a.h), nPower(DupObj(var), nTwo())), nTimes(DupObj(b.h), DupObj(var)), DupObj(c.h));
    // The logarithm of the quadratic's absolute value, but where it is positive for every x.
    double lead = 0;
    if (!(known && d > 0 && TryCalcToReal(a.h, &lead) && lead > 0)) quadratic = nAbs(quadratic);
    log.h = nTimes(nDiv(DupObj(p), nTimes(nTwo(), DupObj(a.h))), nFcall(kPredefLn, quadratic));
    Obj** shift = SimpOne(nDiv(nTimes(DupObj(p), DupObj(b.h)), nTimes(nTwo(), DupObj(a.h))));
    q.h = nPlus(q.release(), nNegate(shift));
  }
  Obj** term;
  if (known && d == 0) {
    term = nNegate(nDiv(q.release(), nPlus(nTimes(DupObj(a.h), DupObj(var)), nDiv(DupObj(b.h), nTwo()))));
  } else {
    const bool negative = known && d < 0;
    Obj** disc = nPlus(nTimes(NewInt(4), DupObj(a.h), DupObj(c.h)), nNegate(nPower(DupObj(b.h), nTwo())));
    OwnedObj s{SimpOne(nSqrt(negative ? nNegate(disc) : disc))};
    Obj** inner = nDiv(nPlus(nTimes(nTwo(), DupObj(a.h), DupObj(var)), DupObj(b.h)), DupObj(s.h));
    Obj** call = nFcall(negative ? kPredefArtanh : kPredefArctan, inner);
    term = nTimes(nDiv(nTwo(), s.release()), q.release(), call);
    if (negative) term = nNegate(term);
  }
  return log.h ? nPlus(log.release(), term) : term;
}

namespace {

// e (consumed) multiplied out when it is not yet a sum of monomials in the polynomial variable
// (a denominator typed factored, x·(x + 1)).
Obj** AsPolynomial(Obj** e) {
  if (IsPoly(e)) return e;
  return Simplify(ExpandFully(e));
}

// The value of form f at t, or NaN when a coefficient has no number.
double ValueAt(Obj** f, double t) {
  double sum = 0;
  for (int k = (*f)->count; k-- > 0;) {
    double c = 0;
    if (!TryCalcToReal(PolyCoef(f, k), &c)) return NAN;
    sum = sum * t + c;
  }
  return sum;
}

// d (a form, not consumed) as a product of its whole-number roots' factors (x - r)^m and what is
// left, so that partial fractions need not ask for the cubic or quartic formula; null when d has
// no such root. *scale gets a constant that is left over (the leading coefficient), or null.
Obj** SplitWholeRoots(Obj** x, Obj** d, Obj*** scale) {
  *scale = nullptr;
  OwnedObj rest{DupObj(d)};
  OwnedObj product{NewNary('*', 0)};
  for (int r = 0; r <= 24 && (*rest.h)->count > 1; r = r > 0 ? -r : 1 - r) {
    int m = 0;
    while ((*rest.h)->count > 1 && std::fabs(ValueAt(rest.h, r)) < 1e-9) {
      Obj** q = nullptr;
      Obj** left = nullptr;
      DividePoly(DupObj(rest.h), FormPoly(nPlus(DupObj(x), NewInt(-r))), &q, &left);
      OwnedObj remainder{left}, quotient{q};
      if (!IsZeroPoly(remainder.h)) break;
      DisposeObj(rest.release());
      rest.h = quotient.release();
      ++m;
    }
    if (m == 0) continue;
    Obj** factor = SimpOne(nPlus(DupObj(x), NewInt(-r)));
    InsertObj(product.h, (*product.h)->count, m == 1 ? factor : nPower(factor, NewInt(m)));
  }
  if ((*product.h)->count == 0) return nullptr;
  Obj** left = SimpOne(CleanupPoly(rest.release()));
  if (IsConstant(left, x)) {
    if (IsOne(left)) DisposeObj(left);
    else *scale = left;
  } else {
    InsertObj(product.h, (*product.h)->count, left);
  }
  return SmoothObj(product.release());
}

// The integral of the proper fraction n / d (forms, not consumed) through partial fractions over the
// factors the user typed (typed: the denominator as a product or power, not consumed, or null),
// else over d's whole-number roots, else over d's factors from Factor; null when none gives them.
Obj** ByPartialFractions(Obj** x, Obj** n, Obj** d, Obj** typed) {
  OwnedObj top{CleanupPoly(DupObj(n))};
  OwnedObj over{typed && (Type(typed) == '*' || Type(typed) == '^') ? DupObj(typed) : nullptr};
  Obj** fractions = over.h ? PartialFractions(top.h, over.h) : nullptr;
  bool negated = false;
  if (!fractions) {
    Obj** scale = nullptr;
    DisposeObj(over.release());
    over.h = SplitWholeRoots(x, d, &scale);
    if (over.h && scale) top.h = Simplify(nDiv(top.release(), scale));
    else DisposeObj(scale);
    fractions = over.h ? PartialFractions(top.h, over.h) : nullptr;
  }
  if (!fractions) {
    DisposeObj(top.release());
    top.h = CleanupPoly(DupObj(n));
    DisposeObj(over.release());
    over.h = SimpOne(FactorPoly(CleanupPoly(DupObj(d))));
    negated = Type(over.h) == '-';
    if (negated) {
      Obj** inner = TakeObj(over.h, 0);
      DisposeObj(over.release());
      over.h = inner;
    }
    fractions = PartialFractions(top.h, over.h);
    if (!fractions) return nullptr;
  }
  top.h = over.h = nullptr;
  Obj** part = Integrate(DupObj(x), SimpOne(fractions));
  return negated ? nNegate(part) : part;
}

Obj** ExpandQuotientIntegral(Obj** j);

// r (consumed) with each logarithm of a linear factor c·x + m written ln|x + m/c|: real on both
// sides of the root, as the antiderivative of a real quotient is, and without the constant inside
// (ln(8·x) is ln|x| + ln 8).
Obj** WithAbsoluteLogs(Obj** r, Obj** x) {
  if (IsLeaf(r)) return r;
  for (int i = FirstSubObj(r); i < (*r)->count; ++i)
    if (SubObj(r, i)) SetObj(r, i, WithAbsoluteLogs(TakeObj(r, i), x));
  if (Type(r) != ';' || (*r)->count != 2 || PredefID(SubObj(r, 0)) != kPredefLn) return r;
  Obj** v = SubObj(r, 1);
  if (Type(v) == '|') v = SubObj(v, 0);
  if (IsConstant(v, x) || !IsLinear(v, x)) return r;
  Obj** k = GetFactor(v, x);
  if (!k) return r;
  SetObj(r, 1, nAbs(Simplify(ExpandFully(nDiv(DupObj(v), k)))));
  return r;
}

// Whether j is an indefinite integral of a quotient, f·d·x with f a quotient.
bool IsQuotientIntegral(Obj** j) {
  if ((*j)->count != 1 || !SubObj(j, 0)) return false;
  Obj** integrand = SubObj(j, 0);
  return Type(integrand) == '*' && (*integrand)->count == 3 && PredefID(SubObj(integrand, 1)) == kPredefD &&
         IsKnowable(SubObj(integrand, 2)) && Type(SubObj(integrand, 0)) == '/';
}

}  // namespace

Obj** ExpandIntegrate(Obj** j) {
  if (!IsQuotientIntegral(j)) return j;
  Obj** var = SubObj(SubObj(j, 0), 2);
  if (IsConstant(var, nullptr)) ErrorNObj(kErrConstantVariable, var);
  // The work is done on a copy: a quotient the expansion cannot work out (too many factors, a
  // system without a solution) leaves the integral as it was; a stop the user asked for goes on.
  Obj** copy = DupObj(j);
  Obj** result = nullptr;
  QuietPredefScope quiet;
  const short err = oCatchError([&] { result = ExpandQuotientIntegral(copy); });
  if (err == kErrUserAbort) {
    DisposeObj(j);
    oError(err);
  }
  if (err) {
    oDropError();
    return j;
  }
  if (result == copy) {
    DisposeObj(copy);
    return j;
  }
  DisposeObj(j);
  return result;
}

namespace {

// The expansion of j, an indefinite integral of a quotient f·d·x (consumed).
Obj** ExpandQuotientIntegral(Obj** j) {
  Obj** integrand = SubObj(j, 0);
  OwnedObj quotient{TakeObj(integrand, 0)};
  OwnedObj x{TakeObj(integrand, 2)};
  DisposeObj(j);
  PolynomialVarScope scope;
  RestorePolynomialVar(DupObj(x.h));
  OwnedObj typed{DupObj(SubObj(quotient.h, 1))};
  if (!IsConstant(SubObj(quotient.h, 0), x.h)) SetObj(quotient.h, 0, AsPolynomial(TakeObj(quotient.h, 0)));
  SetObj(quotient.h, 1, AsPolynomial(TakeObj(quotient.h, 1)));
  Obj** num = SubObj(quotient.h, 0);
  Obj** den = SubObj(quotient.h, 1);
  if (!IsPoly(den) || !(IsPoly(num) || IsConstant(num, x.h))) return cantdoit(x.release(), quotient.release());
  OwnedObj n{FormPoly(DupObj(num))}, d{FormPoly(DupObj(den))};
  OwnedObj whole{nullptr};
  if ((*n.h)->count >= (*d.h)->count) {
    Obj** q = nullptr;
    Obj** rest = nullptr;
    DividePoly(n.release(), DupObj(d.h), &q, &rest);
    n.h = rest;
    whole.h = Integrate(DupObj(x.h), CleanupPoly(q));
  }
  Obj** result;
  const int degree = (*d.h)->count;
  // A quadratic with two real roots splits into logarithms when it factors; the artanh formula
  // is kept for one that does not.
  bool realRoots = false;
  if (degree == 3) {
    OwnedObj a{Coef(d.h, 2)}, b{Coef(d.h, 1)}, c{Coef(d.h, 0)};
    double disc = 0;
    realRoots = Discriminant(a.h, b.h, c.h, &disc) && disc < 0;
  }
  if ((*n.h)->count == 0 || IsZeroPoly(n.h) || degree == 1) {
    result = whole.h ? whole.release() : nZero();
  } else if (degree == 2) {
    Obj** fraction = nDiv(CleanupPoly(n.release()), CleanupPoly(d.release()));
    result = PlusUnlessZero(whole.release(), Integrate(DupObj(x.h), fraction));
  } else if (Obj** part = degree > 3 || realRoots ? ByPartialFractions(x.h, n.h, d.h, typed.h) : nullptr) {
    result = PlusUnlessZero(whole.release(), part);
  } else if (degree == 3) {
    result = PlusUnlessZero(whole.release(), integratequadradic(DupObj(x.h), n.release(), d.release()));
  } else {
    Obj** left = cantdoit(DupObj(x.h), nDiv(CleanupPoly(n.release()), CleanupPoly(d.release())));
    result = PlusUnlessZero(whole.release(), left);
  }
  result = WithAbsoluteLogs(result, x.h);
  if (AutoCasingMode) result = nPlus(result, NewArbitraryConstant('r'));
  return result;
}

}  // namespace
