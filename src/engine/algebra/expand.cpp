// The expansion handlers (ExpandMsg), the full and one-level entry points and their helpers.
#include "engine/algebra/expand.h"

#include <cmath>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/calculus/derivative.h"
#include "engine/rules/user_rules.h"
#include "engine/forward_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/algebra/matrices.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/simplify.h"
#include "engine/algebra/sparse_poly.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_math.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"

// Multiplies expressions out with one handler per node type. ExpandOne applies a user rule if it
// finds one and then dispatches through ExpandMsg; the handlers call ExpandOne again on operands
// and on nodes they build. ExpandFully first tries to multiply a whole polynomial out in one go,
// while ExpandShallow switches off the general descent into operands. ExpandRecursive,
// ExpandRecursiveCounter and AutoSimplifyMode are shared by the handlers and decide how far they
// descend and whether partial results are simplified. Handlers consume their argument and return
// its replacement.
uint8_t ExpandRecursive = 1;
int32_t ExpandRecursiveCounter = 0;
uint8_t ExpandBigThings = 0;
uint8_t ExpandSparseProducts = 1;

namespace {

constexpr int kMaxUnrolledFactorPower = 49;
constexpr int kMaxSumPower = 199;
constexpr int kMaxMatrixPower = 99;
constexpr int kMaxConstantPower = 9999;
// Compared with the size estimate in UnravelPower; above it the user is asked first.
constexpr int kBigExpansion = 75;

enum : short {
  kErrDotShape = 13218,
  kErrCrossShape = 13219,
  kErrNotSquare = 13234,
  kErrNoBoundValue = 13247,
};

unsigned char Type(Obj** h) { return (*h)->type; }

// Sets ExpandRecursive for a scope and puts the caller's value back, also on an error.
class RecursiveScope {
 public:
  explicit RecursiveScope(uint8_t on) : saved_(ExpandRecursive) { ExpandRecursive = on; }
  ~RecursiveScope() { ExpandRecursive = saved_; }
  RecursiveScope(const RecursiveScope&) = delete;
  RecursiveScope& operator=(const RecursiveScope&) = delete;

