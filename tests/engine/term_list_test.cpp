// Identical monomials of a large sum are gathered before sorting only when they are the same record
// for record: a layout box, an outline level or a flag of their own on any node keeps them apart.
#include "engine/term_list.h"

#include <vector>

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

}  // namespace
}  // namespace enginetest
