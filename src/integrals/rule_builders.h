// The builders of the integral rule table: one per block of 100 rule numbers, each turning a rule
// number into a new rule statement built from its line in resources/integrals/*.rules.
#pragma once

#include "integrals/rule_notation.h"

struct Obj;

// The table's numbers: rules 1..1354, the end marker 1355, slots up to 1400.
constexpr int kLastRule = 1354;
constexpr int kEndMarker = 1355;
constexpr int kRuleSlots = 1400;
// The tree a parsed expression stands for, every node new.
Obj** BuildRuleExpr(const RuleExpr& e);

// Block b (1..15) builds numbers 100(b-1)+1 .. 100b (block 14 stops at 1355, block 15 builds
// none): a new rule statement, nZero() for a number without a rule or outside the block, and
// NewPredef(2) for 1355, the end marker.
Obj** GimmeRuleOfBlock(int block, int n);
Obj** GimmeRule1(int n);
Obj** GimmeRule2(int n);
Obj** GimmeRule3(int n);
Obj** GimmeRule4(int n);
Obj** GimmeRule5(int n);
Obj** GimmeRule6(int n);
Obj** GimmeRule7(int n);
Obj** GimmeRule8(int n);
Obj** GimmeRule9(int n);
Obj** GimmeRule10(int n);
Obj** GimmeRule11(int n);
Obj** GimmeRule12(int n);
Obj** GimmeRule13(int n);
Obj** GimmeRule14(int n);
Obj** GimmeRule15(int n);