 private:
  uint8_t saved_;
};

// The counter is a budget of calls, not a nesting depth: ExpandOne raises it and does not lower it
// on return, and ExpandFully sets it back to 0. Past 99, operands are left as they are.
bool Descend() { return ExpandRecursive && ExpandRecursiveCounter <= 99; }

// e expanded when descending is allowed, then simplified once in automatic mode.
Obj** ExpandOperand(Obj** e) {
  if (Descend()) e = ExpandOne(e);
  return AutoSimplifyMode ? Simplify(e) : e;
}

Obj** SimplifiedInAuto(Obj** e) { return AutoSimplifyMode ? Simplify(e) : e; }

// Whether e is a polynomial sum already in the simplifier's form with no simplify rule to try on
// it: a pass would give it back as it is. It is marked as a pass marks a sum.
bool AlreadySimplified(Obj** e) {
  if (AnyUserRule(kRuleSimplify) || !IsWrittenPolynomial(e)) return false;
  (*e)->flags |= kObjCollapseWhenLarge;
  return true;
}

Obj** Simplified(Obj** e) { return AlreadySimplified(e) ? e : Simplify(e); }

// A polynomial expression (consumed) multiplied out at once into its simplified sum, when
// simplification is automatic and no rule could rewrite its parts on the way; null otherwise, e
// untouched. Its work grows with its terms, not with its nesting.
Obj** MultipliedOut(Obj** e) {
  if (!AutoSimplifyMode || !ExpandSparseProducts || AnyUserRule(kRuleSimplify) || AnyUserRule(kRuleExpand)) return nullptr;
  Obj** r = MultiplyOut(e);
  if (!r) return nullptr;
  // e is disposed of only after a result exists, so on null the caller can still expand it the
  // ordinary way.
  DisposeObj(e);
  return AlreadySimplified(r) ? r : DoAutoSimplify(r);
}

// Every operand expanded in place (the generic rule).
void ExpandOperands(Obj** e, int limit) {
  if (!ExpandRecursive || ExpandRecursiveCounter > limit || IsLeaf(e)) return;
  for (int i = FirstSubObj(e); i < (*e)->count; ++i)
    if (SubObj(e, i)) SetObj(e, i, ExpandOne(TakeObj(e, i)));
}

Obj** exOther(Obj** e) {
  ExpandOperands(e, 100);
  return e;
}

bool IsMatrix(Obj** h) { return Type(h) == 'm'; }

int Rows(Obj** m) {
  int r, c;
  GetDimensions(m, &r, &c);
  return r;
}
int Cols(Obj** m) {
  int r, c;
  GetDimensions(m, &r, &c);
  return c;
}

// Multiplies the accumulator a (consumed) on the left by f (consumed).
Obj** Combine(Obj** f, Obj** a) {
  OwnedObj of{f}, oa{a};
  const bool fSum = Type(f) == '+', aSum = Type(a) == '+';
  if (fSum && aSum) {
    const int nf = (*f)->count, na = (*a)->count;
    Obj** sum = NewNary('+', nf * na);
    OwnedObj result{sum};
    for (int i = 0; i < nf; ++i)
      for (int j = 0; j < na; ++j) {
        // The factor from f stays on the left, so products that do not commute keep their order.
        // Terms are laid out row by row: with 2 and 3 terms, i = 1 and j = 2 fill slot 1·3 + 2 =
        // 5, the last of six.
        SetObj(sum, i * na + j, nTimes(DupObj(SubObj(f, i)), DupObj(SubObj(a, j))));
        if ((i * na + j) % 16 == 0) oTakeABreath();
      }
    return SimplifiedInAuto(result.release());
  }
  if (fSum) {
    // The sum f is rewritten in place and receives a copy of a per term, so a itself stays with oa
    // and is disposed of at return.
    DistOverAssoc('*', a, f, true);
    return SimplifiedInAuto(of.release());
  }
  if (aSum) {
    DistOverAssoc('*', f, a, false);
    return SimplifiedInAuto(oa.release());
  }
  if (IsMatrix(f) || IsMatrix(a)) return ExpMatrix(of.release(), oa.release());
  if (IsDerivative(f)) return DoDerivative(nTimes(of.release(), oa.release()));
  // A product ending in a 'p' factor acts on a through that factor alone: the derivative of a
  // takes the place of the last factor and the factors before it stay in front.
  if (Type(f) == '*' && (*f)->count > 0 && Type(SubObj(f, (*f)->count - 1)) == 'p') {
    Obj** p = TakeObj(f, (*f)->count - 1);
    SetObj(f, (*f)->count - 1, DoAutoSimplify(DoDerivative(nTimes(p, oa.release()))));
    return of.release();
  }
  if (Type(f) == 's') {
    // ExpIteration only reads a and f. When it returns null both are still owned here, and the
    // plain product below is built.
    if (Obj** r = ExpIteration(a, f, '+')) return r;
  }
  return nTimes(of.release(), oa.release());
}

// Integer-literal exponent value, or -1 when not one.
int IntLiteral(Obj** e) {
  // A written negative number is a '-' node, so it too yields -1. Callers can therefore take a
  // result of 0 or more as a real literal.
  if (Type(e) == 'n') EncodeNum(e);
  return Type(e) == 'i' ? static_cast<int32_t>(ObjInt(e)) : -1;
}

// Powers of factors with exponents 0..49 replaced by that many copies of their base.
void UnrollFactorPowers(Obj** product) {
  for (int i = 0; i < (*product)->count;) {
    Obj** f = SubObj(product, i);
    const int n = Type(f) == '^' ? IntLiteral(SubObj(f, 1)) : -1;
    if (n < 0 || n > kMaxUnrolledFactorPower) {
      ++i;
      continue;
    }
    Obj** base = TakeObj(f, 0);
    OwnedObj owned{base};
    // The power gives way to n copies and i skips them: x^3·y becomes x·x·x·y with i at y. With
    // exponent 0 nothing is inserted and i already points at the next factor, so the product can
    // end up empty, which exMult then turns into 1.
    DeleteObj(product, i, i + 1);
    for (int k = 0; k < n; ++k) InsertObj(product, i + k, DupObj(base));
    i += n;
  }
}

Obj** exMult(Obj** e) {
  OwnedObj owned{e};
  if ((*e)->count > 1 && Type(SubObj(e, 0)) == 's') {
    // A leading 's' node ranges over the product of everything after it, so it is taken off and
    // the rest becomes the body. If the range cannot be written out, the product is put together
    // again and expanded normally.
    Obj** s = TakeObj(e, 0);
    DeleteObj(e, 0, 1);
    OwnedObj sOwned{s};
    Obj** rest = SmoothObj(owned.release());
    OwnedObj restOwned{rest};
    if (Obj** r = ExpIteration(rest, s, '+')) return r;
    owned.h = nTimes(sOwned.release(), restOwned.release());
    e = owned.h;
  }
  // Taken before the operands change, because it is compared with the class of the result at the
  // end.
  const int cls = GetClass(e);
  UnrollFactorPowers(e);
  if ((*e)->count == 0) return nOne();
  // Operands expanded from the last to the first, as they are combined.
  for (int i = (*e)->count - 1; i >= 0; --i) SetObj(e, i, ExpandOperand(TakeObj(e, i)));
  // Polynomials in scalar variables are multiplied out at once and simplified once: the
  // simplified sum is the one the pairwise products reach.
  if (AutoSimplifyMode && ExpandSparseProducts) {
    if (Obj** r = MultiplySparse(e)) return Simplified(r);
  }
  Obj** acc = TakeObj(e, (*e)->count - 1);
  OwnedObj accOwned{acc};
  // Works from right to left, so that a derivative or an iteration meets the finished product of
  // everything to its right.
  for (int i = (*e)->count - 2; i >= 0; --i) {
    Obj** f = TakeObj(e, i);
    accOwned.h = SimplifiedInAuto(Combine(f, accOwned.release()));
  }
  Obj** r = accOwned.release();
  // Class 4 in the result but not in the original product means a derivative was left with nothing
  // to act on; such parts become 0.
  if (GetClass(r) == 4 && cls != 4) r = destroyderivatives(r);
  return SimplifiedInAuto(r);
}

Obj** exAddSub(Obj** e) {
  ExpandOperands(e, 100);
  int rows = -1, cols = -1;
  bool anyMatrix = false;
  for (int i = 0; i < (*e)->count; ++i) {
    Obj** t = SubObj(e, i);
    if (IsMatrix(t)) {
      if (rows < 0) {
        rows = Rows(t);
        cols = Cols(t);
      } else if (Rows(t) != rows || Cols(t) != cols) {
        // Matrices of different shape cannot be added, so the node is returned as it stands,
        // without an error.
        return e;
      }
      anyMatrix = true;
    } else if (GetClass(t) > 2 || (rows >= 0 && rows != cols)) {
      return e;
    }
  }
  if (!anyMatrix) return e;
  OwnedObj owned{e};
  Obj** m = NewMatrix(rows, cols);
  OwnedObj result{m};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Each element is a node of the original type over the matching elements. A scalar counts on
      // the diagonal only: x + [[a, b], [c, d]] gives [[x+a, 0+b], [0+c, x+d]].
      Obj** el = NewNary(Type(e), (*e)->count);
      SetObj(m, r * cols + c, el);
      for (int i = 0; i < (*e)->count; ++i) {
        Obj** t = SubObj(e, i);
        SetObj(el, i, IsMatrix(t) ? DupObj(SubObj(t, r * cols + c)) : (r == c ? DupObj(t) : nZero()));
      }
    }
  return result.release();
}

