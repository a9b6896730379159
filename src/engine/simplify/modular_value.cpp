// Values of rational expressions modulo the prime 2^61 − 1. Evaluation is a ring homomorphism as
// long as no denominator vanishes, so a non-zero residue proves the expression non-zero; the
// names' values come from their text, so the same name always has the same value.
#include "engine/simplify/modular_value.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"

namespace {

constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;
using Residue = std::optional<uint64_t>;

uint64_t Mul(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  const uint64_t r = static_cast<uint64_t>(p & kPrime) + static_cast<uint64_t>(p >> 61);
  return r >= kPrime ? r - kPrime : r;
}
uint64_t Add(uint64_t a, uint64_t b) {
  const uint64_t r = a + b;
  return r >= kPrime ? r - kPrime : r;
}
uint64_t Neg(uint64_t a) { return a ? kPrime - a : 0; }
uint64_t Pow(uint64_t a, uint64_t n) {
  uint64_t r = 1;
  for (; n; n >>= 1, a = Mul(a, a))
    if (n & 1) r = Mul(r, a);
  return r;
}
Residue Inverse(uint64_t a) { return a ? Residue(Pow(a, kPrime - 2)) : std::nullopt; }

// A value of a name: a hash of its text, never 0.
uint64_t NameValue(const char* text) {
  uint64_t h = 1469598103934665603u;
  for (const char* c = text; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211u;
  return h % (kPrime - 1) + 1;
}

Residue Value(Obj** h);

Residue Fold(Obj** h, bool product) {
  uint64_t acc = product ? 1 : 0;
  for (int i = 0; i < (*h)->count; ++i) {
    const Residue v = Value(SubObj(h, i));
    if (!v) return std::nullopt;
    acc = product ? Mul(acc, *v) : Add(acc, *v);
  }
  return acc;
}

Residue IntegerPower(Obj** h) {
  Obj** k = SubObj(h, 1);
  bool negative = false;
  if (k && (*k)->type == '-' && (*k)->count == 1) {
    negative = true;
    k = SubObj(k, 0);
  }
  if (!k || (*k)->type != 'i') return std::nullopt;
  const Residue base = Value(SubObj(h, 0));
  if (!base) return std::nullopt;
  const uint64_t v = Pow(*base, ObjInt(k));
  return negative ? Inverse(v) : Residue(v);
}

Residue Variable(Obj** h) {
  if (PredefID(h)) return std::nullopt;
  Obj** name = VarDefName(GetVarDef(h));
  if (!name || (*name)->type != '\'') return std::nullopt;
  return NameValue(ObjText(name));
}

Residue Value(Obj** h) {
  if (!h) return std::nullopt;
  switch ((*h)->type) {
    case 'i': return ObjInt(h) % kPrime;
    case 'v': return Variable(h);
    case '\'': return NameValue(ObjText(h));
    case '+': return Fold(h, false);
    case '*': return Fold(h, true);
    case '(': return (*h)->count == 1 ? Value(SubObj(h, 0)) : std::nullopt;
    case '-': {
      if ((*h)->count != 1) return std::nullopt;
      const Residue v = Value(SubObj(h, 0));
      return v ? Residue(Neg(*v)) : std::nullopt;
    }
    case '/': {
      if ((*h)->count != 2) return std::nullopt;
      const Residue n = Value(SubObj(h, 0)), d = Value(SubObj(h, 1));
      if (!n || !d) return std::nullopt;
      const Residue inverse = Inverse(*d);
      return inverse ? Residue(Mul(*n, *inverse)) : std::nullopt;
    }
    case '^': return (*h)->count == 2 ? IntegerPower(h) : std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

bool ProvablyNonZero(Obj** e) {
  const Residue v = Value(e);
  return v && *v != 0;
}
