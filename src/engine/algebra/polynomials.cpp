// The polynomial variable, the polynomial form and its arithmetic, division, partial fractions.
#include "engine/algebra/polynomials.h"

#include <cmath>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/expand.h"
#include "engine/rules/forward_calls.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/number_guess.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"
#include "foundation/work_budget.h"
#include "numeric/evaluator/evaluator.h"

// Turns expressions into dense polynomial forms in one shared variable, does arithmetic and
// division on them, and splits quotients into partial fractions. A form is a sum whose term k is
// the product coefficient · variable^k, so a term's index is its power; FormPoly builds it and
// CleanupPoly turns it back into an ordinary expression. PolynomialVar is an owned global that the
// form routines read, so it has to stay the same for as long as forms built with it are in use.
// PartialFractions chooses the variable, builds a linear system from products of forms and solves
// it numerically or symbolically.
Obj** PolynomialVar = nullptr;
uint8_t AlwaysPartialFractions = 0;

namespace {

// Largest multiplicity or degree of a denominator factor, and largest system solved.
constexpr int kMaxFactorDegree = 255;
// Bounds the sum of degree times multiplicity over the denominator's factors, which is both the
// number of unknowns and the side of the square system.
constexpr int kMaxSystem = 40;
constexpr int kMaxDenominatorFactors = 50;
// Forms are dense, so x^k costs k + 1 terms. A higher power such as x^1000 is not read as an order
// and stays whole inside coefficient 0.
constexpr int kMaxTermOrder = 999;
// Yields a symbolic partial-fraction system may take: far more than the tests' systems need.
constexpr long kSymbolicSolveBreaths = 500000;

unsigned char Type(Obj** h) { return (*h)->type; }

Obj** Term(Obj** form, int k) { return SubObj(form, k); }

// Consumes c. The power is written out even for k = 0 and k = 1, so that each term has the same
// shape and its coefficient can be reached as child 0.
Obj** NewTerm(Obj** c, int k) { return nTimes(c, nPower(DupObj(PolynomialVar), NewInt(k))); }

Obj** EmptyForm() { return NewNary('+', 0); }

// Numbers and predefined names are refused before the class test, since their class alone would
// not rule them out as the variable.
bool Candidate(Obj** h) {
  if (IsInt(h) || IsReal(h) || Type(h) == 'r' || Type(h) == 'n' || PredefID(h)) return false;
  return GetClass(h) <= 2;
}

// Looks through up to two negations, then through numerators and bases of integer powers, until it
// reaches something that can serve as the variable; on success PolynomialVar receives a copy. For
// x^2/3 it goes to x^2, then to x. The old PolynomialVar is overwritten without being disposed of,
// so callers reset it first.
bool interm(Obj** t) {
  for (int k = 0; k < 2 && Type(t) == '-'; ++k) t = SubObj(t, 0);
  for (;;) {
    if (Type(t) == '/') {
      t = SubObj(t, 0);
      continue;
    }
    if (Type(t) == '^') {
      Obj** e = SubObj(t, 1);
      if (Type(e) == 'n') EncodeNum(e);
      if (!IsInt(e)) return false;
      t = SubObj(t, 0);
      continue;
    }
    break;
  }
  if (Type(t) == '*') {
    int run = 0;
    while (run < (*t)->count && GetClass(SubObj(t, run)) <= 3) ++run;
    // Factors are tried from the right, so a·x yields x rather than a. Only the leading run of
    // factors of class 3 or lower is searched.
    for (int i = run - 1; i >= 0; --i)
      if (interm(SubObj(t, i))) return true;
    return false;
  }
  if (!Candidate(t)) return false;
  PolynomialVar = DupObj(t);
  return true;
}

// Set by IsMonomial when it meets the variable and cleared only by IsPoly, so its value means
// something only right after an IsPoly call.
bool varSeen = false;

bool IsVar(Obj** h) { return PolynomialVar && Equivalent(h, PolynomialVar); }

}  // namespace