// The polynomial count of exDiv: operands counted by their base when powered by an integer.
bool ChooseFromFactors(Obj** d) {
  if (Type(d) != '*') return ChoosePolynomialVar(Type(d) == '^' ? SubObj(d, 0) : d);
  for (int i = 0; i < (*d)->count; ++i) {
    Obj** f = SubObj(d, i);
    // Looks at the base of an integer power, so (x+1)^2·y is tried as x+1 and then y. The first
    // factor that yields a variable ends the search.
    if (Type(f) == '^' && IntLiteral(SubObj(f, 1)) >= 0) f = SubObj(f, 0);
    if (ChoosePolynomialVar(f)) return true;
  }
  return false;
}

bool PolyByBase(Obj** f) {
  if (Type(f) == '^' && IntLiteral(SubObj(f, 1)) >= 0) f = SubObj(f, 0);
  return IsPoly(f);
}

Obj** TryPartialFractions(Obj** e) {
  Obj** n = SubObj(e, 0);
  Obj** d = SubObj(e, 1);
  // Partial fractions need a denominator that is still factored: a product, or a power of a sum.
  if (!(Type(d) == '*' || (Type(d) == '^' && Type(SubObj(d, 0)) == '+'))) return nullptr;
  PolynomialVarScope scope;
  if (!ChooseFromFactors(d)) return nullptr;
  int polys = IsPoly(n) ? 1 : 0;
  if (Type(d) == '*')
    for (int i = 0; i < (*d)->count; ++i) polys += PolyByBase(SubObj(d, i)) ? 1 : 0;
  else
    polys += PolyByBase(d) ? 1 : 0;
  if (polys < 1) return nullptr;
  Obj** nCopy = DupObj(n);
  Obj** dCopy = DupObj(d);
  OwnedObj on{nCopy}, od{dCopy};
  // Works on copies, which it keeps only when it returns a result. On null they are disposed of
  // here and e is unchanged for the other attempts in exDiv.
  Obj** r = PartialFractions(nCopy, dCopy);
  if (r) {
    on.release();
    od.release();
  }
  return r;
}

// Forces automatic simplification on for a scope.
class AutoSimplifyOn {
 public:
  AutoSimplifyOn() : saved_(AutoSimplifyMode) { AutoSimplifyMode = 1; }
  ~AutoSimplifyOn() { AutoSimplifyMode = saved_; }
  AutoSimplifyOn(const AutoSimplifyOn&) = delete;
  AutoSimplifyOn& operator=(const AutoSimplifyOn&) = delete;

 private:
  uint8_t saved_;
};

// Exact quotients expanded again inside one another. A quotient whose expansion divides evenly
// into the same quotient would recurse without end: past this depth it stays as it is.
constexpr int kMaxQuotientDepth = 8;
int gQuotientDepth = 0;

class QuotientDepthScope {
 public:
  QuotientDepthScope() { ++gQuotientDepth; }
  ~QuotientDepthScope() { --gQuotientDepth; }
  QuotientDepthScope(const QuotientDepthScope&) = delete;
  QuotientDepthScope& operator=(const QuotientDepthScope&) = delete;
};

