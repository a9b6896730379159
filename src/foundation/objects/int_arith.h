// 32-bit integer arithmetic that reports overflow, and the small integer helpers used everywhere.
#pragma once

#include <cstdint>

// r = a + b, wrapped to 32 bits and stored in every case; false on overflow. A sum of exactly
// 2,147,483,647 also counts as an overflow, as the exact arithmetic of the program expects.
bool intAdd(int32_t a, int32_t b, int32_t* r);
// r = a * b; false on overflow (r then not stored). An operand of -2,147,483,648 is an overflow.
bool intMult(int32_t a, int32_t b, int32_t* r);
// The greatest common divisor of |a| and |b|; 0 when b is 0.
int32_t intGCD(int32_t a, int32_t b);

inline int imin(int a, int b) { return a < b ? a : b; }
inline int imax(int a, int b) { return a > b ? a : b; }
inline int32_t cmin(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t cmax(int32_t a, int32_t b) { return a > b ? a : b; }
// The absolute value; the most negative value comes back unchanged.
inline int iabs(int a) { return a < 0 && a != INT32_MIN ? -a : a; }
inline int32_t cabs(int32_t a) { return a < 0 && a != INT32_MIN ? -a : a; }
