// The Simplify, Rationalize Denominator and UnCalculate commands on the selection.
#pragma once

// Simplify (step id 1); when an integral stays unevaluated, information message 13221, or 13432
// when Expand would integrate it.
void DoSimplify();
// Rationalize Denominator (step id 20), then Expand and Simplify of the selection so made.
void DoRationalizeDenominator();
// UnCalculate (step id 14).
void DoUnCalculate();
