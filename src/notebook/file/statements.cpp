// Rules and page breaks: their records and their kinds.
#include "notebook/file/statements.h"

#include <algorithm>

#include "engine/rules/user_rules.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/popup_record.h"
#include "foundation/objects/tree.h"

namespace {

constexpr int kRuleOperands = 2;
constexpr long kRuleLayoutBytes = 2 * sizeof(int32_t);

}  // namespace

popm& RulePopup(Obj** rule) { return *reinterpret_cast<popm*>(&(*rule)->slots()[kRuleOperands]); }

int32_t* RuleLayout(Obj** rule) {
  // The pop-up follows the two operand slots, and the two layout words follow the pop-up. A rule
  // whose block ends before them gives null, which callers must test for.
  const long end = kObjHeaderSize + kRuleOperands * kObjSlotSize + static_cast<long>(sizeof(popm)) + kRuleLayoutBytes;
  if (_GetObjHandleSize(rule) < end) return nullptr;
  return reinterpret_cast<int32_t*>(&RulePopup(rule) + 1);
}

Obj** NewRule(int kind) { return NewRuleStatement(std::clamp(kind, 1, 4), NewUnk(), NewUnk()); }

// The clamp keeps the kind usable as an index into txRule's four letters: a stored 0 reads as 1, a
// 9 as 4.
int RuleKind(Obj** rule) { return std::clamp<int>(RulePopup(rule).value, 1, 4); }

Obj** NewPageBreak() {
  Obj** b = NewObj('B', 0);
  (*b)->count = 0;
  return b;
}
