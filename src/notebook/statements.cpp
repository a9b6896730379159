// Rules and page breaks: their records and their kinds.
#include "notebook/statements.h"

#include <algorithm>
#include <new>

#include "foundation/numbers.h"
#include "foundation/popup_record.h"
#include "foundation/tree.h"

namespace {

constexpr int kRuleOperands = 2;
constexpr long kRuleLayoutBytes = 2 * sizeof(int32_t);

}  // namespace

// The pop-up record lies in the same block, straight after the two operand slots, and RuleLayout's
// two integers follow it. NewRule's allocation must cover all three.
popm& RulePopup(Obj** rule) { return *reinterpret_cast<popm*>(&(*rule)->slots()[kRuleOperands]); }

int32_t* RuleLayout(Obj** rule) { return reinterpret_cast<int32_t*>(&RulePopup(rule) + 1); }

Obj** NewRule(int kind) {
  kind = std::clamp(kind, 1, 4);
  Obj** rule = NewObj('H', kRuleOperands * kObjSlotSize + static_cast<long>(sizeof(popm)) + kRuleLayoutBytes);
  (*rule)->count = kRuleOperands;
  SubObj(rule, 0) = SubObj(rule, 1) = nullptr;
  // Constructed in place, since the record is raw bytes until then.
  popm& popup = *new (&RulePopup(rule)) popm{};
  popup.menu = kRuleKindMenu;
  popup.value = kind;
  // Menu above the low byte, kind within it: menu 181 and kind 2 give 46338.
  popup.code = (kRuleKindMenu << 8) | kind;
  SetObj0(rule, NewUnk());
  SetObj1(rule, NewUnk());
  return rule;
}

// Clamped on reading too, so a stored 0 counts as 1 and a 9 as 4.
int RuleKind(Obj** rule) { return std::clamp<int>(RulePopup(rule).value, 1, 4); }

Obj** NewPageBreak() {
  Obj** b = NewObj('B', 0);
  (*b)->count = 0;
  return b;
}