// Hands ownership of the variable to the caller and leaves none set; RestorePolynomialVar takes it
// back and disposes of whatever was chosen in between.
Obj** SavePolynomialVar() {
  Obj** v = PolynomialVar;
  PolynomialVar = nullptr;
  return v;
}

void RestorePolynomialVar(Obj** v) {
  DisposeObjSilently(PolynomialVar);
  PolynomialVar = v;
}

void ResetPolynomialVar() {
  // The global is cleared before the disposal, so it does not point at a node being disposed of.
  Obj** v = PolynomialVar;
  PolynomialVar = nullptr;
  DisposeObj(v);
}

// The previous variable is disposed of first, so expr must not be that very node, and a false
// result leaves no variable set. In a sum the first summand with a candidate decides: 3 + a·x
// skips 3 and takes x.
bool ChoosePolynomialVar(Obj** expr) {
  ResetPolynomialVar();
  for (int k = 0; k < 2 && Type(expr) == '-'; ++k) expr = SubObj(expr, 0);
  if (Type(expr) == '+') {
    for (int i = 0; i < (*expr)->count; ++i)
      if (interm(SubObj(expr, i))) return true;
    return false;
  }
  return interm(expr);
}

// With no variable set everything counts as a constant and the answer is true. Otherwise the
// variable may appear as itself or to an integer power, inside products, negations and numerators,
// but not in a denominator.
bool IsMonomial(Obj** t) {
  if (!PolynomialVar || IsConstant(t, PolynomialVar)) return true;
  switch (Type(t)) {
    case '^': {
      Obj** e = SubObj(t, 1);
      if (Type(e) == 'n') EncodeNum(e);
      if (IsVar(SubObj(t, 0)) && IsInt(e)) return varSeen = true;
      return false;
    }
    case '*':
      for (int i = 0; i < (*t)->count; ++i)
        if (!IsMonomial(SubObj(t, i))) return false;
      return true;
    case '-': return IsMonomial(SubObj(t, 0));
    case '/': return IsMonomial(SubObj(t, 0)) && IsConstant(SubObj(t, 1), PolynomialVar);
    case 'v': case '_': case '\'':
      if (IsVar(t)) return varSeen = true;
      return false;
    default: return IsVar(t) ? (varSeen = true) : false;
  }
}

// A single expression must contain the variable to pass, so a lone constant fails; a sum passes as
// soon as each summand is a monomial, even if none contains the variable.
bool IsPoly(Obj** e) {
  varSeen = false;
  if (Type(e) == '+') {
    for (int i = 0; i < (*e)->count; ++i)
      if (!IsMonomial(SubObj(e, i))) return false;
    return true;
  }
  return IsMonomial(e) && varSeen;
}

// Consumes t and returns what is left as the coefficient, with the variable's power replaced by 1.
// For 3·x^2 the factor 3 reports order 0, then x^2 becomes 1, giving order 2 and the coefficient
// 3·1.
Obj** GetTermOrder(Obj** t, int* order) {
  *order = 0;
  switch (Type(t)) {
    case '^': {
      Obj** e = SubObj(t, 1);
      if (Type(e) == 'n') EncodeNum(e);
      if (IsVar(SubObj(t, 0)) && Type(e) == 'i' && static_cast<int32_t>(ObjInt(e)) <= kMaxTermOrder) {
        *order = static_cast<int32_t>(ObjInt(e));
        DisposeObj(t);
        return nOne();
      }
      return t;
    }
    case '-': case '/': {
      // Only the operand or numerator is searched; the negation or the denominator stays around
      // the coefficient, so -(x^2) gives -(1) with order 2.
      Obj** c = GetTermOrder(TakeObj(t, 0), order);
      SetObj(t, 0, c);
      return t;
    }
    case '*':
      for (int i = 0; i < (*t)->count; ++i) {
        int k = 0;
        Obj** c = GetTermOrder(TakeObj(t, i), &k);
        SetObj(t, i, c);
        if (k > 0) {
          *order = k;
          return t;
        }
        // A factor of class 4 or higher ends the search, so a power of the variable standing to
        // its right stays in the coefficient.
        if (GetClass(c) >= 4) return t;
      }
      return t;
    default:
      if (IsVar(t) && (Type(t) == 'v' || Type(t) == '_' || Type(t) == '\'')) {
        *order = 1;
        DisposeObj(t);
        return nOne();
      }
      return t;
  }
}

