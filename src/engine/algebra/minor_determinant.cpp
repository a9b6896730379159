// Determinants by memoized minors over sparse polynomials whose monomials are lists of atom powers.
#include "engine/algebra/minor_determinant.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"

namespace {

constexpr int kMaxSize = 12;
constexpr size_t kMaxTerms = 200000;
constexpr int64_t kMaxCoefficient = int64_t{1} << 53;

// A monomial: (atom, exponent) pairs in increasing atom order.
using Monomial = std::vector<std::pair<uint16_t, uint16_t>>;
using Poly = std::map<Monomial, int64_t>;

bool WithinBound(int64_t c) { return c < kMaxCoefficient && c > -kMaxCoefficient; }

unsigned char Type(Obj** h) { return (*h)->type; }

// The atoms met so far (borrowed), each found again by equivalence.
class Reader {
 public:
  std::vector<Obj**> atoms;

  // The polynomial of h; false when h is not one.
  bool Read(Obj** h, Poly* out) {
    out->clear();
    if (Type(h) != '+') return AddTerm(h, out);
    for (int i = 0; i < (*h)->count; ++i)
      if (!AddTerm(SubObj(h, i), out)) return false;
    return true;
  }

 private:
  bool AddTerm(Obj** h, Poly* out) {
    int64_t c = 1;
    std::map<uint16_t, uint16_t> powers;
    if (!Term(h, &c, &powers)) return false;
    int64_t& slot = (*out)[Monomial(powers.begin(), powers.end())];
    slot += c;
    if (!WithinBound(slot)) return false;
    if (slot == 0) out->erase(Monomial(powers.begin(), powers.end()));
    return true;
  }

  bool Term(Obj** h, int64_t* c, std::map<uint16_t, uint16_t>* powers) {
    switch (Type(h)) {
      case 'i':
        return !__builtin_mul_overflow(*c, static_cast<int64_t>(ObjInt(h)), c) && WithinBound(*c);
      case '-':
        *c = -*c;
        return (*h)->count == 1 && Term(SubObj(h, 0), c, powers);
      case '*':
        for (int i = 0; i < (*h)->count; ++i)
          if (!Term(SubObj(h, i), c, powers)) return false;
        return true;
      case '^': {
        Obj** k = SubObj(h, 1);
        if ((*h)->count == 2 && Type(k) == 'i' && ObjInt(k) <= 255) return Atom(SubObj(h, 0), ObjInt(k), powers);
        return Atom(h, 1, powers);
      }
      // Sums inside products, and decimal numbers (worked out numerically elsewhere), are not taken.
      case '+': case 'r': case 'n': return false;
      default: return Atom(h, 1, powers);
    }
  }

  bool Atom(Obj** h, uint32_t k, std::map<uint16_t, uint16_t>* powers) {
    if (Type(h) == '+' || Type(h) == 'm' || GetClass(h) > 2) return false;
    size_t a = 0;
    while (a < atoms.size() && !Equivalent(atoms[a], h)) ++a;
    if (a == atoms.size()) {
      if (atoms.size() == UINT16_MAX) return false;
      atoms.push_back(h);
    }
    uint16_t& e = (*powers)[static_cast<uint16_t>(a)];
    e = static_cast<uint16_t>(e + k);
    return e <= 1000;
  }
};

Monomial Times(const Monomial& a, const Monomial& b) {
  Monomial r;
  r.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
      r.push_back(a[i++]);
    } else if (i == a.size() || b[j].first < a[i].first) {
      r.push_back(b[j++]);
    } else {
      r.emplace_back(a[i].first, static_cast<uint16_t>(a[i].second + b[j].second));
      ++i;
      ++j;
    }
  }
  return r;
}

// sum += sign·a·b; false when a coefficient or the size passes its bound.
bool AddProduct(const Poly& a, const Poly& b, int sign, Poly* sum) {
  for (const auto& [ma, ca] : a)
    for (const auto& [mb, cb] : b) {
      int64_t c;
      if (__builtin_mul_overflow(ca, cb, &c) || !WithinBound(c)) return false;
      int64_t& slot = (*sum)[Times(ma, mb)];
      slot += sign * c;
      if (!WithinBound(slot)) return false;
    }
  std::erase_if(*sum, [](const auto& t) { return t.second == 0; });
  oTakeABreath();
  return sum->size() <= kMaxTerms;
}

// The minors of the last rows, by the set of columns they keep (a bit mask), built up from the
// bottom row: the minor on columns S over the last |S| rows expands along its first row.
bool Determinant(const std::vector<Poly>& a, int n, Poly* det) {
  std::vector<Poly> minors(size_t{1} << n);
  minors[0] = Poly{{Monomial{}, 1}};
  for (int size = 1; size <= n; ++size) {
    const int row = n - size;
    for (uint32_t s = 1; s < (1u << n); ++s) {
      if (__builtin_popcount(s) != size) continue;
      Poly sum;
      int sign = 1;
      for (int col = 0; col < n; ++col) {
        if (!(s & (1u << col))) continue;
        const Poly& element = a[static_cast<size_t>(row * n + col)];
        const Poly& rest = minors[s & ~(1u << col)];
        if (!element.empty() && !rest.empty() && !AddProduct(element, rest, sign, &sum)) return false;
        sign = -sign;
      }
      minors[s] = std::move(sum);
    }
    // The minors one size down are no longer needed.
    for (uint32_t s = 0; s < (1u << n); ++s)
      if (__builtin_popcount(s) == size - 1) Poly().swap(minors[s]);
  }
  *det = std::move(minors[(1u << n) - 1]);
  return true;
}

Obj** Write(const Poly& p, const std::vector<Obj**>& atoms) {
  if (p.empty()) return nZero();
  Obj** sum = NewNary('+', static_cast<int32_t>(p.size()));
  OwnedObj owned{sum};
  int at = 0;
  for (const auto& [monomial, c] : p) {
    // The coefficient's magnitude as the simplifier keeps it: an integer within 32 bits, else a real.
    const int64_t magnitude = c < 0 ? -c : c;
    Obj** term = NewNary('*', static_cast<int32_t>(monomial.size() + 1));
    SetObj(sum, at++, term);
    SetObj(term, 0, magnitude > INT32_MAX ? NewReal(static_cast<double>(magnitude)) : NewInt(static_cast<int32_t>(magnitude)));
    for (size_t f = 0; f < monomial.size(); ++f) {
      Obj** atom = DupObj(atoms[monomial[f].first]);
      SetObj(term, static_cast<int>(f + 1), monomial[f].second == 1 ? atom : nPower(atom, NewInt(monomial[f].second)));
    }
    if (c < 0) SetObj(sum, at - 1, nNegate(TakeObj(sum, at - 1)));
  }
  return owned.release();
}

}  // namespace

Obj** MinorDeterminant(Obj** m) {
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  if (rows != cols || rows < 1 || rows > kMaxSize) return nullptr;
  Reader reader;
  std::vector<Poly> elements(static_cast<size_t>(rows * cols));
  for (int i = 0; i < rows * cols; ++i)
    if (!SubObj(m, i) || !reader.Read(SubObj(m, i), &elements[static_cast<size_t>(i)])) return nullptr;
  Poly det;
  if (!Determinant(elements, rows, &det)) return nullptr;
  return Simplify(Write(det, reader.atoms));
}
