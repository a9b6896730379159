// The rule lines of resources/integrals/*.rules, checked and gathered at build time by rulegen.
#pragma once

#include "integrals/rule_notation.h"

struct oRuleRow {
  int number;
  MinusReading reading;
  const char* where;  // file:line
  const char* line;   // the rule line as written
};

// A file's slice of rule numbers.
struct oRuleSlice {
  int first, last;
  const char* file;
};

// Sorted by number, each number once.
extern const oRuleRow kRuleRows[];
extern const int kRuleRowCount;
extern const oRuleSlice kRuleSlices[];
extern const int kRuleSliceCount;

// The row of rule n; null when n has none.
const oRuleRow* FindRuleRow(int n);
