// Sparse polynomials: monomial sums read into tables of packed exponents, multiplied with exact
// 64-bit coefficients, and written back as a sum of products.
#include "engine/algebra/sparse_poly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/canonical_order.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"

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

bool IsRealCoefficient(int64_t c) { return c < -INT32_MAX || c > INT32_MAX; }

// A coefficient as the simplifier keeps it: an integer within 32 bits, else a real.
Obj** Coefficient(int64_t c) {
  if (!IsRealCoefficient(c)) return NewInt(static_cast<int32_t>(c));
  return NewReal(static_cast<double>(c));
}

// A monomial's place in the canonical order of a sum's terms, as one number that compares as
// that order: its factors as the simplified product orders them, last first, each a word of
// 12 bits holding the variable's place among the variables (earlier first) and its exponent
// (higher first), then an end word. Factor by factor from the last, the earlier variable goes
// first and then the higher power; when one product runs out, the shorter goes first (the end
// word 0), but a lone power or variable goes after the products ending in it (the end word 4095);
// with a real coefficient it is a product of two factors and goes before them. The constant term
// comes last.
struct OrderKey {
  uint64_t high = 0, low = 0;
  bool operator<(const OrderKey& o) const { return high != o.high ? high < o.high : low < o.low; }
};

OrderKey CanonicalKey(Key k, const std::vector<int>& place, bool realCoefficient) {
  // The constant term goes last, as the simplifier puts a sum's number after its terms.
  if (k == 0) return {UINT64_MAX, UINT64_MAX};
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
    const uint64_t w = i < n ? words[i] : i == n ? (n == 1 && !realCoefficient ? 0xFFF : 0) : 0;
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
// Each variable's place among the variables in the simplifier's order (earlier first).
std::vector<int> Places(const std::vector<Obj**>& vars) {
  std::vector<int> place(vars.size());
  for (size_t v = 0; v < vars.size(); ++v)
    for (size_t w = 0; w < vars.size(); ++w) place[v] += w != v && AddOrder(vars[w], vars[v]) == kOrderFirst ? 1 : 0;
  return place;
}

Poly InSimplifiedOrder(Poly terms, const std::vector<int>& place) {
  std::vector<std::pair<OrderKey, Term>> keyed;
  keyed.reserve(terms.size());
  for (const Term& t : terms) keyed.emplace_back(CanonicalKey(t.key, place, IsRealCoefficient(t.c)), t);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) terms[i] = keyed[i].second;
  return terms;
}

// The term c·monomial in the form the simplifier keeps as it is: the integer coefficient first
// unless it is 1, the term negated when the coefficient is negative.
// The variables are given in their places' order, each with its index in the keys.
Obj** WriteTerm(Key k, int64_t c, const std::vector<std::pair<Obj**, int>>& vars) {
  const bool negated = c < 0;
  const int64_t a = negated ? -c : c;
  int factors = a == 1 ? 0 : 1;
  for (const auto& [var, v] : vars) factors += Exponent(k, v) ? 1 : 0;
  const auto factor = [&](Obj** var, int v) {
    const int e = Exponent(k, v);
    return e == 1 ? DupObj(var) : nPower(DupObj(var), NewInt(e));
  };
  OwnedObj term{nullptr};
  if (factors == 0) {
    term.h = NewInt(1);
  } else if (factors == 1 && a == 1) {
    for (const auto& [var, v] : vars)
      if (!term.h && Exponent(k, v)) term.h = factor(var, v);
  } else if (factors == 1) {
    term.h = Coefficient(a);
  } else {
    term.h = NewNary('*', factors);
    int f = 0;
    if (a != 1) SetObj(term.h, f++, Coefficient(a));
    for (const auto& [var, v] : vars)
      if (Exponent(k, v)) SetObj(term.h, f++, factor(var, v));
  }
  return negated ? nNegate(term.release()) : term.release();
}