// The exact quotient of a division (consumed), expanded again within the depth.
Obj** ExpandQuotient(Obj** quotient) {
  if (gQuotientDepth >= kMaxQuotientDepth) return Simplify(quotient);
  QuotientDepthScope deeper;
  return Simplify(ExpandOne(quotient));
}

Obj** exDiv(Obj** e) {
  OwnedObj owned{e};
  // Must come before the operands are expanded, since expanding would multiply out the factored
  // denominator it looks for.
  if (Obj** r = TryPartialFractions(e)) return r;
  if (Descend()) {
    SetObj(e, 0, Simplify(ExpandOne(TakeObj(e, 0))));
    SetObj(e, 1, Simplify(ExpandOne(TakeObj(e, 1))));
  }
  Obj** n = SubObj(e, 0);
  if (Type(n) == '+' || Type(n) == '^') {
    PolynomialVarScope scope;
    if (ChoosePolynomialVar(n) && IsPoly(SubObj(e, 1))) {
      const bool wasAuto = AutoSimplifyMode != 0;
      Obj** q = nullptr;
      Obj** rem = nullptr;
      {
        // Automatic simplification is forced on for the division alone. The test for an exact
        // quotient below sees the caller's mode again.
        AutoSimplifyOn on;
        DividePoly(DupObj(n), DupObj(SubObj(e, 1)), &q, &rem);
      }
      OwnedObj oq{q}, orem{rem};
      if ((*q)->count > 0) {
        // Counted now because orem gives the remainder away on the next line.
        const int remainderTerms = (*rem)->count;
        Obj** r = Simplify(CleanupPoly(orem.release()));
        OwnedObj remainder{r};
        Obj** quotient = CleanupPoly(oq.release());
        // A zero remainder means the division is exact: (x^2-1)/(x-1) leaves x+1, and no fraction
        // is added.
        if (IsZero(r)) return AutoSimplifyMode ? ExpandQuotient(quotient) : quotient;
        OwnedObj qOwned{quotient};
        AutoSimplifyOn on;
        Obj** divisorForm = FormPoly(DupObj(SubObj(e, 1)));
        const int divisorTerms = (*divisorForm)->count;
        DisposeObj(divisorForm);
        Obj** fraction = nDiv(SmoothObj(remainder.release()), DupObj(SubObj(e, 1)));
        // The remainder over the divisor is expanded again only if it has more terms than the
        // divisor. wasAuto is needed because AutoSimplifyMode reads 1 inside this scope.
        // ExpandFully also restarts the call budget.
        if (wasAuto && remainderTerms > divisorTerms) fraction = ExpandFully(fraction);
        return DoAutoSimplify(nPlus(SmoothObj(qOwned.release()), fraction));
      }
      // An empty quotient means nothing could be divided off. The tidied remainder becomes the
      // numerator, and n is fetched again because its old node was replaced.
      SetObj(e, 0, Simplify(CleanupPoly(orem.release())));
      n = SubObj(e, 0);
    }
  }
  if (Type(n) == '+') {
    Obj** sum = TakeObj(e, 0);
    // (a+b)/c becomes a/c + b/c. The terms get copies of the denominator; the original goes away
    // with e.
    DistOverAssoc('/', SubObj(e, 1), sum, true);
    return sum;
  }
  if (IsMatrix(n)) {
    Obj** m = TakeObj(e, 0);
    // A matrix over a scalar becomes the reciprocal multiplied into the matrix.
    return ExpMatrix(nRecip(TakeObj(e, 1)), m);
  }
  return owned.release();
}

// The inverse of a power of a matrix, multiplied out; anything else stays a power of -1.
Obj** InverseOf(Obj** power) {
  if (!IsMatrix(power) || Rows(power) != Cols(power) || !WorthExpanding(power)) return nPower(power, nMOne());
  Obj** inverse = InvertMatrix(power);
  // The inverse comes back as a node whose two operands multiply to it; both are taken out for
  // ExpMatrix and the empty node is disposed of.
  OwnedObj owned{inverse};
  return SimplifiedInAuto(ExpMatrix(TakeObj(inverse, 0), TakeObj(inverse, 1)));
}

// The product of n copies of b (each a copy).
Obj** Copies(Obj** b, int n) {
  Obj** p = NewNary('*', n);
  for (int i = 0; i < n; ++i) SetObj(p, i, DupObj(b));
  return p;
}

