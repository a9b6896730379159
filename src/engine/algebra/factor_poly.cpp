// Polynomial factoring over a list of monic factors, and numeric roots by Laguerre's method.
#include "engine/algebra/expand.h"
#include "engine/algebra/factor_poly.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/commands/calculate.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/factor.h"
#include "engine/rules/forward_calls.h"
#include "engine/conclusions/manipulate.h"
#include "engine/simplify/number_guess.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/evaluator.h"

// Splits a polynomial in PolynomialVar into its leading coefficient times powers of monic factors.
// FactorPoly keeps a PolyFactors list in which the product of the entries, each raised to its
// multiplicity, stays equal to the monic polynomial. Candidates enter that list with multiplicity
// 0 and gain multiplicity by dividing into larger entries, while the closed formulas and the
// numeric search swap an entry for the linear factors of its roots. Exact integer roots come
// first, then repeated factors, then small trial factors, and the questions and numeric searches
// come last. The stages share maxorder, the highest degree still unsolved, and IsAllNumerical,
// which turns the formulas to decimal arithmetic.
uint8_t UseCubicFormula = 0;
uint8_t UseQuarticFormula = 0;
uint8_t FactorIntegerRoots = 1;

namespace {

// ReplaceByRoots and forcefactor refuse to pass this size. tryfactor stops a little earlier,
// adding nothing once 49 entries stand.
constexpr size_t kMaxEntries = 50;
// Running out of divisions makes DerivativeGcd answer null, which its caller takes as no repeated
// factor found.
constexpr int kMaxGcdDivisions = 20;
constexpr int kMaxRemainderTerms = 100;
// Stopping at this depth leaves some entries undivided, but the product of the list is still
// right.
constexpr int kMaxDividethroughDepth = 60;

// SureFireSolutions resets this at its start and leaves in it the highest degree it could not
// solve; FactorPoly goes on to the next stage while it exceeds 1.
int maxorder = 0;
// Read by Num and set by NumericalScope for the length of one cubic or quartic solution.
bool IsAllNumerical = false;

unsigned char Type(Obj** h) { return (*h)->type; }
int Terms(Obj** form) { return (*form)->count; }

// Every coefficient of a form simplified.
Obj** Tidy(Obj** form) {
  for (int k = 0; k < (*form)->count; ++k) {
    Obj** term = SubObj(form, k);
    // Coefficients are simplified before the trimming below, because a leading 1 - 1 shows itself
    // as zero only then. A zero left on top would falsify the degree, which is read everywhere as
    // the term count less one. The last remaining term is kept even when it is zero.
    SetObj(term, 0, Simplify(TakeObj(term, 0)));
  }
  while ((*form)->count > 1 && IsZero(PolyCoef(form, (*form)->count - 1))) DeleteObj(form, (*form)->count - 1, (*form)->count);
  return form;
}

// A form without terms counts as one too, so callers that care about zero must test for it
// beforehand.
bool IsConstantOne(Obj** form) { return Terms(form) <= 1 && (Terms(form) == 0 || IsOne(PolyCoef(form, 0))); }

// In the resulting form the coefficient of x^k stands at index k, so the last one is the leading
// coefficient.
Obj** Form(Obj** e) { return Tidy(FormPoly(e)); }

// The monic form of f (consumed).
Obj** Monic(Obj** f) {
  if (Terms(f) == 0) return f;
  // The reciprocal is taken from a copy, as MultPoly gets f itself. For 2x + 4 the factor is 1/2
  // and the result x + 2.
  Obj** inverse = Simplify(nRecip(DupObj(PolyCoef(f, Terms(f) - 1))));
  return Tidy(MultPoly(f, Form(inverse)));
}

// The tolerance of an even division by F: 1e-10 times the smallest leading number leaf.
double Tolerance(Obj** F) {
  double smallest = 0;
  for (int k = 0; k < Terms(F); ++k) {
    Obj** c = PolyCoef(F, k);
    while (!IsLeaf(c) && (Type(c) == '-' || Type(c) == '*' || Type(c) == '+' || Type(c) == '/') && (*c)->count > 0) c = SubObj(c, 0);
    double v = 0;
    if (Type(c) == 'i') v = ObjInt(c);
    else if (Type(c) == 'r') v = std::fabs(ObjReal(c));
    // Zero coefficients are passed over, as they would bring the tolerance to 0. For x + 0.5 the
    // leaves are 0.5 and 1, giving 5e-11. With no number leaf the result is 0, and then only a
    // zero remainder passes.
    if (v != 0 && (smallest == 0 || v < smallest)) smallest = v;
  }
  return 1e-10 * smallest;
}

// Rounding is forgiven in one case: a single constant term that simplifies to a real leaf, perhaps
// negated, within the tolerance. A nonzero integer or symbolic remainder is exact and means that
// the division failed.
bool EvenRemainder(Obj** r, double tolerance) {
  if (!r || Terms(r) == 0 || IsZeroPoly(r)) return true;
  if (Terms(r) != 1) return false;
  Obj** c = Simplify(DupObj(PolyCoef(r, 0)));
  OwnedObj owned{c};
  const bool negated = Type(c) == '-';
  Obj** leaf = negated ? SubObj(c, 0) : c;
  return Type(leaf) == 'r' && std::fabs(ObjReal(leaf)) <= tolerance;
}

// Drops entries divided down to 1 and candidates that divided nothing. The index moves on only
// when nothing was erased, since an erasure brings the next entry to the same place.
void RemoveSpent(PolyFactors* list) {
  auto& e = list->entries;
  for (size_t i = 0; i < e.size();) {
    if (IsConstantOne(e[i].form) || e[i].multiplicity == 0) {
      DisposeObj(e[i].form);
      e.erase(e.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// Divides entry k out of every entry of higher degree as often as it goes. With x^3 - x^2 - x + 1
// in the list and x - 1 as a candidate of multiplicity 0, two divisions leave x + 1 and raise the
// candidate to 2; the third has remainder 2 and ends the loop.
void dividethroughAt(size_t k, PolyFactors* list, int depth) {
  auto& e = list->entries;
  if (depth > kMaxDividethroughDepth || Terms(e[k].form) <= 1) return;
  const double tolerance = Tolerance(e[k].form);
  for (size_t j = 0; j < e.size() && Terms(e[k].form) > 1; ++j) {
    if (j == k || Terms(e[j].form) <= Terms(e[k].form)) continue;
    bool divided = false;
    for (;;) {
      Obj** q = nullptr;
      Obj** r = nullptr;
      DividePoly(DupObj(e[j].form), DupObj(e[k].form), &q, &r);
      OwnedObj oq{q}, orr{r};
      if (!EvenRemainder(r, tolerance) || Terms(q) == 0) break;
      // Entry j stands for its form raised to its multiplicity, so taking one copy of the divisor
      // out of the form takes out that many copies in all.
      e[k].multiplicity += e[j].multiplicity;
      DisposeObj(e[j].form);
      e[j].form = Tidy(oq.release());
      divided = true;
      if (Terms(e[j].form) < Terms(e[k].form)) break;
    }
    // The quotient may itself divide other entries, so it gets its own turn. Nothing is added or
    // erased during the recursion, which keeps j, k and the reference e valid.
    if (divided) dividethroughAt(j, list, depth + 1);
  }
}

// Spent entries are erased after the whole recursion has ended. Indices a caller holds may point
// at other entries afterwards.
void dividethrough(size_t k, PolyFactors* list) {
  dividethroughAt(k, list, 0);
  RemoveSpent(list);
}

// The candidate starts with multiplicity 0, so it changes nothing in the product by itself and is
// removed again unless it divides some entry.
void tryfactor(Obj** candidate, PolyFactors* list) {
  OwnedObj owned{candidate};
  if (list->entries.size() > 48) return;
  list->entries.push_back({Form(owned.release()), 0});
  dividethrough(list->entries.size() - 1, list);
}

Obj** X() { return DupObj(PolynomialVar); }

Obj** SE(Obj** e) { return Simplify(ExpandFully(e)); }
Obj** S2(Obj** e) { return Simplify(Simplify(e)); }

// A value made numeric while the coefficients are decimal numbers.
Obj** Num(Obj** e) {
  if (!IsAllNumerical) return e;
  // CalcToComplex reads e without taking it over; the owner frees it after the conversion and also
  // when the evaluation fails.
  OwnedObj owned{e};
  return NewComplex(CalcToComplex(e));
}

// The cube root of unity -1/2 + i·√3/2, kept exact: its cube is 1 and its square is its conjugate.
Obj** Omega() {
  return S2(nPlus(nNegate(nDiv(nOne(), nTwo())), nTimes(nDiv(nSqrt(nThree()), nTwo()), NewPredef(kPredefI))));
}

Obj** OmegaPower(int k) { return k == 0 ? nOne() : k == 1 ? Omega() : S2(nSquare(Omega())); }

cx Power(cx z, int k) {
  cx r{1, 0};
  for (int i = 0; i < k; ++i) r = cMult(r, z);
  return r;
}

// The roots of x^3 + a2·x^2 + a1·x + a0 by Cardano's formula.
void MakeCubicRoots(Obj** a2, Obj** a1, Obj** a0, Obj*** r1, Obj*** r2, Obj*** r3) {
  // With Q = (3·a1 - a2²)/9 and R = (a1·a2 - 3·a0)/6 - a2³/27, the code forms D = Q³ + R² and the
  // cube roots S and T of R ± √D. For x^3 - 15x - 4 this gives Q = -5, R = 2, D = -121, S = 2 + i
  // and T = 2 - i, hence the first root S + T = 4.
  Obj** Q = Num(S2(nDiv(nMinus(nTimes(nThree(), DupObj(a1)), nSquare(DupObj(a2))), NewInt(9))));
  OwnedObj q{Q};
  Obj** R = Num(S2(nMinus(nDiv(nMinus(nTimes(DupObj(a1), DupObj(a2)), nTimes(nThree(), DupObj(a0))), NewInt(6)),
                          nDiv(nPower(DupObj(a2), nThree()), NewInt(27)))));
  OwnedObj r{R};
  Obj** D = Num(Simplify(nPlus(nPower(DupObj(Q), nThree()), nSquare(DupObj(R)))));
  OwnedObj d{D};
  Obj** S = Num(S2(nCubeRoot(nPlus(DupObj(R), nSqrt(DupObj(D))))));
  OwnedObj s{S};
  Obj** T = Num(S2(nCubeRoot(nMinus(DupObj(R), nSqrt(DupObj(D))))));
  OwnedObj t{T};
  const cx w{-0.5, std::sqrt(3.0) / 2};
  cx sv{0, 0}, tv{0, 0}, qv{0, 0};
  // When S or T has no numeric value, as with symbolic coefficients, the error is caught and qv
  // stays 0. The product below is then 0 as well, the first pair matches, and S and T keep their
  // branches.
  oCatchError([&] {
    sv = CalcToComplex(S);
    tv = CalcToComplex(T);
    qv = CalcToComplex(Q);
  });
  // Cardano's formula holds only for cube roots with S·T = -Q, and the two principal roots need
  // not satisfy it. The search multiplies each by powers of ω until the numeric values agree; if
  // no pair does, both stay as they are.
  int kk = 0, ll = 0;
  bool found = false;
  for (int k = 0; k < 3 && !found; ++k)
    for (int l = 0; l < 3 && !found; ++l)
      if (cAbs(cAdd(cMult(cMult(sv, Power(w, k)), cMult(tv, Power(w, l))), qv)) < 1e-5) {
        kk = k;
        ll = l;
        found = true;
      }
  if (found) {
    // The old handle is consumed here, so S and T are stale from now on and the roots below must
    // read s.h and t.h.
    s.h = Num(S2(nTimes(s.release(), OmegaPower(kk))));
    t.h = Num(S2(nTimes(t.release(), OmegaPower(ll))));
  }
  Obj** u = S2(nNegate(nDiv(DupObj(a2), nThree())));
  OwnedObj shift{u};
  // The shift u = -a2/3 undoes the substitution that removed the square term. In the three calls
  // the powers of ω add up to 0 or 3, which leaves the product S·T unchanged.
  const auto root = [&](int ks, int kt) {
    return Num(SE(nPlus(nTimes(DupObj(s.h), OmegaPower(ks)), nTimes(DupObj(t.h), OmegaPower(kt)), DupObj(u))));
  };
  *r1 = root(0, 0);
  *r2 = root(1, 2);
  *r3 = root(2, 1);
}

// One decimal coefficient is enough to turn the whole solution numeric.
bool AnyDecimal(Obj** form) {
  for (int k = 0; k < Terms(form); ++k)
    if (IsComplexNumber(PolyCoef(form, k))) return true;
  return false;
}

// Forces every root in with multiplicity m after removing entry i; refused when the list has no
// room for them, so no factor is lost.
bool ReplaceByRoots(size_t i, std::vector<Obj**>& roots, PolyFactors* list) {
  if (list->entries.size() + roots.size() > kMaxEntries) {
    for (Obj** r : roots) DisposeObj(r);
    roots.clear();
    return false;
  }
  // The entry becomes 1 before any root goes in. Otherwise each x - r would divide the old
  // polynomial as well and its multiplicity would be counted twice.
  const int m = removefactor(static_cast<int>(i), list);
  for (Obj** r : roots) forcefactor(r, m, list);
  // forcefactor has consumed the handles, so the list is emptied to keep the owner of the vector
  // from freeing them again.
  roots.clear();
  return true;
}

// Holds the roots until ReplaceByRoots takes them and clears the list; if an error interrupts the
// computation, those already made are freed here.
struct Roots {
  std::vector<Obj**> list;
  ~Roots() {
    for (Obj** r : list) DisposeObjSilently(r);
  }
};

// For x^2 - 5x + 6 the discriminant is 25 - 24 = 1 and the roots are (5 + 1)/2 = 3 and (5 - 1)/2 =
// 2. The coefficients are borrowed from the entry, whose form is disposed of in ReplaceByRoots, so
// they must not be read after that call.
bool Quadratic(size_t i, PolyFactors* list) {
  Obj** f = list->entries[i].form;
  Obj** a0 = PolyCoef(f, 0);
  Obj** a1 = PolyCoef(f, 1);
  Obj** a2 = PolyCoef(f, 2);
  Obj** disc = S2(nMinus(nSquare(DupObj(a1)), nTimes(NewInt(4), nTimes(DupObj(a2), DupObj(a0)))));
  Obj** s = S2(ExpandFully(nSqrt(disc)));
  OwnedObj os{s};
  Roots roots;
  roots.list.push_back(SE(nDiv(nPlus(nNegate(DupObj(a1)), DupObj(s)), nTimes(nTwo(), DupObj(a2)))));
  roots.list.push_back(SE(nDiv(nMinus(nNegate(DupObj(a1)), DupObj(s)), nTimes(nTwo(), DupObj(a2)))));
  return ReplaceByRoots(i, roots.list, list);
}

// Sets IsAllNumerical for one solution and clears it again, also on an error.
struct NumericalScope {
  explicit NumericalScope(Obj** form) { IsAllNumerical = AnyDecimal(form); }
  ~NumericalScope() { IsAllNumerical = false; }
  NumericalScope(const NumericalScope&) = delete;
  NumericalScope& operator=(const NumericalScope&) = delete;
};

// The leading coefficient is not passed on: the entry must already be monic, as FactorPoly makes
// it.
bool Cubic(size_t i, PolyFactors* list) {
  Obj** f = list->entries[i].form;
  NumericalScope numerical(f);
  Roots roots;
  roots.list.resize(3, nullptr);
  MakeCubicRoots(PolyCoef(f, 2), PolyCoef(f, 1), PolyCoef(f, 0), &roots.list[0], &roots.list[1], &roots.list[2]);
  return ReplaceByRoots(i, roots.list, list);
}

cx Value(Obj** e) { return CalcToComplex(e); }

// Ferrari-style solution of a monic quartic. Substituting x = y - a3/4 gives y^4 + p·y² + q·y + r,
// and the resolvent z³ + 2p·z² + (p² - 4r)·z - q² has three roots whose square roots, halved and
// added with suitable signs, are the y. For p = -7, q = 6, r = 0 the resolvent has roots 1, 4 and
// 9.
bool Quartic(size_t i, PolyFactors* list) {
  Obj** f = list->entries[i].form;
  NumericalScope numerical(f);
  Obj** a3 = PolyCoef(f, 3);
  Obj** a2 = PolyCoef(f, 2);
  Obj** a1 = PolyCoef(f, 1);
  Obj** a0 = PolyCoef(f, 0);
  const auto c = [](Obj** h) { return DupObj(h); };
  OwnedObj p{Num(S2(nMinus(c(a2), nTimes(nDiv(nThree(), NewInt(8)), nSquare(c(a3))))))};
  OwnedObj q{Num(S2(nPlus(nMinus(nDiv(nPower(c(a3), nThree()), NewInt(8)), nDiv(nTimes(c(a3), c(a2)), nTwo())), c(a1))))};
  OwnedObj r{Num(S2(nPlus(nDiv(nTimes(nMinus(nTimes(NewInt(16), c(a2)), nTimes(nThree(), nSquare(c(a3)))), nSquare(c(a3))), NewInt(256)),
                          nMinus(c(a0), nDiv(nTimes(c(a3), c(a1)), NewInt(4))))))};
  OwnedObj b2{Num(S2(nTimes(nTwo(), c(p.h))))};
  OwnedObj b1{Num(S2(nMinus(nSquare(c(p.h)), nTimes(NewInt(4), c(r.h)))))};
  OwnedObj b0{Num(S2(nNegate(nSquare(c(q.h)))))};
  Roots z;
  z.list.resize(3, nullptr);
  MakeCubicRoots(b2.h, b1.h, b0.h, &z.list[0], &z.list[1], &z.list[2]);
  for (Obj**& h : z.list) {
    Obj** root = Num(ExpandFully(h));
    // ExpandFully took this handle over, so the slot is emptied before the square root is
    // computed; an error there would otherwise leave a stale handle for the destructor.
    h = nullptr;
    h = Num(S2(ExpandFully(nSqrt(root))));
  }
  bool anyZero = false;
  for (Obj** h : z.list) anyZero = anyZero || cAbs(Value(h)) == 0;
  // A zero among the square roots means q = 0, and then both sign choices fit equally well.
  if (!anyZero) {
    Obj** y = Num(ExpandFully(nDiv(nPlus(c(z.list[0]), c(z.list[1]), c(z.list[2])), nTwo())));
    OwnedObj oy{y};
    const cx yv = Value(y), pv = Value(p.h), qv = Value(q.h), rv = Value(r.h);
    const cx base = cAdd(cMult(cAdd(cMult(yv, yv), pv), cMult(yv, yv)), rv);
    // The square roots must multiply to -q, which their principal values may miss. With 1, 2, 3
    // and q = 6, y = 3 gives |18 + 18| > |18 - 18|, so the first is negated; -1, 2, 3 then yield
    // the roots 2, -3, 0 and 1.
    if (cAbs(cAdd(base, cMult(yv, qv))) > cAbs(cSub(base, cMult(yv, qv)))) z.list[0] = Simplify(nNegate(z.list[0]));
  }
  Obj** s1 = z.list[0];
  Obj** s2 = z.list[1];
  Obj** s3 = z.list[2];
  // Each row has an even number of minus signs, which keeps the product of the three square roots,
  // and so the sign chosen above.
  const int signs[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  Roots roots;
  for (const auto& sg : signs) {
    const auto term = [&](Obj** s, int sign) { return sign > 0 ? c(s) : nNegate(c(s)); };
    Obj** root = nMinus(nDiv(nPlus(term(s1, sg[0]), term(s2, sg[1]), term(s3, sg[2])), nTwo()), nDiv(c(a3), NewInt(4)));
    roots.list.push_back(SE(SE(Num(root))));
  }
  return ReplaceByRoots(i, roots.list, list);
}

// Closed forms and numeric roots for the entries that allow them; whether anything changed.
bool SureFireSolutions(PolyFactors* list, bool allowAll) {
  maxorder = 0;
  bool changed = false;
  for (size_t i = 0; i < list->entries.size(); ++i) {
    Obj** f = list->entries[i].form;
    const int terms = Terms(f);
    bool solved = false;
    // Constants and linear factors need no solving and leave maxorder alone.
    if (terms <= 2) continue;
    if (terms == 3) {
      solved = Quadratic(i, list);
    } else if (terms == 4 || terms == 5) {
      // Cubics and quartics wait for the last pass, so that trial factors can lower their degree
      // before the user is asked.
      if (!allowAll) {
        maxorder = std::max(maxorder, terms - 1);
        continue;
      }
      Obj** shown = Simplify(CleanupPoly(DupObj(f)));
      OwnedObj owned{shown};
      // Answer 1 selects the formula and 2 the numeric search; with any other answer the factor
      // stays whole and its degree is recorded.
      const int answer = AskConfirmation(shown, terms == 4 ? &UseCubicFormula : &UseQuarticFormula, true);
      if (answer == 1) solved = terms == 4 ? Cubic(i, list) : Quartic(i, list);
      else if (answer == 2) solved = NumericalRoots(static_cast<int>(i), list);
      if (!solved) maxorder = std::max(maxorder, terms - 1);
    } else {
      if (allowAll) solved = NumericalRoots(static_cast<int>(i), list);
      if (!solved) maxorder = std::max(maxorder, terms - 1);
    }
    if (solved) {
      maxorder = std::max(maxorder, 1);
      changed = true;
      --i;  // the solved entry left the list: the next one now stands at i
    }
  }
  return changed;
}

// The greatest common divisor of f and its derivative, or null.
Obj** DerivativeGcd(Obj** f) {
  Obj** a = DupObj(f);
  OwnedObj oa{a};
  Obj** b = DupObj(f);
  DerivPoly(b);
  OwnedObj ob{Tidy(b)};
  for (int k = 0; k < kMaxGcdDivisions; ++k) {
    oTakeABreath();
    Obj** q = nullptr;
    Obj** r = nullptr;
    DividePoly(DupObj(oa.h), DupObj(ob.h), &q, &r);
    DisposeObj(q);
    OwnedObj orr{Tidy(r)};
    if (Terms(r) == 0 || IsZeroPoly(r)) return ob.release();
    // A nonzero constant remainder means that f and f' share no factor. A very long remainder
    // gives up for the sake of time.
    if (Terms(r) < 2 || Terms(r) > kMaxRemainderTerms) return nullptr;
    DisposeObj(oa.release());
    oa.h = ob.release();
    ob.h = orr.release();
  }
  return nullptr;
}

// ---- Integer roots ----

using i128 = __int128;
// Horner values stay below 2^100, far from where 128 bits overflow.
constexpr i128 kHornerLimit = i128{1} << 100;
// The smallest degree searched: quadratics have their exact formula.
constexpr int kMinRootSearchDegree = 3;

// A tree of integer leaves under sums, products, quotients, powers and negations.
bool IsNumberTree(Obj** h) {
  switch (Type(h)) {
    case 'i': return true;
    case '-': case '+': case '*': case '/': case '^': case '(':
      for (int i = 0; i < (*h)->count; ++i)
        if (!IsNumberTree(SubObj(h, i))) return false;
      // An operator without operands has no value and is refused.
      return (*h)->count > 0;
    default: return false;
  }
}

// The integer coefficients of a form, lowest power first; false when one is not an integer of
// at most 53 bits (the factoring keeps its integers as products of their prime powers).
bool IntegerCoefficients(Obj** form, std::vector<int64_t>* a) {
  for (int k = 0; k < Terms(form); ++k) {
    Obj** c = PolyCoef(form, k);
    if (!IsNumberTree(c)) return false;
    cx v{};
    if (oCatchError([&] { v = CalcToComplex(c); }) != 0) return false;
    // Quotients and powers in the tree can still give fractions or irrational values, which the
    // floor test refuses. From 2^53 on a double no longer holds every integer, and the negated
    // comparison also turns away NaN.
    if (v.im != 0 || !(std::fabs(v.re) < 9007199254740992.0) || v.re != std::floor(v.re)) return false;
    a->push_back(static_cast<int64_t>(v.re));
  }
  return true;
}

// Whether a(r) = 0, exactly; false also when the value grows past the Horner limit.
bool IsRoot(const std::vector<int64_t>& a, int64_t r) {
  i128 v = 0;
  // Horner's scheme from the leading coefficient down. For x^3 - 6x^2 + 11x - 6 and r = 2 the
  // values are 1, -4, 3, 0, so 2 is a root.
  for (size_t k = a.size(); k-- > 0;) {
    v = v * r + a[k];
    if (v > kHornerLimit || v < -kHornerLimit) return false;
  }
  return v == 0;
}

// The distinct integer roots of a (a[0] ≠ 0): divisors of the constant term, ± each.
std::vector<int64_t> IntegerRootsOf(const std::vector<int64_t>& a) {
  std::vector<int64_t> roots;
  const int64_t c = a[0] < 0 ? -a[0] : a[0];
  const auto test = [&](int64_t d) {
    for (int64_t r : {d, -d})
      if (IsRoot(a, r) && std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
  };
  // An integer root divides the constant term, and divisors come in pairs d and c/d, so counting
  // to the square root finds them all. For c = 6, d = 1 tests ±1 and ±6, and d = 2 tests ±2 and
  // ±3. A square c meets the same divisor twice, hence the search for duplicates.
  for (int64_t d = 1; d * d <= c; ++d) {
    if (d % 4096 == 0) oTakeABreath();
    if (c % d != 0) continue;
    test(d);
    test(c / d);
  }
  return roots;
}

// Whether a is its leading coefficient times the product of the (x − r)^m over the roots (all of
// 32 bits), found by exact synthetic division; their multiplicities then in m.
bool SplitsIntoRoots(std::vector<int64_t> a, const std::vector<int64_t>& roots, std::vector<int>* m) {
  for (int64_t r : roots) {
    if (r <= INT32_MIN || r > INT32_MAX) return false;
    int times = 0;
    for (;;) {
      // a = (x − r)·q + a(r): q from the top down.
      std::vector<int64_t> q(a.size() - 1);
      i128 carry = 0;
      // Each carry is a coefficient of the quotient. Dividing x^3 - 6x^2 + 11x - 6 by x - 1 gives
      // 1, -5, 6, and the last step 6·1 - 6 = 0 confirms the root.
      for (size_t k = a.size(); k-- > 1;) {
        carry = carry * r + a[k];
        if (carry > kHornerLimit || carry < -kHornerLimit || carry > INT64_MAX || carry < INT64_MIN) return false;
        q[k - 1] = static_cast<int64_t>(carry);
      }
      if (carry * r + a[0] != 0) break;
      a.swap(q);
      ++times;
      if (a.size() < 2) break;
    }
    if (times == 0) return false;
    m->push_back(times);
  }
  // Only the leading coefficient may be left; a remaining factor without integer roots makes the
  // answer false.
  return a.size() == 1;
}

// The integer coefficients of a polynomial, or empty when it has other ones or a degree below the
// search's.
std::vector<int64_t> SearchableCoefficients(Obj** form) {
  std::vector<int64_t> a;
  // IntegerCoefficients may fail after storing some coefficients, so the vector is cleared rather
  // than returned half filled.
  if (!FactorIntegerRoots || Terms(form) - 1 < kMinRootSearchDegree || !IntegerCoefficients(form, &a)) a.clear();
  return a;
}

// The exact integer roots of a polynomial with integer coefficients a go in as trial factors
// x − r, before any numeric search: a numeric root of a repeated or large integer root is inexact.
void TryIntegerRoots(const std::vector<int64_t>& a, PolyFactors* list) {
  if (a.empty()) return;
  // Leading zeros in a mean a power of x. They are stripped because the divisor search needs a
  // nonzero constant term: 0, 0, -1, 1 gives the root 0 and leaves -1, 1 with the root 1.
  size_t zeros = 0;
  while (zeros < a.size() && a[zeros] == 0) ++zeros;
  std::vector<int64_t> roots;
  if (zeros > 0) roots.push_back(0);
  const std::vector<int64_t> rest(a.begin() + static_cast<long>(zeros), a.end());
  if (rest.size() > 1)
    for (int64_t r : IntegerRootsOf(rest)) roots.push_back(r);
  std::vector<int> multiplicities;
  if (SplitsIntoRoots(a, roots, &multiplicities) && roots.size() + list->entries.size() <= 48) {
    // Every root is an integer: the linear factors replace the polynomial outright, as the trial
    // divisions below would leave them, without dividing symbolically.
    const int times = list->entries[0].multiplicity;
    for (size_t i = 0; i < roots.size(); ++i)
      list->entries.push_back({Form(nMinus(X(), NewInt(static_cast<int32_t>(roots[i])))), multiplicities[i] * times});
    DisposeObj(list->entries[0].form);
    // The polynomial stood at index 0 and its linear factors behind it, so erasing the first entry
    // completes the exchange.
    list->entries.erase(list->entries.begin());
    return;
  }
  // Here a part without integer roots may remain, so the symbolic division decides what is left.
  // Roots that do not fit the 32 bits of NewInt are passed over.
  for (int64_t r : roots)
    if (r > INT32_MIN && r <= INT32_MAX) tryfactor(nMinus(X(), NewInt(static_cast<int32_t>(r))), list);
}

}  // namespace

PolyFactors::~PolyFactors() {
  for (Entry& e : entries) DisposeObjSilently(e.form);
}

int removefactor(int k, PolyFactors* list) {
  PolyFactors::Entry& e = list->entries[static_cast<size_t>(k)];
  DisposeObj(e.form);
  // The entry stays in place as 1, so other indices hold until the next dividethrough erases it.
  e.form = Form(nOne());
  return e.multiplicity;
}

bool forcefactor(Obj** root, int multiplicity, PolyFactors* list) {
  OwnedObj owned{root};
  if (list->entries.size() >= kMaxEntries) return false;
  // Unlike a trial factor this one carries its multiplicity from the start, so it stays even when
  // it divides nothing else. Dividing it through adds the copies found in other entries.
  list->entries.push_back({Form(nMinus(X(), owned.release())), multiplicity});
  dividethrough(list->entries.size() - 1, list);
  return true;
}

Obj** FactorPoly(Obj** p) {
  OwnedObj owned{p};
  if (!PolynomialVar) return owned.release();
  PolyFactors list;
  list.entries.push_back({Form(owned.release()), 1});
  if (Terms(list.entries[0].form) == 0) return nZero();
  Obj** L = DupObj(PolyCoef(list.entries[0].form, Terms(list.entries[0].form) - 1));
  OwnedObj lead{L};
  // Read before Monic runs, because dividing by a leading coefficient can turn integers into
  // fractions, which the search refuses.
  const std::vector<int64_t> integers = SearchableCoefficients(list.entries[0].form);
  list.entries[0].form = Monic(list.entries[0].form);
  TryIntegerRoots(integers, &list);
  if (Terms(list.entries[0].form) >= 4) {
    maxorder = 0;
    for (size_t i = 0; i < list.entries.size(); ++i) {
      const int degree = Terms(list.entries[i].form) - 1;
      if (degree >= 5) {
        // For (x^2 + 1)^3 the divisor is (x^2 + 1)^2. Dividing by it leaves x^2 + 1, which in turn
        // divides the divisor twice and ends with multiplicity 3.
        if (Obj** g = DerivativeGcd(list.entries[i].form)) tryfactor(CleanupPoly(Monic(g)), &list);
      }
      // tryfactor may have erased entries, so i is checked again before use.
      if (i < list.entries.size()) maxorder = std::max(maxorder, Terms(list.entries[i].form) - 1);
    }
  }
  SureFireSolutions(&list, false);
  if (maxorder > 1) {
    // The cheap trials come before the pass that asks questions and searches numerically, so that
    // pass sees only what they could not split.
    tryfactor(nPlus(X(), nOne()), &list);
    tryfactor(nMinus(X(), nOne()), &list);
    SureFireSolutions(&list, false);
    if (maxorder > 1) {
      tryfactor(nPlus(X(), nTwo()), &list);
      tryfactor(nMinus(X(), nTwo()), &list);
      SureFireSolutions(&list, true);
    }
  }
  Obj** product = NewNary('*', 0);
  OwnedObj result{product};
  // The leading coefficient removed by Monic returns as the first factor: 2x^2 - 10x + 12 becomes
  // 2·(x - 3)·(x - 2).
  InsertObj(product, 0, lead.release());
  for (PolyFactors::Entry& e : list.entries) {
    if (IsConstantOne(e.form)) continue;
    Obj** f = Simplify(CleanupPoly(DupObj(e.form)));
    InsertObj(product, (*product)->count, e.multiplicity == 1 ? f : nPower(f, NewInt(e.multiplicity)));
  }
  return SmoothObj(result.release());
}

// ---- Numeric roots ----

bool Laguerre(const cx* a, int m, cx* x, double eps, bool polish) {
  double dxold = cAbs(*x) + cAbs(a[0]) + 1;
  for (int iter = 0; iter < 100; ++iter) {
    cx b = a[m], d{0, 0}, f{0, 0};
    double err = cAbs(b);
    const double ax = cAbs(*x);
    for (int j = m - 1; j >= 0; --j) {
      // Horner's scheme for the value b, the derivative d and half the second derivative f at
      // once. The order matters, as f needs the old d and d the old b. err gathers a bound on the
      // rounding error.
      f = cAdd(cMult(*x, f), d);
      d = cAdd(cMult(*x, d), b);
      b = cAdd(cMult(*x, b), a[j]);
      err = cAbs(b) + ax * err;
    }
    // Below this size the value is indistinguishable from rounding noise, so x counts as a root.
    // This also avoids the division by a zero b.
    if (cAbs(b) <= 1e-13 * err) return true;
    const cx g = cDiv(d, b);
    const cx g2 = cMult(g, g);
    const cx h = cSub(g2, cDiv(cMult({2, 0}, f), b));
    const cx sq = cSqrt(cMult({static_cast<double>(m - 1), 0}, cSub(cMult({static_cast<double>(m), 0}, h), g2)));
    cx gp = cAdd(g, sq);
    const cx gm = cSub(g, sq);
    // The larger denominator gives the smaller step and avoids cancellation. For x^2 - 1 at x = 2,
    // g = 4/3 and sq = 2/3, so the denominator is 2, the step 1, and the next x is the root 1.
    if (cAbs(gp) < cAbs(gm)) gp = gm;
    if (gp.re == 0 && gp.im == 0) return false;
    const cx dx = cDiv({static_cast<double>(m), 0}, gp);
    const cx x1 = cSub(*x, dx);
    if (x1.re == x->re && x1.im == x->im) return true;
    *x = x1;
    const double cdx = cAbs(dx);
    // A step that no longer shrinks has reached the limit of precision, or is wandering; it passes
    // as converged only after more than six earlier iterations.
    if (cdx >= dxold && iter >= 1) return iter > 6;
    if (!polish && cdx <= eps * cAbs(*x)) return true;
    oTakeABreath();
    dxold = cdx;
  }
  return false;
}

// Finds one root at a time, divides it out of a working copy, and then refines all of them on the
// original coefficients. The entry is left unchanged whenever this returns false.
bool NumericalRoots(int k, PolyFactors* list) {
  Obj** f = list->entries[static_cast<size_t>(k)].form;
  const int m = Terms(f) - 1;
  if (m < 1) return false;
  std::vector<cx> a(static_cast<size_t>(m) + 1);
  if (oCatchError([&] {
        for (int j = 0; j <= m; ++j) a[static_cast<size_t>(j)] = CalcToComplex(PolyCoef(f, j));
      }) != 0)
    return false;
  for (const cx& c : a)
    if (!std::isfinite(c.re) || !std::isfinite(c.im)) return false;
  std::vector<cx> w = a, r(static_cast<size_t>(m));
  cx z = a[0];
  for (int j = m; j >= 1; --j) {
    for (int attempt = 1; attempt <= 99; ++attempt) {
      if (Laguerre(w.data(), j, &z, 1e-13, false)) break;
      // After a failure the next attempt starts from a distorted z, stretched along the real axis
      // and squeezed along the imaginary one, to leave a cycle or a flat point.
      z.re *= attempt;
      z.im /= attempt;
    }
    if (std::fabs(z.im) <= 2e-13 * std::fabs(z.re)) z.im = 0;
    r[static_cast<size_t>(j) - 1] = z;
    // Synthetic division by x - z leaves the quotient of degree j - 1 in w; the remainder, ideally
    // zero, is dropped.
    cx b = w[static_cast<size_t>(j)];
    for (int i = j - 1; i >= 0; --i) {
      const cx t = w[static_cast<size_t>(i)];
      w[static_cast<size_t>(i)] = b;
      b = cAdd(cMult(z, b), t);
    }
    // With real coefficients complex roots come in conjugate pairs, so the conjugate is a good
    // start for the next search.
    z = {z.re, -z.im};
  }
  for (cx& root : r) {
    const bool imaginaryZero = root.im == 0;
    // Polishing uses a rather than w, because w carries the errors of every earlier division. One
    // root that fails to converge rejects the whole set.
    if (!Laguerre(a.data(), m, &root, 1e-13, true)) return false;
    if (imaginaryZero || std::fabs(root.im) <= 2e-13 * std::fabs(root.re)) root.im = 0;
  }
  if (list->entries.size() + r.size() > kMaxEntries) return false;
  Roots roots;
  for (const cx& root : r) {
    // A guessed round value is preferred; without one the root goes in as a decimal complex
    // number.
    Obj** exact = GuessRoundComplex(root);
    roots.list.push_back(exact ? exact : NewComplex(root));
  }
  return ReplaceByRoots(static_cast<size_t>(k), roots.list, list);
}
