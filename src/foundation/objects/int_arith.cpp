// Overflow-checked 32-bit sums and products, and the greatest common divisor.
#include "foundation/objects/int_arith.h"

bool intAdd(int32_t a, int32_t b, int32_t* r) {
  // Two 32-bit values cannot overflow a 64-bit sum, so the range test below sees the true result.
  const int64_t sum = static_cast<int64_t>(a) + b;
  *r = static_cast<int32_t>(static_cast<uint32_t>(sum));
  return sum < INT32_MAX && sum >= INT32_MIN;
}

bool intMult(int32_t a, int32_t b, int32_t* r) {
  if (a == INT32_MIN || b == INT32_MIN) return false;
  const int64_t product = static_cast<int64_t>(a) * b;
  if (product > INT32_MAX || product < INT32_MIN) return false;
  *r = static_cast<int32_t>(product);
  return true;
}

int32_t intGCD(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // Widening comes before negation because 2,147,483,648 has no 32-bit form.
  int64_t x = a < 0 ? -static_cast<int64_t>(a) : a;
  int64_t y = b < 0 ? -static_cast<int64_t>(b) : b;
  for (;;) {
    // For 12 and 18 the remainders are 12, 6 and 0, giving 6.
    int64_t rest = x % y;
    if (rest == 0) return static_cast<int32_t>(y);
    if (rest == 1) return 1;
    x = y;
    y = rest;
  }
}
