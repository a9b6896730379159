// The shapes of integrands that Integrate by Parts or Integrate by Substitution take on.
#include "engine/commands/integral_hints.h"

#include <algorithm>
#include <vector>

#include "engine/calculus/derivative.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

namespace {

unsigned char Type(Obj** h) { return h ? (*h)->type : 0; }

constexpr int kNotPolynomial = -1;
// Degrees above this are not worth a note (and keep the sums small).
constexpr int kMaxDegree = 1000;
// The integrand's parts tried as the inner expression of a substitution, at most.
constexpr size_t kMaxInnerCandidates = 24;

// The degree of h as a polynomial in x (0 when x does not occur), or kNotPolynomial.
int DegreeIn(Obj** h, Obj** x) {
  if (!h) return kNotPolynomial;
  if (!OccursIn(h, x)) return 0;
  if (Equivalent(h, x)) return 1;
  switch (Type(h)) {
    case '(':
    case '-':
      return (*h)->count == 1 ? DegreeIn(SubObj(h, 0), x) : kNotPolynomial;
    case '+':
    case '*': {
      int degree = 0;
      for (int i = 0; i < (*h)->count; ++i) {
        const int d = DegreeIn(SubObj(h, i), x);
        if (d == kNotPolynomial) return kNotPolynomial;
        degree = Type(h) == '+' ? std::max(degree, d) : degree + d;
        if (degree > kMaxDegree) return kNotPolynomial;
      }
      return degree;
    }
    case '/':
      return OccursIn(SubObj(h, 1), x) ? kNotPolynomial : DegreeIn(SubObj(h, 0), x);
    case '^': {
      Obj** n = SubObj(h, 1);
      const int base = DegreeIn(SubObj(h, 0), x);
      if (base == kNotPolynomial || Type(n) != 'i' || ObjInt(n) > kMaxDegree) return kNotPolynomial;
      return base * static_cast<int>(ObjInt(n)) > kMaxDegree ? kNotPolynomial : base * static_cast<int>(ObjInt(n));
    }
    default:
      return kNotPolynomial;
  }
}

// The factors of f in which x occurs (constant factors, signs and constant divisors dropped); a
// quotient with x below the line stays one factor.
void FactorsIn(Obj** f, Obj** x, std::vector<Obj**>& factors) {
  if (!OccursIn(f, x)) return;
  switch (Type(f)) {
    case '(':
    case '-':
      if ((*f)->count == 1) return FactorsIn(SubObj(f, 0), x, factors);
      break;
    case '*':
      for (int i = 0; i < (*f)->count; ++i) FactorsIn(SubObj(f, i), x, factors);
      return;
    case '/':
      if (!OccursIn(SubObj(f, 1), x)) return FactorsIn(SubObj(f, 0), x, factors);
      break;
    default:
      break;
  }
  factors.push_back(f);
}

int FunctionId(Obj** h) { return Type(h) == ';' && (*h)->count == 2 ? PredefID(SubObj(h, 0)) : kPredefNormal; }

// Functions whose product with a polynomial by parts integrates: the polynomial is differentiated.
bool IsRepeatingFunction(int id) {
  switch (id) {
    case kPredefExp: case kPredefSin: case kPredefSin + 1: case 288: case 289: return true;  // sinh, cosh
    default: return false;
  }
}

// Functions that by parts differentiates away: logarithms and inverse trigonometric functions.
bool IsDifferentiatedFunction(int id) {
  switch (id) {
    case kPredefLn: case kPredefLog: case 272: case 273: case 274: return true;  // arcsin, arccos, arctan
    default: return false;
  }
}

// A polynomial (a product of polynomial factors, at least one) times one factor that by parts takes:
// e^(ax+b), c^(ax+b), exp, sin, cos, sinh or cosh of ax+b; or a logarithm or an inverse
// trigonometric function of a polynomial (alone or times a polynomial).
bool HasPartsShape(Obj** f, Obj** x) {
  std::vector<Obj**> factors;
  FactorsIn(f, x, factors);
  Obj** other = nullptr;
  int polynomials = 0;
  for (Obj** factor : factors) {
    if (DegreeIn(factor, x) > 0) {
      ++polynomials;
    } else if (other) {
      return false;
    } else {
      other = factor;
    }
  }
  if (!other) return false;
  const int id = FunctionId(other);
  if (IsDifferentiatedFunction(id)) return DegreeIn(SubObj(other, 1), x) > 0;
  if (polynomials == 0) return false;
  if (IsRepeatingFunction(id)) return DegreeIn(SubObj(other, 1), x) == 1;
  return Type(other) == '^' && !OccursIn(SubObj(other, 0), x) && DegreeIn(SubObj(other, 1), x) == 1;
}

// Whether x occurs in h apart from the sub-trees equivalent to g.
bool OccursBesides(Obj** h, Obj** x, Obj** g) {
  if (!h || Equivalent(h, g)) return false;
  if (Equivalent(h, x)) return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (OccursBesides(SubObj(h, i), x, g)) return true;
  return false;
}

// The parts of f a substitution may take as its inner expression: arguments of functions,
// functions themselves, bases and exponents of powers, radicands; not x itself nor a linear one.
void InnerCandidates(Obj** h, Obj** x, std::vector<Obj**>& inner) {
  if (!h || IsLeaf(h) || inner.size() >= kMaxInnerCandidates) return;
  const auto consider = [&](Obj** g) {
    if (g && OccursIn(g, x) && DegreeIn(g, x) != 1 && inner.size() < kMaxInnerCandidates) inner.push_back(g);
  };
  switch (Type(h)) {
    case ';': consider(h); consider(SubObj(h, 1)); break;
    case '^': consider(SubObj(h, 0)); consider(SubObj(h, 1)); break;
    case '%': case '$': consider(SubObj(h, 0)); break;
    default: break;
  }
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) InnerCandidates(SubObj(h, i), x, inner);
}