Obj** exPow(Obj** e) {
  OwnedObj owned{e};
  Obj** b = SubObj(e, 0);
  Obj** ex = SubObj(e, 1);
  const bool productLike = Type(b) == '*' || Type(b) == '-';
  const int bcls = productLike ? GetClass(b) : 0;
  if (productLike && bcls > 2 && bcls <= 3 && IsInteger(ex)) {
    const int n = GetInt(ex);
    // The whole base is copied, so a minus sign is repeated with it and needs no separate
    // treatment.
    if (n >= 2 && n <= kMaxMatrixPower) return Copies(b, n);
    if (n >= -kMaxMatrixPower && n <= -1) {
      const bool negated = Type(b) == '-';
      Obj** x = negated ? SubObj(b, 0) : b;
      std::vector<Obj**> inverses;
      const int count = Type(x) == '*' ? (*x)->count : 1;
      Obj** p = NewNary('*', count * -n);
      OwnedObj product{p};
      int at = 0;
      for (int rep = 0; rep < -n; ++rep)
        for (int i = 0; i < count; ++i) {
          Obj** operand = Type(x) == '*' ? SubObj(x, i) : x;
          // Slots are filled from the last to the first, because inverting a product reverses its
          // order. (A·B)^-2 fills slots 3, 2, 1, 0 with A^-1, B^-1, A^-1, B^-1, which reads
          // B^-1·A^-1·B^-1·A^-1.
          SetObj(p, (count * -n) - 1 - at++, nPower(DupObj(operand), nMOne()));
        }
      // x was taken without its sign, so (-1)^n is multiplied back in front.
      if (negated) return nTimes(nPower(nMOne(), DupObj(ex)), product.release());
      return product.release();
    }
    ExpandOperands(e, 99);
    return owned.release();
  }
  if (productLike && bcls <= 2) {
    Obj** x = b;
    const bool negated = Type(b) == '-';
    if (negated) x = SubObj(b, 0);
    Obj** distributed;
    if (Type(x) == '*') {
      Obj** p = NewNary('*', 0);
      OwnedObj product{p};
      for (int i = 0; i < (*x)->count; ++i) {
        Obj** f = SubObj(x, i);
        if (GetClass(f) > 2 && i + 1 < (*x)->count) {
          Obj** rest = ExtrObj(x, i, (*x)->count);
          InsertObj(p, (*p)->count, nPower(rest, DupObj(ex)));
          break;
        }
        // Gives scalar factors their own power: (x·y)^n becomes x^n·y^n. ExpandOne then treats
        // each new power, so a factor that is a sum is multiplied out.
        InsertObj(p, (*p)->count, ExpandOne(nPower(DupObj(f), DupObj(ex))));
      }
      distributed = product.release();
    } else {
      distributed = nPower(DupObj(x), DupObj(ex));
    }
    if (negated) return nTimes(nPower(nMOne(), DupObj(ex)), distributed);
    return distributed;
  }
  if (Type(b) == '/') {
    Obj** u = ExpandOne(nPower(DupObj(SubObj(b, 0)), DupObj(ex)));
    // The finished numerator is held here while the denominator is expanded, which may raise an
    // error.
    OwnedObj ou{u};
    Obj** v = ExpandOne(nPower(DupObj(SubObj(b, 1)), DupObj(ex)));
    return nDiv(ou.release(), v);
  }
  ExpandOperands(e, 99);
  // Fetched again because expanding the operands may have replaced both nodes.
  b = SubObj(e, 0);
  ex = SubObj(e, 1);
  const int n = IntLiteral(ex);
  if (n >= 0) {
    if (Type(b) == '+' && (*b)->count >= 2) {
      // Exponents outside 1 to 199, 0 included, leave a power of a sum as it is. Matrices and
      // constants below turn exponent 0 into 1, and constants are allowed up to 9999.
      if (n >= 1 && n <= kMaxSumPower) return UnravelPower(e, b, n);
    } else if (IsMatrix(b) && (*b)->count >= 2) {
      if (n == 0) return nOne();
      if (n <= kMaxSumPower) return UnravelPower(e, b, n);
    } else if (IsConstant(b, nullptr)) {
      if (n == 0) return nOne();
      if (n <= kMaxConstantPower) return UnravelPower(e, b, n);
    }
  } else if (Type(ex) == '-' && IsMatrix(b) && (*b)->count >= 2) {
    const int m = IntLiteral(SubObj(ex, 0));
    if (m >= 1 && m <= kMaxMatrixPower) {
      // A^-2 has a '-' node over 2 as exponent, so A·A is formed first and then inverted. If the
      // user declines the big expansion, UnravelPower returns a power instead of a matrix, and
      // InverseOf then simply raises it to -1.
      Obj** power = m == 1 ? DupObj(b) : UnravelPower(e, b, m);
      return InverseOf(power);
    }
  }
  return owned.release();
}

Obj** exRootLike(Obj** e) {
  Obj** r = SubObj(e, 0);
  const bool productOrPower = (Type(r) == '*' || Type(r) == '^') && GetClass(r) <= 2;
  const bool negatedProduct = Type(r) == '-' && GetClass(r) <= 2 && Type(SubObj(r, 0)) == '*';
  if (productOrPower || negatedProduct) return ExpandRootsOfProduct(e);
  if (Type(r) == '^' && GetClass(r) > 2) {
    if (Type(e) == '%') return SimpOne(nPower(TakeObj(e, 0), nDiv(nOne(), nTwo())));
  }
  return e;
}

