// Exact rational arithmetic on top of the overflow-checked integer operations.
#include "foundation/objects/rationals.h"

#include <bit>
#include <utility>

#include "foundation/objects/int_arith.h"

rt raRecip(rt a) {
  // Negation through unsigned arithmetic: defined for every value, even the most negative.
  if (a.n < 0) {
    return {static_cast<int32_t>(0u - static_cast<uint32_t>(a.d)),
            static_cast<int32_t>(0u - static_cast<uint32_t>(a.n))};
  }
  return {a.d, a.n};
}

namespace {

// Greatest common divisor of two positive magnitudes, by halving and subtracting (Stein): no
// division, which costs more than the few shifts and subtractions of each step.
uint32_t Gcd(uint32_t x, uint32_t y) {
  const int twos = std::countr_zero(x | y);
  x >>= std::countr_zero(x);
  do {
    y >>= std::countr_zero(y);
    if (x > y) std::swap(x, y);
    y -= x;
  } while (y != 0);
  return x << twos;
}

}  // namespace

bool raNormalize(rt* r) {
  int64_t n = r->n;
  int64_t d = r->d;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (d == 0) {
    n = n > 0 ? 1 : n < 0 ? -1 : 0;
  } else if (n == 0) {
    d = 1;
  } else if (d != 1) {
    // Both magnitudes are at most 2^31, so they fit in 32 unsigned bits.
    const uint32_t magnitude = static_cast<uint32_t>(n < 0 ? -n : n);
    const uint32_t g = Gcd(magnitude, static_cast<uint32_t>(d));
    if (g != 1) {
      n = n < 0 ? -int64_t{magnitude / g} : int64_t{magnitude / g};
      d = static_cast<uint32_t>(d) / g;
    }
  }
  // Neither part may be the most negative value: it has no positive counterpart.
  if (n <= INT32_MIN || n > INT32_MAX || d > INT32_MAX) return false;
  r->n = static_cast<int32_t>(n);
  r->d = static_cast<int32_t>(d);
  return true;
}

bool raMult(rt a, rt b, rt* r) {
  return intMult(a.n, b.n, &r->n) && intMult(a.d, b.d, &r->d) && raNormalize(r);
}

bool raDiv(rt a, rt b, rt* r) {
  return intMult(a.n, b.d, &r->n) && intMult(a.d, b.n, &r->d) && raNormalize(r);
}

bool raAdd(rt a, rt b, rt* r) {
  if (a.d == 1 && b.d == 1) {
    r->d = 1;
    return intAdd(a.n, b.n, &r->n);
  }
  int32_t left, right;
  return intMult(a.n, b.d, &left) && intMult(a.d, b.n, &right) && intAdd(left, right, &r->n) &&
         intMult(a.d, b.d, &r->d) && raNormalize(r);
}

bool raSub(rt a, rt b, rt* r) {
  // The most negative numerator has no negation in 32 bits.
  if (b.n == INT32_MIN) return false;
  return raAdd(a, {-b.n, b.d}, r);
}
