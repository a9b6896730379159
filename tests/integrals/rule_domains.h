// Where each rule holds, when that is narrower than its pattern: relations in the rule notation.
// The checker tests a rule only at points inside its domain; a failure there fails the test.
#pragma once

#include "rule_checker.h"

namespace integraltest {

inline constexpr RuleDomain kRuleDomains[] = {
    {0, ""},
};

}  // namespace integraltest
