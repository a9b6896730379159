// Factoring of numbers, sums, products and quotients, and the Factor commands.
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/commands/calculate.h"
#include "engine/algebra/collect.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/factor_poly.h"
#include "engine/rules/forward_calls.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/number_guess.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"

namespace {

// Integral reals above this are not factored: their neighbours are no longer exact.
constexpr double kExactReal = 9007199254740992.0;  // 2^53

unsigned char Type(Obj** h) { return (*h)->type; }

// FactorUnsigned and FactorIntegralReal build a list of these in the order the factors are found,
// and ProductOf turns each entry into one factor of the result.
struct PrimePower {
  Obj** factor;  // owned until the product takes it
  int multiplicity;
};

// A factor equal to the last one found raises its multiplicity.
void addfactor(std::vector<PrimePower>* list, Obj** factor) {
  // Only the last entry is compared, so equal factors must arrive one after another. Both callers
  // divide a prime out completely before moving on, which guarantees this.
  if (!list->empty() && Equivalent(list->back().factor, factor)) {
    ++list->back().multiplicity;
    // The caller has already given the factor away, so a repeat that is merely counted must be
    // disposed here.
    DisposeObj(factor);
    return;
  }
  list->push_back({factor, 1});
}

// Empties the list into a product: entries 2 with multiplicity 2 and 3 with multiplicity 1 give
// 2^2*3. Multiplicity 1 gets no power node.
Obj** ProductOf(std::vector<PrimePower>& list) {
  Obj** p = NewNary('*', static_cast<int32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    Obj** f = list[i].factor;
    // Clearing the slot passes ownership to the product; otherwise the PrimeList destructor would
    // dispose a factor still in use.
    list[i].factor = nullptr;
    SetObj(p, static_cast<int>(i), list[i].multiplicity == 1 ? f : nPower(f, NewInt(list[i].multiplicity)));
  }
  return SmoothObj(p);
}

// Disposes the factors that have not yet been moved into a product when the scope ends.
struct PrimeList {
  std::vector<PrimePower> list;
  ~PrimeList() {
    for (PrimePower& p : list) DisposeObjSilently(p.factor);
  }
};

// The prime factors of n > 0, exactly, by trial division up to the square root.
Obj** FactorUnsigned(uint64_t n, bool negative) {
  PrimeList primes;
  if (negative) primes.list.push_back({nMOne(), 1});
  // A remainder of 0 alone would loop forever on n = 0; the test n >= d stops that.
  for (uint64_t d : {2u, 3u})
    while (n % d == 0 && n >= d) {
      addfactor(&primes.list, NewInt(static_cast<int32_t>(d)));
      n /= d;
    }
  // With 2 and 3 gone, remaining primes have the form 6k-1 or 6k+1, so d and d + 2 cover 5, 7, 11,
  // 13 and so on. Composite candidates such as 25 never divide, because their primes were removed
  // earlier.
  for (uint64_t d = 5; d * d <= n; d += 6)
    for (uint64_t e : {d, d + 2})
      while (n % e == 0 && n >= e) {
        addfactor(&primes.list, NewInt(static_cast<int32_t>(e)));
        n /= e;
      }
  // What is left has no divisor up to its square root, so it is prime. For 84, dividing out 2, 2
  // and 3 leaves 7; 5*5 exceeds 7, so 7 is added here and the result is 2^2*3*7.
  if (n != 1) addfactor(&primes.list, NewInt(static_cast<int32_t>(n)));
  return ProductOf(primes.list);
}

// The factors of an integral real of magnitude at most 2^53; the odd ones are reals.
Obj** FactorIntegralReal(double x) {
  PrimeList primes;
  if (x < 0) {
    primes.list.push_back({nMOne(), 1});
    x = -x;
  }
  oTakeABreath();
  // Evenness is tested in floating point, which is exact in the range FactorReal lets through. The
  // test x >= 2 keeps a zero from looping forever.
  while (x >= 2 && x == 2 * std::floor(x / 2)) {
    addfactor(&primes.list, NewInt(2));
    x /= 2;
  }
  long tried = 0;
  // Only odd divisors are tried, and the bound shrinks as x is divided down. A prime near 2^53
  // still takes about 47 million steps.
  for (double d = 3; x > 1 && d * d <= x; d += 2) {
    while (x == d * std::floor(x / d)) {
      Obj** r = NewObj('r', sizeof(double));
      ObjReal(r) = d;
      addfactor(&primes.list, r);
      x /= d;
    }
    // Such long searches call oTakeABreath once every 65536 divisors.
    if (++tried % 65536 == 0) oTakeABreath();
  }
  if (x != 1) {
    Obj** r = NewObj('r', sizeof(double));
    ObjReal(r) = x;
    addfactor(&primes.list, r);
  }
  return ProductOf(primes.list);
}

}  // namespace

