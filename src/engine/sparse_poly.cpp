// Sparse polynomials: monomial sums read into tables of packed exponents, multiplied with exact
// 64-bit coefficients, and written back as a sum of products.
#include "engine/sparse_poly.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/algebraic_class.h"
#include "engine/canonical_order.h"
#include "engine/equivalence.h"
#include "engine/owned_obj.h"
#include "engine/simplify.h"
#include "foundation/constructors.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/tree.h"

namespace {

// Exponents of up to eight variables, one byte each.
using Key = uint64_t;
constexpr int kMaxVariables = 8;
constexpr int kMaxDegree = 255;
// Coefficients stay below 2^53, where reals still add exactly.
constexpr int64_t kMaxCoefficient = int64_t{1} << 53;

struct Term {
  Key key;
  int64_t c;
};
using Poly = std::vector<Term>;

unsigned char Type(Obj** h) { return (*h)->type; }

int Exponent(Key k, int v) { return static_cast<int>((k >> (8 * v)) & 0xFF); }

bool WithinBound(int64_t c) { return c < kMaxCoefficient && c > -kMaxCoefficient; }

// Terms summed by monomial: an open-addressed table of indices into the terms in the order they
// first came.
class TermTable {
 public:
  explicit TermTable(size_t expected) {
    size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, 0);
    shift_ = 64 - __builtin_ctzll(size);
    terms_.reserve(expected);
  }

  // Adds c to the coefficient of k; false when the sum reaches the bound.
  bool Add(Key k, int64_t c) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = (k * 0x9E3779B97F4A7C15ull) >> shift_;; i = (i + 1) & mask) {
      const uint32_t at = slots_[i];
      if (at == 0) {
        if (2 * (terms_.size() + 1) > slots_.size()) return Grow() && Add(k, c);
        terms_.push_back({k, c});
        slots_[i] = static_cast<uint32_t>(terms_.size());
        return WithinBound(c);
      }
      Term& t = terms_[at - 1];
      if (t.key == k) {
        t.c += c;
        return WithinBound(t.c);
      }
    }
  }

  // The terms whose coefficients did not cancel, in the order they first came.
  Poly Take() {
    std::erase_if(terms_, [](const Term& t) { return t.c == 0; });
    return std::move(terms_);
  }

 private:
  bool Grow() {
    Poly terms = std::move(terms_);
    *this = TermTable(terms.size() + 1);
    for (const Term& t : terms) Add(t.key, t.c);
    return true;
  }

  std::vector<uint32_t> slots_;
  Poly terms_;
  int shift_;
};

// The variables met so far (borrowed references) and each one's highest degree in a factor.
class Reader {
 public:
  std::vector<Obj**> vars;

  // The terms of a sum or of a single monomial, like terms summed; false when h is neither.
  bool Read(Obj** h, Poly* out) {
    const bool sum = Type(h) == '+';
    TermTable table(sum ? static_cast<size_t>((*h)->count) : 1);
    if (!sum && !Term(h, &table)) return false;
    for (int i = 0; sum && i < (*h)->count; ++i)
      if (!Term(SubObj(h, i), &table)) return false;
    *out = table.Take();
    return true;
  }

 private:
  bool Term(Obj** h, TermTable* out) {
    int64_t c = 1;
    int exps[kMaxVariables] = {};
    if (!Monomial(h, &c, exps)) return false;
    Key k = 0;
    for (int v = 0; v < kMaxVariables; ++v) k |= static_cast<Key>(exps[v]) << (8 * v);
    return out->Add(k, c);
  }

  int VariableIndex(Obj** v) {
    for (size_t i = 0; i < vars.size(); ++i)
      if (Equivalent(vars[i], v)) return static_cast<int>(i);
    if (static_cast<int>(vars.size()) == kMaxVariables) return -1;
    vars.push_back(v);
    return static_cast<int>(vars.size()) - 1;
  }

  bool Variable(Obj** h, int k, int* exps) {
    if (Type(h) != 'v' || PredefID(h) != 0 || GetClass(h) > 2) return false;
    const int v = VariableIndex(h);
    if (v < 0) return false;
    exps[v] += k;
    return exps[v] <= kMaxDegree;
  }

