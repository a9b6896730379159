// Truncated power series about 0 with exact rational coefficients: sums, products, quotients,
// integer powers and the compositions exp, sin, cos and tan of series without constant term.
#include "engine/calculus/taylor_series.h"

#include "engine/rules/equivalence.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"

namespace {

using i128 = __int128;
using Q = SeriesRational;
using Series = std::vector<Q>;

// Raised inside the walk when the series route does not apply; caught at its entry.
struct NotApplicable {};

[[noreturn]] void GiveUp() { throw NotApplicable{}; }

i128 Abs(i128 a) { return a < 0 ? -a : a; }

// Euclid's algorithm on the absolute values. Gcd(0, d) is d, which is how Make brings a zero
// numerator to 0/1.
i128 Gcd(i128 a, i128 b) {
  a = Abs(a);
  b = Abs(b);
  while (b != 0) {
    const i128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Overflow raises NotApplicable instead of wrapping, so one coefficient too large for 128 bits
// abandons the whole series.
i128 Mul(i128 a, i128 b) {
  i128 r;
  if (__builtin_mul_overflow(a, b, &r)) GiveUp();
  return r;
}

i128 Add(i128 a, i128 b) {
  i128 r;
  if (__builtin_add_overflow(a, b, &r)) GiveUp();
  return r;
}

// Restores the invariant of the fraction: the sign moves to the numerator and the common factor
// goes. Make(6, -4) becomes -6/4, g is 2, and the result is -3/2.
Q Make(i128 n, i128 d) {
  if (d == 0) GiveUp();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const i128 g = Gcd(n, d);
  return g > 1 ? Q{n / g, d / g} : Q{n, d};
}

Q Plus(Q a, Q b) {
  if (a.n == 0) return b;
  if (b.n == 0) return a;
  // Works over the least common denominator to delay overflow. For 1/6 + 1/4, g is 2 and bd is 2,
  // so the numerator is 2 + 3 and the denominator 12.
  const i128 g = Gcd(a.d, b.d);
  const i128 bd = b.d / g;
  return Make(Add(Mul(a.n, bd), Mul(b.n, a.d / g)), Mul(a.d, bd));
}

Q Times(Q a, Q b) {
  if (a.n == 0 || b.n == 0) return Q{};
  // Cross-cancelled first, so that the products stay small.
  const i128 g1 = Gcd(a.n, b.d), g2 = Gcd(b.n, a.d);
  // For 4/9 · 3/8, g1 is 4 and g2 is 3, which leaves (1·1)/(3·2) = 1/6 without ever forming 12/72.
  return Make(Mul(a.n / g1, b.n / g2), Mul(a.d / g2, b.d / g1));
}

Q Over(Q a, Q b) {
  if (b.n == 0) GiveUp();
  // The reciprocal of a negative b would carry a negative denominator, so both parts change sign
  // before Times sees it.
  return Times(a, b.n < 0 ? Q{-b.d, -b.n} : Q{b.d, b.n});
}

Q Int(i128 k) { return Q{k, 1}; }

unsigned char Type(Obj** h) { return (*h)->type; }

// The series walk: each node's truncated series of `terms` coefficients.
class Walk {
 public:
  Walk(Obj** x, int terms) : x_(x), n_(terms) {}

  Series Of(Obj** h) {
    oTakeABreath();
    // Tested before the type, so the variable is recognised first; any other plain name falls to
    // the default branch and gives up.
    if (Equivalent(h, x_)) return Monomial();
    switch (Type(h)) {
      case 'i': return Constant(Int(ObjInt(h)));
      case 'n': return Number(h);
      case '(': return Unary(h);
      case '-': return Negated(Unary(h));
      case '+': return Sum(h);
      case '*': return Product(h);
      case '/': return Binary(h, [this](const Series& a, const Series& b) { return Quotient(a, b); });
      case '^': return Power(h);
      case ';': return Function(h);
      default: GiveUp();
    }
  }

 private:
  Series Zero() const { return Series(static_cast<size_t>(n_)); }
  Series Constant(Q c) const {
    Series s = Zero();
    s[0] = c;
    return s;
  }
  Series Monomial() const {
    Series s = Zero();
    // With a single coefficient there is no slot for x, and its truncated series is just 0.
    if (n_ > 1) s[1] = Int(1);
    return s;
  }

  Series Number(Obj** h) {
    // EncodeNum works on a copy, because the number is read back from the encoded object and the
    // caller's expression must stay as it was.
    OwnedObj copy{DupObj(h)};
    if (EncodeNum(copy.h) != 'i') GiveUp();
    return Constant(Int(ObjInt(copy.h)));
  }

  Series Unary(Obj** h) {
    if ((*h)->count != 1) GiveUp();
    return Of(SubObj(h, 0));
  }

  template <class Op>
  Series Binary(Obj** h, Op op) {
    if ((*h)->count != 2) GiveUp();
    return op(Of(SubObj(h, 0)), Of(SubObj(h, 1)));
  }

  static Series Negated(Series s) {
    for (Q& q : s) q.n = -q.n;
    return s;
  }

  Series Sum(Obj** h) {
    Series s = Zero();
    for (int i = 0; i < (*h)->count; ++i) {
      const Series t = Of(SubObj(h, i));
      for (int k = 0; k < n_; ++k) s[k] = Plus(s[k], t[k]);
    }
    return s;
  }

  Series Product(Obj** h) {
    Series s = Constant(Int(1));
    for (int i = 0; i < (*h)->count; ++i) s = Times(s, Of(SubObj(h, i)));
    return s;
  }

  Series Times(const Series& a, const Series& b) const {
    Series r = Zero();
    for (int i = 0; i < n_; ++i) {
      if (a[i].n == 0) continue;
      // Products of degree n_ or more are dropped. The kept coefficients remain exact, since
      // coefficient k depends on no input coefficient above k.
      for (int j = 0; i + j < n_; ++j) r[i + j] = Plus(r[i + j], ::Times(a[i], b[j]));
    }
    return r;
  }

  // a / b: c_k = (a_k − Σ_{j≥1} b_j c_{k−j}) / b_0.
  Series Quotient(const Series& a, const Series& b) const {
    // Gives up even where a limit exists: sin(x)/x has a denominator that is 0 at 0.
    if (b[0].n == 0) GiveUp();
    Series c = Zero();
    // Coefficients must be filled in rising order, as each uses the earlier ones. For 1/(1 − x), b
    // is (1, −1), so c_0 = 1 and c_1 = 0 + 1·c_0 = 1.
    for (int k = 0; k < n_; ++k) {
      Q t = a[k];
      for (int j = 1; j <= k; ++j)
        if (b[j].n != 0) t = Plus(t, ::Times(Q{-b[j].n, b[j].d}, c[k - j]));
      c[k] = Over(t, b[0]);
    }
    return c;
  }

  // Integer exponents only, by repeated squaring; a negative one through the reciprocal.
  Series Power(Obj** h) {
    if ((*h)->count != 2) GiveUp();
    Obj** e = SubObj(h, 1);
    bool negative = false;
    // A negative exponent arrives as a minus node around a positive integer, so the sign is peeled
    // off before the integer test.
    if (Type(e) == '-' && (*e)->count == 1) {
      negative = true;
      e = SubObj(e, 0);
    }
    if (Type(e) != 'i') GiveUp();
    uint32_t k = ObjInt(e);
    Series base = Of(SubObj(h, 0));
    if (negative) base = Quotient(Constant(Int(1)), base);
    Series r = Constant(Int(1));
    // An exponent 5 multiplies r by base and by base^4. The test k > 1 skips a last squaring that
    // nobody uses and that could overflow and lose the series. Exponent 0 leaves r at 1.
    for (; k; k >>= 1) {
      if (k & 1) r = Times(r, base);
      if (k > 1) base = Times(base, base);
    }
    return r;
  }

  enum class Kind { kExp, kSin, kCos, kTan };

  Series Function(Obj** h) {
    if ((*h)->count != 2 || Type(SubObj(h, 1)) == 'm') GiveUp();
    Kind kind;
    switch (PredefID(SubObj(h, 0))) {
      case kPredefExp: kind = Kind::kExp; break;
      case kPredefSin: kind = Kind::kSin; break;
      // Cosine and tangent are reached as offsets from sine, so the three identifiers must stay
      // consecutive.
      case kPredefSin + 1: kind = Kind::kCos; break;
      case kPredefSin + 2: kind = Kind::kTan; break;
      default: GiveUp();
    }
    const Series g = Of(SubObj(h, 1));
    // A non-zero rational constant term would make the value at 0 irrational (exp 1, for
    // instance), which Q cannot hold.
    if (g[0].n != 0) GiveUp();
    switch (kind) {
      case Kind::kExp: return Exp(g);
      // The cosine series starts with 1 because g is 0 at 0, so this quotient never meets a zero
      // leading coefficient.
      case Kind::kTan: return Quotient(SinCos(g, true), SinCos(g, false));
      default: return SinCos(g, kind == Kind::kSin);
    }
  }

  // Σ_{j=1..k} j·g_j·h_{k−j} / k: the k-th coefficient of ∫ g′·h.
  Q Integrated(const Series& g, const Series& h, int k) const {
    Q t;
    // Reads h no further than k − 1, which lets callers compute h[k] while h is still being built.
    for (int j = 1; j <= k; ++j)
      if (g[j].n != 0) t = Plus(t, ::Times(Int(j), ::Times(g[j], h[k - j])));
    return Over(t, Int(k));
  }

  // h = exp g with h′ = g′·h.
  Series Exp(const Series& g) const {
    Series h = Constant(Int(1));
    // For g = x this gives 1, 1, 1/2, 1/6: each coefficient is the previous one divided by k.
    for (int k = 1; k < n_; ++k) h[k] = Integrated(g, h, k);
    return h;
  }

  // s = sin g, c = cos g with s′ = g′·c and c′ = −g′·s.
  Series SinCos(const Series& g, bool sine) const {
    Series s = Zero(), c = Constant(Int(1));
    // Both series advance together, since s[k] needs c below k and c[k] needs s below k. For g =
    // x: s_1 = 1, c_2 = −1/2, s_3 = c_2/3 = −1/6.
    for (int k = 1; k < n_; ++k) {
      s[k] = Integrated(g, c, k);
      const Q m = Integrated(g, s, k);
      c[k] = Q{-m.n, m.d};
    }
    return sine ? s : c;
  }

  Obj** x_;
  int n_;
};

}  // namespace

bool TaylorSeriesAtZero(Obj** f, Obj** x, int terms, std::vector<SeriesRational>* out) {
  // Constant writes slot 0 unconditionally, so at least one coefficient is required.
  if (terms < 1) return false;
  try {
    *out = Walk(x, terms).Of(f);
    return true;
  } catch (const NotApplicable&) {
    return false;
  }
}
