// Replay: following recorded paths with their fuzziness, and a notebook whose edited premise
// replays its conclusion at idle time.
#include <climits>
#include <functional>

#include "engine/conclusions/conclusions.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/commands/simplify_commands.h"
#include "engine/simplify_fixture.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/selection.h"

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
    gManipHostServices = {};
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
  // A conclusion made from premise by copying its expression (the first recorded step).
  static Obj** Derive(Obj** premise) {
    Obj** c = Premise(DupObj(SubObj(premise, 0)));
    TxConclusion(c, premise);
    return c;
  }
  // Records a Simplify step applied to the whole of part (a part of conc's expression).
  static void RecordSimplify(Obj** conc, Obj** part) {
    RememberStepSelection(conc, part, kSelWhole);
    RememberStep(1, conc);
  }
  // A pending, queued conclusion whose list holds the given premises; no steps.
  static Obj** PendingOn(std::initializer_list<Obj**> premises) {
    Obj** c = Holder(NewSym("c"));
    for (Obj** p : premises) AppendConting(c, p);
    MarkPending(c);
    return c;
  }
  static void MarkPending(Obj** c) {
    StateOf(c).flags |= kConclusionPending;
    QueueReManipulate(c);
  }
  static Obj** Rhs(Obj** s) { return SubObj(SubObj(s, 0), 1); }
  // Replaces the right side of premise's equation as an edit does.
  static void EditRhs(Obj** premise, Obj** rhs) {
    SetObj(SubObj(premise, 0), 1, rhs);
    ChangeObj(SubObj(premise, 0));
  }
  // Idle passes until one does nothing; their number (at most limit).
  static int IdleUntilQuiet(int limit = 20) {
    int passes = 0;
    while (passes < limit && bgmanips(ActiveNotebook)) ++passes;
    return passes;
  }
  // The next idle pass replays c successfully to text.
  static void ExpectReplayedTo(Obj** c, const char* text) {
    EXPECT_EQ(bgmanips(ActiveNotebook), 1);
    EXPECT_FALSE(IsPendingConclusion(c));
    EXPECT_EQ(StateOf(c).errorNumber, 0);
    EXPECT_EQ(Show(SubObj(c, 0)), text);
  }
  static Obj** Matrix12() {
    Obj** m = NewMatrix(1, 2);
    SetObj(m, 0, I(1));
    SetObj(m, 1, I(2));
    return m;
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
      {"matrix block within its columns", [] { return Matrix12(); }, {Shape('m', 2), -1, 0, 0x0102}, "[1,2] [0,258] @0"},
      {"matrix block beyond its columns", [] { return Matrix12(); }, {Shape('m', 2), -1, 0, 0x0103}, "error 13269"},
      {"matrix block below its rows", [] { return Matrix12(); }, {Shape('m', 2), -1, 0, 0x0202}, "error 13269"},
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
  ExpectReplayedTo(c, "y = 3*x + 3");
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
}

TEST_F(ReplayTest, FailedReplayKeepsItsErrorOnTheConclusion) {
  Obj** a = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  DoSimplify();
  Obj** c = SubObj(MainTheory, (*MainTheory)->count - 1);
  // The edited premise now subscripts a matrix beyond its bounds: the replayed Simplify fails.
  SetObj(SubObj(a, 0), 1, nIndex(Matrix12(), I(4)));
  ChangeObj(SubObj(a, 0));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_FALSE(IsPendingConclusion(c));
  EXPECT_EQ(StateOf(c).errorNumber, kErrIndexAbove);
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
}

TEST_F(ReplayTest, PremisesAreReplayedBeforeTheirConclusionsOnePerIdlePass) {
  Obj** a = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  Obj** c1 = Derive(a);
  RecordSimplify(c1, Rhs(c1));
  Obj** c2 = Derive(c1);
  EditRhs(a, Sum({V("x"), V("x"), V("x")}));
  // The conclusions stand in the order the edit reached them: the nearest first, ready to replay.
  ASSERT_EQ(ReplayQueueOf(ActiveNotebook).front(), c1);
  ASSERT_EQ(ReplayQueueOf(ActiveNotebook).peek(1), c2);
  int redraws = 0;
  static int* counter = nullptr;
  counter = &redraws;
  gManipHostServices.DeDrawNotebook = [] { ++*counter; };

  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_FALSE(IsPendingConclusion(c1));
  EXPECT_EQ(Show(SubObj(c1, 0)), "y = 3*x");
  EXPECT_TRUE(IsPendingConclusion(c2));
  EXPECT_TRUE(IsQueued(c2));
  EXPECT_EQ(redraws, 0);

  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_FALSE(IsPendingConclusion(c2));
  EXPECT_EQ(Show(SubObj(c2, 0)), "y = 3*x");
  EXPECT_TRUE(ReplayQueueOf(ActiveNotebook).empty());
  EXPECT_EQ(redraws, 1);  // the emptied queue redraws the notebook once
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
}

