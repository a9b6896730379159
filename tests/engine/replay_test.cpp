// Replay: following recorded paths with their fuzziness, and a notebook whose edited premise
// replays its conclusion at idle time.
#include <climits>
#include <functional>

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
    std::string range;
    if (!IsSpecialPosition(place.position))
      range = " [" + std::to_string(place.position >> 16) + "," + std::to_string(place.position & 0xFFFF) + "]";
    return Show(place.object) + range + " @" + std::to_string(fuzziness);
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

TEST_F(ReplayTest, ScoringTableOfRecordedPaths) {
  constexpr int32_t kWhole = 0xFFFF;
  constexpr int32_t kHuge = 0x40000000;
  struct Case {
    const char* what;
    std::function<Obj**()> expression;
    std::vector<int32_t> path;
    const char* expected;
  };
  const Case cases[] = {
      {"sum lost its constant: same index, 8", [] { return Sum({V("a"), Prod({V("b"), V("x")}), V("c")}); },
       {Shape('+', 4), 1, Shape('*', 2), -1, kWhole, kWhole}, "b*x @8"},
      {"product lost its coefficient: index down by one, 8", [] { return Prod({V("a"), V("b")}); },
       {Shape('*', 3), 2, Shape('v', 0), -1, kWhole, kWhole}, "b @8"},
      {"node wrapped: into operand j of the recorded type, 2j+2", [] { return Prod({I(2), Sum({V("a"), V("b")})}); },
       {Shape('+', 2), 1, Shape('v', 0), -1, kWhole, kWhole}, "b @4"},
      {"two operands more: proportional", [] { return Sum({V("a"), V("b"), V("c"), V("x")}); },
       {Shape('+', 2), 1, Shape('v', 0), -1, kWhole, kWhole}, "c @5"},
      {"operand range rescaled", [] { return Sum({V("a"), V("b"), V("c")}); },
       {Shape('+', 4), -1, 1, 3}, "a + b + c [1,2] @9"},
      {"range beyond the operands", [] { return Sum({V("a"), V("b"), V("c")}); },
       {Shape('+', 3), -1, 1, 4}, "error 13269"},
      {"level skipped (28) and a constant gained (2): 30 succeeds", [] { return Sum({V("a"), V("b"), I(5)}); },
       {Shape('*', 7), 6, Shape('+', 2), 1, Shape('v', 0), -1, kWhole, kWhole}, "b @30"},
      {"level skipped (16) and the end not found (15): 31 fails", [] { return Sum({V("a"), V("b"), V("c")}); },
       {Shape('*', 4), 3, Shape('^', 2), -1, kWhole, kWhole}, "error 13269"},
      {"index past the operands", [] { return Sum({V("a"), V("b")}); },
       {Shape('+', 2), 2, Shape('v', 0), -1, kWhole, kWhole}, "error 13269"},
      {"huge index of a skipped level", [] { return Sum({V("a"), V("b")}); },
       {Shape('*', 2), kHuge, Shape('+', 2), 1, Shape('v', 0), -1, kWhole, kWhole}, "error 13269"},
      {"huge index rescaled in a product", [] { return Prod({I(2), V("a"), V("b")}); },
       {Shape('*', 2), INT32_MAX, Shape('v', 0), -1, kWhole, kWhole}, "error 13269"},
      {"huge index rescaled proportionally", [] { return Sum({V("a"), V("b"), V("c")}); },
       {Shape('+', 5), 1431655765, Shape('v', 0), -1, kWhole, kWhole}, "error 13269"},
  };
  for (const Case& c : cases) EXPECT_EQ(Follow(Holder(c.expression()), c.path), c.expected) << c.what;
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
