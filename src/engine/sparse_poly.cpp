// Sparse polynomials: monomial sums read into maps of packed exponents, multiplied with exact
// 64-bit coefficients, and written back as a sum of products.
#include "engine/sparse_poly.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/algebraic_class.h"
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

Obj** Write(const Terms& t, const std::vector<Obj**>& vars) {
  int count = 0;
  for (const auto& [k, c] : t) count += c != 0 ? 1 : 0;
  if (count == 0) return nZero();
  Obj** sum = NewNary('+', count);
  int at = 0;
  for (const auto& [k, c] : t) {
    if (c == 0) continue;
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
