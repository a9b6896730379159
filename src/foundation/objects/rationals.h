// Exact rationals of 32-bit integers whose operations report overflow instead of wrapping, so that
// callers can fall back to reals.
#pragma once

#include <cstdint>

// Normal form: denominator positive, no common factor. A denominator of 0 keeps only the sign of
// the numerator: {1, 0} is +infinity, {-1, 0} is -infinity, {0, 0} is undefined.
struct rt {
  int32_t n;
  int32_t d;
};

// {d, n}, both signs flipped when n is negative; not reduced further.
rt raRecip(rt a);
// Brings r into normal form; false on overflow (a part would be -2,147,483,648), r then undefined.
bool raNormalize(rt* r);
// The arithmetic operations: true on success, false on overflow with *r undefined.
bool raMult(rt a, rt b, rt* r);
bool raDiv(rt a, rt b, rt* r);
// Two integers ({n, 1}) are added directly, without normalising.
bool raAdd(rt a, rt b, rt* r);
bool raSub(rt a, rt b, rt* r);