Obj** FactorInt(Obj** leaf) {
  // 0 and 1 have no prime factors and go back unchanged. The value is read before the leaf is
  // disposed.
  const uint32_t n = ObjInt(leaf);
  if (n <= 1) return leaf;
  DisposeObj(leaf);
  return FactorUnsigned(n, false);
}

Obj** FactorReal(Obj** leaf) {
  const double x = ObjReal(leaf);
  // Zero, infinities, NaN and magnitudes above 2^53 come back as the same leaf.
  if (x == 0 || !std::isfinite(x) || std::fabs(x) > kExactReal) return leaf;
  if (x != std::floor(x)) {
    // A non-integral real is factored only through a rational guess. If 0.75 is guessed as 3/4,
    // numerator and denominator are factored separately, giving 3 over 2^2. A guess of some other
    // form is returned unfactored.
    Obj** guess = GetRationalGuess(x, 1);
    if (!guess) return leaf;
    DisposeObj(leaf);
    if (Type(guess) == 'i') return FactorInt(guess);
    if (Type(guess) == '/' && Type(SubObj(guess, 0)) == 'i' && Type(SubObj(guess, 1)) == 'i') {
      SetObj(guess, 0, FactorInt(TakeObj(guess, 0)));
      SetObj(guess, 1, FactorInt(TakeObj(guess, 1)));
    }
    return guess;
  }
  DisposeObj(leaf);
  return FactorIntegralReal(x);
}

