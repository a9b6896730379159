// Conditions on the constants of the rules whose written answer is right only where they hold.
#pragma once

// Whether the condition of rule n, with the letters of its last match (WildArgs) put in, does not
// exclude the match: true for a rule without a condition and for a condition that cannot be
// evaluated (symbolic constants), false when it evaluates and fails.
bool RuleConditionAllows(int n);
