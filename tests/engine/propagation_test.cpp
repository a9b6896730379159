// Conclusions and contingencies, change propagation and the dependency commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/conclusions/propagation.h"
#include "engine/conclusions/steps.h"
#include "engine_fixture.h"
#include "foundation/knowledge/declarations.h"

namespace enginetest {
namespace {

// Drives the engine's dependency tracking through small notebooks of assumptions (type 'A') and
// conclusions (type 'C') that list their premises. Tests build statements, edit an expression
// through ChangeObj or announce a removal through PropFuneral, then read the type, pending flag
// and replay queue of the dependants. Marking and queueing are separate effects: with live
// updating off, conclusions are marked but not queued, and the index tests look at the marks
// alone. The menu-style commands work on the current selection, so it is cleared wherever the next
// call needs a different one.
class PropagationTest : public EngineTest {
 protected:
  static bool Pending(Obj** s) { return IsPendingConclusion(s); }
  static size_t Queued() { return ReplayQueueOf(ActiveNotebook).size(); }
};

TEST_F(PropagationTest, TxConclusionRecordsItsFirstStep) {
  Obj** rel = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** expr = Assume(MainTheory, Sym("y"));
  Obj** c1 = Assume(MainTheory, Sym("c"));
  Obj** c2 = Assume(MainTheory, Sym("c"));
  TxConclusion(c1, rel);
  TxConclusion(c2, expr);
  EXPECT_EQ((*c1)->type, 'C');
  EXPECT_TRUE(StateOf(c1).flags & kConclusionManipulated);
  // The first step depends on the premise's form: an equation is copied as it is, a bare symbol
  // gets the wrapped variant.
  EXPECT_EQ(FirstStep(c1)->id, kStepCopy);
  EXPECT_EQ(FirstStep(c2)->id, kStepCopyWrapped);
  EXPECT_EQ(FirstStep(c1)->data, std::vector<int32_t>({0}));
  AppendConting(c1, SubObj(rel, 0));  // already listed through its statement
  EXPECT_EQ(ContingCount(c1), 1);
  // A copy owns its own list and steps.
  Obj** copy = DupObj(c1);
  EXPECT_NE(ContingsOf(copy), ContingsOf(c1));
  EXPECT_NE(FirstStep(copy), FirstStep(c1));
  // Only the list is duplicated, not the statements it names, so both lists point at the same
  // premise.
  EXPECT_EQ(ContingAt(copy, 0), rel);
  DisposeObj(copy);
  DeContingentConclusion(c1);
  EXPECT_EQ((*c1)->type, 'A');
  EXPECT_EQ(ContingsOf(c1), nullptr);
  EXPECT_EQ(FirstStep(c1), nullptr);
}

TEST_F(PropagationTest, EditingAPremiseTwiceQueuesEachDependantOnce) {
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** c1 = Conclude(MainTheory, {a});
  Obj** c2 = Conclude(MainTheory, {c1});
  Obj** other = Conclude(MainTheory, {});
  // The edit is reported on the expression inside the statement; propagation has to find the
  // enclosing statement and start from there.
  ChangeObj(SubObj(a, 0));
  ChangeObj(SubObj(a, 0));
  EXPECT_TRUE(Pending(c1));
  EXPECT_TRUE(Pending(c2));
  EXPECT_FALSE(Pending(other));
  // Two edits each reach c1 and c2, yet the queue holds 2 entries and not 4, because a conclusion
  // already waiting is not added again.
  EXPECT_EQ(Queued(), 2u);
  EXPECT_TRUE(IsQueued(c1) && IsQueued(c2));
}

TEST_F(PropagationTest, CyclesTerminateAndSwitchesOffQueueNothing) {
  gManipHostServices.LiveUpdating = [] { return false; };
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** c1 = Conclude(MainTheory, {a});
  Obj** c2 = Conclude(MainTheory, {c1});
  // The cycle can be closed only now, since c2 needs c1 to exist first. The walk from a goes to
  // c1, c2 and back to c1, and must stop there.
  AppendConting(c1, c2);  // c1 and c2 depend on each other
  ChangeObj(SubObj(a, 0));
  EXPECT_TRUE(Pending(c1));
  EXPECT_TRUE(Pending(c2));
  EXPECT_EQ(Queued(), 0u);
}

TEST_F(PropagationTest, DeletingAnAssumptionCutsLooseItsDirectDependants) {
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** c1 = Conclude(MainTheory, {a});
  Obj** c2 = Conclude(MainTheory, {a});
  Obj** c3 = Conclude(MainTheory, {a});
  Obj** d = Conclude(MainTheory, {c1});
  // Direct dependants lose their derivation and become assumptions. d lists c1, which survives, so
  // d stays a conclusion and is merely marked for replay.
  PropFuneral(a);
  for (Obj** c : {c1, c2, c3}) EXPECT_EQ((*c)->type, 'A');
  EXPECT_EQ((*d)->type, 'C');
  EXPECT_TRUE(Pending(d));
}

TEST_F(PropagationTest, DeletingADeclarationTurnsReferencesIntoSymbols) {
  Obj** decl = NewVarDef(Sym("x"), 2);
  InsertObj(MainTheory, FirstProp(MainTheory), decl);
  Obj** s = Assume(MainTheory, Eq(MakeVarRef(decl), Int(1)));
  PropFuneral(decl);
  // The left side is fetched after PropFuneral because the reference is replaced by a plain symbol
  // carrying the declared name.
  Obj** lhs = SubObj(SubObj(s, 0), 0);
  EXPECT_EQ((*lhs)->type, '\'');
  EXPECT_STREQ(ObjText(lhs), "x");
}

TEST_F(PropagationTest, EditingAConclusionInPlaceMakesItAnAssumption) {
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** c = Conclude(MainTheory, {a});
  Obj** d = Conclude(MainTheory, {c});
  // Capture has to begin before the edit, which reports on stderr that the conclusion is cut
  // loose. Only the presence of a message is checked, not its wording.
  testing::internal::CaptureStderr();
  ChangeObj(SubObj(c, 0));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ((*c)->type, 'A');
  EXPECT_TRUE(Pending(d));
}

TEST_F(PropagationTest, MakeIndependentAndMakeDependentsIndependent) {
  EXPECT_EQ(oCatchError(DoDeContingent), kErrNotAConclusion);
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** c = Conclude(MainTheory, {a});
  Obj** d = Conclude(MainTheory, {a});
  Select(c, kSelWhole);
  Select(SubObj(a, 0), kSelWhole);
  host.answer(803, 1);  // the assumption is not a conclusion: a dialog, and the loop goes on
  DoDeContingent();
  EXPECT_EQ((*c)->type, 'A');
  ZeroTheSel();
  Select(a, kSelWhole);
  // Works on the dependants of the selected statement, not on the statement itself: d lists a and
  // becomes an assumption.
  DoDeDependent();
  EXPECT_EQ((*d)->type, 'A');
}

TEST_F(PropagationTest, DivertCascade) {
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** b = Assume(MainTheory, Eq(Sym("y"), Int(2)));
  Obj** c = Conclude(MainTheory, {a});
  Select(c, kSelWhole);
  EXPECT_EQ(oCatchError(DoDivertCascade), kErrDivertNeedsTwo);
  Select(a, kSelWhole);
  EXPECT_EQ(oCatchError(DoDivertCascade), kErrDivertDependent);

  // b takes over c's derivation and c becomes the independent statement.
  ZeroTheSel();
  // Both expression handles are kept from before the swap, so the later comparisons show that the
  // expressions themselves change places and are not copied.
  Obj** cExpr = SubObj(c, 0);
  Obj** bExpr = SubObj(b, 0);
  RememberStep(1, c);
  Select(b, kSelWhole);
  Select(c, kSelWhole);
  DoDivertCascade();
  EXPECT_EQ(SubObj(b, 0), cExpr);
  EXPECT_EQ(SubObj(c, 0), bExpr);
  EXPECT_EQ((*b)->type, 'C');
  EXPECT_EQ(ContingAt(b, 0), a);
  EXPECT_EQ((*c)->type, 'A');

  // A statement that receives an error number stays in the notebook.
  Obj** e = Conclude(MainTheory, {a});
  RememberStep(1, e);
  StateOf(e).errorNumber = 13269;
  Obj** f = Assume(MainTheory, Eq(Sym("z"), Int(3)));
  const int before = Statements();
  ZeroTheSel();
  // The conclusion is selected first here, the reverse of the call above; in both orders the
  // derivation goes to the assumption.
  Select(e, kSelWhole);
  Select(f, kSelWhole);
  DoDivertCascade();
  EXPECT_EQ(Statements(), before);
  EXPECT_EQ(StateOf(f).errorNumber, 13269);
}

// A graph and a conclusion inside a section that list an assumption, and a conclusion listing
// that one: each edit after the first goes through the kept index of dependants and must reach
// exactly what the first, through a fresh index, reached.
TEST_F(PropagationTest, EditsThroughTheKeptIndexReachGraphsAndSectionsAsTheFirst) {
  gManipHostServices.LiveUpdating = [] { return false; };
  // Static so that the lambda below can count without a capture; it is reset on the next line
  // because a static outlives a repeated run of the test.
  static int dequalified;
  dequalified = 0;
  gManipHostServices.DeQualifyGraph = [](Obj**, unsigned char) { ++dequalified; };
  Obj** a = Assume(MainTheory, Eq(Sym("x"), Int(1)));
  Obj** graph = NewObj('G', 71 * kObjSlotSize);
  (*graph)->count = 71;
  for (int i = 0; i < 71; ++i) Slot(graph, i).ptr = nullptr;
  InsertObj(MainTheory, (*MainTheory)->count, graph);
  // The list is filled by hand instead of through AppendConting, so NoteContingencyChange must
  // announce the new dependency; otherwise a kept index could miss the graph.
  Slot(graph, kGraphContingSlot).obj = NewContings(1);
  ContingBody(ContingsOf(graph))->items[0] = a;
  NoteContingencyChange();
  Obj** section = NewTheory();
  InsertObj(MainTheory, (*MainTheory)->count, section);
  Obj** c = Conclude(section, {a});
  Obj** d = Conclude(MainTheory, {c});
  Obj** e = Conclude(MainTheory, {a});
  struct Reach {
    int dequalified;
    std::vector<bool> pending;
    bool operator==(const Reach&) const = default;
  };
  // Clears the marks and the counter before each edit, since leftovers from the previous one would
  // look like fresh reach.
  auto edit = [&] {
    for (Obj** s : {c, d, e}) StateOf(s).flags &= static_cast<uint16_t>(~kConclusionPending);
    dequalified = 0;
    ChangeObj(SubObj(a, 0));
    return Reach{dequalified, {Pending(c), Pending(d), Pending(e)}};
  };
  const Reach first = edit();
  EXPECT_GT(first.dequalified, 0);
  EXPECT_TRUE(first.pending[0] && first.pending[2]);
  // No dependency changes between these edits. The first run fixes no exact graph count and leaves
  // d's mark open, but later runs must repeat both exactly.
  for (int k = 2; k <= 3; ++k) EXPECT_TRUE(edit() == first) << "edit " << k;
}

// The index of dependants is kept from one edit to the next: after random changes of who depends
// on whom (premises added, conclusions cut loose or made, statements inserted and deleted), each
// edit marks exactly the conclusions that a walk of the premise lists reaches from it.
TEST_F(PropagationTest, EditsMarkWhatDependsOnThemAfterRandomChangesOfDependency) {
  gManipHostServices.LiveUpdating = [] { return false; };
  // A fixed seed makes a failing step repeatable. The standard fixes this generator's sequence,
  // and pick reduces it by remainder because library distributions may differ between platforms.
  std::mt19937 random(20261216);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto statements = [&] {
    std::vector<Obj**> all;
    for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i) all.push_back(SubObj(MainTheory, i));
    return all;
  };
  auto ofType = [&](char type) {
    std::vector<Obj**> found;
    for (Obj** s : statements())
      if ((*s)->type == type) found.push_back(s);
    return found;
  };
  // The conclusions that list `from`, and those that list them, and so on.
  auto reached = [&](Obj** from) {
    std::set<Obj**> seen;
    std::vector<Obj**> todo{from};
    while (!todo.empty()) {
      Obj** m = todo.back();
      todo.pop_back();
      for (Obj** c : ofType('C'))
        if (!seen.count(c) && FindConting(c, m) >= 0) {
          seen.insert(c);
          todo.push_back(c);
        }
    }
    return seen;
  };
  for (int k = 0; k < 12; ++k) Assume(MainTheory, Eq(Sym("x"), Int(k)));
  // Each conclusion leans on any statement present so far, earlier conclusions included, so chains
  // and branches form.
  for (int k = 0; k < 24; ++k) {
    const std::vector<Obj**> all = statements();
    Conclude(MainTheory, {all[static_cast<size_t>(pick(static_cast<int>(all.size())))]});
  }
  for (int step = 0; step < 600; ++step) {
    const std::vector<Obj**> all = statements();
    Obj** any = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    const std::vector<Obj**> conclusions = ofType('C');
    const std::vector<Obj**> assumptions = ofType('A');
    // Values 0 to 4 change the dependencies; 5 changes nothing, so that edit meets an index left
    // as it was.
    switch (pick(6)) {
      case 0:
        // The added premise may itself depend on this conclusion, so cycles can arise here.
        if (!conclusions.empty()) AppendConting(conclusions[static_cast<size_t>(pick(static_cast<int>(conclusions.size())))], any);
        break;
      case 1:
        if (!conclusions.empty()) DeContingentConclusion(conclusions[static_cast<size_t>(pick(static_cast<int>(conclusions.size())))]);
        break;
      case 2:
        // Needs at least five assumptions, so converting one leaves four or more.
        if (!assumptions.empty() && assumptions.size() > 4) {
          Obj** a = assumptions[static_cast<size_t>(pick(static_cast<int>(assumptions.size())))];
          TxConclusion(a, nullptr);
          AppendConting(a, any);
        }
        break;
      case 3: {
        Obj** c = NewAssum(Eq(Sym("y"), Int(step)));
        // The extra 1 allows a place after the last statement: with 36 statements the offset runs
        // from 0 to 36.
        InsertObj(MainTheory, FirstProp(MainTheory) + pick(static_cast<int>(all.size()) + 1), c);
        TxConclusion(c, nullptr);
        AppendConting(c, any);
        break;
      }
      case 4:
        if (all.size() > 20) {
          // Must come before DeleteObj, while the statement still exists, so that no dependant
          // goes on listing a deleted premise.
          PropFuneral(any);
          DeleteObj(MainTheory, (*any)->index, (*any)->index + 1);
        }
        break;
      default:
        break;
    }
    if (assumptions.empty()) continue;
    Obj** edited = assumptions[static_cast<size_t>(pick(static_cast<int>(assumptions.size())))];
    if ((*edited)->type != 'A') continue;
    // Deleting marks too: the marks start afresh for each edit.
    for (Obj** c : ofType('C')) StateOf(c).flags &= static_cast<uint16_t>(~kConclusionPending);
    const std::set<Obj**> expected = reached(edited);
    ChangeObj(SubObj(edited, 0));
    std::set<Obj**> marked;
    for (Obj** c : ofType('C'))
      if (Pending(c)) marked.insert(c);
    // Comparing whole sets catches missing marks as well as surplus ones.
    ASSERT_EQ(marked, expected) << "step " << step;
  }
}

}  // namespace
}  // namespace enginetest