Obj** PolyCoef(Obj** form, int k) { return SubObj(Term(form, k), 0); }

// Consumes b. Missing terms up to k are first added with zero coefficients, which keeps index and
// power equal. When AutoSimplifyMode is set the sum is stored without a further Simplify call, so
// a coefficient that cancels may not yet read as zero.
void AddToTerm(Obj** form, Obj** b, int k) {
  OwnedObj owned{b};
  while ((*form)->count <= k) InsertObj(form, (*form)->count, NewTerm(nZero(), (*form)->count));
  Obj** term = Term(form, k);
  Obj** a = SubObj(term, 0);
  if (IsZero(a)) {
    SetObj(term, 0, owned.release());
  } else if (!IsZero(b)) {
    Obj** sum = nPlus(TakeObj(term, 0), owned.release());
    SetObj(term, 0, AutoSimplifyMode ? sum : Simplify(Simplify(sum)));
  }
}

// Consumes e and, when no variable is set, chooses one that stays set afterwards. Nothing is
// expanded: with x as the variable, (x + 1)^2 lands whole in coefficient 0, so products of sums
// have to be multiplied out beforehand.
Obj** FormPoly(Obj** e) {
  OwnedObj owned{e};
  if (!PolynomialVar && !ChoosePolynomialVar(e)) {
    // Without any variable the whole expression becomes coefficient 0, and 1^0 stands in for the
    // power so that the term keeps its usual shape.
    Obj** one = nPower(nOne(), nZero());
    Obj** form = NewNary('+', 1);
    SetObj(form, 0, nTimes(Simplify(owned.release()), one));
    return form;
  }
  Obj** sum = Type(e) == '+' ? owned.release() : NewUn('+', owned.release());
  OwnedObj sumOwned{sum};
  Obj** form = NewNary('+', 1);
  OwnedObj formOwned{form};
  SetObj(form, 0, NewTerm(nZero(), 0));
  // The summand is taken out first and its emptied slot deleted after, so the sum shrinks by one
  // each round and the next summand is again at index 0.
  while ((*sum)->count > 0) {
    int k = 0;
    Obj** c = GetTermOrder(TakeObj(sum, 0), &k);
    DeleteObj(sum, 0, 1);
    AddToTerm(form, c, k);
  }
  return formOwned.release();
}

namespace {

// Magnitude of a real or integer leaf, or of its negation; -1 for anything else.
double LeafMagnitude(Obj** c) {
  if (Type(c) == '-') c = SubObj(c, 0);
  if (Type(c) == 'r') return std::fabs(ObjReal(c));
  if (Type(c) == 'i') return static_cast<double>(ObjInt(c));
  return -1;
}

// Also true for a bare real. Integers are left out, so an exact coefficient is never dropped as
// rounding residue however large the scale.
bool NegatedReal(Obj** c) { return Type(c) == 'r' || (Type(c) == '-' && Type(SubObj(c, 0)) == 'r'); }

// Removes leading terms that are zero, or reals negligible against scale.
void TrimLeading(Obj** form, double scale) {
  // Stops at the first leading coefficient worth keeping, so zeros below it stay as placeholders.
  // With scale 3 a leading real of 1e-16 is dropped, being below 3e-14. A form that is all zeros
  // ends up empty.
  while ((*form)->count > 0) {
    Obj** c = PolyCoef(form, (*form)->count - 1);
    const bool negligible = NegatedReal(c) && LeafMagnitude(c) <= scale * 1e-14;
    if (!negligible && !IsZero(c)) return;
    DeleteObj(form, (*form)->count - 1, (*form)->count);
  }
}

}  // namespace

