// Severing cohort rings: rows inside a subtree keep their ring, rows outside form one of their own.
#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"

namespace {

// Follows the cohort links from start until they come round again, so the result begins with start
// and a lone row gives just itself. The links must lead back to start, or the loop does not end.
std::vector<eString*> Ring(eString* start) {
  std::vector<eString*> out;
  eString* r = start;
  do {
    out.push_back(r);
    r = r->cohort;
  } while (r != start);
  return out;
}

// The list must not be empty, since its first row is the one that every row, itself included, is
// attached to.
void Link(std::initializer_list<eString*> rows) {
  eString* first = *rows.begin();
  for (eString* r : rows) first->coAttach(r);
}

// Sets the flag by hand, without a layout, so that a later layoutValid() shows which rows severing
// has marked for a new layout.
void MarkLaidOut(std::initializer_list<eString*> rows) {
  for (eString* r : rows) r->flags |= kLayoutValid;
}

TEST(CohortTest, ARingInsideTheRootIsLeftAlone) {
  eString *a = eNewBlank(), *b = eNewBlank();
  eSimpMatrix* m = eNewMatrix(1, 2);
  m->setMat(0, 0, a);
  m->setMat(0, 1, b);
  Link({a, b});
  MarkLaidOut({a, b});
  m->severCohorts(m, 1);
  EXPECT_EQ(Ring(a), (std::vector<eString*>{a, b}));
  EXPECT_TRUE(a->layoutValid());
  EXPECT_TRUE(b->layoutValid());
  delete m;
}

TEST(CohortTest, ACopiedMatrixEndsWithTwoRings) {
  eString *a1 = eNewBlank(), *a2 = eNewBlank(), *a3 = eNewBlank();
  eString *b1 = eNewBlank(), *b2 = eNewBlank(), *b3 = eNewBlank();
  eSimpMatrix* original = eNewMatrix(1, 3);
  eSimpMatrix* copy = eNewMatrix(1, 3);
  original->setMat(0, 0, a1);
  original->setMat(0, 1, a2);
  original->setMat(0, 2, a3);
  copy->setMat(0, 0, b1);
  copy->setMat(0, 1, b2);
  copy->setMat(0, 2, b3);
  // One ring a1 a2 a3 b1 b2 b3, as a copy still linked to its source would be.
  a1->cohort = a2; a2->cohort = a3; a3->cohort = b1; b1->cohort = b2; b2->cohort = b3; b3->cohort = a1;
  // Going round from b1, the rows outside the copy are met as a1, a2, a3. The expected order is
  // that of a list where each goes to the front: a1, then a2 a1, then a3 a2 a1.
  copy->severCohorts(copy, 0);
  EXPECT_EQ(Ring(b1), (std::vector<eString*>{b1, b2, b3}));
  EXPECT_EQ(Ring(a3), (std::vector<eString*>{a3, a2, a1}));  // reversed
  delete original;
  delete copy;
}

TEST(CohortTest, AMovedCellEndsAloneAndBothSidesAreLaidOutAgain) {
  eString *cell = eNewBlank(), *d = eNewBlank(), *e = eNewBlank();
  Link({cell, d, e});
  MarkLaidOut({cell, d, e});
  // Severing rewrites the links, so the old order is kept here: before[0] is the cell, before[1]
  // and before[2] are the other two.
  const std::vector<eString*> before = Ring(cell);
  cell->severCohorts(cell, 1);
  EXPECT_EQ(Ring(cell), (std::vector<eString*>{cell}));
  eString* front = before[2];  // the last row met is the front of the removed list
  EXPECT_EQ(Ring(front), (std::vector<eString*>{before[2], before[1]}));
  EXPECT_FALSE(cell->layoutValid());
  EXPECT_FALSE(front->layoutValid());
  // On the outside only the front row loses its valid layout; the row behind it keeps the flag.
  EXPECT_TRUE(before[1]->layoutValid());
  delete cell;
  delete d;
  delete e;
}

TEST(CohortTest, NestedRowsAreSplitAgainstTheSameRoot) {
  eString* inner = eNewBlank();
  eString* outside = eNewBlank();
  // The linked row is not the root but a slot of a fraction inside it, so severing has to go down
  // through the tree to reach it.
  eString* outer = Row({eNewFraction(inner, eNewBlank())});
  Link({inner, outside});
  outer->severCohorts(outer, 0);
  EXPECT_EQ(Ring(inner), (std::vector<eString*>{inner}));
  EXPECT_EQ(Ring(outside), (std::vector<eString*>{outside}));
  delete outer;
  delete outside;
}

}  // namespace
