// The statements that notebook records make: rules, page breaks, and the kinds of rules.
#pragma once

#include "foundation/obj.h"

#include "engine/user_rules.h"

// Rule kinds (pop-up menu 181): 1 's', 2 'e', 3 't', 4 any other.

// A rule 'H' of the kind with two placeholder operands.
Obj** NewRule(int kind);
int RuleKind(Obj** rule);
// A page break 'B' (no operands).
Obj** NewPageBreak();
