// Products and quotients: factor order, merging of common bases and exponents, and rebuilding a
// product as a signed constant times powers, negative powers gathered into a quotient.
#pragma once

#include "engine/simplify/term_list.h"

// Canonical order of factors: constants first, then sorted runs between non-commuting factors.
void FactorSort(TermList* list);
// Rebuilds the product from the list and disposes of it. When resultClass is given it receives
// GetClass of the result where the entries' classes settle it, else 0.
Obj** RecoverMult(TermListPtr list, int* resultClass = nullptr);
// Entries [from, to) as one quotient.
Obj** recoverfactor(TermList* list, int from, int to);
// a / b; a when b is null; 1 stands for a null a.
Obj** FunnyDiv(Obj** a, Obj** b);
// x^(p/q) written simply: x, x^p, √x or x^(p/q).
Obj** NewRatPower(Obj** x, long p, long q);
// A summation 's' or a product with a summation factor.
bool IsSummation(Obj** e);
