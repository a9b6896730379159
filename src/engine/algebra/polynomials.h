// Polynomials in one chosen variable: the form c_0·x^0 + c_1·x^1 + ..., its arithmetic, division
// and the decomposition of a proper quotient into partial fractions.
//
// A form is a sum whose operand k is the product (c_k, x^k); the last operand holds the leading
// coefficient and a form without operands is the zero polynomial. Inputs are expected simplified:
// an unsimplified x·x is read as order 1 with coefficient x.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

enum : short {
  kErrTooManyFactors = 13250,
  kErrNoCoefficients = 13251,
};

// The current polynomial variable (an owned copy), or null.
extern Obj** PolynomialVar;
// The remembered answer to the partial-fraction question (0: ask).
extern uint8_t AlwaysPartialFractions;

// Hands the current variable to the caller and clears it.
Obj** SavePolynomialVar();
// Makes v current; whatever was chosen meanwhile is disposed of.
void RestorePolynomialVar(Obj** v);
void ResetPolynomialVar();
// Saves the variable for the length of a scope and puts it back, also on an error.
class PolynomialVarScope {
 public:
  PolynomialVarScope() : saved_(SavePolynomialVar()) {}
  ~PolynomialVarScope() { RestorePolynomialVar(saved_); }
  PolynomialVarScope(const PolynomialVarScope&) = delete;
  PolynomialVarScope& operator=(const PolynomialVarScope&) = delete;

 private:
  Obj** saved_;
};

// Disposes of the current variable and chooses one from expr; whether one was chosen.
bool ChoosePolynomialVar(Obj** expr);
bool IsMonomial(Obj** term);
// A sum of monomials, or a monomial in which the variable occurs.
bool IsPoly(Obj** expr);
// Splits a term (consumed) into its coefficient (returned) and the power of the variable.
Obj** GetTermOrder(Obj** term, int* order);
// Adds b (consumed) to the coefficient of x^k, growing the form as needed.
void AddToTerm(Obj** form, Obj** b, int k);
// The form of expr (consumed).
Obj** FormPoly(Obj** expr);
// The coefficient of x^k of a form (borrowed).
Obj** PolyCoef(Obj** form, int k);
Obj** AddPoly(Obj** a, Obj** b);
Obj** MultPoly(Obj** a, Obj** b);
void NegPoly(Obj** a);
void DerivPoly(Obj** a);
// Ordinary notation of a form (consumed), highest power first.
Obj** CleanupPoly(Obj** form);
// Whether every coefficient of expr's form simplifies to 0 (expr not consumed).
bool IsZeroPoly(Obj** expr);
// Long division of n by d (both consumed); quotient and remainder are forms.
void DividePoly(Obj** n, Obj** d, Obj*** quotient, Obj*** remainder);
// The partial fractions of numerator / denominator, or null (arguments untouched); consumes both
// on success.
Obj** PartialFractions(Obj** numerator, Obj** denominator);
