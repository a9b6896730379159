// The rules the reachability test lists (read by reachability_test.cpp): instances left
// unevaluated, and answers that hold on part of the real domain only, each with its reason.
inline const KnownMiss kKnownMisses[] = {
    {57, "1/(3 + 5*sinh(2*x))^2: rule 57 fires, but its answer holds the integral of 1/(b + c*sinh(a*x)), "
         "which the table has only for c = 1 (54) or a = 1 (817); so the answer keeps that integral"},
    {59, "the pattern of 57 written again: 57 always comes first"},
    {1304, "1/((x^2 + 2)^4*x^5): rule 1304 fires, but its recursion ends in the integral of 1/((x^2 + a)*x^m) "
           "with m = 5, which the table has for m up to 3 (1282 to 1284); Expand of the whole answer leaves "
           "that integral (even twice), though Expand of the integral alone splits it into partial fractions"},
};

// Rules whose answer for the instance's numbers differentiates back on part of the real domain
// only. 30 to 36 are truncated power series (their answers are written so), close near 0 only;
// 1273 is right where both factors are positive and the negative of the antiderivative where both
// are negative, which no condition on its constants can tell apart.
inline const KnownMiss kPartialDomain[] = {
    {30, "sinh(x)/x: a truncated series, close near 0 only"},
    {31, "cosh(x)/x: as 30"},
    {34, "sinh(x)/x^2: the answer holds the truncated series of rule 31"},
    {36, "cosh(x)/x^2: the answer holds the truncated series of rule 30"},
    {33, "sinh(2*x)/x^2: the answer holds the truncated series of rule 32, close near 0 only"},
    {35, "cosh(2*x)/x^2: the answer holds the truncated series of rule 29, close near 0 only"},
    {1273, "sqrt((11*x + 13)/(2*x + 3)): right where 2*x + 3 > 0 only"},
};