TEST_F(ReplayTest, ALongChainReplaysWithEachConclusionTakenUpOncePerEdit) {
  // a, then c1 simplifying a copy of it, then c2 ... cN each a copy of the one before.
  constexpr long kLength = 300;
  Obj** a = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  std::vector<Obj**> chain{Derive(a)};
  RecordSimplify(chain[0], Rhs(chain[0]));
  while (static_cast<long>(chain.size()) < kLength) chain.push_back(Derive(chain.back()));

  for (int edit = 3; edit <= 4; ++edit) {
    const long examined = gPropagationVisits;
    Obj** sum = NewNary('+', edit);
    for (int k = 0; k < edit; ++k) SetObj(sum, k, V("x"));
    EditRhs(a, sum);
    // The edit examines each dependant once, not the whole notebook once for each of them.
    EXPECT_EQ(gPropagationVisits - examined, kLength);
    EXPECT_EQ(ReplayQueueOf(ActiveNotebook).size(), static_cast<size_t>(kLength));

    const long visits = gReplayVisits;
    EXPECT_EQ(IdleUntilQuiet(kLength + 1), kLength);
    // Each pass starts at the next to replay: c1 stands first, then the one that depends on it.
    EXPECT_EQ(gReplayVisits - visits, kLength);
    const std::string expected = "y = " + std::to_string(edit) + "*x";
    for (Obj** c : chain) {
      EXPECT_FALSE(IsPendingConclusion(c));
      EXPECT_EQ(StateOf(c).errorNumber, 0);
      EXPECT_EQ(Show(SubObj(c, 0)), expected);
    }
  }
}

TEST_F(ReplayTest, BranchingDependantsAreQueuedAndReplayedInTreeOrder) {
  // c1 and c2 lean on a, c3 on c1 and c2, c4 on c1: the scan marks depth first in notebook order.
  Obj** a = Premise(nEqual(V("y"), V("x")));
  Obj** c1 = Derive(a);
  Obj** c2 = Derive(a);
  Obj** c3 = Derive(c1);
  AppendConting(c3, c2);
  Obj** c4 = Derive(c1);
  EditRhs(a, Sum({V("x"), I(1)}));
  const ReplayQueue& queue = ReplayQueueOf(ActiveNotebook);
  ASSERT_EQ(queue.size(), 4u);
  // Queued in the order marked (c1, c3, c4, c2), the first marked first.
  EXPECT_EQ(queue.front(), c1);
  // Premises first, one per pass: c3 waits for c2, which goes ahead of it.
  for (Obj** next : {c1, c2, c3, c4}) {
    EXPECT_EQ(bgmanips(ActiveNotebook), 1);
    EXPECT_FALSE(IsPendingConclusion(next));
    EXPECT_EQ(Show(SubObj(next, 0)), "y = x + 1");
    for (Obj** c : {c1, c2, c3, c4}) EXPECT_EQ(IsQueued(c), IsPendingConclusion(c));
  }
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
}

TEST_F(ReplayTest, ACycleOfConclusionsEndsWithErrorOnEveryMember) {
  // c1 -> c2 -> c3 -> c1, and outside the cycle c0 copies c1.
  Obj** c1 = PendingOn({});
  Obj** c2 = PendingOn({});
  Obj** c3 = PendingOn({c1});
  AppendConting(c1, c2);
  AppendConting(c2, c3);
  Obj** c0 = PendingOn({c1});
  const int32_t first = 0;
  SetFirstStep(c0, NewManipStep(kStepCopy, 1, 0, &first, 1));

  EXPECT_GE(IdleUntilQuiet(), 1);
  for (Obj** c : {c1, c2, c3}) {
    EXPECT_EQ(StateOf(c).errorNumber, kErrCircular);
    EXPECT_FALSE(IsPendingConclusion(c));
    EXPECT_FALSE(IsQueued(c));
  }
  // The conclusion that only leans on the cycle is replayed, and fails on its premise's error.
  EXPECT_EQ(StateOf(c0).errorNumber, kErrPremiseInError);
  EXPECT_FALSE(IsPendingConclusion(c0));
  EXPECT_TRUE(ReplayQueueOf(ActiveNotebook).empty());
}

