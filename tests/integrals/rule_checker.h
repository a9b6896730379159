// The derivative checker: proves a rule by differentiating its result at random points inside the
// rule's conditions and comparing with its integrand.
//
// Letters are bound at random by class (a-h, p and q constants in ±[0.2, 2.5], i-n integers 2..6, x the
// variable in ±[0.05, 3]). An inner ∫ g dx counts as a function whose derivative is g, C and ∫ 0 dx
// as 0. Each row of a conditional is checked alone where its condition holds (an equality binds
// its left letter); open rows are skipped. Our derivative of the result must equal the integrand;
// a central difference cross-checks it. A rule file's tests run every rule of its slice through
// RuleChecker::Check with the domains of rule_domains.h.
#pragma once

#include <random>
#include <string>

#include "integral_fixture.h"

namespace integraltest {

struct RuleDomain {
  int number;
  const char* conditions;  // relations in the rule notation, separated by ';'
  bool series = false;     // a truncated series: checked near x = 0, more loosely
};

// The domain listed for rule n, or null.
const RuleDomain* FindRuleDomain(int n);

// h (consumed) with every node for which pick gives a new node replaced by it.
template <class Pick>
Obj** Rebind(Obj** h, Pick&& pick) {
  if (Obj** r = pick(h)) {
    DisposeObj(h);
    return r;
  }
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, Rebind(TakeObj(h, i), pick));
  return h;
}
// Whether relation r (not consumed; numbers and the variable x only) holds at x = x0.
bool HoldsAt(Obj** r, Obj** xref, double x0);
// Whether h (not consumed) holds a placeholder.
bool HasPlaceholder(Obj** h);

class RuleChecker : public IntegralTest {
 protected:
  // "" when pattern's integrand and result (the working copy's form, neither consumed) agree at
  // enough points inside the domain; else what went wrong.
  std::string Check(Obj** pattern, Obj** result, const RuleDomain* domain);
  // Check on rule n of the working copy.
  // Seeded by n, so a rule's points do not depend on the rules checked before it.
  std::string CheckRule(int n) {
    rng.seed(20261214u + static_cast<unsigned>(n));
    return Check(SubObj(irule[n], 0), SubObj(irule[n], 1), FindRuleDomain(n));
  }

  std::mt19937 rng{20261214};
};

}  // namespace integraltest