namespace {

// A power's exponent as an integer, when it is one.
bool IntExponent(Obj** f, int32_t* e) {
  // The output is written only on success, so callers must initialise it.
  if (Type(f) != '^' || !IsInteger(SubObj(f, 1))) return false;
  *e = GetInt(SubObj(f, 1));
  return true;
}

// Pulls the common factors of the terms into K, leaving the reduced sum in e, then factors that
// sum as a polynomial if a variable could be chosen. The result is K times the factored sum.
Obj** FactorSum(Obj** e) {
  PolynomialVarScope scope;
  const bool chosen = ChoosePolynomialVar(e);
  OwnedObj owned{e};
  Obj** K = nullptr;
  CommonFactors(e, &K);
  OwnedObj k{K};
  Obj** S = Simplify(owned.release());
  if (chosen) S = FactorPoly(S);
  Obj** result = (*K)->count == 0 ? S : nTimes(SmoothObj(k.release()), S);
  return DoAutoSimplify(SmoothObj(result));
}

// Wraps the product as a one-term sum so that CommonFactors can collect its factors in K, then
// looks for a power or root that the whole of K shares. Whatever was not collected stays in R and
// is multiplied back at the end.
Obj** FactorProduct(Obj** e) {
  Obj** sum = NewUn('+', e);
  OwnedObj owned{sum};
  Obj** K = nullptr;
  CommonFactors(sum, &K);
  OwnedObj k{K};
  Obj** R = TakeObj(sum, 0);
  OwnedObj r{R};
  // A remainder of 1 is dropped, and the empty r then means there is nothing to multiply back.
  if (IsOne(R)) DisposeObj(r.release());
  // A reciprocal 1/f^e becomes f^(-e).
  for (int i = 0; i < (*K)->count; ++i) {
    Obj** f = SubObj(K, i);
    if (Type(f) == '/' && IsOne(SubObj(f, 0)) && Type(SubObj(f, 1)) == '^') {
      Obj** power = TakeObj(f, 1);
      SetObj(power, 1, Simplify(nNegate(TakeObj(power, 1))));
      SetObj(K, i, power);
    }
  }
  const int n = (*K)->count;
  Obj** result = nullptr;
  bool allInt = n > 0;
  // Starting at 0 works because gcd(0, x) is x. Signs are removed for the gcd only: a^4*b^(-6)
  // gives g = 2 and becomes (a^2*b^(-3))^2.
  int32_t g = 0;
  for (int i = 0; i < n && allInt; ++i) {
    int32_t x = 0;
    allInt = IntExponent(SubObj(K, i), &x);
    g = std::gcd(g, x < 0 ? -x : x);
  }
  if (allInt && g > 1) {
    for (int i = 0; i < n; ++i) {
      Obj** f = SubObj(K, i);
      SetObj(f, 1, NewInt(GetInt(SubObj(f, 1)) / g));
    }
    result = nPower(SmoothObj(k.release()), NewInt(g));
  } else if (n == 0) {
    // Nothing was collected, so the remainder is the answer, or 1 if that was dropped too.
    return r.h ? r.release() : nOne();
  } else {
    // Without a common integer exponent above 1, equal exponents of any kind are still merged:
    // a^n*b^n becomes (a*b)^n.
    bool samePower = Type(SubObj(K, 0)) == '^';
    for (int i = 1; i < n && samePower; ++i)
      samePower = Type(SubObj(K, i)) == '^' && Equivalent(SubObj(SubObj(K, i), 1), SubObj(SubObj(K, 0), 1));
    bool allRoots = true;
    for (int i = 0; i < n && allRoots; ++i) allRoots = Type(SubObj(K, i)) == '%';
    if (samePower && n > 1) {
      // The exponent is copied because K keeps its own until k is disposed, while the bases are
      // moved out.
      Obj** exponent = DupObj(SubObj(SubObj(K, 0), 1));
      Obj** bases = NewNary('*', n);
      for (int i = 0; i < n; ++i) SetObj(bases, i, TakeObj(SubObj(K, i), 0));
      result = nPower(bases, exponent);
    } else if (allRoots && n > 1) {
      Obj** radicands = NewNary('*', n);
      for (int i = 0; i < n; ++i) SetObj(radicands, i, TakeObj(SubObj(K, i), 0));
      result = nSqrt(radicands);
    } else {
      result = SmoothObj(k.release());
    }
  }
  if (r.h) result = nTimes(result, r.release());
  return DoAutoSimplify(result);
}

Obj** Simplified3(Obj** e) { return Simplify(Simplify(Simplify(e))); }

}  // namespace

// Consumes e and returns either the same node or its replacement. Node types without a case,
// powers among them, come back unchanged.
Obj** Factor(Obj** e) {
  switch (Type(e)) {
    case 'i': return FactorInt(e);
    case 'n': return EncodeNum(e) == 'i' ? FactorInt(e) : e;
    case 'r': return FactorReal(e);
    case '-': {
      Obj** x = TakeObj(e, 0);
      DisposeObj(e);
      // Must be read before Factor consumes x. A negated number skips the simplification passes,
      // so -12 stays spelled out as (-1)*2^2*3.
      const bool number = Type(x) == 'i' || Type(x) == 'r' || Type(x) == 'n';
      Obj** f = Factor(x);
      if (Type(f) == '*') {
        InsertObj(f, 0, nMOne());
      } else {
        f = nTimes(nMOne(), f);
      }
      return number ? f : Simplified3(f);
    }
    case '+': return Simplified3(FactorSum(e));
    case '*': case '/': return Simplified3(FactorProduct(e));
    default: return e;
  }
}