// Consumes both forms and works on a copy of a. The scale for trimming sums the magnitudes of b's
// numeric coefficients, so what is left after subtracting nearly equal reals does not survive as a
// false leading term.
Obj** AddPoly(Obj** a, Obj** b) {
  OwnedObj ownedA{a}, ownedB{b};
  Obj** r = DupObj(a);
  OwnedObj result{r};
  double scale = 0;
  for (int k = 0; k < (*b)->count; ++k) {
    Obj** c = PolyCoef(b, k);
    if (const double m = LeafMagnitude(c); m >= 0) scale += m;
    AddToTerm(r, DupObj(c), k);
  }
  TrimLeading(r, scale);
  return result.release();
}

void NegPoly(Obj** a) {
  for (int k = 0; k < (*a)->count; ++k) {
    Obj** term = Term(a, k);
    SetObj(term, 0, SmoothObj(nNegate(TakeObj(term, 0))));
  }
}

// Consumes both. Zero coefficients are skipped, so a product with a zero form comes back empty,
// with no terms at all; callers must allow for a count of 0.
Obj** MultPoly(Obj** a, Obj** b) {
  OwnedObj ownedA{a}, ownedB{b};
  Obj** r = EmptyForm();
  OwnedObj result{r};
  for (int i = 0; i < (*a)->count; ++i) {
    if (IsZero(PolyCoef(a, i))) continue;
    for (int j = 0; j < (*b)->count; ++j) {
      if (IsZero(PolyCoef(b, j))) continue;
      AddToTerm(r, nTimes(DupObj(PolyCoef(a, i)), DupObj(PolyCoef(b, j))), i + j);
    }
  }
  return result.release();
}

// Works in place in ascending order, as slot k needs the still unchanged coefficient k + 1. 5 + 3x
// + 2x^2 gets 1·3 and 2·2, then loses its last term, leaving 3 + 4x; a constant becomes the empty
// form.
void DerivPoly(Obj** a) {
  const int n = (*a)->count;
  for (int k = 0; k + 1 < n; ++k)
    SetObj(Term(a, k), 0, Simplify(nTimes(NewInt(k + 1), DupObj(PolyCoef(a, k + 1)))));
  if (n > 0) DeleteObj(a, n - 1, n);
}

// Consumes the form. Terms are written from the highest power down: with n = 3, coefficient 2 goes
// to slot 0 and the constant to slot 2.
Obj** CleanupPoly(Obj** form) {
  OwnedObj owned{form};
  const int n = (*form)->count;
  Obj** sum = NewNary('+', n);
  OwnedObj result{sum};
  for (int k = 0; k < n; ++k) {
    Obj** c = TakeObj(Term(form, k), 0);
    Obj** term;
    if (k == 0) {
      term = c;
    } else {
      Obj** power = k == 1 ? DupObj(PolynomialVar) : nPower(DupObj(PolynomialVar), NewInt(k));
      if (Type(c) == '*') {
        int at = 0;
        while (at < (*c)->count && GetClass(SubObj(c, at)) <= 3) ++at;
        // The power joins the coefficient's own product after its leading factors of class 3 or
        // lower, which avoids a nested product and keeps it in front of factors of higher class.
        InsertObj(c, at, power);
        term = c;
      } else {
        term = nTimes(c, power);
      }
    }
    SetObj(sum, n - 1 - k, term);
  }
  return SmoothObj(result.release());
}

