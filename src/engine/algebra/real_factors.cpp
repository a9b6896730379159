// Factoring over the reals: FactorPoly's linear factors, with conjugate non-real roots paired back
// into real quadratics and roots known only numerically polished against the whole polynomial.
#include "engine/algebra/real_factors.h"

#include <cmath>
#include <vector>

#include "engine/algebra/expand.h"
#include "engine/algebra/factor_poly.h"
#include "engine/algebra/polynomials.h"
#include "engine/rules/algebraic_class.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/number_guess.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/tree.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/evaluator.h"

namespace {

unsigned char Type(Obj** h) { return (*h)->type; }

// A root is real when its imaginary part is below this, relative to its size.
constexpr double kRealRoot = 1e-9;
// Conjugates agree to this, relative to their size.
constexpr double kConjugates = 1e-7;
// Roots known only by their values this close are one repeated root: the numeric search and the
// nested roots of the quartic formula place an m-fold root to about the m-th root of the rounding.
constexpr double kCluster = 1e-3;

// The value of h, or false when it has none; a stop the user asked for goes on.
bool NumberOf(Obj** h, cx* z) {
  const short err = oCatchError([&] { *z = CalcToComplex(h); });
  if (err == kErrUserAbort) oError(err);
  if (err) oDropError();
  return !err && std::isfinite(z->re) && std::isfinite(z->im);
}

// The coefficients of a form as numbers, lowest power first.
bool NumericCoefficients(Obj** form, std::vector<cx>* a) {
  for (int k = 0; k < (*form)->count; ++k) {
    a->emplace_back();
    if (!NumberOf(PolyCoef(form, k), &a->back())) return false;
  }
  return !a->empty();
}

// Whether some node of h passes the test.
bool Holds(Obj** h, bool (*test)(Obj**)) {
  if (test(h)) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i) && Holds(SubObj(h, i), test)) return true;
  return false;
}

bool IsDecimal(Obj** h) { return Type(h) == 'r'; }
bool IsDecimalOrI(Obj** h) { return Type(h) == 'r' || PredefID(h) == kPredefI; }

// Whether h holds i or a decimal number: written so, a root is no better than its value.
bool Inexact(Obj** h) { return Holds(h, IsDecimalOrI); }

// v exactly when it is a fraction or a quadratic surd (checked against v), else as a decimal; 0
// below the noise of the polynomial's coefficients.
Obj** Written(double v, double scale) {
  if (std::fabs(v) <= 1e-13 * scale) return nZero();
  if (Obj** g = GetRationalGuess(v)) {
    cx z{};
    if (NumberOf(g, &z) && std::fabs(z.re - v) <= 1e-12 * std::fabs(v)) return g;
    DisposeObj(g);
  }
  return NewReal(v);
}

// A linear factor x - r of FactorPoly's product, with its multiplicity.
struct Root {
  Obj** factor;  // borrowed from the product
  cx value;
  int multiplicity;
  bool numeric;  // written with decimals or i: known by its value
  bool paired;
};

// The base and multiplicity of a factor.
Obj** BaseOf(Obj** f, int* m) {
  *m = 1;
  if (Type(f) == '^' && Type(SubObj(f, 1)) == 'i') {
    *m = static_cast<int32_t>(ObjInt(SubObj(f, 1)));
    return SubObj(f, 0);
  }
  return f;
}

// The root r of a monic linear base x - r, or null when the base is not one.
Obj** RootOf(Obj** base) {
  Obj** form = FormPoly(DupObj(base));
  OwnedObj owned{form};
  if ((*form)->count != 2) return nullptr;
  OwnedObj lead{Simplify(DupObj(PolyCoef(form, 1)))};
  if (!IsOne(lead.h)) return nullptr;
  return Simplify(nNegate(DupObj(PolyCoef(form, 0))));
}

Obj** Powered(Obj** base, int m) { return m == 1 ? base : nPower(base, NewInt(m)); }

// A fraction of small denominator within 1e-7 of v, or null: a candidate, to be checked.
Obj** NearFraction(double v) {
  for (int d = 1; d <= 64; ++d) {
    const double n = std::round(v * d);
    if (std::fabs(n) < 1e9 && std::fabs(n / d - v) <= 1e-7 * (1 + std::fabs(v)))
      return Simplify(nDiv(NewInt(static_cast<int32_t>(n)), NewInt(d)));
  }
  return nullptr;
}

