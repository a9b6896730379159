// The special IEEE values of the program, their tests, nudging a real, and digits for a range.
#pragma once

#include <bit>
#include <cstdint>

// The program's own not-a-number; it reaches files as "?".
inline constexpr double oNAN = std::bit_cast<double>(uint64_t{0x7FF8064000000000});
inline constexpr double oInfinity = std::bit_cast<double>(uint64_t{0x7FF0000000000000});
inline constexpr double oNegInfinity = std::bit_cast<double>(uint64_t{0xFFF0000000000000});
inline constexpr double oPi = 3.141592653589793;
inline constexpr double oE = 2.718281828459045;

// Exponent bits all ones and a fraction that is not zero.
bool oIsNAN(double x);
// +infinity or -infinity.
bool oIsInfinity(double x);
// Any infinity or not-a-number.
bool oIsWicked(double x);

// x + |x|·1e-13 (0 becomes 2.3e-308) and x - |x|·1e-13 (0 becomes -2.3e-308): a value just
// beyond x, used to keep a bound that is not inclusive outside a range.
void oNextHigherReal(double* x);
void oNextLowerReal(double* x);

// Significant digits (1 to 15) needed to tell values apart at `step` over the range a .. b.
int NDigits(double step, double a, double b);
