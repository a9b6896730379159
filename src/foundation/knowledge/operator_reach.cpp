// The independence tests that keep an operator factor with the factors it acts on.
#include "foundation/knowledge/operator_reach.h"

#include <algorithm>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/predefined.h"

namespace {

// Decides whether a product may be split without parting an operator factor from a later factor it
// acts on. CheckOperatorSplit tests each operator in the range taken out against the factors after
// that range; isindofd reduces the operator to its variable, and isindofv walks the other factor
// for it. Unknown leaves answer false in both tests, so doubt forbids the split.
constexpr int kClassOperator = 4;

bool IsUnknownLeaf(unsigned char type) { return type == '\'' || type == '?' || type == '`'; }

bool IsNumberLeaf(unsigned char type) { return type == 'i' || type == 'n' || type == 'r'; }

}  // namespace

bool isindofv(Obj** v, Obj** x) {
  if (IsD(x)) return true;
  if (IsKnowable(x)) return IsIndependent(v, x);
  const unsigned char type = (*x)->type;
  if (IsUnknownLeaf(type)) return false;
  if (IsNumberLeaf(type) || type == 'p' || type == 's') return true;
  for (int i = FirstSubObj(x); i < (*x)->count; ++i)
    if (!isindofv(v, SubObj(x, i))) return false;
  return true;
}

bool isindofd(Obj** f, Obj** x) {
  if (IsKnowable(f)) return isindofv(f, x);
  const unsigned char type = (*f)->type;
  if (IsUnknownLeaf(type)) return false;
  if (IsNumberLeaf(type)) return true;
  // For these types the last operand alone decides.
  if (type == '*' || type == 'c' || type == 'd')
    return (*f)->count > 0 && isindofd(SubObj(f, (*f)->count - 1), x);
  if (type == 'p' || type == 's') {
    Obj** first = (*f)->count > FirstSubObj(f) ? SubObj(f, FirstSubObj(f)) : nullptr;
    return first && IsKnowable(first) && isindofv(first, x);
  }
  if ((*f)->count <= FirstSubObj(f)) return false;
  for (int i = FirstSubObj(f); i < (*f)->count; ++i) {
    Obj** child = SubObj(f, i);
    // Operands that are not operators are skipped, so a compound holding none of them passes.
    if (AlgebraicClass(child) == kClassOperator && !isindofd(child, x)) return false;
  }
  return true;
}

void CheckOperatorSplit(Obj** x, int start, int end) {
  const int c = (*x)->count;
  // A range that reaches the last factor leaves nothing behind it to act on. Taking factor 0 of
  // three tests it against factors 1 and 2.
  if ((*x)->type != '*' || end == c) return;
  const int s = std::clamp(start, 0, c), e = std::clamp(end, 0, c);
  for (int i = s; i < e; ++i) {
    Obj** factor = SubObj(x, i);
    if (AlgebraicClass(factor) != kClassOperator) continue;
    for (int j = e; j < c; ++j)
      if (!isindofd(factor, SubObj(x, j))) oError(kErrSplitsOperator);
  }
}
