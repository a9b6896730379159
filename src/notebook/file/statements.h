// The statements that notebook records make: rules, page breaks, and the kinds of rules.
#pragma once

#include "foundation/objects/obj.h"
#include "foundation/objects/popup_record.h"

#include "engine/rules/user_rules.h"

// Rule kinds (pop-up menu 181): 1 's', 2 'e', 3 't', 4 any other.

// A rule 'H' of the kind with two placeholder operands.
Obj** NewRule(int kind);
int RuleKind(Obj** rule);
// The rule's kind pop-up, and two words of layout that the notebook display owns.
popm& RulePopup(Obj** rule);
int32_t* RuleLayout(Obj** rule);
// A page break 'B' (no operands).
Obj** NewPageBreak();