Obj** exAbs(Obj** e) {
  OwnedObj owned{e};
  Obj** x = SubObj(e, 0);
  bool wrapped = false;
  Obj** r = nullptr;
  // Moves the absolute value inwards: |u^n| becomes |u|^n, |a/b| becomes |a|/|b|, and a product is
  // split factor by factor.
  if (Type(x) == '^') {
    r = nPower(nAbs(DupObj(SubObj(x, 0))), DupObj(SubObj(x, 1)));
    wrapped = true;
  } else if (Type(x) == '/' || Type(x) == '%') {
    r = DupObj(x);
    for (int i = 0; i < (*r)->count; ++i) SetObj(r, i, nAbs(TakeObj(r, i)));
    wrapped = true;
  } else if (Type(x) == '*') {
    r = NewNary('*', 0);
    for (int i = 0; i < (*x)->count; ++i) {
      if (GetClass(SubObj(x, i)) > 3) {
        // From the first factor of class above 3 on, the rest stays together under one absolute
        // value.
        InsertObj(r, (*r)->count, nAbs(SmoothObj(ExtrObj(x, i, (*x)->count))));
        break;
      }
      InsertObj(r, (*r)->count, nAbs(DupObj(SubObj(x, i))));
      wrapped = true;
    }
  }
  if (r) {
    OwnedObj result{r};
    // wrapped is false for a product whose first factor already stops the split. Its result is the
    // same absolute value again, and expanding that would come straight back here.
    if (wrapped && Descend()) return ExpandOne(result.release());
    return result.release();
  }
  if (ExpandRecursive) SetObj(e, 0, ExpandOne(TakeObj(e, 0)));
  x = SubObj(e, 0);
  if (!IsMatrix(x)) return owned.release();
  const int rows = Rows(x), cols = Cols(x);
  // Tested before the vector case, so a 1×1 matrix goes to Determinant. Other square matrices give
  // their determinant, a single row or column its norm, and a remaining shape raises an error.
  if (rows == cols) return WorthExpanding(x) ? Determinant(TakeObj(e, 0)) : owned.release();
  if (rows == 1 || cols == 1) return VectorNorm(TakeObj(e, 0));
  ErrorNObj(kErrNotSquare, e);
}

// The elements of a vector (one row or one column), or false.
bool VectorLength(Obj** m, int* n) {
  const int r = Rows(m), c = Cols(m);
  if (r != 1 && c != 1) return false;
  *n = r * c;
  return true;
}

Obj** exDotCross(Obj** e) {
  ExpandOperands(e, 99);
  Obj** a = SubObj(e, 0);
  Obj** b = SubObj(e, 1);
  if (!IsMatrix(a) || !IsMatrix(b)) return e;
  OwnedObj owned{e};
  int na = 0, nb = 0;
  // Compares lengths only, so a row may be combined with a column.
  const bool vectors = VectorLength(a, &na) && VectorLength(b, &nb) && na == nb;
  // Indices count from 1 here, so that the component pairs below read as in the usual cross
  // product formula.
  const auto el = [](Obj** m, int k) { return DupObj(SubObj(m, k - 1)); };
  if (Type(e) == 'd') {
    if (!vectors) ErrorNObj(kErrDotShape, e);
    Obj** sum = NewNary('+', na);
    for (int k = 0; k < na; ++k) SetObj(sum, k, nTimes(el(a, k + 1), el(b, k + 1)));
    return SmoothObj(sum);
  }
  if (!vectors || (na != 2 && na != 3)) ErrorNObj(kErrCrossShape, e);
  const auto diff = [&](int i, int j) { return nMinus(nTimes(el(a, i), el(b, j)), nTimes(el(a, j), el(b, i))); };
  // In two dimensions the cross product is the single value a1·b2 - a2·b1; in three it is a list
  // of three such differences.
  if (na == 2) return diff(1, 2);
  return nList(diff(2, 3), diff(3, 1), diff(1, 2));
}

Obj** exAdjoint(Obj** e) {
  if (ExpandRecursive) SetObj(e, 0, ExpandOne(TakeObj(e, 0)));
  Obj** m = SubObj(e, 0);
  if (!IsMatrix(m)) return e;
  OwnedObj owned{e};
  const int rows = Rows(m), cols = Cols(m);
  Obj** r = NewMatrix(cols, rows);
  OwnedObj result{r};
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) SetObj(r, j * rows + i, ExpandOne(NewUn('a', DupObj(SubObj(m, i * cols + j)))));
  return result.release();
}

Obj** exIntegral(Obj** e) {
  Obj** integrand = SubObj(e, 0);
  if (integrand && !IsMatrix(integrand) && gEngineForward.ExpandIntegrate) {
    Obj** r = gEngineForward.ExpandIntegrate(e);
    // Getting the same node back means nothing was done, and the generic rule takes over.
    if (r != e) return r;
  }
  if (!integrand || !IsMatrix(integrand)) return exOther(e);
  OwnedObj owned{e};
  Obj** m = TakeObj(e, 0);
  OwnedObj matrix{m};
  for (int i = 0; i < (*m)->count; ++i) {
    // With its integrand taken out, e serves as a pattern: its copies carry the same variable and
    // limits, and each receives one matrix element.
    Obj** node = DupObj(e);
    SetObj(node, 0, ExpandOne(TakeObj(m, i)));
    SetObj(m, i, node);
  }
  return matrix.release();
}