// Whether factor^m (simplified, not consumed) divides the exact polynomial form (null: none).
bool Divides(Obj** exact, Obj** factor, int m) {
  if (!exact) return false;
  Obj** d = FormPoly(nOne());
  for (int k = 0; k < m; ++k) d = MultPoly(d, FormPoly(DupObj(factor)));
  Obj** q = nullptr;
  Obj** r = nullptr;
  DividePoly(DupObj(exact), d, &q, &r);
  OwnedObj oq{q}, orr{r};
  return IsZeroPoly(r);
}

// x^2 + p·x + q (consumed) simplified, or x - r when p is null.
Obj** FactorOf(Obj** p, Obj** q) {
  Obj** x = PolynomialVar;
  if (!p) return Simplify(nMinus(DupObj(x), q));
  return Simplify(nPlus(nSquare(DupObj(x)), nTimes(p, DupObj(x)), q));
}

// The factor with nearby fractions for the coefficients pq (p null for a linear one) when its
// m-th power divides the exact polynomial: a root known only numerically may still be rational,
// or a repeated quadratic's roots rational surds, and its factor is then exact; else null.
Obj** CheckedFactor(Obj** exact, const double* pq, bool linear, int m) {
  if (!exact) return nullptr;
  OwnedObj p{linear ? static_cast<Obj**>(nullptr) : NearFraction(pq[0])}, q{NearFraction(pq[1])};
  if (!q.h || (!linear && !p.h)) return nullptr;
  OwnedObj f{FactorOf(p.release(), q.release())};
  return Divides(exact, f.h, m) ? f.release() : nullptr;
}

// x - r with r written from its value.
Obj** LinearFactor(cx r, double scale, Obj** exact, int m) {
  const double pq[2] = {0, r.re};
  if (Obj** f = CheckedFactor(exact, pq, true, m)) return f;
  return FactorOf(nullptr, Written(r.re, scale));
}

// x² + p·x + q from the roots r, s: their exact sum and product where those are real and agree
// with the values, else the values written out.
Obj** QuadraticFactor(Obj** r, Obj** s, cx value, double scale, Obj** exactPoly, int m) {
  const double p = -2 * value.re, q = value.re * value.re + value.im * value.im;
  const auto exact = [](Obj** e, double want) -> Obj** {
    Obj** h = Simplify(Simplify(ExpandFully(e)));
    cx z{};
    if (!Inexact(h) && NumberOf(h, &z) && std::fabs(z.re - want) <= 1e-9 * (1 + std::fabs(want))) return h;
    DisposeObj(h);
    return nullptr;
  };
  OwnedObj P{r && s ? exact(nNegate(nPlus(DupObj(r), DupObj(s))), p) : nullptr};
  OwnedObj Q{r && s ? exact(nTimes(DupObj(r), DupObj(s)), q) : nullptr};
  if (P.h && Q.h) return FactorOf(P.release(), Q.release());
  const double pq[2] = {p, q};
  if (Obj** f = CheckedFactor(exactPoly, pq, false, m)) return f;
  if (!P.h) P.h = Written(p, scale);
  if (!Q.h) Q.h = Written(q, scale * scale);
  return FactorOf(P.release(), Q.release());
}

// z polished against the polynomial a; z itself when Laguerre's method does not settle near it.
cx Polished(const std::vector<cx>& a, cx z) {
  cx polished = z;
  if (Laguerre(a.data(), static_cast<int>(a.size()) - 1, &polished, 1e-15, true) &&
      cAbs(cSub(polished, z)) <= 1e-6 * (1 + cAbs(z)))
    return polished;
  return z;
}

// The (m − 1)-th derivative of the polynomial a, whose simple root an m-fold root of a is.
std::vector<cx> Derivative(std::vector<cx> a, int times) {
  for (int t = 0; t < times && a.size() > 1; ++t) {
    for (size_t k = 1; k < a.size(); ++k) a[k - 1] = cMult({static_cast<double>(k), 0}, a[k]);
    a.pop_back();
  }
  return a;
}

