// Replay: following recorded paths with their fuzziness, and a notebook whose edited premise
// replays its conclusion at idle time.
#include "engine/conclusions.h"
#include "engine/propagation.h"
#include "engine/replay.h"
#include "engine/simplify_commands.h"
#include "engine/steps.h"
#include "foundation/active_notebook.h"
#include "foundation/selection.h"
#include "engine/simplify_fixture.h"

namespace enginetest {
namespace {

class ReplayTest : public SimplifyTest {
 protected:
  void SetUp() override {
    SimplifyTest::SetUp();
    ActiveNotebook = reinterpret_cast<Notebook*>(&token_);
    SlotWord(MainTheory, kMainTheoryNotebookSlot) = reinterpret_cast<intptr_t>(ActiveNotebook);
    ZeroTheSel();
  }
  void TearDown() override {
    ZeroTheSel();
    ForgetReplayQueue(ActiveNotebook);
    SlotWord(MainTheory, kMainTheoryNotebookSlot) = 0;
    ActiveNotebook = nullptr;
    SimplifyTest::TearDown();
  }
  static Obj** Premise(Obj** expr) {
    Obj** a = NewAssum(expr);
    InsertObj(MainTheory, (*MainTheory)->count, a);
    return a;
  }
  // A conclusion holding expr, for following paths in it.
  static Obj** Holder(Obj** expr) {
    Obj** c = Premise(expr);
    TxConclusion(c, nullptr);
    return c;
  }
  // Follows the path and reports the place as text with its score, or the error.
  static std::string Follow(Obj** conc, std::vector<int32_t> words) {
    Sel place{};
    const short err = oCatchError([&] { GetStepSelection(conc, words.data(), static_cast<int>(words.size()), &place); });
    if (err) {
      ResetErrorNObj();
      return "error " + std::to_string(err);
    }
    return Show(place.object) + " @" + std::to_string(fuzziness);
  }
  static int32_t Shape(char type, int count) { return static_cast<int32_t>(type) << 8 | count; }
  int token_ = 0;
};

TEST_F(ReplayTest, FollowingPathsScoresTheirFuzziness) {
  // y = a + b*x + c, recorded as a sum of three terms, the second selected.
  Obj** c = Holder(nEqual(V("y"), Sum({V("a"), Prod({V("b"), V("x")}), V("c")})));
  const std::vector<int32_t> second = {Shape('=', 2), 1, Shape('+', 3), 1, Shape('*', 2), -1, 0xFFFF, 0xFFFF};
  EXPECT_EQ(Follow(c, second), "b*x @0");
  // The sum gained a constant at its end: same index, score 2.
  InsertObj(SubObj(SubObj(c, 0), 1), 3, I(5));
  EXPECT_EQ(Follow(c, second), "b*x @2");
  // A product that gained a leading coefficient moves the index up by one, scoring 2.
  Obj** p = Holder(Prod({I(3), V("a"), V("b")}));
  EXPECT_EQ(Follow(p, {Shape('*', 2), 0, Shape('v', 0), -1, 0xFFFF, 0xFFFF}), "a @2");
  // A malformed path ends with 13269 instead of reading past its words; so does a zero count.
  EXPECT_EQ(Follow(c, {Shape('=', 2), 1}), "error 13269");
  EXPECT_EQ(Follow(p, {Shape('*', 0), 1, Shape('v', 0), -1, 0xFFFF, 0xFFFF}), "error 13269");
}

TEST_F(ReplayTest, EditedPremiseReplaysItsConclusion) {
  Obj** a = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  DoSimplify();
  Obj** c = SubObj(MainTheory, (*MainTheory)->count - 1);
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 2*x");

  // The user edits the premise: its dependant is queued and replayed at the next idle pass.
  SetObj(SubObj(a, 0), 1, Sum({V("x"), V("x"), V("x"), I(1), I(2)}));
  ChangeObj(SubObj(a, 0));
  EXPECT_TRUE(IsPendingConclusion(c));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_FALSE(IsPendingConclusion(c));
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 3*x + 3");
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
}

TEST_F(ReplayTest, FailedReplayKeepsItsErrorOnTheConclusion) {
  Obj** a = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  DoSimplify();
  Obj** c = SubObj(MainTheory, (*MainTheory)->count - 1);
  // The edited premise now subscripts a matrix beyond its bounds: the replayed Simplify fails.
  Obj** m = NewMatrix(1, 2);
  SetObj(m, 0, I(1));
  SetObj(m, 1, I(2));
  SetObj(SubObj(a, 0), 1, nIndex(m, I(4)));
  ChangeObj(SubObj(a, 0));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_FALSE(IsPendingConclusion(c));
  EXPECT_EQ(StateOf(c).errorNumber, kErrIndexAbove);
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
}

}  // namespace
}  // namespace enginetest
