// Identical monomials of a large sum are gathered before sorting only when they are the same record
// for record: a layout box, an outline level or a flag of their own on any node keeps them apart.
#include "engine/simplify/term_list.h"

#include <algorithm>
#include <random>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/canonical_order.h"
#include "engine/simplify_fixture.h"

namespace enginetest {
namespace {

using TermListTest = SimplifyTest;

TEST_F(TermListTest, OnlyMonomialsAlikeRecordForRecordAreGathered) {
  struct Mark {
    const char* what;
    void (*put)(Obj** monomial);  // marks a node of x*(y^2), or leaves it alone
    bool gathered;
  };
  const std::vector<Mark> marks = {
      {"no mark", [](Obj**) {}, true},
      {"box on the product", [](Obj** m) { (*m)->zone.right = 7; }, false},
      {"box on a variable", [](Obj** m) { (*SubObj(SubObj(m, 1), 0))->zone.top = 7; }, false},
      {"level on a power", [](Obj** m) { (*SubObj(m, 1))->level = 3; }, false},
      {"box on an exponent", [](Obj** m) { (*SubObj(SubObj(m, 1), 1))->zone.baseline = 7; }, false},
      {"flag on a variable", [](Obj** m) { (*SubObj(m, 0))->flags |= kObjHidden; }, false},
  };
  for (const Mark& mark : marks) {
    TermList list;
    auto add = [&](Obj** term) { list.entries.push_back({1, 1, term}); };
    add(Prod({V("x"), Pow(V("y"), I(2))}));
    for (int32_t k = 2; k < 20; ++k) add(Pow(V("z"), I(k)));
    Obj** copy = Prod({V("x"), Pow(V("y"), I(2))});
    mark.put(copy);
    add(copy);
    IdenticalTerms gathered;
    EXPECT_EQ(GatherIdenticalTerms(&list, &gathered), mark.gathered) << mark.what;
    EXPECT_EQ(list.count(), mark.gathered ? 19 : 20) << mark.what;
    EXPECT_EQ(list.entries[0].p, mark.gathered ? 2 : 1) << mark.what;
  }
}

// A random term: a variable, a power of one, a product of these (a monomial), or else a root, or
// a number or a sum in a product.
Obj** RandomTerm(std::mt19937& rng, bool monomial, int depth = 0) {
  static const char* const kNames[] = {"x", "y", "z", "a", "k"};
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  auto power = [&] {
    Obj** v = MakeVarRef(NameLookup(MainTheory, kNames[pick(5)]));
    return pick(3) == 0 ? v : Pow(v, I(2 + pick(5)));
  };
  switch (pick(depth > 0 || monomial ? 3 : 6)) {
    case 0: return power();
    case 1: return Prod({power(), power()});
    case 2: return Prod({power(), power(), power()});
    case 3: return Sqrt(power());
    case 4: return Prod({I(2 + pick(3)), RandomTerm(rng, monomial, depth + 1)});
    default: return Prod({power(), Par(Sum({RandomTerm(rng, monomial, depth + 1), power()}))});
  }
}

// The order of the entries' labels (kept in p) after sorting with `sort`, the entries put back after.
template <typename Sort>
std::vector<int32_t> LabelsAfter(TermList* list, ClassedOrder cmp, Sort sort) {
  const std::vector<TermEntry> before = list->entries;
  ClassMemo memo;
  sort(list, 0, list->count(), cmp, memo);
  std::vector<int32_t> labels;
  for (const TermEntry& e : list->entries) labels.push_back(e.p);
  list->entries = before;
  return labels;
}

// Lists of monomials with no ties are merged, the others go to the quicksort: either way the order
// is the quicksort's, on lists shuffled, in order, nearly so, reversed and with repeated terms.
TEST_F(TermListTest, TermSortOrdersAsTheQuicksortOnRandomLists) {
  enum Shape { kShuffled, kInOrder, kNearlyInOrder, kReversed, kWithDuplicates };
  int tied = 0, untied = 0;  // lists of monomials with and without ties
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    const auto shape = static_cast<Shape>(seed % 5);
    const int n = 2 + static_cast<int>(rng() % 60);
    const bool monomials = seed % 4 != 0;
    TermList list;
    for (int k = 0; k < n; ++k) {
      Obj** t = shape == kWithDuplicates && k > 0 && rng() % 4 == 0 ? DupObj(list.entries[rng() % k].term) : RandomTerm(rng, monomials);
      list.entries.push_back({k + 1, 1, t});
    }
    for (ClassedOrder cmp : {AddOrderOfClass, MultOrderOfClass}) {
      SetTermClasses(&list);
      if (shape != kShuffled && shape != kWithDuplicates) {
        ClassMemo memo;
        QuickTermSort(&list, 0, list.count(), cmp, memo);
        if (shape == kReversed) std::reverse(list.entries.begin(), list.entries.end());
        for (int swaps = shape == kNearlyInOrder ? 3 : 0; swaps > 0; --swaps) {
          const size_t k = rng() % (list.entries.size() - 1);
          std::swap(list.entries[k], list.entries[k + 1]);
        }
      }
      const std::vector<int32_t> quick = LabelsAfter(&list, cmp, QuickTermSort);
      EXPECT_EQ(LabelsAfter(&list, cmp, TermSort), quick) << "seed " << seed << " shape " << shape;
      ClassMemo memo;
      TermSort(&list, 0, list.count(), cmp, memo);
      if (monomials) ++(HasTies(&list, 0, list.count(), cmp) ? tied : untied);
    }
  }
  EXPECT_GT(tied, 50);
  EXPECT_GT(untied, 50);
}

}  // namespace
}  // namespace enginetest
