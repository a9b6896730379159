// Where each rule holds, when that is narrower than its pattern: relations in the rule notation.
// The checker tests a rule only at points inside its domain; a failure there fails the test.
#pragma once

#include "rule_checker.h"

namespace integraltest {

inline constexpr RuleDomain kRuleDomains[] = {
    {0, ""},
    // Truncated series: near x = 0, or near x = 1 for the series in ln(x).
    {2, "x > 0", true}, {3, "x > 0", true}, {21, "x > 9/10; x < 11/10"}, {22, "x > 9/10; x < 11/10"},
    {29, "", true}, {32, "x > 0", true}, {118, "", true},
    // Square roots of a, and b, c under square roots.
    {206, "a > 0"}, {208, "a > 0"}, {214, "a > 0"}, {216, "a > 0"},
    {227, "b > 0; c > 0"}, {228, "b > 0"}, {229, "b > 0"}, {230, "c > 0"}, {231, "b > 0; c > 0"},
    {232, "b > 0; c > 0"}, {233, "c > 0"}, {234, "b > 0; c > 0"}, {235, "b > 0"}, {236, "c > 0"}, {237, "b > 0"},
    // Logarithms taken without an absolute value.
    {225, "x > 0"}, {226, "x > 0; x < 2"}, {254, "x > 0"}, {289, "cos(a*x) > 0"}, {290, "cos(x) > 0"}, {291, "sin(x) > 0"},
    // Signs: the arctan row of 301 and 302 needs b > 0, the logarithm row c > 0; c = -b is free.
    {301, "b + c >= 0"}, {302, "b + 1 >= 0"},
    {352, "b > 0"}, {354, "b > 0"}, {356, "b > 0"}, {357, "b > 0"}, {359, "b > 0"},
    // 1307 takes sqrt(a) of the a in a - x^2.
    {1307, "a > 0"},
    {405, "m ≠ n"},
    {436, "m ≠ n"},
    {434, "a > 0; x^2 < a^2"},
    {437, "a > 0; x^2 < a^2"},
    {438, "a > 0; x^2 < a^2"},
    {440, "a > 0; x^2 < a^2"},
    {442, "a > 0; x^2 < a^2"},
    {443, "a > 0; x^2 < a^2"},
    {444, "a > 0; x^2 < a^2"},
    {446, "a > 0; x^2 < a^2"},
    {456, "a > 0; x^2 < a^2"},
    {458, "a > 0; x^2 < a^2"},
    {454, "a > 0"},
    {510, "x > 1"},
    {619, "a > 0; b > 0"},
    {620, "a > 0; b > 0"},
    {623, "a > 0; b > 0"},
    {624, "a > 0; b > 0"},
    {627, "a > 0; b > 0"},
    {628, "a > 0; b > 0"},
    {631, "a > 0; b > 0"},
    {632, "a > 0; b > 0"},
    {826, "b > 1"},
    {827, "a > 1"},
    {828, "a + b > 0"},
    {831, "b^2 < 1"},
    {832, "a > 1"},
    {833, "a > abs(b)"},
    {834, "b > 1"},
    {835, "a^2 < 1"},
    {836, "b > abs(a)"},
    {839, "a > 0"},
    {841, "a > 0"},
    {843, "a > 0"},
    {850, "a > 0"},
    {871, "x > 1"},
    {872, "x > 1"},
    {889, "a > 0"},
    {890, "a > 0"},
    {891, "a > 0; c > 0"},
    {893, "a > 0"},
    {895, "a > 0"},
    {896, "a > 0"},
};

}  // namespace integraltest
