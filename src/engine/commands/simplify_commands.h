// The Simplify, Rationalize Denominator and UnCalculate commands on the selection.
#pragma once

// Simplify (step id 1); when an integral stays unevaluated, a note naming the command that can go
// on with it (13432 Expand, 13460 Integrate by Parts, 13461 Integrate by Substitution), else 13221.
void DoSimplify();
// Rationalize Denominator (step id 20), then Expand and Simplify of the selection so made.
void DoRationalizeDenominator();
// UnCalculate (step id 14).
void DoUnCalculate();