Obj** Write(Poly terms, const std::vector<Obj**>& vars) {
  const std::vector<int> place = Places(vars);
  terms = InSimplifiedOrder(std::move(terms), place);
  // A term's factors in the variables' order, as the simplified product puts them.
  std::vector<std::pair<Obj**, int>> ordered(vars.size());
  for (size_t v = 0; v < vars.size(); ++v) ordered[v] = {vars[v], static_cast<int>(v)};
  std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
    return place[static_cast<size_t>(a.second)] < place[static_cast<size_t>(b.second)];
  });
  const int count = static_cast<int>(terms.size());
  if (count == 0) return nZero();
  Obj** sum = NewNary('+', count);
  OwnedObj owned{sum};
  for (int at = 0; at < count; ++at) SetObj(sum, at, WriteTerm(terms[at].key, terms[at].c, ordered));
  return owned.release();
}

// The powers of a sum multiplied out without asking: at most this exponent, and at most this many
// terms by the estimate of the sum's terms squared times the exponent.
constexpr int kMaxSumPower = 49;
constexpr int kMaxQuietEstimate = 75;

// a·b into a, checking the degrees first; false when a degree or a coefficient passes its bound.
bool MultiplyInto(Poly* a, const Poly& b) {
  std::array<int, kMaxVariables> d = Degrees(*a);
  const std::array<int, kMaxVariables> f = Degrees(b);
  for (int v = 0; v < kMaxVariables; ++v)
    if ((d[v] += f[v]) > kMaxDegree) return false;
  Poly next;
  if (!Multiply(b, *a, DenseSize(d), &next)) return false;
  a->swap(next);
  return true;
}

// A tree of sums, negations, products and non-negative integer powers over integers and scalar
// variables, read into one polynomial; expands tells whether a product of a sum or a power of a
// sum was met (something to multiply out).
class TreeReader {
 public:
  Reader leaves;
  bool expands = false;

  bool Read(Obj** h, Poly* out) {
    oTakeABreath();
    switch (Type(h)) {
      case '+': {
        TermTable table(static_cast<size_t>((*h)->count));
        for (int i = 0; i < (*h)->count; ++i) {
          Poly t;
          if (!Read(SubObj(h, i), &t)) return false;
          for (const Term& term : t)
            if (!table.Add(term.key, term.c)) return false;
        }
        *out = table.Take();
        return true;
      }
      case '-':
        if ((*h)->count != 1 || !Read(SubObj(h, 0), out)) return false;
        for (Term& t : *out) t.c = -t.c;
        return true;
      case '*': {
        *out = Poly{{0, 1}};
        for (int i = 0; i < (*h)->count; ++i) {
          Obj** f = SubObj(h, i);
          Poly p;
          if (!Read(f, &p) || !MultiplyInto(out, p)) return false;
          expands = expands || Type(f) == '+';
        }
        return true;
      }
      case '^': return Power(h, out);
      case 'i': case 'v': return leaves.Read(h, out);
      default: return false;
    }
  }

 private:
  bool Power(Obj** h, Poly* out) {
    Obj** base = SubObj(h, 0);
    Obj** k = SubObj(h, 1);
    if ((*h)->count != 2 || Type(k) != 'i' || static_cast<int32_t>(ObjInt(k)) < 0) return false;
    const int n = static_cast<int>(ObjInt(k));
    if (Type(base) == 'v') return leaves.Read(h, out);
    if (n > kMaxSumPower) return false;
    if (Type(base) == '+') {
      if (static_cast<long>((*base)->count) * (*base)->count * n > kMaxQuietEstimate) return false;
      expands = true;
    }
    Poly b;
    if (!Read(base, &b)) return false;
    *out = Poly{{0, 1}};
    for (int i = 0; i < n; ++i)
      if (!MultiplyInto(out, b)) return false;
    return true;
  }
};

bool IsScalarVariable(Obj** h) { return Type(h) == 'v' && PredefID(h) == 0 && GetClass(h) <= 2; }