Obj** exFcall(Obj** e) {
  ExpandOperands(e, 100);
  if (PredefSubID(SubObj(e, 0))) return ExpandPredef(e);
  return e;
}

Obj** exPiProd(Obj** e) {
  // The node is body and range at once: operand 0 is the body, and ExpIteration starts reading the
  // range at operand 1 for '*'. It consumes neither, so e is disposed of here on success.
  if (Obj** r = ExpIteration(SubObj(e, 0), e, '*')) {
    DisposeObj(e);
    return r;
  }
  return e;
}

Obj** exNum(Obj** e) {
  EncodeNum(e);
  return e;
}

Obj** exIndex(Obj** e) { return exOther(e); }

}  // namespace

constinit ObjMsgTable<Obj**(Obj**)> ExpandMsg("UnExpand", exOther);

namespace {

const bool kExpandHandlersRegistered = [] {
  ExpandMsg.Register('*', exMult);
  ExpandMsg.Register("+-", exAddSub);
  ExpandMsg.Register('/', exDiv);
  ExpandMsg.Register('^', exPow);
  ExpandMsg.Register("%$", exRootLike);
  ExpandMsg.Register('|', exAbs);
  ExpandMsg.Register("dc", exDotCross);
  ExpandMsg.Register('a', exAdjoint);
  ExpandMsg.Register('_', exIndex);
  ExpandMsg.Register('j', exIntegral);
  ExpandMsg.Register(';', exFcall);
  ExpandMsg.Register('x', exPiProd);
  ExpandMsg.Register('n', exNum);
  return true;
}();

}  // namespace

Obj** ExpandOne(Obj** e) {
  oTakeABreath();
  ++ExpandRecursiveCounter;
  // User rules are looked up only for nodes with two or more operands. The handler is then chosen
  // by the type of the rule's result, not of the original node.
  if ((*e)->count >= 2) {
    if (Obj** t = LookupUserRule(e, kRuleExpand)) e = t;
  }
  oTakeABreath();
  return ExpandMsg[Type(e)](e);
}

Obj** ExpandFully(Obj** e) {
  ExpandRecursiveCounter = 0;
  if (Obj** r = MultipliedOut(e)) return r;
  Obj** r;
  {
    RecursiveScope on(1);
    r = ExpandOne(e);
  }
  if (AutoSimplifyMode && AlreadySimplified(r)) return r;
  return DoAutoSimplify(r);
}

Obj** ExpandShallow(Obj** e) {
  // With the flag off, ExpandOperands returns at once and Descend is false, so mainly the top node
  // is expanded. Handlers that call ExpandOne directly on nodes they have just built still do so.
  RecursiveScope off(0);
  return DoAutoSimplify(ExpandOne(DoAutoSimplify(e)));
}

void DistOverAssoc(unsigned char op, Obj** x, Obj** sum, bool xOnRight) {
  for (int i = 0; i < (*sum)->count; ++i) {
    if (i % 16 == 0) oTakeABreath();
    // The terms are wrapped in place and x is only copied, so the caller keeps it. With op '/' and
    // xOnRight, a+b becomes a/x + b/x.
    Obj** t = TakeObj(sum, i);
    SetObj(sum, i, xOnRight ? NewBin(op, t, DupObj(x)) : NewBin(op, DupObj(x), t));
  }
}

Obj** destroyderivatives(Obj** e) {
  if (Type(e) == 'p' || PredefID(e) == kPredefD) {
    DisposeObj(e);
    return nZero();
  }
  const auto treat = [&](int i) { SetObj(e, i, destroyderivatives(TakeObj(e, i))); };
  switch (Type(e)) {
    case '+': case '-':
      for (int i = 0; i < (*e)->count; ++i) treat(i);
      break;
    case '*':
      // Only the last factor is treated, since a derivative further left has something on its
      // right to act on. A·p becomes A·0, which the simplifier can reduce later.
      if ((*e)->count > 0) treat((*e)->count - 1);
      break;
    case '/': treat(0); break;
    default: break;
  }
  return e;
}

