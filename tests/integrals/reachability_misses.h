// The rules the reachability test lists (read by reachability_test.cpp): instances left
// unevaluated, and answers that hold on part of the real domain only, each with its reason.
inline const KnownMiss kKnownMisses[] = {
    {57, "1/(3 + 5*sinh(2*x))^2: the simplifier's form of the squared sum is not the pattern's; not mended yet"},
    {59, "as 57, the same pattern written again"},
    {149, "x^5/(2*x^2 - x + 5): the simplifier writes -x as -(x), which a*x^2 - x + c does not take; not mended yet"},
    {647, "e^(-x) becomes 1/e^x under the root, where the pattern keeps e^(-x); not mended yet"},
    {648, "as 647 with c*x"},
    {655, "as 647 with a difference under the root"},
    {656, "as 655 with c*x"},
    {765, "sinh(-x)*sinh(-x) simplifies to sinh(x)^2, which rule 44 takes only with a*x; not mended yet"},
    {766, "sinh(-2*x)*sinh(-2*x) simplifies to sinh(2*x)^2, which no rule holds"},
    {1304, "1/((x^2 + 2)^4*x^5): the simplifier's order of the factors is not the pattern's; not mended yet"},
};

// Rules whose answer for the instance's numbers differentiates back on part of the real domain
// only: the rule's formula assumes what the numbers do not give, and the table has no condition
// that says so.
inline const KnownMiss kPartialDomain[] = {
    {30, "sinh(x)/x: a truncated series, close near 0 only"},
    {31, "cosh(x)/x: as 30"},
    {34, "sinh(x)/x^2: the answer holds the truncated series of rule 31"},
    {36, "cosh(x)/x^2: the answer holds the truncated series of rule 30"},
    {33, "sinh(2*x)/x^2: the answer holds the truncated series of rule 32, close near 0 only"},
    {35, "cosh(2*x)/x^2: the answer holds the truncated series of rule 29, close near 0 only"},
    {1273, "sqrt((11*x + 13)/(2*x + 3)): as 1261"},
};
