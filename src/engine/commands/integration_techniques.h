// Integration by parts and by u-substitution: an integral the user selected parts of is rewritten
// so that the integrator can finish it, by command (steps 15 and 46) and on replay.
#pragma once

#include <cstdint>

#include "foundation/interaction/selection.h"

enum : short {
  // By parts: a selection outside an integral, selections in two integrals, or no variable.
  kErrByPartsNoIntegral = 13257,
  // By parts: a selection reached through other than products, quotients and negations, or
  // selected parts that are not factors of the integrand.
  kErrByPartsNotFactor = 13258,
  // By substitution: outside an integral, no variable, or the old variable left over.
  kErrSubstitutionFails = 13259,
};

// The names a substitution tries first, in order; after them u1, u2, ... are tried.
inline constexpr const char* kSubstitutionNames[] = {"u", "v", "w", "r", "s"};

// By parts: checks one selection entry and records its integral in `intobj` (13257, 13258).
void checkoutarg(Obj** h, uint32_t position);
// By parts on a selection list (ended by an empty entry): B − ∫ v du in the integral's place;
// returns what took its place.
Obj** DoItByParts(Sel* sel);
// By substitution: prepares and checks the substitution from the first entry (13259 naming the
// equation u = g when it exists).
void CheckForUComplete(Sel* sel);
// Chooses the substitution variable for the integrand of intobj: the first of the names that is a
// variable (or undeclared) and does not occur; only the chosen name is declared.
void SetIntSubstituteVar();
// By substitution: the new integral in u evaluated at u = g in the integral's place.
Obj** DoItBySubstitution(Sel* sel);

// The state of the last run (reset at each run).
extern Obj** intobj;  // the integral being worked on (not owned)
extern Obj** usym;    // the substitution variable (owned)
extern Obj** ueq;     // usym = g (owned)

void DoIntegrateByParts();
void DoIntegrateByUSub();
// Replays of steps 15 and 46: the recorded paths up to the end word, then the rewrite.
void ReByParts(Obj** conc, const int32_t* data, int n);
void ReBySubstitution(Obj** conc, const int32_t* data, int n);
