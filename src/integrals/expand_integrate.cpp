// Expanding an indefinite integral of a quotient: polynomial division, the linear-over-quadratic
// formulas and partial fractions.
#include <cmath>

#include "engine/rules/algebraic_class.h"
#include "engine/algebra/expand.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/algebra/real_factors.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/objects/tree.h"
#include "foundation/work_budget.h"
#include "integrals/integrate.h"
#include "integrals/node_type.h"
#include "numeric/evaluator/evaluator.h"

namespace {

constexpr int kPredefArctan = 274;
// Yields that the expansion of one integral may take: far more than any integrand of the tests'
// generated set needs, far less than a runaway expansion of a parametric power.
constexpr long kExpansionBreaths = 2000000;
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

// Whether h holds a decimal number.
bool HasDecimal(Obj** h) {
  if (Type(h) == 'r') return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && HasDecimal(SubObj(h, i))) return true;
  return false;
}

// √disc (disc not consumed) with value its value: a decimal when disc holds one, since the
// simplifier would guess an exact form for the root of a decimal that is only near it.
Obj** RootOfDiscriminant(Obj** disc, double value, bool known) {
  if (known && HasDecimal(disc)) return NewReal(std::sqrt(std::fabs(value)));
  return SimpOne(nSqrt(DupObj(disc)));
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
    OwnedObj disc{nPlus(nTimes(NewInt(4), DupObj(a.h), DupObj(c.h)), nNegate(nPower(DupObj(b.h), nTwo())))};
    if (negative) disc.h = nNegate(disc.release());
    OwnedObj s{RootOfDiscriminant(disc.h, d, known)};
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

// The degree in x of the last factor of SplitWholeRoots' product (what no whole root took).
int LeftoverDegree(Obj** product, Obj** x) {
  Obj** last = Type(product) == '*' ? SubObj(product, (*product)->count - 1) : product;
  if (Type(last) == '^' || IsConstant(last, x)) return 1;
  OwnedObj form{FormPoly(DupObj(last))};
  return (*form.h)->count - 1;
}

// ∫ dx / Q^k for Q = a·x² + b·x + c with disc = 4ac − b² > 0 (none consumed; value: disc's
// value): the arctangent for k = 1, else the reduction
//   ∫ dx/Q^k = (2ax + b) / ((k − 1)·disc·Q^(k−1)) + 2a(2k − 3) / ((k − 1)·disc) · ∫ dx/Q^(k−1).
Obj** ReciprocalPowerIntegral(Obj** x, Obj** a, Obj** b, Obj** c, Obj** disc, double value, int k) {
  const auto slope = [&] { return nPlus(nTimes(nTwo(), DupObj(a), DupObj(x)), DupObj(b)); };
  if (k == 1) {
    Obj** root = RootOfDiscriminant(disc, value, true);
    return nTimes(nDiv(nTwo(), DupObj(root)), nFcall(kPredefArctan, nDiv(slope(), root)));
  }
  Obj** quadratic = nPlus(nTimes(DupObj(a), nPower(DupObj(x), nTwo())), nTimes(DupObj(b), DupObj(x)), DupObj(c));
  Obj** first = nDiv(slope(), nTimes(NewInt(k - 1), DupObj(disc), nPower(quadratic, NewInt(k - 1))));
  Obj** weight = nDiv(nTimes(nTwo(), DupObj(a), NewInt(2 * k - 3)), nTimes(NewInt(k - 1), DupObj(disc)));
  return nPlus(first, nTimes(weight, ReciprocalPowerIntegral(x, a, b, c, disc, value, k - 1)));
}

// ∫ (p·x + q) / Q^k for the irreducible quadratic form Q and k >= 2 (forms not consumed):
// p/(2a) · ∫ Q'/Q^k + (q − p·b/(2a)) · ∫ dx/Q^k, the first −1/((k − 1)·Q^(k−1)).
Obj** QuadraticPowerIntegral(Obj** x, Obj** numerator, Obj** quadratic, Obj** disc, double value, int k) {
  OwnedObj a{Coef(quadratic, 2)}, b{Coef(quadratic, 1)}, c{Coef(quadratic, 0)};
  OwnedObj p{Coef(numerator, 1)}, q{Coef(numerator, 0)};
  Obj** half = nDiv(DupObj(p.h), nTimes(nTwo(), DupObj(a.h)));
  Obj** shifted = nMinus(DupObj(q.h), nTimes(DupObj(half), DupObj(b.h)));
  Obj** Q = CleanupPoly(DupObj(quadratic));
  Obj** logPart = nNegate(nDiv(half, nTimes(NewInt(k - 1), nPower(Q, NewInt(k - 1)))));
  return nPlus(logPart, nTimes(shifted, ReciprocalPowerIntegral(x, a.h, b.h, c.h, disc, value, k)));
}

// ∫ term for one term numerator / base^k of a decomposition (consumed): a linear base to a
// logarithm or a power, an irreducible quadratic base to a logarithm and arctangents; anything
// else through the integrator.
Obj** IntegrateFraction(Obj** x, Obj** term) {
  OwnedObj owned{term};
  if (Type(term) != '/') return Integrate(DupObj(x), SimpOne(owned.release()));
  Obj** over = SubObj(term, 1);
  int k = 1;
  Obj** base = over;
  if (Type(over) == '^' && Type(SubObj(over, 1)) == 'i') {
    k = static_cast<int32_t>(ObjInt(SubObj(over, 1)));
    base = SubObj(over, 0);
  }
  OwnedObj form{FormPoly(DupObj(base))}, top{FormPoly(DupObj(SubObj(term, 0)))};
  const int degree = (*form.h)->count - 1;
  if (IsZeroPoly(top.h)) return nZero();
  double disc = 0;
  OwnedObj a{Coef(form.h, 2)}, b{Coef(form.h, 1)}, c{Coef(form.h, 0)};
  const bool irreducible = degree == 2 && (*top.h)->count <= 2 && Discriminant(a.h, b.h, c.h, &disc) && disc > 0;
  if (irreducible && k == 1) return integratequadradic(DupObj(x), top.release(), form.release());
  if (irreducible) {
    OwnedObj d{SimpOne(nPlus(nTimes(NewInt(4), DupObj(a.h), DupObj(c.h)), nNegate(nPower(DupObj(b.h), nTwo()))))};
    return QuadraticPowerIntegral(x, top.h, form.h, d.h, disc, k);
  }
  if (degree == 1 && k > 1 && (*top.h)->count <= 1) {
    // ∫ q/(a·x + b)^k = −q / (a·(k − 1)·(a·x + b)^(k−1)).
    Obj** q = Coef(top.h, 0);
    Obj** lead = Coef(form.h, 1);
    return nNegate(nDiv(q, nTimes(lead, NewInt(k - 1), nPower(CleanupPoly(form.release()), NewInt(k - 1)))));
  }
  return Integrate(DupObj(x), SimpOne(owned.release()));
}

// ∫ of a decomposition from PartialFractions (a sum of numerator / base^k, consumed), term by term.
Obj** IntegrateFractions(Obj** x, Obj** fractions) {
  OwnedObj owned{fractions};
  if (Type(fractions) != '+') return IntegrateFraction(x, owned.release());
  Obj** sum = NewNary('+', 0);
  OwnedObj result{sum};
  for (int i = 0; i < (*fractions)->count; ++i) InsertObj(sum, i, IntegrateFraction(x, TakeObj(fractions, i)));
  return SimpOne(result.release());
}

// The integral of the proper fraction n / d (forms, not consumed) through partial fractions over the
// factors the user typed (typed: the denominator as a product or power, not consumed, or null),
// else over d's whole-number roots when at most a quadratic is left, else over d's real factors
// (linear and irreducible quadratic); null when none gives them.
Obj** ByPartialFractions(Obj** x, Obj** n, Obj** d, Obj** typed) {
  OwnedObj top{CleanupPoly(DupObj(n))};
  OwnedObj over{typed && (Type(typed) == '*' || Type(typed) == '^') ? DupObj(typed) : nullptr};
  Obj** fractions = over.h ? PartialFractions(top.h, over.h) : nullptr;
  bool negated = false;
  if (!fractions) {
    Obj** scale = nullptr;
    DisposeObj(over.release());
    over.h = SplitWholeRoots(x, d, &scale);
    if (over.h && LeftoverDegree(over.h, x) > 2) DisposeObj(over.release());
    if (over.h && scale) top.h = Simplify(nDiv(top.release(), scale));
    else DisposeObj(scale);
    fractions = over.h ? PartialFractions(top.h, over.h) : nullptr;
  }
  if (!fractions) {
    DisposeObj(top.release());
    top.h = CleanupPoly(DupObj(n));
    DisposeObj(over.release());
    over.h = RealFactorPoly(CleanupPoly(DupObj(d)));
    if (!over.h) return nullptr;
    over.h = SimpOne(over.release());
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
  Obj** part = IntegrateFractions(x, fractions);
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
  const short err = oCatchError([&] {
    // A quotient whose expansion runs away (powers of quadratics with letters for coefficients)
    // is given up after a bounded amount of work, as one it cannot work out.
    WorkBudget bounded{kExpansionBreaths, kErrTooManyOperands};
    result = ExpandQuotientIntegral(copy);
  });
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
  result = WithArbitraryConstant(result);
  return result;
}

}  // namespace