  bool Monomial(Obj** h, int64_t* c, int* exps) {
    switch (Type(h)) {
      case 'i': {
        int64_t m;
        if (__builtin_mul_overflow(*c, static_cast<int64_t>(ObjInt(h)), &m)) return false;
        *c = m;
        return WithinBound(m);
      }
      case '-':
        *c = -*c;
        return (*h)->count == 1 && Monomial(SubObj(h, 0), c, exps);
      case '*':
        for (int i = 0; i < (*h)->count; ++i)
          if (!Monomial(SubObj(h, i), c, exps)) return false;
        return true;
      case '^': {
        Obj** k = SubObj(h, 1);
        return (*h)->count == 2 && Type(k) == 'i' && ObjInt(k) <= kMaxDegree &&
               Variable(SubObj(h, 0), static_cast<int>(ObjInt(k)), exps);
      }
      default: return Variable(h, 1, exps);
    }
  }
};

// Each variable's highest exponent in p.
std::array<int, kMaxVariables> Degrees(const Poly& p) {
  std::array<int, kMaxVariables> d{};
  for (const Term& t : p)
    for (int v = 0; v < kMaxVariables; ++v) d[v] = std::max(d[v], Exponent(t.key, v));
  return d;
}

// How many monomials a polynomial of these degrees can have at most (saturating).
size_t DenseSize(const std::array<int, kMaxVariables>& d) {
  size_t n = 1;
  for (int e : d) n = std::min(n * static_cast<size_t>(e + 1), size_t{1} << 30);
  return n;
}

// a·b; false when a coefficient reaches the bound. Exponents add byte by byte: the caller has made
// sure that no degree passes 255.
bool Multiply(const Poly& a, const Poly& b, size_t dense, Poly* out) {
  TermTable table(std::min(a.size() * b.size(), dense));
  int n = 0;
  for (const Term& ta : a)
    for (const Term& tb : b) {
      if (++n % 4096 == 0) oTakeABreath();
      int64_t c;
      if (__builtin_mul_overflow(ta.c, tb.c, &c) || !WithinBound(c) || !table.Add(ta.key + tb.key, c)) return false;
    }
  *out = table.Take();
  return true;
}

// a - b·(k, c), the term scaling b; false when a coefficient reaches the bound. a is kept with
// its largest monomial first (keys compare as the lexicographic order of the exponents, which
// products keep, since exponents never carry).
bool SubtractScaled(std::map<Key, int64_t, std::greater<Key>>* a, const Poly& b, Key k, int64_t c) {
  for (const Term& t : b) {
    int64_t m;
    if (__builtin_mul_overflow(t.c, c, &m) || !WithinBound(m)) return false;
    auto [it, fresh] = a->try_emplace(t.key + k, 0);
    it->second -= m;
    if (!WithinBound(it->second)) return false;
    if (it->second == 0) a->erase(it);
  }
  return true;
}

// Whether every exponent of k is at least the one of d.
bool Divides(Key d, Key k) {
  for (int v = 0; v < kMaxVariables; ++v)
    if (Exponent(d, v) > Exponent(k, v)) return false;
  return true;
}

// The quotient a / b when b divides a exactly (b not zero); false when it does not or a
// coefficient reaches the bound.
bool DivideExactly(const Poly& a, const Poly& b, Poly* q) {
  const Term lead = *std::max_element(b.begin(), b.end(), [](const Term& x, const Term& y) { return x.key < y.key; });
  std::map<Key, int64_t, std::greater<Key>> rest;
  for (const Term& t : a) rest.emplace(t.key, t.c);
  q->clear();
  while (!rest.empty()) {
    oTakeABreath();
    const auto [key, c] = *rest.begin();
    if (!Divides(lead.key, key) || c % lead.c != 0) return false;
    const Term t{key - lead.key, c / lead.c};
    q->push_back(t);
    if (!SubtractScaled(&rest, b, t.key, t.c)) return false;
  }
  return true;
}

// a·b - c·d; false when a coefficient reaches the bound.
bool CrossDifference(const Poly& a, const Poly& b, const Poly& c, const Poly& d, Poly* out) {
  Poly ab, cd;
  if (!Multiply(a, b, a.size() * b.size(), &ab) || !Multiply(c, d, c.size() * d.size(), &cd)) return false;
  TermTable table(ab.size() + cd.size());
  for (const Term& t : ab)
    if (!table.Add(t.key, t.c)) return false;
  for (const Term& t : cd)
    if (!table.Add(t.key, -t.c)) return false;
  *out = table.Take();
  return true;
}