// A repeated root known by its value comes out as a cluster of nearby roots: each cluster becomes
// one root of the summed multiplicity, at its mean polished on the derivative where it is simple.
void MergeClusters(std::vector<Root>& roots, const std::vector<cx>& a) {
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!roots[i].numeric) continue;
    cx sum = cMult({static_cast<double>(roots[i].multiplicity), 0}, roots[i].value);
    int m = roots[i].multiplicity;
    for (size_t j = i + 1; j < roots.size();) {
      if (roots[j].numeric && cAbs(cSub(roots[j].value, roots[i].value)) <= kCluster * (1 + cAbs(roots[i].value))) {
        sum = cAdd(sum, cMult({static_cast<double>(roots[j].multiplicity), 0}, roots[j].value));
        m += roots[j].multiplicity;
        roots.erase(roots.begin() + static_cast<long>(j));
      } else {
        ++j;
      }
    }
    if (m == roots[i].multiplicity) continue;
    roots[i].multiplicity = m;
    roots[i].value = Polished(Derivative(a, m - 1), {sum.re / m, sum.im / m});
  }
}

// The product's factors rebuilt over the reals; false when a non-real root has no partner.
bool Rebuild(Obj** product, const std::vector<cx>& a, Obj** exact, Obj** out) {
  double scale = 0;
  for (const cx& c : a) scale = std::max(scale, cAbs(c) / cAbs(a.back()));
  scale = 1 + std::pow(scale, 1.0 / std::max<size_t>(1, a.size() - 1));
  std::vector<Root> roots;
  for (int i = 0; i < (*product)->count; ++i) {
    Obj** f = SubObj(product, i);
    int m = 1;
    Obj** base = BaseOf(f, &m);
    OwnedObj root{IsConstant(base, PolynomialVar) ? static_cast<Obj**>(nullptr) : RootOf(base)};
    cx z{};
    if (!root.h || !NumberOf(root.h, &z)) {
      InsertObj(out, (*out)->count, DupObj(f));
      continue;
    }
    roots.push_back({f, Polished(a, z), m, Inexact(root.h), false});
  }
  MergeClusters(roots, a);
  for (size_t i = 0; i < roots.size(); ++i) {
    Root& r = roots[i];
    const double size = cAbs(r.value);
    if (std::fabs(r.value.im) <= kRealRoot * (1 + size)) {
      int m = 1;
      OwnedObj written{RootOf(BaseOf(r.factor, &m))};
      const bool rewrite = Inexact(written.h) || m != r.multiplicity;
      InsertObj(out, (*out)->count,
                rewrite ? Powered(LinearFactor(r.value, scale, exact, r.multiplicity), r.multiplicity) : DupObj(r.factor));
      continue;
    }
    if (r.paired) continue;
    Root* partner = nullptr;
    for (size_t j = i + 1; j < roots.size() && !partner; ++j) {
      Root& s = roots[j];
      if (!s.paired && s.multiplicity == r.multiplicity &&
          cAbs(cSub(s.value, {r.value.re, -r.value.im})) <= kConjugates * (1 + size))
        partner = &s;
    }
    if (!partner) return false;
    partner->paired = r.paired = true;
    int m = 1;
    OwnedObj ro{RootOf(BaseOf(r.factor, &m))}, so{RootOf(BaseOf(partner->factor, &m))};
    const cx mean{(r.value.re + partner->value.re) / 2, (std::fabs(r.value.im) + std::fabs(partner->value.im)) / 2};
    InsertObj(out, (*out)->count, Powered(QuadraticFactor(ro.h, so.h, mean, scale, exact, r.multiplicity), r.multiplicity));
  }
  return true;
}

}  // namespace

Obj** RealFactorPoly(Obj** expr) {
  OwnedObj owned{expr};
  if (!PolynomialVar) return FactorPoly(owned.release());
  std::vector<cx> a;
  OwnedObj form{FormPoly(DupObj(expr))};
  while ((*form.h)->count > 1 && IsZero(PolyCoef(form.h, (*form.h)->count - 1)))
    DeleteObj(form.h, (*form.h)->count - 1, (*form.h)->count);
  if (!NumericCoefficients(form.h, &a) || cAbs(a.back()) == 0) return FactorPoly(owned.release());
  // Exact coefficients allow checking a candidate factor by exact division.
  if (Holds(expr, IsDecimal)) DisposeObj(form.release());
  OwnedObj factored{FactorPoly(owned.release())};
  if (Type(factored.h) != '*') return factored.release();
  OwnedObj out{NewNary('*', 0)};
  if (!Rebuild(factored.h, a, form.h, out.h)) return nullptr;
  return SmoothObj(out.release());
}
