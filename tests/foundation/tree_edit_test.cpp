// Slot operations, walks, tidying and the climbing queries of Obj trees.
#include <gtest/gtest.h>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/simplifier_services.h"
#include "tree_test_helpers.h"

namespace {

using namespace treetest;

// a + b + c + d
Obj** SumOf4() { return nPlus(Sym("a"), Sym("b"), Sym("c"), Sym("d")); }

// Adds nothing to the leak check but a suite name. That check matters here: a displaced child that
// is lost or freed twice changes the block count.
class SlotOps : public NoLeakTest {};

TEST_F(SlotOps, SetObjLinksTheChildAndDisposesOfTheOldOne) {
  Obj** sum = nPlus(Sym("a"), Sym("b"));
  Obj** x = Sym("x");
  SetObj1(sum, x);
  EXPECT_EQ(Show(sum), "+(a,x)");
  EXPECT_EQ((*x)->parent, sum);
  EXPECT_EQ((*x)->index, 1);
  // Emptying a slot doesn't shorten the node, so count stays 2.
  SetObj(sum, 0, nullptr);  // disposes of a, leaves the slot empty
  EXPECT_EQ(Show(sum), "+(_,x)");
  EXPECT_EQ((*sum)->count, 2);
  // Disposing of the old occupant without comparing it first would free x while it is being
  // stored.
  SetObj(sum, 1, x);  // storing the occupant again changes nothing
  EXPECT_EQ(Show(sum), "+(_,x)");
  DisposeObj(sum);
}

TEST_F(SlotOps, SetObjDetachesAChildThatStillHasAParent) {
  Obj** left = nPlus(Sym("a"), Sym("b"));
  Obj** right = nTimes(Sym("c"), Sym("d"));
  // SetObj clears the slot the child came from, so no TakeObj is needed first and a node never
  // sits in two slots.
  SetObj(left, 0, SubObj(right, 1));  // d moves from right to left; a is disposed of
  EXPECT_EQ(Show(left), "+(d,b)");
  EXPECT_EQ(Show(right), "*(c,_)");
  SetObj(left, 1, SubObj(left, 0));  // within one node: d leaves slot 0, b is disposed of
  EXPECT_EQ(Show(left), "+(_,d)");
  EXPECT_TRUE(LinksConsistent(left));
  DisposeObj(left);
  DisposeObj(right);
}

TEST_F(SlotOps, SetMeWithItsOwnChildPutsTheContentInPlaceOfTheParentheses) {
  Obj** eq = nEqual(NewUn('(', nPlus(Sym("a"), Sym("b"))), Sym("c"));
  Obj** paren = SubObj(eq, 0);
  // The sum has to be detached from the parentheses before they are disposed of, or it would be
  // freed along with them. Afterwards paren is a dead handle, and the sum is reached through eq.
  SetMe(paren, SubObj(paren, 0));
  EXPECT_EQ(Show(eq), "=(+(a,b),c)");
  EXPECT_TRUE(LinksConsistent(eq));
  DisposeObj(eq);
}

TEST_F(SlotOps, TakeObjAndTakeMeDetach) {
  Obj** sum = nPlus(Sym("a"), nullptr);
  EXPECT_EQ(TakeObj1(sum), nullptr);  // an empty slot: nothing changes
  // Taking a child empties its slot without closing the gap, so the node still shows two slots.
  Obj** a = TakeObj0(sum);
  EXPECT_EQ((*a)->parent, nullptr);
  EXPECT_EQ(Show(sum), "+(_,_)");
  SetObj0(sum, a);
  // TakeMe needs no parent or index from the caller: the child's own back-links identify the slot.
  // The detached node then belongs to the caller, hence its separate disposal below.
  EXPECT_EQ(TakeMe(a), a);
  EXPECT_EQ(SubObj(sum, 0), nullptr);
  EXPECT_EQ((*a)->parent, nullptr);
  DisposeObj(a);
  DisposeObj(sum);
}

TEST_F(SlotOps, InsertObjShiftsAndReindexes) {
  // The position may be anything from 0 to count; 4 is one past the last child and appends.
  struct Case {
    int at;
    const char* expected;
  } cases[] = {{0, "+(x,a,b,c,d)"}, {2, "+(a,b,x,c,d)"}, {4, "+(a,b,c,d,x)"}};
  for (const Case& c : cases) {
    Obj** sum = SumOf4();
    InsertObj(sum, c.at, Sym("x"));
    EXPECT_EQ(Show(sum), c.expected) << c.at;
    EXPECT_TRUE(LinksConsistent(sum)) << c.at;
    DisposeObj(sum);
  }
}

TEST_F(SlotOps, InsertObjGrowsBodiesWithSlackWhenTheyMove) {
  // slackDivisor sets the expected spare room as a share of the old count. With n = 10, a body
  // that moves must hold at least 16 slots for 'M' (10 + 1 + 5), 13 for 'T' and 12 for '+'.
  struct Case {
    unsigned char type;
    int rawSlots;
    int slackDivisor;
  } cases[] = {{'M', 2, 2}, {'T', 1, 4}, {'+', 0, 8}};
  for (const Case& c : cases) {
    Obj** h = Record(c.type, c.rawSlots);
    for (int i = 0; i < 40; ++i) {
      const int n = (*h)->count;
      // Taken before the insertion, and it includes the raw slots as well as the children.
      const long before = _GetObjHandleSize(h);
      // Inserting at the first child slot shifts all earlier children each time, which puts the
      // most strain on the reindexing checked after the loop.
      InsertObj(h, c.rawSlots, Sym("s"));
      // Slack is required only when the body changes size; an insertion that fits in existing
      // slack leaves the size alone.
      if (_GetObjHandleSize(h) != before) {
        EXPECT_GE(_GetObjHandleSize(h), kObjHeaderSize + (n + 1 + n / c.slackDivisor) * kObjSlotSize) << c.type << n;
      }
    }
    EXPECT_EQ((*h)->count, c.rawSlots + 40);
    EXPECT_TRUE(LinksConsistent(h));
    DisposeObj(h);
  }
}

TEST_F(SlotOps, DeleteObjClampsAndIgnoresEmptyRanges) {
  // Ranges are half-open and cut to the node: 1 to 3 removes b and c, -3 to 100 becomes 0 to 4,
  // and 3 to 9 removes just d. Equal or reversed bounds remove nothing.
  struct Case {
    int from, to;
    const char* expected;
  } cases[] = {
      {-3, 100, "+()"}, {1, 3, "+(a,d)"}, {3, 1, "+(a,b,c,d)"}, {2, 2, "+(a,b,c,d)"}, {3, 9, "+(a,b,c)"},
  };
  for (const Case& c : cases) {
    Obj** sum = SumOf4();
    DeleteObj(sum, c.from, c.to);
    EXPECT_EQ(Show(sum), c.expected) << c.from << ".." << c.to;
    EXPECT_TRUE(LinksConsistent(sum));
    DisposeObj(sum);
  }
}

TEST_F(SlotOps, ExtrObjCopiesPartOfAnNaryNode) {
  // The result depends on how many children the clamped range holds: none gives null, one gives a
  // copy of that child without a sum around it, and more give a new node of the same type.
  struct Case {
    int from, to;
    const char* expected;
  } cases[] = {{1, 2, "b"}, {2, 2, "_"}, {1, 3, "+(b,c)"}, {-5, 99, "+(a,b,c,d)"}, {3, 1, "_"}};
  Obj** sum = SumOf4();
  for (const Case& c : cases) {
    Obj** part = ExtrObj(sum, c.from, c.to);
    EXPECT_EQ(Show(part), c.expected) << c.from << ".." << c.to;
    if (part) {
      EXPECT_EQ((*part)->parent, nullptr);
      EXPECT_TRUE(LinksConsistent(part));
    }
    // Also reached with null for the empty ranges, which DisposeObj accepts.
    DisposeObj(part);
  }
  // The parts were copies, so disposing of them has left the sum whole.
  EXPECT_EQ(Show(sum), "+(a,b,c,d)");
  DisposeObj(sum);
}

TEST(SlotOpsDeathTest, IndicesOutsideTheNodeAreFatal) {
  Obj** sum = nPlus(Sym("a"), Sym("b"));
  // SetObj and TakeObj need an existing slot, so 2 is already out of range for two children,
  // whereas InsertObj accepts 2 and fails from 3 on.
  EXPECT_DEATH(SetObj(sum, 2, nullptr), "SetObj");
  EXPECT_DEATH(SetObj(sum, -1, nullptr), "SetObj");
  EXPECT_DEATH(TakeObj(sum, 2), "TakeObj");
  EXPECT_DEATH(InsertObj(sum, 3, nullptr), "InsertObj");
  EXPECT_DEATH(InsertObj(sum, -1, nullptr), "InsertObj");
  // Storing a node in itself would make a cycle that no walk could finish.
  EXPECT_DEATH(SetObj(sum, 0, sum), "SetObj");
  DisposeObj(sum);
}

TEST_F(SlotOps, DisposeObjLeavesAnAttachedChildAlone) {
  Obj** sum = nPlus(Sym("a"), Sym("b"));
  // An attached child belongs to its parent, so the call does nothing; freeing it would leave the
  // sum's slot pointing at a dead block.
  DisposeObj(SubObj(sum, 0));
  EXPECT_EQ(Show(sum), "+(a,b)");
  DisposeObj(nullptr);
  DisposeObj(sum);
}

// ---- Walks and tidying ----

std::vector<std::string> gVisits;
// Pre and Post put the bracket on opposite sides of the type, so the recorded list reads like
// nested tags and shows both order and nesting.
void Pre(Obj** h) { gVisits.push_back("<" + std::string(1, static_cast<char>((*h)->type))); }
void Post(Obj** h) { gVisits.push_back(std::string(1, static_cast<char>((*h)->type)) + ">"); }

TEST_F(SlotOps, TravObjVisitsPreAndPostInOrderSkippingEmptySlots) {
  Obj** eq = nEqual(nNegate(Sym("a")), nullptr);
  gVisits.clear();
  TravObj(eq, Pre, Post);
  // The empty second slot of the equation leaves no entry. Leaves get both calls, just as inner
  // nodes do.
  EXPECT_EQ(gVisits, (std::vector<std::string>{"<=", "<-", "<'", "'>", "->", "=>"}));
  DisposeObj(eq);
}

// A notebook read from a damaged file may nest far deeper than recursion could follow.
TEST_F(SlotOps, TravObjWalksChainsDeeperThanTheStack) {
  Obj** chain = Sym("a");
  for (int i = 0; i < 300000; ++i) chain = i % 2 ? nPlus(Sym("b"), chain) : nNegate(chain);
  // Static so that the captureless lambdas can use them, and reset on the next line because
  // statics keep their values if the test runs again.
  static long pre, post;
  pre = post = 0;
  TravObj(chain, [](Obj**) { ++pre; }, [](Obj** h) { post += IsLeaf(h) ? 1 : 0; });
  // The 300000 wrapping nodes, one b for each of the 150000 sums, and the single a at the bottom.
  EXPECT_EQ(pre, 300000 + 150000 + 1);
  EXPECT_EQ(post, 150000 + 1);
  DisposeObj(chain);
}

class Smoothing : public NoLeakTest {};

// Trimming works from the top: parentheses, double negations and one-term sums go until something
// substantial is reached. Parentheses inside a longer sum or under a root stay.
TEST_F(Smoothing, SmoothObjRemovesTrivialNodes) {
  struct Case {
    Obj** (*build)();
    const char* expected;
  } cases[] = {
      {[] { return NewNary('*', 0); }, "1"},
      {[] { return NewNary('+', 0); }, "0"},
      {[] { return NewUn('(', nNegate(nNegate(Sym("x")))); }, "x"},
      {[] { return NewUn('+', NewUn('(', Sym("x"))); }, "x"},
      {[] { return nNegate(Sym("x")); }, "-(x)"},
      {[] { return nPlus(NewUn('(', Sym("x")), Sym("y")); }, "+(par(x),y)"},
      {[] { return nSqrt(NewUn('(', Sym("x"))); }, "%(par(x))"},
  };
  for (const Case& c : cases) {
    // SmoothObj takes over the tree it is given and may return another node, so only the result is
    // disposed of.
    Obj** result = SmoothObj(c.build());
    EXPECT_EQ(Show(result), c.expected);
    DisposeObj(result);
  }
}

TEST_F(Smoothing, SmoothObj2SimplifiesSumsAndTidiesSquareRoots) {
  // Wraps its argument in parentheses as a visible mark. A single "par" around the sum shows that
  // the outer parentheses were removed before the simplifier ran.
  gSimplifierServices.Simplify = [](Obj** h) {
    Obj** marked = NewUn('(', h);  // marks what the simplifier saw
    return marked;
  };
  Obj** sum = SmoothObj2(NewUn('(', nPlus(Sym("a"), Sym("b"))));
  EXPECT_EQ(Show(sum), "par(+(a,b))");
  DisposeObj(sum);
  Obj** root = SmoothObj2(nSqrt(NewUn('(', nNegate(nNegate(Sym("x"))))));
  // No mark appears, so the root never went through the simplifier, yet its content was smoothed,
  // which SmoothObj leaves undone.
  EXPECT_EQ(Show(root), "%(x)");
  DisposeObj(root);
  // This fixture doesn't reset the table, so clearing the hook here also protects the tests that
  // follow.
  gSimplifierServices.Simplify = nullptr;
  Obj** unchanged = SmoothObj2(nPlus(Sym("a"), Sym("b")));  // no simplifier installed
  EXPECT_EQ(Show(unchanged), "+(a,b)");
  DisposeObj(unchanged);
}

TEST_F(Smoothing, IsCoefficientAcceptsNumbersNegationsAndQuotients) {
  // A quotient qualifies when both its parts do, so 1/-3 passes and 1/x fails. A sum fails even
  // when its terms are plain numbers.
  struct Case {
    Obj** (*build)();
    bool expected;
  } cases[] = {
      {[] { return nTwo(); }, true},
      {[] { return nMOne(); }, true},
      {[] { return nDiv(nOne(), nNegate(nThree())); }, true},
      {[] { return Record('r', 0, 1); }, true},
      {[] { return Record('n', 0, 4); }, true},
      {[] { return Sym("x"); }, false},
      {[] { return nDiv(nOne(), Sym("x")); }, false},
      {[] { return nPlus(nOne(), nTwo()); }, false},
  };
  for (const Case& c : cases) {
    Obj** h = c.build();
    EXPECT_EQ(IsCoefficient(h), c.expected) << Show(h);
    DisposeObj(h);
  }
  EXPECT_FALSE(IsCoefficient(nullptr));
}

// ---- Climbing queries ----

class Climbing : public NoLeakTest {
 protected:
  // main theory M { A(x = 1), T { A(y = 2) } }
  void SetUp() override {
    // The base class counts the live blocks here, so it has to run before the theories are built.
    NoLeakTest::SetUp();
    main_ = Record('M', 2);
    Slot(main_, kMainTheoryNotebookSlot).ptr = kNotebook;
    InsertObj(main_, 2, NewUn('A', nEqual(Sym("x"), nOne())));
    caseTheory_ = Record('T', 1);
    InsertObj(caseTheory_, 1, NewUn('A', nEqual(Sym("y"), nTwo())));
    // Once inserted, the case theory belongs to the main theory, and disposing of main_ frees it
    // too.
    InsertObj(main_, 3, caseTheory_);
  }
  void TearDown() override {
    // The globals are cleared while the theories they point to still exist, and the base class
    // counts blocks last, after the disposal.
    TheTheory = nullptr;
    MainTheory = nullptr;
    DisposeObj(main_);
    NoLeakTest::TearDown();
  }
  Notebook* const kNotebook = reinterpret_cast<Notebook*>(0x1234);
  Obj** main_ = nullptr;
  Obj** caseTheory_ = nullptr;
};

TEST_F(Climbing, StatementsTheoriesAndNotebooks) {
  Obj** mainStatement = SubObj(main_, 2);
  Obj** x = SubObj(SubObj(mainStatement, 0), 0);
  Obj** caseStatement = SubObj(caseTheory_, 1);
  Obj** y = SubObj(SubObj(caseStatement, 0), 0);

  EXPECT_EQ(GetObjProp(x), mainStatement);
  // The climb starts at the node itself, so a statement is its own answer. GetObjTheory differs:
  // for a theory it gives the enclosing one.
  EXPECT_EQ(GetObjProp(mainStatement), mainStatement);
  EXPECT_EQ(GetObjTheory(mainStatement), main_);
  EXPECT_EQ(GetObjTheory(x), main_);
  EXPECT_EQ(GetObjTheory(y), caseTheory_);
  EXPECT_EQ(GetObjTheory(caseTheory_), main_);
  // y lies in the case theory, so the climb has to pass through it to the main theory, whose slot
  // names the notebook.
  EXPECT_EQ(GetObjNotebook(y), kNotebook);
  EXPECT_EQ(GetObjNotebook(nullptr), nullptr);

  Obj** loose = Sym("z");
  EXPECT_EQ(GetObjProp(loose), nullptr);
  EXPECT_EQ(GetObjNotebook(loose), nullptr);
  // A node outside any theory falls back on the globals: null while both are unset, then
  // MainTheory, and TheTheory in preference once that is set.
  EXPECT_EQ(GetObjTheory(loose), nullptr);
  MainTheory = main_;
  EXPECT_EQ(GetObjTheory(loose), main_);
  TheTheory = caseTheory_;
  EXPECT_EQ(GetObjTheory(loose), caseTheory_);
  DisposeObj(loose);
  // The address is made up, so it is removed before TearDown disposes of the theory.
  Slot(main_, kMainTheoryNotebookSlot).ptr = nullptr;
}

}  // namespace