// A conclusion whose premise still holds an empty box waits, queued and pending, and is no idle
// work: the idle passes replay what stands behind it, redraw once, then report nothing to do (so
// graphs and auto-save get their turn and the loop sleeps).
TEST_F(ReplayTest, AConclusionWaitingOnAnEmptyBoxIsNoIdleWork) {
  Obj** a = Premise(nEqual(V("y"), NewUnk()));
  Obj** c = Derive(a);
  Obj** b = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  Obj** d = Derive(b);
  RecordSimplify(d, Rhs(d));
  MarkPending(d);
  MarkPending(c);
  ASSERT_EQ(ReplayQueueOf(ActiveNotebook).front(), c);
  int redraws = 0;
  static int* counter = nullptr;
  counter = &redraws;
  gManipHostServices.DeDrawNotebook = [] { ++*counter; };

  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_FALSE(IsPendingConclusion(d));
  EXPECT_EQ(Show(SubObj(d, 0)), "y = 2*x");
  EXPECT_EQ(redraws, 0);
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(bgmanips(ActiveNotebook), 0);
  EXPECT_EQ(redraws, 1) << "one redraw once only waiting conclusions are left";
  EXPECT_TRUE(IsPendingConclusion(c));
  EXPECT_TRUE(IsQueued(c));
  EXPECT_EQ(Show(SubObj(c, 0)), "y = ?");

  // Filling in the box replays it.
  EditRhs(a, Sum({V("x"), I(1)}));
  ExpectReplayedTo(c, "y = x + 1");
  EXPECT_EQ(bgmanips(ActiveNotebook), 0);
  EXPECT_EQ(redraws, 2);
}

// A conclusion waits on an empty box in a premise further up its chain too.
TEST_F(ReplayTest, AConclusionWaitsBehindAPremiseThatWaits) {
  Obj** a = Premise(nEqual(V("y"), NewUnk()));
  Obj** c1 = Derive(a);
  Obj** c2 = Derive(c1);
  MarkPending(c2);
  MarkPending(c1);
  EXPECT_EQ(IdleUntilQuiet(), 0);
  for (Obj** c : {c1, c2}) {
    EXPECT_TRUE(IsPendingConclusion(c));
    EXPECT_TRUE(IsQueued(c));
  }
  EditRhs(a, I(3));
  EXPECT_EQ(IdleUntilQuiet(), 2);
  EXPECT_EQ(Show(SubObj(c2, 0)), "y = 3");
}

TEST_F(ReplayTest, AFailingThirdStepKeepsTheFirstTwoAndStoresItsError) {
  Obj** a = Premise(nEqual(V("y"), Sum({V("x"), V("x")})));
  Obj** c = Derive(a);
  RecordSimplify(c, Rhs(c));
  RecordSimplify(c, SubObj(SubObj(c, 0), 0));
  // The user's selection lies elsewhere and survives the replay.
  Obj** elsewhere = Premise(V("z"));
  Select(SubObj(elsewhere, 0), kSelWhole);

  // The edited left side subscripts a matrix beyond its bounds: the third step fails.
  SetObj(SubObj(a, 0), 0, nIndex(Matrix12(), I(4)));
  EditRhs(a, Sum({V("x"), V("x"), V("x")}));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, kErrIndexAbove);
  EXPECT_FALSE(IsPendingConclusion(c));
  EXPECT_EQ(Show(SubObj(SubObj(c, 0), 1)), "3*x");
  ASSERT_EQ(SelCount(TheSelection), 1);
  EXPECT_EQ(TheSelection[0].object, SubObj(elsewhere, 0));

  // Mended premise: the next replay succeeds and clears the error.
  SetObj(SubObj(a, 0), 0, V("y"));
  ChangeObj(SubObj(a, 0));
  ExpectReplayedTo(c, "y = 3*x");
}

}  // namespace
}  // namespace enginetest