namespace {

// Switches automatic simplification off for the length of a command.
class AutoSimplifyOff {
 public:
  // The previous mode is saved rather than assumed to be on, so nested use restores correctly.
  // Copying is deleted because a second destructor would restore the mode again.
  AutoSimplifyOff() : saved_(AutoSimplifyMode) { AutoSimplifyMode = 0; }
  ~AutoSimplifyOff() { AutoSimplifyMode = saved_; }
  AutoSimplifyOff(const AutoSimplifyOff&) = delete;
  AutoSimplifyOff& operator=(const AutoSimplifyOff&) = delete;

 private:
  uint8_t saved_;
};

// The last term of a polynomial, looking through a negation.
Obj** LastTerm(Obj** f) {
  // The result points into f and is not a copy, so callers must not dispose it. For x - 1/2 it is
  // the 1/2 inside the negation.
  Obj** t = Type(f) == '+' ? SubObj(f, (*f)->count - 1) : f;
  return Type(t) == '-' ? SubObj(t, 0) : t;
}

}  // namespace

// Factors a copy of e, then sorts the factors: leaves, reciprocals and non-polynomials go to A,
// polynomials to B. Finally A becomes the first factor of B.
Obj** FactorNice(Obj** e) {
  OwnedObj owned{e};
  ResetPolynomialVar();
  ChoosePolynomialVar(e);
  Obj** F = Factor(DupObj(e));
  if (Type(F) != '*') return F;
  OwnedObj f{F};
  const int n = (*F)->count;
  Obj** A = NewNary('*', n);
  OwnedObj a{A};
  // Filling both products with 1 leaves untouched slots neutral, since each factor of F fills only
  // some of them.
  for (int i = 0; i < n; ++i) SetObj(A, i, nOne());
  Obj** B = NewNary('*', n + 1);
  OwnedObj b{B};
  for (int i = 0; i <= n; ++i) SetObj(B, i, nOne());
  for (int i = 0; i < n; ++i) {
    Obj** x = SubObj(F, i);
    if (IsLeaf(x)) {
      SetObj(A, i, DupObj(x));
    } else if (IsPoly(x)) {
      Obj** last = LastTerm(x);
      if (Type(last) == '/') {
        Obj** d = SubObj(last, 1);
        // Clears the denominator d of the last term by splitting off 1/d and multiplying the
        // polynomial by d, which keeps the value. For x - 1/2, A receives 1/2 and B receives 2*x -
        // 1.
        SetObj(A, i, nRecip(DupObj(d)));
        SetObj(B, i + 1, ExpandFully(nTimes(DupObj(d), DupObj(x))));
      } else {
        SetObj(B, i + 1, Simplify(ExpandFully(DupObj(x))));
      }
    } else {
      SetObj(A, i, Simplify(ExpandFully(DupObj(x))));
    }
  }
  SetObj(B, 0, a.release());
  return Simplify(b.release());
}

// Factors e, then multiplies neighbouring factors with complex roots back together. It relies on a
// conjugate partner standing directly after its factor.
Obj** FactorOverReal(Obj** e) {
  OwnedObj owned{e};
  PolynomialVarScope scope;
  ChoosePolynomialVar(e);
  Obj** F = Simplify(Factor(DupObj(e)));
  OwnedObj f{F};
  if (Type(F) == '*' && (*F)->count > 1 && PolynomialVar) {
    Obj** out = NewNary('*', 0);
    OwnedObj o{out};
    for (int i = 0; i < (*F)->count; ++i) {
      Obj** x = SubObj(F, i);
      bool complexRoot = false;
      // The last factor has no successor to pair with, so it is copied as it is.
      if (IsPoly(x) && i + 1 < (*F)->count) {
        Obj** value = nullptr;
        oCatchError([&] {
          // Subtracting the variable from a linear factor leaves its constant: x - i gives -i,
          // which marks a complex root. If the calculation fails, complexRoot stays false and the
          // factor is kept alone.
          value = Calculate(Simplify(nMinus(DupObj(x), DupObj(PolynomialVar))));
          complexRoot = isstrictcomplex(value);
        });
        DisposeObjSilently(value);
      }
      if (complexRoot) {
        Obj** product = nTimes(DupObj(x), DupObj(SubObj(F, i + 1)));
        InsertObj(out, (*out)->count, Simplify(ExpandFully(Simplify(Simplify(ExpandFully(product))))));
        // The partner is already in the product, so it must be skipped: (x - i)*(x + i) yields the
        // single factor x^2 + 1.
        ++i;
      } else {
        InsertObj(out, (*out)->count, DupObj(x));
      }
    }
    f.h = DoAutoSimplify(SmoothObj(o.release()));
    // Assigning f.h directly does not free the old tree, so F is disposed by hand once its
    // replacement exists.
    DisposeObj(F);
  }
  return Simplify(Simplify(f.release()));
}