// The determinant of the n x n matrix of polynomials a (row-major) by fraction-free elimination:
// each step's elements are 2 x 2 determinants divided exactly by the previous pivot. False when a
// coefficient reaches the bound.
bool BareissDeterminant(std::vector<Poly> a, int n, Poly* det) {
  Poly previous{{0, 1}};
  bool negated = false;
  const auto at = [&](int i, int j) -> Poly& { return a[static_cast<size_t>(i * n + j)]; };
  for (int k = 0; k + 1 < n; ++k) {
    int pivot = k;
    while (pivot < n && at(pivot, k).empty()) ++pivot;
    if (pivot == n) {
      det->clear();
      return true;
    }
    if (pivot != k) {
      for (int j = 0; j < n; ++j) std::swap(at(pivot, j), at(k, j));
      negated = !negated;
    }
    for (int i = k + 1; i < n; ++i)
      for (int j = k + 1; j < n; ++j) {
        Poly cross;
        if (!CrossDifference(at(i, j), at(k, k), at(i, k), at(k, j), &cross) || !DivideExactly(cross, previous, &at(i, j)))
          return false;
      }
    previous = at(k, k);
  }
  *det = std::move(at(n - 1, n - 1));
  if (negated)
    for (Term& t : *det) t.c = -t.c;
  return true;
}

// A coefficient as the simplifier keeps it: an integer within 32 bits, else a real.
Obj** Coefficient(int64_t c) {
  if (c >= -INT32_MAX && c <= INT32_MAX) return NewInt(static_cast<int32_t>(c));
  return NewReal(static_cast<double>(c));
}

// A monomial's place in the canonical order of a sum's terms, as one number that compares as
// that order: its factors as the simplified product orders them, last first, each a word of
// 12 bits holding the variable's place among the variables (earlier first) and its exponent
// (higher first), then an end word. Factor by factor from the last, the earlier variable goes
// first and then the higher power; when one product runs out, the shorter goes first (the end
// word 0), but a lone power or variable goes after the products ending in it (the end word 4095).
struct OrderKey {
  uint64_t high = 0, low = 0;
  bool operator<(const OrderKey& o) const { return high != o.high ? high < o.high : low < o.low; }
};

OrderKey CanonicalKey(Key k, const std::vector<int>& place) {
  std::array<uint32_t, kMaxVariables> words{};
  int n = 0;
  for (size_t v = 0; v < place.size(); ++v) {
    const int e = Exponent(k, static_cast<int>(v));
    if (e == 0) continue;
    // Inserted in descending order: the last factor first.
    uint32_t w = 1 + (static_cast<uint32_t>(place[v]) << 8 | static_cast<uint32_t>(kMaxDegree - e));
    for (int i = 0; i < n; ++i)
      if (w > words[i]) std::swap(w, words[i]);
    words[n++] = w;
  }
  // Nine words of 12 bits, the first in the highest bits: five in high, four in low.
  OrderKey key;
  for (int i = 0; i <= kMaxVariables; ++i) {
    const uint64_t w = i < n ? words[i] : i == n ? (n == 1 ? 0xFFF : 0) : 0;
    if (i < 5) {
      key.high |= w << (12 * (4 - i));
    } else {
      key.low |= w << (12 * (8 - i));
    }
  }
  return key;
}

// The terms in the order the simplifier will sort monomials into, so that its sort is one pass
// over them. The order only saves time: a sum of monomials with no two alike sorts to one order
// from any start.
Poly InSimplifiedOrder(Poly terms, const std::vector<Obj**>& vars) {
  std::vector<int> place(vars.size());
  for (size_t v = 0; v < vars.size(); ++v)
    for (size_t w = 0; w < vars.size(); ++w) place[v] += w != v && AddOrder(vars[w], vars[v]) == kOrderFirst ? 1 : 0;
  std::vector<std::pair<OrderKey, Term>> keyed;
  keyed.reserve(terms.size());
  for (const Term& t : terms) keyed.emplace_back(CanonicalKey(t.key, place), t);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) terms[i] = keyed[i].second;
  return terms;
}