// f = F(g)·g′ for one of f's inner expressions g: f / g′ has x only inside g.
bool HasSubstitutionShape(Obj** f, Obj** x) {
  std::vector<Obj**> inner;
  InnerCandidates(f, x, inner);
  for (Obj** g : inner) {
    OwnedObj derivative(DerivativeBy(g, x));
    if (!derivative.h || IsZero(derivative.h)) continue;
    OwnedObj rest(Simplify(nDiv(DupObj(f), derivative.release())));
    OwnedObj simplerG(Simplify(DupObj(g)));
    if (!OccursBesides(rest.h, x, g) || !OccursBesides(rest.h, x, simplerG.h)) return true;
  }
  return false;
}

// A copy of the integrand without its trailing d·x (1 when nothing else stands); null when the
// integrand does not end in d·x.
Obj** WithoutDifferential(Obj** integrand) {
  const int n = Type(integrand) == '*' ? (*integrand)->count : 0;
  if (n < 2 || PredefID(SubObj(integrand, n - 2)) != kPredefD) return nullptr;
  if (n == 2) return NewInt(1);
  if (n == 3) return DupObj(SubObj(integrand, 0));
  Obj** f = NewNary('*', n - 2);
  for (int i = 0; i < n - 2; ++i) SetObj(f, i, DupObj(SubObj(integrand, i)));
  return f;
}

}  // namespace

short IntegralTechniqueNote(Obj** j) {
  if (Type(j) != 'j' || (*j)->count < 1) return 0;
  short note = 0;
  if (oCatchError([&] {
        Obj** x = GetIntegralVar(SubObj(j, 0));
        OwnedObj f(x ? WithoutDifferential(SubObj(j, 0)) : nullptr);
        if (!f.h) return;
        if (HasPartsShape(f.h, x)) note = kInfoTryByParts;
        else if (HasSubstitutionShape(f.h, x)) note = kInfoTrySubstitution;
      })) {
    ResetErrorNObj();
    return 0;
  }
  return note;
}

Obj** FirstIntegralIn(Obj** h) {
  if (!h) return nullptr;
  if ((*h)->type == 'j') return h;
  if (IsLeaf(h)) return nullptr;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Obj** j = FirstIntegralIn(SubObj(h, i))) return j;
  return nullptr;
}
