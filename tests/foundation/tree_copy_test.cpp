// Deep copies and disposal through the per-type tables, including the layers' hooks and aborts.
#include <cstring>
#include <gtest/gtest.h>

#include "foundation/comment_services.h"
#include "foundation/conclusion_services.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/shell_services.h"
#include "foundation/ufo_services.h"
#include "tree_test_helpers.h"

namespace {

using namespace treetest;

// A raw block standing for a cache or a contingency list.
Obj** RawBlock(int32_t tag) {
  // The block holds just the tag and no node header, so it may be copied and freed as a handle but
  // never walked or shown as a tree.
  Obj** block = AllocObjHandle(sizeof(int32_t));
  std::memcpy(*block, &tag, sizeof tag);
  return block;
}
// Takes void* so that a slot's ptr can be passed directly. It must be the handle of a live block,
// since null would be dereferenced.
int32_t TagOf(void* block) {
  int32_t tag;
  std::memcpy(&tag, *static_cast<Obj**>(block), sizeof tag);
  return tag;
}

// No node of the tree shares a handle with the other tree.
bool SharesNothing(Obj** a, Obj** b) {
  // An empty slot has no handle to share. Nodes are paired by position, so whether both trees have
  // the same shape is checked separately, by comparing their Show texts.
  if (!a || !b) return true;
  if (a == b) return false;
  for (int i = FirstSubObj(a); i < (*a)->count && i < (*b)->count; ++i)
    if (!SharesNothing(SubObj(a, i), SubObj(b, i))) return false;
  return true;
}

// Tests the two layout flags at each node and stops at the first one still set. kObjCollapsed is
// left out because a copy keeps it.
bool AllCopyFlagsClear(Obj** h) {
  if (!h) return true;
  if ((*h)->flags & (kObjSizeValid | kObjDrawn)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (!AllCopyFlagsClear(SubObj(h, i))) return false;
  return true;
}

// A TravObj visitor that gives each node both flags a copy must drop and one it must keep.
void MarkAll(Obj** h) {
  (*h)->flags |= kObjSizeValid | kObjDrawn | kObjCollapsed;
}

class Copies : public NoLeakTest {
 protected:
  // The hook tables are globals, so a hook left installed would run in later tests. They are
  // emptied before the base class compares the block counts.
  void TearDown() override {
    gGraphServices = {};
    gConclusionServices = {};
    gCommentServices = {};
    gUFOServices = {};
    gShellHooks.takeABreath = nullptr;
    NoLeakTest::TearDown();
  }
};

TEST_F(Copies, ExpressionCopyIsDeepAndClearsLayoutFlags) {
  // The sum ends in an empty slot and the list carries dimensions, so the copy has to reproduce
  // more than the chain of children.
  Obj** source = nEqual(nPlus(Sym("a"), nTimes(nTwo(), Sym("b")), nullptr), nList(Sym("c"), nMOne()));
  TravObj(source, MarkAll, nullptr);
  Obj** copy = DupObj(source);
  EXPECT_EQ(Show(copy), Show(source));
  EXPECT_EQ(Show(copy), "=(+(a,*(2,b),_),m(c,-(1)))");
  EXPECT_TRUE(SharesNothing(source, copy));
  EXPECT_TRUE(LinksConsistent(copy));
  EXPECT_TRUE(AllCopyFlagsClear(copy));
  EXPECT_TRUE((*copy)->flags & kObjCollapsed);  // other flags are kept
  int rows = 0, cols = 0;
  GetDimensions(SubObj(copy, 1), &rows, &cols);
  // Folds both dimensions into one number: 1 row and 2 columns give 1 * 10 + 2 = 12.
  EXPECT_EQ(rows * 10 + cols, 12);
  // The source goes first, so that the second Show would read freed blocks if the copy still
  // pointed into it.
  DisposeObj(source);
  EXPECT_EQ(Show(copy), "=(+(a,*(2,b),_),m(c,-(1)))");
  DisposeObj(copy);
}

TEST_F(Copies, CopyOfAnAttachedNodeHasNoParent) {
  Obj** sum = nPlus(Sym("a"), nNegate(Sym("b")));
  // A copy that kept its source's parent link would count as attached, and DisposeObj leaves
  // attached nodes alone, so it would leak.
  Obj** copy = DupObj(SubObj(sum, 1));
  EXPECT_EQ((*copy)->parent, nullptr);
  DisposeObj(copy);
  DisposeObj(sum);
}

TEST_F(Copies, MainTheoryCopyClaimsNoNotebookAndNoKnowledge) {
  Obj** main = Record('M', 2);
  Obj** knowledge = RawBlock(1);
  Slot(main, kTheoryKnowledgeSlot).obj = knowledge;
  // A made-up address: it is compared but never followed.
  Slot(main, kMainTheoryNotebookSlot).ptr = reinterpret_cast<void*>(0x1234);
  InsertObj(main, 2, NewUn('A', Sym("x")));
  Obj** copy = DupObj(main);
  EXPECT_EQ(GetObjNotebook(copy), nullptr);
  EXPECT_EQ(Slot(copy, kTheoryKnowledgeSlot).ptr, nullptr);
  EXPECT_EQ(Show(copy), "M(A(x))");
  EXPECT_EQ(GetObjNotebook(main), reinterpret_cast<Notebook*>(0x1234));
  DisposeObj(copy);
  // Both slots are emptied by hand before the theory is disposed of, because they hold a made-up
  // address and a bare tagged block rather than a real notebook and real knowledge. The block is
  // then freed directly.
  Slot(main, kMainTheoryNotebookSlot).ptr = nullptr;
  Slot(main, kTheoryKnowledgeSlot).ptr = nullptr;
  _DisposeObjHandle(knowledge);
  DisposeObj(main);
}

TEST_F(Copies, DisposingTheCurrentTheoryResetsIt) {
  Obj** theory = Record('T', 1);
  // TheTheory is a global that would otherwise go on pointing at the freed theory.
  TheTheory = theory;
  DisposeObj(theory);
  EXPECT_EQ(TheTheory, nullptr);
}

// The counters live outside the tests because the lambdas installed as hooks capture nothing and
// cannot reach locals.
int gStopped, gInvalidated, gPxDropped;
TEST_F(Copies, GraphCopyOwnsItsContingenciesAndRecomputesItsImage) {
  Obj** graph = Record('G', 71);
  Slot(graph, kGraphContingSlot).obj = RawBlock(77);
  SlotWord(graph, kGraphDisplayFlagsSlot) = 5;
  InsertObj(graph, 71, nRange(nZero(), nOne()));
  Obj** copy = DupObj(graph);
  // A different handle with the same tag proves that the list was duplicated, neither shared nor
  // dropped.
  EXPECT_NE(Slot(copy, kGraphContingSlot).obj, Slot(graph, kGraphContingSlot).obj);
  EXPECT_EQ(TagOf(Slot(copy, kGraphContingSlot).ptr), 77);
  // The copied word keeps its bits, here 5, and gains the recompute bit.
  EXPECT_EQ(SlotWord(copy, kGraphDisplayFlagsSlot), 5 | kGraphRecomputeImage);
  EXPECT_EQ(Show(copy), Show(graph));

  // The hooks are installed after DupObj, so the counts below come from disposing of the copy
  // alone.
  gStopped = gInvalidated = gPxDropped = 0;
  gGraphServices.StopMovingGraphs = [] { ++gStopped; };
  gGraphServices.InvalidateAnimatedGraph = [](Obj**) { ++gInvalidated; };
  gGraphServices.DePxCache = [](Obj**) { ++gPxDropped; };
  DisposeObj(copy);
  EXPECT_EQ(gStopped, 1);
  EXPECT_EQ(gInvalidated, 1);
  EXPECT_EQ(gPxDropped, 1);
  EXPECT_EQ(TagOf(Slot(graph, kGraphContingSlot).ptr), 77);  // the source's list is intact
  DisposeObj(graph);
}

TEST_F(Copies, PlotAndGridCopiesOwnTheirCaches) {
  for (unsigned char type : {'L', 'R'}) {
    Obj** plot = Record(type, 1);
    Slot(plot, kPlotCacheSlot).obj = RawBlock(5);
    InsertObj(plot, 1, Sym("f"));
    // This hook only counts, so the copy's own cache block, checked below, comes from DupObj
    // itself. The call is expected once for 'R' and not at all for 'L'.
    gGraphServices.duGridCache = [](Obj**) { ++gInvalidated; };
    gGraphServices.diGridCache = [](Obj** grid) {
      // The graphs layer frees the grid's caches.
      _DisposeObjHandle(Slot(grid, kPlotCacheSlot).obj);
      // Clearing the slot keeps the rest of the disposal from finding a handle that is already
      // freed.
      Slot(grid, kPlotCacheSlot).obj = nullptr;
    };
    gInvalidated = 0;
    Obj** copy = DupObj(plot);
    EXPECT_NE(Slot(copy, kPlotCacheSlot).obj, Slot(plot, kPlotCacheSlot).obj) << type;
    EXPECT_EQ(TagOf(Slot(copy, kPlotCacheSlot).ptr), 5);
    EXPECT_EQ(gInvalidated, type == 'R' ? 1 : 0);
    DisposeObj(copy);
    // Reading the tag after the copy is gone shows that its disposal left the source's cache
    // alone.
    EXPECT_EQ(TagOf(Slot(plot, kPlotCacheSlot).ptr), 5);
    DisposeObj(plot);
  }
}

// Conclusion records: slot 0 the expression, then the contingency list and the steps.
Obj** Conclusion(Obj** expr, int32_t listTag) {
  // One child slot plus three raw words. The raw words lie beyond count, so tree walks don't take
  // the two blocks for children. With listTag 40 the list is tagged 40 and the steps 41.
  Obj** c = Record('C', 1, 3);
  SetObj0(c, expr);
  Slot(c, kConclusionContingSlot).obj = RawBlock(listTag);
  Slot(c, kConclusionStepsSlot).obj = RawBlock(listTag + 1);
  return c;
}
Obj** gDupSource;
int gDeFrocked;

TEST_F(Copies, ConclusionCopyHasItsOwnContingenciesAndSteps) {
  // This hook receives the copy first and the source second, while DuplicateComment further down
  // takes them the other way round.
  gConclusionServices.DupConclusion = [](Obj** copy, Obj** source) {
    gDupSource = source;
    EXPECT_EQ(Slot(copy, kConclusionContingSlot).ptr, nullptr);  // never shared meanwhile
    Obj** list = Slot(source, kConclusionContingSlot).obj;
    // The handle is duplicated through a local variable, so the source's slot keeps its own handle
    // while list ends up with the new one.
    _ObjHandleCopy(&list);
    Slot(copy, kConclusionContingSlot).obj = list;
    Slot(copy, kConclusionStepsSlot).obj = RawBlock(TagOf(Slot(source, kConclusionStepsSlot).ptr));
  };
  // Frees the steps but not the contingency list. The list is left to DisposeObj, and the leak
  // check fails if it isn't freed there.
  gConclusionServices.DeFrockConclusion = [](Obj** c) {
    ++gDeFrocked;
    _DisposeObjHandle(Slot(c, kConclusionStepsSlot).obj);
    Slot(c, kConclusionStepsSlot).obj = nullptr;
  };
  Obj** source = Conclusion(nEqual(Sym("x"), nTwo()), 40);
  gDeFrocked = 0;
  Obj** copy = DupObj(source);
  EXPECT_EQ(gDupSource, source);
  EXPECT_EQ(Show(copy), "C(=(x,2))");
  EXPECT_NE(Slot(copy, kConclusionContingSlot).obj, Slot(source, kConclusionContingSlot).obj);
  EXPECT_NE(Slot(copy, kConclusionStepsSlot).obj, Slot(source, kConclusionStepsSlot).obj);
  DisposeObj(copy);
  EXPECT_EQ(gDeFrocked, 1);
  EXPECT_EQ(TagOf(Slot(source, kConclusionContingSlot).ptr), 40);
  EXPECT_EQ(TagOf(Slot(source, kConclusionStepsSlot).ptr), 41);
  DisposeObj(source);
  EXPECT_EQ(gDeFrocked, 2);
}

TEST_F(Copies, ConclusionCopyWithoutTheEngineSharesNothing) {
  Obj** source = Conclusion(Sym("x"), 40);
  Obj** copy = DupObj(source);
  // With no hook to duplicate them, both slots stay empty in the copy, so disposing of it can't
  // free blocks the source still uses.
  EXPECT_EQ(Slot(copy, kConclusionContingSlot).ptr, nullptr);
  EXPECT_EQ(Slot(copy, kConclusionStepsSlot).ptr, nullptr);
  DisposeObj(copy);
  EXPECT_EQ(TagOf(Slot(source, kConclusionContingSlot).ptr), 40);
  _DisposeObjHandle(Slot(source, kConclusionStepsSlot).obj);  // steps are the engine's to free
  DisposeObj(source);
}

// Passed through the hooks as an mUFO by casts. Each duplication adds one to generation, which
// tells a copy (2) from its source (1).
struct FakeUFO {
  int generation;
};
// Fake pictures come from new, not from object blocks, so the base class's leak check can't see
// them and this count has to. The comment part of the test reuses it to count disposals.
int gUFOsAlive;

TEST_F(Copies, PictureAndCommentCopiesGoThroughTheirLayers) {
  gUFOsAlive = 0;
  gUFOServices.oDuplicateUFO = [](mUFO* ufo) {
    ++gUFOsAlive;
    return reinterpret_cast<mUFO*>(new FakeUFO{reinterpret_cast<FakeUFO*>(ufo)->generation + 1});
  };
  gUFOServices.oDisposeUFO = [](mUFO* ufo) {
    --gUFOsAlive;
    delete reinterpret_cast<FakeUFO*>(ufo);
  };
  Obj** picture = Record('P', 0, 1);
  Slot(picture, kPictureUFOSlot).ptr = new FakeUFO{1};
  // The first picture bypasses the duplication hook, so it is counted by hand: 1, then 2 after the
  // copy, then 0 after both disposals.
  ++gUFOsAlive;
  Obj** pictureCopy = DupObj(picture);
  EXPECT_EQ(static_cast<FakeUFO*>(Slot(pictureCopy, kPictureUFOSlot).ptr)->generation, 2);
  DisposeObj(pictureCopy);
  DisposeObj(picture);
  EXPECT_EQ(gUFOsAlive, 0);

  // Adding one to the word (10 becomes 11) shows that the copy's value was written by the hook.
  gCommentServices.DuplicateComment = [](Obj** comment, Obj** copy) {
    Slot(copy, 0).word = Slot(comment, 0).word + 1;
  };
  gCommentServices.DisposeComment = [](Obj**) { ++gUFOsAlive; };
  Obj** comment = Record('Q', 0, 1);
  (*comment)->level = 3;
  (*comment)->flags = kObjCollapsed | kObjCollapseLocked | kObjDrawn;
  Slot(comment, 0).word = 10;
  Obj** commentCopy = DupObj(comment);
  EXPECT_EQ(Slot(commentCopy, 0).word, 11);
  EXPECT_EQ((*commentCopy)->level, 3);
  // The drawn flag is dropped while both collapse flags and the level carry over.
  EXPECT_EQ((*commentCopy)->flags, kObjCollapsed | kObjCollapseLocked);
  DisposeObj(commentCopy);
  DisposeObj(comment);
  // The count was 0 after the pictures, so 2 means one hook call for each of the two comments.
  EXPECT_EQ(gUFOsAlive, 2);
}

// An abort asked for at the n-th yield.
int gBreathsLeft;
void AbortAfterSomeBreaths() {
  // Raises at exactly one call: starting from 37, the 37th brings the count to 0, and later calls
  // take it below zero without raising.
  if (--gBreathsLeft == 0) oError(kErrUserAbort);
}

Obj** BigSum(int terms) {
  Obj** sum = NewNary('+', terms);
  // Each term is a product with two leaves, so 50 terms make 1 + 50 * 3 = 151 nodes.
  for (int i = 0; i < terms; ++i) SetObj(sum, i, nTimes(NewInt(i), Sym("x")));
  return sum;
}

TEST_F(Copies, AbortDuringACopyFreesThePartialCopy) {
  Obj** source = BigSum(50);
  gShellHooks.takeABreath = AbortAfterSomeBreaths;
  gBreathsLeft = 37;
  // Counted with the source already built, so any surplus after the abort belongs to the partial
  // copy. When DupObj raises, the outer DisposeObj never runs, so DupObj has to clean up itself.
  const long live = LiveBlocks();
  EXPECT_EQ(oCatchError([&] { DisposeObj(DupObj(source)); }), kErrUserAbort);
  EXPECT_EQ(LiveBlocks(), live);
  EXPECT_EQ(ErrorCount, 0);
  gShellHooks.takeABreath = nullptr;
  DisposeObj(source);
}

TEST_F(Copies, AbortDuringADisposalIsRaisedOnceTheTreeIsFreed) {
  // Counted before the source is built, because here the source itself must be gone when the error
  // arrives.
  const long live = LiveBlocks();
  Obj** source = BigSum(50);
  gShellHooks.takeABreath = AbortAfterSomeBreaths;
  gBreathsLeft = 5;
  EXPECT_EQ(oCatchError([&] { DisposeObj(source); }), kErrUserAbort);
  EXPECT_EQ(LiveBlocks(), live);
  EXPECT_EQ(ErrorCount, 0);
  // DeleteObj frees all the removed children too, then raises.
  Obj** sum = BigSum(20);
  gBreathsLeft = 2;
  EXPECT_EQ(oCatchError([&] { DeleteObj(sum, 0, 10); }), kErrUserAbort);
  // The range 0 to 10 is removed in spite of the abort, and the ten remaining children must have
  // been reindexed from 0.
  EXPECT_EQ((*sum)->count, 10);
  EXPECT_TRUE(LinksConsistent(sum));
  gShellHooks.takeABreath = nullptr;
  DisposeObj(sum);
  EXPECT_EQ(LiveBlocks(), live);
}

// A chain far deeper than the stack allows recursion for (a damaged file's nesting) copies and
// frees without recursion, also when an abort stops the copy half-way.
TEST_F(Copies, ChainsDeeperThanTheStackCopyAndFree) {
  const long live = LiveBlocks();
  Obj** source = Sym("x");
  // Even steps wrap the chain in a negation and odd ones in a sum, always as the last child, so
  // following last children leads down to x.
  for (int i = 0; i < 300000; ++i) source = i % 2 ? nPlus(Sym("a"), source) : NewUn('-', source);
  Obj** copy = DupObj(source);
  int depth = 0;
  // Walks both chains in step with a loop, since Show and LinksConsistent recurse and would
  // exhaust the stack here. The assertions stop the test at the first mismatch.
  for (Obj** a = source, **b = copy; !IsLeaf(a); a = SubObj(a, (*a)->count - 1), b = SubObj(b, (*b)->count - 1)) {
    ASSERT_EQ((*a)->type, (*b)->type);
    ASSERT_EQ((*SubObj(b, (*b)->count - 1))->parent, b);
    ++depth;
  }
  EXPECT_EQ(depth, 300000);
  DisposeObj(copy);
  gShellHooks.takeABreath = AbortAfterSomeBreaths;
  gBreathsLeft = 1000;
  EXPECT_EQ(oCatchError([&] { DisposeObj(DupObj(source)); }), kErrUserAbort);
  gShellHooks.takeABreath = nullptr;
  DisposeObj(source);
  EXPECT_EQ(LiveBlocks(), live);
}

TEST(CopiesDeathTest, BadHandlesAndTypesAreFatal) {
  // The death checks run their statement in a child process, so bad stays usable here and can be
  // given one type after another.
  EXPECT_DEATH(DupObj(nullptr), "DupObj");
  Obj** bad = Record(31, 0);
  EXPECT_DEATH(DupObj(bad), "DupObj");
  (*bad)->type = 127;
  EXPECT_DEATH(DupObj(bad), "UnDup");
  EXPECT_DEATH(DisposeObj(bad), "UnDispose");
  (*bad)->type = 'K';  // no type
  EXPECT_DEATH(DupObj(bad), "UnDup");
  EXPECT_DEATH(DisposeObj(bad), "UnDispose");
  (*bad)->type = 'i';
  // Type 'i' is a valid leaf, which lets the record be freed in this process.
  DisposeObj(bad);
}

}  // namespace