// The term c·monomial in the form the simplifier keeps as it is: the integer coefficient first
// unless it is 1, the term negated when the coefficient is a negative integer.
Obj** WriteTerm(Key k, int64_t c, const std::vector<Obj**>& vars) {
  const bool negated = c < 0 && c >= -INT32_MAX;
  const int64_t a = negated ? -c : c;
  int factors = a == 1 ? 0 : 1;
  for (size_t v = 0; v < vars.size(); ++v) factors += Exponent(k, static_cast<int>(v)) ? 1 : 0;
  const auto factor = [&](size_t v) {
    const int e = Exponent(k, static_cast<int>(v));
    return e == 1 ? DupObj(vars[v]) : nPower(DupObj(vars[v]), NewInt(e));
  };
  OwnedObj term{nullptr};
  if (factors == 0) {
    term.h = NewInt(1);
  } else if (factors == 1 && a == 1) {
    for (size_t v = 0; v < vars.size() && !term.h; ++v)
      if (Exponent(k, static_cast<int>(v))) term.h = factor(v);
  } else if (factors == 1) {
    term.h = Coefficient(a);
  } else {
    term.h = NewNary('*', factors);
    int f = 0;
    if (a != 1) SetObj(term.h, f++, Coefficient(a));
    for (size_t v = 0; v < vars.size(); ++v)
      if (Exponent(k, static_cast<int>(v))) SetObj(term.h, f++, factor(v));
  }
  return negated ? nNegate(term.release()) : term.release();
}

Obj** Write(Poly terms, const std::vector<Obj**>& vars) {
  terms = InSimplifiedOrder(std::move(terms), vars);
  const int count = static_cast<int>(terms.size());
  if (count == 0) return nZero();
  Obj** sum = NewNary('+', count);
  OwnedObj owned{sum};
  for (int at = 0; at < count; ++at) SetObj(sum, at, WriteTerm(terms[at].key, terms[at].c, vars));
  return owned.release();
}

}  // namespace

Obj** MultiplySparse(Obj** p) {
  if (Type(p) != '*' || (*p)->count < 2) return nullptr;
  bool anySum = false;
  for (int i = 0; i < (*p)->count; ++i) anySum = anySum || Type(SubObj(p, i)) == '+';
  if (!anySum) return nullptr;
  Reader reader;
  std::vector<Poly> factors((*p)->count);
  std::array<int, kMaxVariables> degrees{};
  for (int i = 0; i < (*p)->count; ++i) {
    if (!reader.Read(SubObj(p, i), &factors[i])) return nullptr;
    const std::array<int, kMaxVariables> d = Degrees(factors[i]);
    for (int v = 0; v < kMaxVariables; ++v) degrees[v] += d[v];
  }
  for (int d : degrees)
    if (d > kMaxDegree) return nullptr;
  // Multiplied from the last factor to the first.
  Poly product = std::move(factors.back());
  for (int i = (*p)->count - 2; i >= 0; --i) {
    std::array<int, kMaxVariables> d = Degrees(product);
    const std::array<int, kMaxVariables> f = Degrees(factors[i]);
    for (int v = 0; v < kMaxVariables; ++v) d[v] += f[v];
    Poly next;
    if (!Multiply(factors[i], product, DenseSize(d), &next)) return nullptr;
    product.swap(next);
  }
  return Write(std::move(product), reader.vars);
}

Obj** PolynomialDeterminant(Obj** m) {
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  if (rows != cols || rows < 1) return nullptr;
  Reader reader;
  std::vector<Poly> elements(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  for (int i = 0; i < rows * cols; ++i)
    if (!SubObj(m, i) || !reader.Read(SubObj(m, i), &elements[static_cast<size_t>(i)])) return nullptr;
  // The determinant's degree in a variable is at most the sum of the rows' highest degrees.
  std::array<int, kMaxVariables> degrees{};
  for (int i = 0; i < rows; ++i) {
    std::array<int, kMaxVariables> row{};
    for (int j = 0; j < cols; ++j) {
      const std::array<int, kMaxVariables> d = Degrees(elements[static_cast<size_t>(i * cols + j)]);
      for (int v = 0; v < kMaxVariables; ++v) row[v] = std::max(row[v], d[v]);
    }
    for (int v = 0; v < kMaxVariables; ++v) degrees[v] += row[v];
  }
  for (int d : degrees)
    if (2 * d > kMaxDegree) return nullptr;
  Poly det;
  if (!BareissDeterminant(std::move(elements), rows, &det)) return nullptr;
  return Simplify(Write(std::move(det), reader.vars));
}
