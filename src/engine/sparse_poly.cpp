// Sparse polynomials: monomial sums read into maps of packed exponents, multiplied with exact
// 64-bit coefficients, and written back as a sum of products.
#include "engine/sparse_poly.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/algebraic_class.h"
#include "engine/canonical_order.h"
#include "engine/equivalence.h"
#include "foundation/constructors.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/tree.h"

namespace {

// Exponents of up to eight variables, one byte each.
using Key = uint64_t;
using Terms = std::unordered_map<Key, int64_t>;
constexpr int kMaxVariables = 8;
constexpr int kMaxDegree = 255;
// Coefficients stay below 2^53, where reals still add exactly.
constexpr int64_t kMaxCoefficient = int64_t{1} << 53;

unsigned char Type(Obj** h) { return (*h)->type; }

int Exponent(Key k, int v) { return static_cast<int>((k >> (8 * v)) & 0xFF); }

// The variables met so far (borrowed references) and each one's highest degree in a factor.
class Reader {
 public:
  std::vector<Obj**> vars;

  // The terms of a sum or of a single monomial; false when h is neither.
  bool Read(Obj** h, Terms* out) {
    if (Type(h) != '+') return Term(h, out);
    for (int i = 0; i < (*h)->count; ++i)
      if (!Term(SubObj(h, i), out)) return false;
    return true;
  }

 private:
  bool Term(Obj** h, Terms* out) {
    int64_t c = 1;
    int exps[kMaxVariables] = {};
    if (!Monomial(h, &c, exps)) return false;
    Key k = 0;
    for (int v = 0; v < kMaxVariables; ++v) k |= static_cast<Key>(exps[v]) << (8 * v);
    return Accumulate(out, k, c);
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
        return m < kMaxCoefficient && m > -kMaxCoefficient;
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

 public:
  static bool Accumulate(Terms* t, Key k, int64_t c) {
    int64_t& slot = (*t)[k];
    slot += c;
    return slot < kMaxCoefficient && slot > -kMaxCoefficient;
  }
};

bool Multiply(const Terms& a, const Terms& b, Terms* out) {
  out->reserve(a.size() * b.size());
  int n = 0;
  for (const auto& [ka, ca] : a)
    for (const auto& [kb, cb] : b) {
      if (++n % 4096 == 0) oTakeABreath();
      int64_t c;
      if (__builtin_mul_overflow(ca, cb, &c) || c >= kMaxCoefficient || c <= -kMaxCoefficient) return false;
      // Byte-wise sum of the exponents; a carry out of a byte is a degree past 255.
      const Key k = ka + kb;
      for (int v = 0; v < kMaxVariables; ++v)
        if (Exponent(ka, v) + Exponent(kb, v) > kMaxDegree) return false;
      if (!Reader::Accumulate(out, k, c)) return false;
    }
  return true;
}

// A coefficient as the simplifier keeps it: an integer within 32 bits, else a real.
Obj** Coefficient(int64_t c) {
  if (c >= -INT32_MAX && c <= INT32_MAX) return NewInt(static_cast<int32_t>(c));
  return NewReal(static_cast<double>(c));
}

// A key's factors as the simplified product orders them, last first: each variable's place in the
// canonical order of the variables and its exponent, packed so that a smaller word goes first.
std::vector<uint32_t> LastFactorsFirst(Key k, const std::vector<int>& place) {
  std::vector<uint32_t> factors;
  for (size_t v = 0; v < place.size(); ++v)
    if (const int e = Exponent(k, static_cast<int>(v))) factors.push_back(static_cast<uint32_t>(place[v]) << 8 | (kMaxDegree - e));
  std::sort(factors.begin(), factors.end(), [](uint32_t a, uint32_t b) { return a > b; });
  return factors;
}

// Whether the monomial a goes before b in the canonical order of a sum's terms: factor by factor
// from the last, the earlier variable first and then the higher power; when one runs out, the
// shorter product goes first, but a lone power or variable goes after the products ending in it.
bool CanonicallyBefore(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return (a[i] >> 8) != (b[i] >> 8) ? (a[i] >> 8) < (b[i] >> 8) : a[i] < b[i];
  if (a.size() == 1 || b.size() == 1) return b.size() == 1;
  return a.size() < b.size();
}

// The terms in the order the simplifier will sort them into, so that its sort is one pass over
// them. The order only saves time: a sum of monomials with no two alike sorts to one order from
// any start. With a coefficient past 32 bits the term is no monomial once simplified, and the terms
// are left in the table's order.
std::vector<std::pair<Key, int64_t>> InSimplifiedOrder(const Terms& t, const std::vector<Obj**>& vars) {
  std::vector<std::pair<Key, int64_t>> terms;
  bool plainCoefficients = true;
  for (const auto& [k, c] : t) {
    if (c == 0) continue;
    terms.emplace_back(k, c);
    plainCoefficients = plainCoefficients && c >= -INT32_MAX && c <= INT32_MAX;
  }
  if (!plainCoefficients) return terms;
  std::vector<int> place(vars.size());
  for (size_t v = 0; v < vars.size(); ++v)
    for (size_t w = 0; w < vars.size(); ++w) place[v] += w != v && AddOrder(vars[w], vars[v]) == kOrderFirst ? 1 : 0;
  std::vector<std::pair<std::vector<uint32_t>, size_t>> keyed;
  keyed.reserve(terms.size());
  for (size_t i = 0; i < terms.size(); ++i) keyed.emplace_back(LastFactorsFirst(terms[i].first, place), i);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return CanonicallyBefore(a.first, b.first); });
  std::vector<std::pair<Key, int64_t>> ordered;
  ordered.reserve(terms.size());
  for (const auto& [factors, i] : keyed) ordered.push_back(terms[i]);
  return ordered;
}

Obj** Write(const Terms& t, const std::vector<Obj**>& vars) {
  const std::vector<std::pair<Key, int64_t>> terms = InSimplifiedOrder(t, vars);
  const int count = static_cast<int>(terms.size());
  if (count == 0) return nZero();
  Obj** sum = NewNary('+', count);
  int at = 0;
  for (const auto& [k, c] : terms) {
    int factors = 1;
    for (size_t v = 0; v < vars.size(); ++v) factors += Exponent(k, static_cast<int>(v)) ? 1 : 0;
    Obj** term = NewNary('*', factors);
    SetObj(sum, at++, term);
    SetObj(term, 0, Coefficient(c));
    for (size_t v = 0, f = 1; v < vars.size(); ++v) {
      const int e = Exponent(k, static_cast<int>(v));
      if (e == 0) continue;
      SetObj(term, static_cast<int>(f++), e == 1 ? DupObj(vars[v]) : nPower(DupObj(vars[v]), NewInt(e)));
    }
  }
  return sum;
}

}  // namespace

Obj** MultiplySparse(Obj** p) {
  if (Type(p) != '*' || (*p)->count < 2) return nullptr;
  bool anySum = false;
  for (int i = 0; i < (*p)->count; ++i) anySum = anySum || Type(SubObj(p, i)) == '+';
  if (!anySum) return nullptr;
  Reader reader;
  Terms product;
  if (!reader.Read(SubObj(p, (*p)->count - 1), &product)) return nullptr;
  for (int i = (*p)->count - 2; i >= 0; --i) {
    Terms factor, next;
    if (!reader.Read(SubObj(p, i), &factor) || !Multiply(factor, product, &next)) return nullptr;
    product.swap(next);
  }
  return Write(product, reader.vars);
}