// Leaves e to the caller, and accepts a form as well as a plain expression, since a form is itself
// a sum of terms. An empty form counts as zero.
bool IsZeroPoly(Obj** e) {
  Obj** form = FormPoly(DupObj(e));
  OwnedObj owned{form};
  for (int k = 0; k < (*form)->count; ++k) {
    Obj** c = Simplify(Simplify(DupObj(PolyCoef(form, k))));
    // Some coefficients cancel only when multiplied out, for example (a + 1)^2 - a^2 - 2a - 1.
    c = Simplify(Simplify(ExpandFully(c)));
    const bool zero = IsZero(c);
    DisposeObj(c);
    if (!zero) return false;
  }
  return true;
}

namespace {

// Whether the coefficient simplifies to zero.
bool SimplifiesToZero(Obj** c) {
  Obj** s = Simplify(DupObj(c));
  const bool zero = IsZero(s);
  DisposeObj(s);
  return zero;
}

// Leading terms whose coefficients are zero once simplified are dropped, so the division
// advances whatever the automatic simplification mode.
void DropVanishingLead(Obj** form) {
  while ((*form)->count > 0 && SimplifiesToZero(PolyCoef(form, (*form)->count - 1)))
    DeleteObj(form, (*form)->count - 1, (*form)->count);
}

}  // namespace

// Long division, consuming n and d. For x^2 + 3x + 5 by x + 1 the first pass takes x and leaves 2x
// + 5, the second takes 2 and leaves 3, so the quotient is x + 2. A divisor that vanishes gives an
// empty quotient and the numerator as remainder. Both results are forms, except that without a
// variable n is handed back as it came.
void DividePoly(Obj** n, Obj** d, Obj*** quotient, Obj*** remainder) {
  OwnedObj ownedD{d};
  if (!PolynomialVar) {
    *quotient = EmptyForm();
    *remainder = n;
    return;
  }
  Obj** nf = FormPoly(n);
  OwnedObj numerator{nf};
  Obj** df = FormPoly(ownedD.release());
  OwnedObj divisor{df};
  DropVanishingLead(df);
  Obj** q = EmptyForm();
  OwnedObj quot{q};
  // A fixed ceiling on the passes, so the loop ends even if a leading term fails to cancel.
  const int passes = (*nf)->count + 2;
  for (int pass = 0; pass < passes && (*df)->count > 0 && (*df)->count <= (*numerator.h)->count; ++pass) {
    Obj** leadD = Simplify(DupObj(Term(df, (*df)->count - 1)));
    OwnedObj leadOwned{leadD};
    if (IsZero(leadD)) break;
    Obj** t = Simplify(nDiv(DupObj(Term(numerator.h, (*numerator.h)->count - 1)), leadOwned.release()));
    Obj** tf = FormPoly(t);
    // AddPoly consumes its arguments, so the holder lets go of the old form before it is passed
    // on; otherwise it would be disposed of twice.
    quot.h = AddPoly(quot.release(), DupObj(tf));
    Obj** product = MultPoly(tf, DupObj(df));
    NegPoly(product);
    numerator.h = AddPoly(numerator.release(), product);
    // The leading term has just been cancelled but may still be there unsimplified; left in place,
    // it would keep the degree up and be divided again.
    DropVanishingLead(numerator.h);
    if ((*numerator.h)->count == 0 || IsZeroPoly(numerator.h)) {
      DisposeObj(numerator.release());
      // A zero remainder is returned as a one-term form with coefficient 0, not as an empty form.
      numerator.h = FormPoly(nZero());
      break;
    }
  }
  *quotient = quot.release();
  *remainder = numerator.release();
}

// ---- Partial fractions ----