Obj** ExpandRootsOfProduct(Obj** root) {
  OwnedObj owned{root};
  Obj** k = Type(root) == '%' ? nullptr : SubObj(root, 1);
  // A root of index 2 is handled like a square root, so both spellings give the same nodes.
  if (k && IsTwo(k)) k = nullptr;
  Obj** r = TakeObj(root, 0);
  OwnedObj radicand{r};
  // Turns the sign into a factor -1, so that it gets a root of its own beside the others.
  if (Type(r) == '-') radicand.h = nTimes(nMOne(), TakeObj(radicand.release(), 0));
  if (Type(radicand.h) == '^' && Type(SubObj(radicand.h, 0)) == '*') radicand.h = ExpandOne(radicand.release());
  const auto rootOf = [&](Obj** x) { return k ? nRoot(x, DupObj(k)) : nSqrt(x); };
  if (Type(radicand.h) == '^') return Simplify(rootOf(radicand.release()));
  std::vector<Obj**> factors;
  Obj** R = radicand.h;
  // Collects the factors of nested products: x·(y·z) gives three roots. Below three levels a
  // product is taken whole. The entries point into the radicand, which must stay alive until they
  // are copied in the loop below.
  const auto flatten = [&](auto& self, Obj** h, int depth) -> void {
    if (depth < 3 && (Type(h) == '*' || (depth == 0 && Type(h) == '-'))) {
      if (Type(h) == '-') {
        self(self, SubObj(h, 0), depth + 1);
        return;
      }
      for (int i = 0; i < (*h)->count; ++i) self(self, SubObj(h, i), depth + 1);
      return;
    }
    factors.push_back(h);
  };
  flatten(flatten, R, 0);
  Obj** p = NewNary('*', static_cast<int32_t>(factors.size()));
  OwnedObj product{p};
  for (size_t i = 0; i < factors.size(); ++i) SetObj(p, static_cast<int>(i), rootOf(DupObj(factors[i])));
  return SmoothObj(product.release());
}

Obj** UnravelPower(Obj** power, Obj** base, int n) {
  const long operands = IsLeaf(base) ? 1 : (*base)->count;
  // A rough cost: the operand count, squared for a sum, times the exponent. (a+b+c)^8 gives 9·8 =
  // 72 and goes ahead, while the ninth power gives 81 and asks. Without consent, the power is
  // returned unexpanded.
  const long estimate = (Type(base) == '+' ? operands * operands : operands) * n;
  if (estimate > kBigExpansion) {
    if (AskConfirmation(power, &ExpandBigThings, false) != 1) {
      return nPower(DupObj(base), NewInt(n));
    }
  }
  return exMult(Copies(base, n));
}

Obj** ExpIteration(Obj** body, Obj** range, unsigned char op) {
  // For a product the node's operand 0 is the body, so the range starts at 1; a summation range
  // starts at 0.
  const int first = op == '*' ? 1 : 0;
  const int slots = (*range)->count - first;
  // Two slots hold a variable and one value, so a single substitution is the whole result.
  if (slots == 2) return SubstAll(DupObj(body), SubObj(range, first), SubObj(range, first + 1));
  if (slots != 3) return nullptr;
  Obj** var = SubObj(range, first);
  Obj** loExpr = SubObj(range, first + 1);
  Obj** hiExpr = SubObj(range, first + 2);
  int32_t lo = 0, hi = 0;
  short err = oCatchError([&] {
    // A bound without a value evaluates to not-a-number: that is a bound that cannot be evaluated.
    if (std::isnan(CalcToReal(loExpr)) || std::isnan(CalcToReal(hiExpr))) oError(kErrNoBoundValue);
    lo = CalcToInt(loExpr);
    hi = CalcToInt(hiExpr);
  });
  switch (err) {
    case 0: break;
    // With these errors the bounds count as not computable, and null tells the caller to keep the
    // iteration as written. Other errors are raised again below.
    case 13222: case 13237: case 13244: case 13245: case 13246: return nullptr;
    case kErrNoBoundValue: {
      // With symbolic bounds, only a body free of the variable can be done: the sum of c for i
      // from 1 to n becomes c·(n - 1 + 1), and the product becomes c to that power.
      if (!IsConstant(body, var)) return nullptr;
      Obj** count = nPlus(DupObj(hiExpr), nNegate(DupObj(loExpr)), nOne());
      return op == '+' ? nTimes(DupObj(body), count) : nPower(DupObj(body), count);
    }
    default: oError(err);
  }
  // Reversed bounds make an empty range: n becomes 0, and the result is 0 for a sum and 1 for a
  // product.
  if (hi < lo) hi = lo - 1;
  const int64_t n = static_cast<int64_t>(hi) - lo + 1;
  if (n <= 0) return op == '+' ? nZero() : nOne();
  // The 64-bit count is capped before the cast, so that it cannot wrap round to a small or
  // negative number.
  Obj** node = NewNary(op, n > kMaxOperands ? kMaxOperands + 1 : static_cast<int32_t>(n));
  OwnedObj owned{node};
  for (int64_t i = 0; i < n; ++i) {
    Obj** value = NewInt(static_cast<int32_t>(lo + i));
    OwnedObj v{value};
    // For i^2 with i from 2 to 4, lo is 2 and n is 3, which gives 2^2, 3^2 and 4^2. The body is
    // copied for each value, since the caller still owns the original.
    SetObj(node, static_cast<int>(i), SubstAll(DupObj(body), var, value));
    if (i % 16 == 15) oTakeABreath();
  }
  return SmoothObj(owned.release());
}

void DoSuperExpand() { SingleManipulate(ExpandFully, 2); }
void DoExpand() { SingleManipulate(ExpandShallow, 5); }
