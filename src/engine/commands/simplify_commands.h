// The Simplify, Rationalize Denominator and UnCalculate commands on the selection.
#pragma once

// Simplify (step id 1); information message 13221 when an integral stays unevaluated.
void DoSimplify();
// Rationalize Denominator (step id 20), then Expand and Simplify of the selection so made.
void DoRationalizeDenominator();
// UnCalculate (step id 14).
void DoUnCalculate();
