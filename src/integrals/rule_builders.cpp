// Rule statements from rule lines: the block builders GimmeRule1..GimmeRule15.
#include "integrals/rule_builders.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/popup_record.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"
#include "engine/rules/owned_obj.h"
#include "engine/rules/user_rules.h"
#include "integrals/rule_rows.h"

namespace {


// Turns a rule number into a rule statement in three steps: the number is checked against its
// block, its row is looked up in the sorted table, and the row's text is parsed into two
// index-linked trees that are copied into new Obj nodes, operands before the node that takes them.
// The numbered entry points differ only in the block they pass on. Nothing is cached, so asking
// twice for a rule parses its line twice.
Obj** Build(const RuleExpr& e, int k) {
  const RuleNode& n = e.nodes[k];
  const auto kid = [&](int i) { return Build(e, n.kids[i]); };
  switch (n.op) {
    case 'w': return NewWild(n.letter);
    case 'i': return NewInt(n.value);
    case '?': return NewUnk();
    case 'C': return NewUn('j', NewInt(0));
    case '-': return nNegate(kid(0));
    case '%': return nSqrt(kid(0));
    case '|': return nAbs(kid(0));
    case '!': return NewUn('!', kid(0));
    case 'j': return NewUn('j', kid(0));
    case ';': return nFFcall(NewWild(n.letter), kid(0));
    case '{': {
      // Separate declarations fix the building order as 0, 1, 2, 3; as call arguments the operands
      // could be built in an unspecified order.
      OwnedObj a{kid(0)}, b{kid(1)}, c{kid(2)};
      Obj** d = kid(3);
      return nConditional(a.release(), b.release(), c.release(), d);
    }
    // Here op doubles as the node's type character, so sums, products, quotients, powers,
    // relations and '$' need no case of their own.
    default: {
      OwnedObj a{kid(0)};
      Obj** b = kid(1);
      return NewBin(static_cast<unsigned char>(n.op), a.release(), b);
    }
  }
}

}  // namespace

Obj** BuildRuleExpr(const RuleExpr& e) { return Build(e, e.root); }

const oRuleRow* FindRuleRow(int n) {
  const oRuleRow* end = kRuleRows + kRuleRowCount;
  // A number without a row lands on the next higher row or on end, hence the equality test below.
  const oRuleRow* row = std::lower_bound(kRuleRows, end, n, [](const oRuleRow& r, int k) { return r.number < k; });
  return row != end && row->number == n ? row : nullptr;
}

Obj** GimmeRuleOfBlock(int block, int n) {
  if (block < 1 || block > 14) return nZero();
  const int first = 100 * (block - 1) + 1;
  const uint32_t last = block == 14 ? kEndMarker - first : 99;
  // The unsigned difference tests both ends at once: in block 14 first is 1301 and last 54, so
  // 1355 gives 54 and passes, while 1300 wraps to 4294967295 and fails.
  if (static_cast<uint32_t>(n) - static_cast<uint32_t>(first) > last) return nZero();
  if (n == kEndMarker) return NewPredef(2);
  const oRuleRow* row = FindRuleRow(n);
  if (!row) return nZero();
  RuleLine line;
  // The build checked every line, so reading it again cannot fail.
  ParseRuleLine(row->line, row->reading, &line, nullptr);
  OwnedObj pattern{BuildRuleExpr(line.pattern)};
  Obj** result = BuildRuleExpr(line.result);
  return NewSimplifyRule(pattern.release(), result);
}

Obj** GimmeRule1(int n) { return GimmeRuleOfBlock(1, n); }
Obj** GimmeRule2(int n) { return GimmeRuleOfBlock(2, n); }
Obj** GimmeRule3(int n) { return GimmeRuleOfBlock(3, n); }
Obj** GimmeRule4(int n) { return GimmeRuleOfBlock(4, n); }
Obj** GimmeRule5(int n) { return GimmeRuleOfBlock(5, n); }
Obj** GimmeRule6(int n) { return GimmeRuleOfBlock(6, n); }
Obj** GimmeRule7(int n) { return GimmeRuleOfBlock(7, n); }
Obj** GimmeRule8(int n) { return GimmeRuleOfBlock(8, n); }
Obj** GimmeRule9(int n) { return GimmeRuleOfBlock(9, n); }
Obj** GimmeRule10(int n) { return GimmeRuleOfBlock(10, n); }
Obj** GimmeRule11(int n) { return GimmeRuleOfBlock(11, n); }
Obj** GimmeRule12(int n) { return GimmeRuleOfBlock(12, n); }
Obj** GimmeRule13(int n) { return GimmeRuleOfBlock(13, n); }
Obj** GimmeRule14(int n) { return GimmeRuleOfBlock(14, n); }
Obj** GimmeRule15(int n) { return GimmeRuleOfBlock(15, n); }