namespace {

struct DenomFactor {
  Obj** form;  // owned
  int multiplicity;
  int degree;
};

struct FactorForms {
  std::vector<DenomFactor> list;
  ~FactorForms() {
    for (DenomFactor& f : list) DisposeObjSilently(f.form);
  }
};

// x^q as a form.
Obj** MonomialForm(int q) { return FormPoly(nPower(DupObj(PolynomialVar), NewInt(q))); }

Obj** PowerForm(Obj** form, int m) {
  Obj** r = FormPoly(nOne());
  for (int k = 0; k < m; ++k) r = MultPoly(r, DupObj(form));
  return r;
}

// Solves A·M = B for the row A by elimination on the transposed system Mᵀ·Aᵀ = Bᵀ; every entry
// simplified. The entries of rows are owned by the caller's vectors.
std::vector<Obj**> SolveSymbolic(std::vector<std::vector<Obj**>>& m, std::vector<Obj**>& b) {
  const int t = static_cast<int>(b.size());
  // a[i][j] = M[j][i]: equation i sums over unknown j.
  std::vector<std::vector<Obj**>> a(t, std::vector<Obj**>(t + 1));
  for (int i = 0; i < t; ++i) {
    for (int j = 0; j < t; ++j) a[i][j] = DupObj(m[j][i]);
    a[i][t] = DupObj(b[i]);
  }
  struct Free {
    std::vector<std::vector<Obj**>>& a;
    ~Free() {
      for (auto& row : a)
        for (Obj** h : row) DisposeObjSilently(h);
    }
  } freeA{a};
  // Each pivot column is cleared above and below the pivot, so no back substitution is needed and
  // unknown i is simply a[i][t] / a[i][i].
  for (int col = 0; col < t; ++col) {
    int pivot = -1;
    for (int r = col; r < t && pivot < 0; ++r)
      if (!SimplifiesToZero(a[r][col])) pivot = r;
    if (pivot < 0) return {};  // a repeated factor written twice: no unique decomposition
    std::swap(a[col], a[pivot]);
    for (int r = 0; r < t; ++r) {
      if (r == col || SimplifiesToZero(a[r][col])) continue;
      // Computed before the row changes, because the first step of the inner loop overwrites
      // a[r][col].
      Obj** factor = Simplify(nDiv(DupObj(a[r][col]), DupObj(a[col][col])));
      OwnedObj f{factor};
      for (int c = col; c <= t; ++c) {
        Obj** old = a[r][c];
        // The subtraction consumes the old entry, so the slot is emptied first; if an error leaves
        // the loop, the cleanup then does not dispose of that entry a second time.
        a[r][c] = nullptr;
        a[r][c] = Simplify(nMinus(old, nTimes(DupObj(factor), DupObj(a[col][c]))));
      }
    }
  }
  std::vector<Obj**> x(t);
  for (int i = 0; i < t; ++i) x[i] = Simplify(nDiv(DupObj(a[i][t]), DupObj(a[i][i])));
  return x;
}

bool AllConstant(const std::vector<std::vector<Obj**>>& m, const std::vector<Obj**>& b) {
  for (const auto& row : m)
    for (Obj** h : row)
      if (!IsConstant(h, nullptr)) return false;
  for (Obj** h : b)
    if (!IsConstant(h, nullptr)) return false;
  return true;
}

// The same system solved in complex doubles, each value then written exactly where it can be.
std::vector<Obj**> SolveNumeric(const std::vector<std::vector<Obj**>>& m, const std::vector<Obj**>& b) {
  const int t = static_cast<int>(b.size());
  std::vector<std::vector<cx>> a(t, std::vector<cx>(t + 1));
  for (int i = 0; i < t; ++i) {
    for (int j = 0; j < t; ++j) a[i][j] = CalcToComplex(m[j][i]);
    a[i][t] = CalcToComplex(b[i]);
  }
  const auto mag = [](cx z) { return std::hypot(z.re, z.im); };
  for (int col = 0; col < t; ++col) {
    int pivot = col;
    // The largest entry is taken as pivot to limit rounding error. If even that is below 1e-12 the
    // system counts as singular and the error goes to the caller, which then tries the symbolic
    // solver.
    for (int r = col + 1; r < t; ++r)
      if (mag(a[r][col]) > mag(a[pivot][col])) pivot = r;
    if (mag(a[pivot][col]) < 1e-12) oError(kErrNoCoefficients);
    std::swap(a[col], a[pivot]);
    const cx p = a[col][col];
    const double pp = p.re * p.re + p.im * p.im;
    for (int r = 0; r < t; ++r) {
      if (r == col) continue;
      const cx q = a[r][col];
      // Complex quotient q/p, formed as q times the conjugate of p over |p|^2. For q = 1 and p = i
      // this gives 0 and -1, that is -i.
      const cx f{(q.re * p.re + q.im * p.im) / pp, (q.im * p.re - q.re * p.im) / pp};
      for (int c = col; c <= t; ++c) {
        const cx v = a[col][c];
        a[r][c].re -= f.re * v.re - f.im * v.im;
        a[r][c].im -= f.re * v.im + f.im * v.re;
      }
    }
  }
  std::vector<Obj**> x(t);
  for (int i = 0; i < t; ++i) {
    const cx p = a[i][i], q = a[i][t];
    const double pp = p.re * p.re + p.im * p.im;
    const cx z{(q.re * p.re + q.im * p.im) / pp, (q.im * p.re - q.re * p.im) / pp};
    Obj** exact = GuessRoundComplex(z);
    x[i] = exact ? exact : NewComplex(z);
  }
  return x;
}

}  // namespace

