// The rules the reachability test lists (read by reachability_test.cpp): instances left
// unevaluated, and answers that hold on part of the real domain only, each with its reason.
inline const std::vector<KnownMiss> kKnownMisses = {};

// Rules whose answer for the instance's numbers differentiates back on part of the real domain
// only. They keep their written answers, and no condition on their constants helps, since where
// the answer fails depends on x alone: 30 to 36 are truncated power series (their answers are
// written so, without the placeholder that ends 2 and 3), close near 0 only; 1273 is right where
// both factors are positive and the negative of the antiderivative where both are negative, and
// both regions lie in the integrand's domain for every choice of its constants.
inline const KnownMiss kPartialDomain[] = {
    {30, "sinh(x)/x: a truncated series, close near 0 only"},
    {31, "cosh(x)/x: as 30"},
    {34, "sinh(x)/x^2: the answer holds the truncated series of rule 31"},
    {36, "cosh(x)/x^2: the answer holds the truncated series of rule 30"},
    {33, "sinh(2*x)/x^2: the answer holds the truncated series of rule 32, close near 0 only"},
    {35, "cosh(2*x)/x^2: the answer holds the truncated series of rule 29, close near 0 only"},
    {1273, "sqrt((11*x + 13)/(2*x + 3)): right where 2*x + 3 > 0 only"},
};
