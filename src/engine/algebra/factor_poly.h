// Factoring of a polynomial in the current polynomial variable into its leading coefficient times
// monic factors: exact integer roots, repeated factors, trial factors x ± 1 and x ± 2, closed
// forms up to degree four and numeric roots beyond.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/cx.h"
#include "foundation/objects/obj.h"

// The remembered answers to the cubic and quartic questions (0: ask).
extern uint8_t UseCubicFormula;
extern uint8_t UseQuarticFormula;
// Whether exact integer roots are searched before the numeric roots (1, the default) or not (0).
extern uint8_t FactorIntegerRoots;

// The factored form of expr (consumed).
Obj** FactorPoly(Obj** expr);

// The working list of factors: polynomial forms with multiplicities.
struct PolyFactors {
  struct Entry {
    Obj** form;  // owned
    int multiplicity;
  };
  std::vector<Entry> entries;
  PolyFactors() = default;
  PolyFactors(const PolyFactors&) = delete;
  PolyFactors& operator=(const PolyFactors&) = delete;
  ~PolyFactors();
};

// Appends x - root (root consumed) with the multiplicity and divides it through; false when the
// list is full (root disposed of).
bool forcefactor(Obj** root, int multiplicity, PolyFactors* list);
// Replaces entry k by 1 and returns its multiplicity.
int removefactor(int k, PolyFactors* list);
// Finds the roots of entry k numerically and replaces it by linear factors; whether it did.
bool NumericalRoots(int k, PolyFactors* list);
// Improves the root estimate x of the polynomial a[0..m]; whether it converged.
bool Laguerre(const cx* a, int m, cx* x, double eps, bool polish);