// A coefficient's magnitude of at least 2 as Coefficient writes it: an integer up to 2^31 - 1, or a
// real whole number past 32 bits and below the bound.
bool WrittenCoefficient(Obj** h) {
  if (Type(h) == 'i') return ObjInt(h) >= 2;
  if (Type(h) != 'r') return false;
  const double v = ObjReal(h);
  return v > INT32_MAX && v < static_cast<double>(kMaxCoefficient) && v == std::trunc(v);
}

// A term read back from the form WriteTerm gives it: its exponents and its variables in the order
// its factors name them (four bits each).
struct WrittenTerm {
  Key key = 0;
  bool real = false;
  uint32_t sequence = 0;
  int factors = 0;
};

// Reads the sum's terms in WriteTerm's forms, collecting their variables; false for any other form.
class WrittenReader {
 public:
  std::vector<Obj**> vars;
  std::vector<WrittenTerm> terms;

  bool Read(Obj** s) {
    terms.resize(static_cast<size_t>((*s)->count));
    for (int i = 0; i < (*s)->count; ++i)
      if (!Term(SubObj(s, i), &terms[static_cast<size_t>(i)])) return false;
    return true;
  }

 private:
  bool Term(Obj** t, WrittenTerm* out) {
    const bool negated = Type(t) == '-';
    if (negated && (*t)->count != 1) return false;
    Obj** body = negated ? SubObj(t, 0) : t;
    switch (Type(body)) {
      case 'i':
        if (ObjInt(body) == 1) return true;
        [[fallthrough]];
      case 'r': return WrittenCoefficient(body);
      case '*': {
        const int n = (*body)->count;
        const bool scaled = n > 0 && (Type(SubObj(body, 0)) == 'i' || Type(SubObj(body, 0)) == 'r');
        if (scaled && !WrittenCoefficient(SubObj(body, 0))) return false;
        out->real = scaled && Type(SubObj(body, 0)) == 'r';
        if (n - (scaled ? 1 : 0) < (scaled ? 1 : 2)) return false;
        for (int i = scaled ? 1 : 0; i < n; ++i)
          if (!Factor(SubObj(body, i), out)) return false;
        return true;
      }
      default: return Factor(body, out);
    }
  }

  bool Factor(Obj** f, WrittenTerm* out) {
    int k = 1;
    if (Type(f) == '^') {
      Obj** e = SubObj(f, 1);
      if ((*f)->count != 2 || Type(e) != 'i' || ObjInt(e) < 2 || ObjInt(e) > kMaxDegree) return false;
      k = static_cast<int>(ObjInt(e));
      f = SubObj(f, 0);
    }
    if (!IsScalarVariable(f) || out->factors == kMaxVariables) return false;
    int v = 0;
    while (v < static_cast<int>(vars.size()) && !Equivalent(vars[static_cast<size_t>(v)], f)) ++v;
    if (v == kMaxVariables) return false;
    if (v == static_cast<int>(vars.size())) vars.push_back(f);
    if (Exponent(out->key, v)) return false;
    out->key |= static_cast<Key>(k) << (8 * v);
    out->sequence |= static_cast<uint32_t>(v) << (4 * out->factors++);
    return true;
  }
};

}  // namespace

bool IsWrittenPolynomial(Obj** s) {
  if (Type(s) != '+' || (*s)->count < 2) return false;
  WrittenReader reader;
  if (!reader.Read(s)) return false;
  const std::vector<int> place = Places(reader.vars);
  OrderKey previous;
  for (size_t i = 0; i < reader.terms.size(); ++i) {
    const WrittenTerm& t = reader.terms[i];
    for (int f = 1; f < t.factors; ++f)
      if (place[(t.sequence >> (4 * (f - 1))) & 0xF] >= place[(t.sequence >> (4 * f)) & 0xF]) return false;
    const OrderKey key = CanonicalKey(t.key, place, t.real);
    if (i > 0 && !(previous < key)) return false;
    previous = key;
  }
  return true;
}

Obj** MultiplyOut(Obj** e) {
  TreeReader reader;
  Poly p;
  if (!reader.Read(e, &p) || !reader.expands) return nullptr;
  return Write(std::move(p), reader.leaves.vars);
}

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
