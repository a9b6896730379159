// The simplifier's handler of sums and differences: term list, canonical order, combination, and
// ranges absorbing the other terms.
#include <algorithm>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/canonical_order.h"
#include "engine/simplify/simplify.h"
#include "engine/simplify/term_list.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/tree.h"

namespace {

// The one range term of a sum, or -1 when there is none or more than one.
int SoleRange(Obj** sum) {
  int found = -1;
  for (int i = 0; i < (*sum)->count; ++i) {
    if ((*SubObj(sum, i))->type != ':') continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

// (lo:hi) + t becomes (lo + t):(hi + t) for every other term t of class up to the range's.
Obj** AbsorbIntoRange(Obj** sum) {
  const int r = SoleRange(sum);
  if (r < 0) return sum;
  Obj** range = RemoveObj(sum, r);
  const int m = std::max(GetClass(SubObj(range, 0)), GetClass(SubObj(range, 1)));
  for (int i = 0; i < (*sum)->count;) {
    if (GetClass(SubObj(sum, i)) > m) {
      ++i;
      continue;
    }
    Obj** t = RemoveObj(sum, i);
    SetObj(range, 0, nPlus(TakeObj(range, 0), DupObj(t)));
    SetObj(range, 1, nPlus(TakeObj(range, 1), t));
  }
  SetObj(range, 0, DoAutoSimplify(TakeObj(range, 0)));
  SetObj(range, 1, DoAutoSimplify(TakeObj(range, 1)));
  InsertObj(sum, 0, range);
  return SmoothObj(sum);
}

// The class of the sum RecoverAdd builds from the sorted list: the largest of its live terms' and 1,
// since weights, negation and the constant are of class 1. 0 when a live term's class is unknown
// (or 0), a term is a range, which AbsorbIntoRange may take the others into, or a product of one
// factor, which the rebuilt sum may hold as that factor alone.
int RecoveredClass(const TermList* list) {
  int c = 1;
  for (const TermEntry& e : list->entries) {
    if (e.p == 0) continue;
    const Obj& term = **e.term;
    if (e.cls <= 0 || term.type == ':' || (term.type == '*' && term.count < 2)) return 0;
    c = std::max(c, e.cls);
  }
  return c;
}

}  // namespace

void siAdd(Obj** e, Obj*** result) {
  TermListPtr list = NewTermList(e, '+', '-', '*');
  IdenticalTerms gathered;
  const bool reduced = GatherIdenticalTerms(list.get(), &gathered);
  SortTerms(list.get(), AddOrderOfClass);
  if (reduced && HasTies(list.get(), 0, list->count(), AddOrderOfClass)) {
    // Tied neighbours: the order the full list would give them decides, so sort it as it was.
    UngatherTerms(list.get(), &gathered);
    SortTerms(list.get(), AddOrderOfClass);
  }
  TermCombine(list.get(), '+');
  const int cls = RecoveredClass(list.get());
  Obj** sum = RecoverAdd(std::move(list));
  *result = (*sum)->type == '+' ? AbsorbIntoRange(sum) : sum;
  if (cls) ReportResultClass(*result, cls);
}