// N and D are consumed only on success; on a null result both still belong to the caller. For
// 1/(x·(x + 1)) the rows are the coefficients of x + 1 and of x, (1, 1) and (0, 1), and the right
// side is (1, 0). That gives 1 and -1, hence 1/x - 1/(x + 1).
Obj** PartialFractions(Obj** N, Obj** D) {
  if (Type(D) == '*' && (*D)->count > 3) {
    Obj** shown = nDiv(Simplify(DupObj(N)), Simplify(DupObj(D)));
    OwnedObj owned{shown};
    if (AskConfirmation(shown, &AlwaysPartialFractions, false) == 0) return nullptr;
  }
  // These point into D and are not owned, so D has to live until the result is built.
  std::vector<Obj**> factors;
  if (Type(D) == '*' && (*D)->count > 1) {
    if ((*D)->count > kMaxDenominatorFactors) ErrorNObj(kErrTooManyFactors, D);
    for (int i = 0; i < (*D)->count; ++i) factors.push_back(SubObj(D, i));
  } else {
    factors.push_back(D);
  }
  PolynomialVarScope scope;
  bool chosen = ChoosePolynomialVar(N);
  for (size_t i = 0; !chosen && i < factors.size(); ++i) {
    Obj** f = factors[i];
    chosen = ChoosePolynomialVar(Type(f) == '^' ? SubObj(f, 0) : f);
  }
  if (!chosen) return nullptr;
  Obj** P = FormPoly(DupObj(N));
  OwnedObj ownedP{P};
  FactorForms forms;
  int T = 0;
  for (Obj** f : factors) {
    int m = 1;
    Obj** base = f;
    if (Type(f) == '^' && Type(SubObj(f, 1)) == 'i') {
      m = static_cast<int32_t>(ObjInt(SubObj(f, 1)));
      base = SubObj(f, 0);
    }
    Obj** form = FormPoly(DupObj(base));
    DropVanishingLead(form);
    const int degree = (*form)->count - 1;
    forms.list.push_back({form, m, degree});
    // Multiplicities and degrees beyond what the decomposition handles give no result.
    if (m < 1 || m > kMaxFactorDegree || degree > kMaxFactorDegree) return nullptr;
    // A constant factor has degree 0 and adds no unknown, but it still multiplies the rows of the
    // other factors below.
    T += degree * m;
    if (T > kMaxSystem) return nullptr;
  }
  DropVanishingLead(P);
  // With at most one unknown there is nothing to split. The numerator's count is its degree plus
  // 1, so more than T terms means the fraction is improper and no decomposition of this shape
  // exists.
  if (T <= 1 || (*P)->count > T) return nullptr;
  struct Unknown {
    int factor, p, q;
  };
  // Unknown (factor, p, q) is the coefficient of x^q over that factor's base to the power p + 1.
  std::vector<Unknown> unknowns;
  for (int i = 0; i < static_cast<int>(forms.list.size()); ++i)
    for (int p = 0; p < forms.list[i].multiplicity; ++p)
      for (int q = 0; q < forms.list[i].degree; ++q) unknowns.push_back({i, p, q});
  std::vector<std::vector<Obj**>> M(T, std::vector<Obj**>(T, nullptr));
  std::vector<Obj**> B(T, nullptr);
  std::vector<Obj**> A;
  struct FreeSystem {
    std::vector<std::vector<Obj**>>& m;
    std::vector<Obj**>& b;
    std::vector<Obj**>& a;
    ~FreeSystem() {
      for (auto& row : m)
        for (Obj** h : row) DisposeObjSilently(h);
      for (Obj** h : b) DisposeObjSilently(h);
      for (Obj** h : a) DisposeObjSilently(h);
    }
  } freeSystem{M, B, A};
  for (int j = 0; j < T; ++j) {
    const Unknown& u = unknowns[j];
    Obj** row = MonomialForm(u.q);
    // Row j is the whole denominator times the unknown's own fraction: x^q, the base to the power
    // left after p + 1 are cancelled, and the other factors in full. Matching powers of x with the
    // numerator then gives one equation per column.
    row = MultPoly(row, PowerForm(forms.list[u.factor].form, forms.list[u.factor].multiplicity - 1 - u.p));
    for (int r = 0; r < static_cast<int>(forms.list.size()); ++r)
      if (r != u.factor) row = MultPoly(row, PowerForm(forms.list[r].form, forms.list[r].multiplicity));
    OwnedObj rowOwned{row};
    for (int k = 0; k < T; ++k) M[j][k] = k < (*row)->count ? Simplify(DupObj(PolyCoef(row, k))) : nZero();
  }
  for (int k = 0; k < T; ++k) B[k] = k < (*P)->count ? Simplify(DupObj(PolyCoef(P, k))) : nZero();
  bool solved = false;
  // Small systems go straight to the exact solver. Larger ones made only of constants try doubles
  // first and fall back to the symbolic solver if that fails.
  if (T > 3 && AllConstant(M, B)) {
    solved = oCatchError([&] { A = SolveNumeric(M, B); }) == 0;
    if (!solved) {
      for (Obj** h : A) DisposeObjSilently(h);
      A.clear();
    }
  }
  if (!solved) {
    // A system with letters for coefficients may grow past any use (powers of a quadratic with
    // parameters): after a bounded amount of work the quotient is left as it is.
    WorkBudget bounded{kSymbolicSolveBreaths, kErrTooManyOperands};
    const short err = oCatchError([&] { A = SolveSymbolic(M, B); });
    // Only running out of the work budget is turned into a null result; other errors are passed on
    // by oCheck.
    if (err && WorkBudget::Spent()) {
      oDropError();
      return nullptr;
    }
    oCheck(err);
  }
  if (A.empty()) return nullptr;
  Obj** result = NewNary('+', T);
  OwnedObj resultOwned{result};
  for (int j = 0; j < T; ++j) {
    const Unknown& u = unknowns[j];
    // Each unknown gets its own fraction, so a quadratic factor contributes separate summands for
    // its x part and its constant part.
    Obj** numerator = CleanupPoly(MultPoly(MonomialForm(u.q), FormPoly(DupObj(A[j]))));
    Obj** base = CleanupPoly(DupObj(forms.list[u.factor].form));
    Obj** denominator = u.p == 0 ? base : nPower(base, NewInt(u.p + 1));
    SetObj(result, j, nDiv(numerator, denominator));
  }
  DisposeObj(N);
  DisposeObj(D);
  return resultOwned.release();
}
