// Expanding an indefinite integral of a quotient: polynomial division, the linear-over-quadratic
// formulas and partial fractions.
#include "engine/algebraic_class.h"
#include "engine/factor_poly.h"
#include "engine/modes.h"
#include "engine/owned_obj.h"
#include "engine/polynomials.h"
#include "engine/simplify.h"
#include "foundation/constructors.h"
#include "foundation/declarations.h"
#include "foundation/errors.h"
#include "foundation/knowledge.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/tree.h"
#include "integrals/integrate.h"
#include "integrals/node_type.h"
#include "numeric/evaluator.h"

namespace {

constexpr int kPredefArctan = 274;
constexpr int kPredefArtanh = 306;
constexpr short kErrAbort = 13091;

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
  const short err = oCatchError([&] { *value = CalcToReal(d.h); });
  if (err == kErrAbort) oError(err);
  if (err) oDropError();
  return err == 0;
}

}  // namespace

Obj** integratequadradic(Obj** var, Obj** remainder, Obj** denominator) {
  OwnedObj x{var}, r{remainder}, den{denominator};
  OwnedObj a{Coef(denominator, 2)}, b{Coef(denominator, 1)}, c{Coef(denominator, 0)};
  OwnedObj q{Coef(remainder, 0)};
  OwnedObj log{nullptr};
  if ((*remainder)->count > 1 && !IsZero(PolyCoef(remainder, 1))) {
    Obj** p = PolyCoef(remainder, 1);
    Obj** quadratic = nPlus(nTimes(DupObj(a.h), nPower(DupObj(var), nTwo())), nTimes(DupObj(b.h), DupObj(var)), DupObj(c.h));
    log.h = nTimes(nDiv(DupObj(p), nTimes(nTwo(), DupObj(a.h))), nFcall(kPredefLn, quadratic));
    Obj** shift = SimpOne(nDiv(nTimes(DupObj(p), DupObj(b.h)), nTimes(nTwo(), DupObj(a.h))));
    q.h = nPlus(q.release(), nNegate(shift));
  }
  double d = 0;
  const bool known = Discriminant(a.h, b.h, c.h, &d);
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

Obj** ExpandIntegrate(Obj** j) {
  if ((*j)->count != 1 || !SubObj(j, 0)) return j;
  Obj** integrand = SubObj(j, 0);
  if (Type(integrand) != '*' || (*integrand)->count != 3 || PredefID(SubObj(integrand, 1)) != kPredefD ||
      !IsKnowable(SubObj(integrand, 2)) || Type(SubObj(integrand, 0)) != '/')
    return j;
  if (IsConstant(SubObj(integrand, 2), nullptr)) ErrorNObj(kErrConstantVariable, SubObj(integrand, 2));
  OwnedObj quotient{TakeObj(integrand, 0)};
  OwnedObj x{TakeObj(integrand, 2)};
  DisposeObj(j);
  PolynomialVarScope scope;
  RestorePolynomialVar(DupObj(x.h));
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
  if ((*n.h)->count == 0 || IsZeroPoly(n.h) || degree == 1) {
    result = whole.h ? whole.release() : nZero();
  } else if (degree == 2) {
    Obj** fraction = nDiv(CleanupPoly(n.release()), CleanupPoly(d.release()));
    result = PlusUnlessZero(whole.release(), Integrate(DupObj(x.h), fraction));
  } else if (degree == 3) {
    result = PlusUnlessZero(whole.release(), integratequadradic(DupObj(x.h), n.release(), d.release()));
  } else {
    OwnedObj factored{SimpOne(FactorPoly(CleanupPoly(d.release())))};
    const bool negated = Type(factored.h) == '-';
    if (negated) {
      Obj** inner = TakeObj(factored.h, 0);
      DisposeObj(factored.release());
      factored.h = inner;
    }
    OwnedObj top{CleanupPoly(n.release())};
    Obj** part;
    if (Obj** fractions = PartialFractions(top.h, factored.h)) {
      top.h = factored.h = nullptr;
      part = Integrate(DupObj(x.h), SimpOne(fractions));
    } else {
      part = cantdoit(DupObj(x.h), nDiv(top.release(), factored.release()));
    }
    result = PlusUnlessZero(whole.release(), negated ? nNegate(part) : part);
  }
  if (AutoCasingMode) result = nPlus(result, NewArbitraryConstant('r'));
  return result;
}