// Factors the radicand or the base of a power in place and returns the same node. A product inside
// is handled factor by factor.
Obj** FactorInsideRoot(Obj** e) {
  const unsigned char t = Type(e);
  if (t == '$' || t == '%' || t == '^') {
    Obj** r = TakeObj(e, 0);
    if (Type(r) == '*' && (*r)->count > 1) {
      for (int i = 0; i < (*r)->count; ++i) SetObj(r, i, Factor(TakeObj(r, i)));
      SetObj(e, 0, r);
    } else {
      SetObj(e, 0, Factor(r));
    }
    return e;
  }
  if (t == '*') {
    for (int i = 0; i < (*e)->count; ++i) {
      const unsigned char ft = Type(SubObj(e, i));
      // Within a product only the roots are entered; powers there stay as they are.
      if (ft == '$' || ft == '%') SetObj(e, i, FactorInsideRoot(TakeObj(e, i)));
    }
  }
  return e;
}

namespace {

// Set by ComplexShape when it meets a real leaf. IsComplexNumber resets it before each walk, so a
// direct call to ComplexShape would see a stale value.
bool clincher = false;

// Accepts sums, negations, quotients and two-factor products built from numbers and i; any other
// variable fails. Node types without a case pass without a look inside.
bool ComplexShape(Obj** v) {
  switch (Type(v)) {
    case 'r': clincher = true; return true;
    case '+': case '-': case '/':
      for (int i = 0; i < (*v)->count; ++i)
        if (!ComplexShape(SubObj(v, i))) return false;
      return true;
    case '*': return (*v)->count == 2 && ComplexShape(SubObj(v, 0)) && ComplexShape(SubObj(v, 1));
    case 'v': case '\'': return IsI(v);
    default: return true;
  }
}

}  // namespace

bool IsComplexNumber(Obj** v) {
  clincher = false;
  // The shape must be walked first, since the walk sets clincher. Integers alone do not set it, so
  // 2.0 + 3*i passes but 2 + 3*i does not.
  return ComplexShape(v) && clincher;
}

// Checks a single position for i, so the order of operands matters: a + b*i, a - b*i, b*i, -(b*i)
// and a bare i qualify, while i*b does not.
bool isstrictcomplex(Obj** v) {
  Obj** at = v;
  if (Type(v) == '+' && (*v)->count == 2) {
    at = SubObj(v, 1);
    if (Type(at) == '-') at = SubObj(at, 0);
    if (Type(at) == '*' && (*at)->count == 2) at = SubObj(at, 1);
  } else if (Type(v) == '*' && (*v)->count >= 2) {
    at = SubObj(v, 1);
  } else if (Type(v) == '-' && Type(SubObj(v, 0)) == '*' && (*SubObj(v, 0))->count >= 2) {
    at = SubObj(SubObj(v, 0), 1);
  }
  return IsI(at);
}

void DoFactor() {
  // Only this command holds automatic simplification off; the two below run under the current
  // mode.
  AutoSimplifyOff off;
  SingleManipulate(Factor, 7);
}
void DoFactorNice() { SingleManipulate(FactorNice, 18); }
void DoFactorOverReal() { SingleManipulate(FactorOverReal, 21); }
