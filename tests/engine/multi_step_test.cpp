// Multi-step commands: their step workers, the chains run on a notebook with a scripted selection
// dispatcher, their numbered errors, and the replay of what they concluded.
#include <string>
#include <vector>

#include "algebra_fixture.h"
#include "automatic_definitions_scope.h"
#include "engine/graph_command_services.h"
#include "engine/manip_host_services.h"
#include "engine/commands/multi_step.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/tree.h"
#include "numeric/numeric_command_services.h"
#include "numeric/commands/numeric_commands.h"

namespace enginetest {
namespace {

// Builds a one-row matrix whose columns are the given cells in order; SetObj puts each node itself
// into its slot, so pass freshly built nodes.
Obj** List(std::initializer_list<Obj**> cells) {
  Obj** m = NewMatrix(1, static_cast<int32_t>(cells.size()));
  int i = 0;
  for (Obj** c : cells) SetObj(m, i++, c);
  return m;
}

// The selection moves of the display, enough for the chains: in, out, all, first, next and whole
// relation on the first entry.
void ScriptedMove(SelectionMove move) {
  // Works on the first entry only: `s` is the statement around it and `expr` the expression that
  // statement shows. With no selection it returns before anything is cleared.
  Obj** x = TheSelection[0].object;
  if (!x) return;
  Obj** s = GetObjProp(x);
  Obj** expr = s ? SubObj(s, 0) : x;
  Obj** parent = (*x)->parent;
  // True only strictly below the shown expression. kOut and kNext use the parent only then, so
  // neither can move the selection out of the statement.
  const bool inside = x != s && x != expr;
  // Must be read before ZeroTheSel empties the selection; kFirst chooses between its two meanings
  // by it.
  const bool several = SelCount(TheSelection) > 1;
  ZeroTheSel();
  switch (move) {
    case SelectionMove::kIn:
      if (IsLeaf(x)) return Select(x, kSelWhole);
      // Each operand becomes an entry of its own, so a kFirst that follows sees several entries
      // and narrows to the first instead of descending again.
      for (int i = FirstSubObj(x); i < (*x)->count; ++i) Select(SubObj(x, i), kSelWhole);
      return;
    case SelectionMove::kOut: return Select(inside ? parent : x, kSelWhole);
    case SelectionMove::kAll: return Select(expr, kSelWhole);
    case SelectionMove::kFirst:
      // Several entries narrow to the first; one entry goes in to its first operand.
      if (several) return Select(x, kSelWhole);
      return Select(IsLeaf(x) ? x : SubObj(x, FirstSubObj(x)), kSelWhole);
    case SelectionMove::kNext: {
      const int next = (*x)->index + 1;
      // On the last operand, or outside the expression, there is no next one and the entry is
      // selected again unchanged.
      return Select(inside && next < (*parent)->count ? SubObj(parent, next) : x, kSelWhole);
    }
    case SelectionMove::kWholeRelation: {
      // Climbs from the entry to the nearest relation around it and settles for the whole
      // expression if there is none on the way.
      Obj** r = x;
      while (r != expr && !IsRelational(r)) r = (*r)->parent;
      return Select(r, kSelWhole);
    }
  }
}

// Newton set-up, as the display does it: the two names, NewtonSeed = 1 after the statement (not
// marked a definition), then Clarify (a recompile here).
void ScriptedNewtonSetUp() {
  Obj** x = TheSelection[0].object;
  Obj** s = x ? GetObjProp(x) : nullptr;
  if (!s) return;
  ZeroTheSel();
  // Names already known are left alone, so running the set-up twice in one notebook does not
  // declare them twice.
  for (const char* name : {"NewtonSeed", "NewtonVar"})
    if (!NameLookup(MainTheory, name)) Declare(name, 2, MainTheory);
  Obj** seed = NewAssum(nEqual(MakeVarRef(NameLookup(MainTheory, "NewtonSeed")), NewInt(1)));
  // The statement's index plus one places the seed directly below the equation, ahead of whatever
  // followed it.
  InsertObj(MainTheory, (*s)->index + 1, seed);
  Compile(MainTheory);
  // The old selection was cleared above, so the seed's equation is now the only entry.
  Select(SubObj(seed, 0), kSelWhole);
}

// Lives outside the fixture so that the MakeDefinition lambda can count without capturing
// anything; SetUp sets it back to zero for each test.
int gDefinitionsMade = 0;

// Connects the display's selection moves, Newton set-up and Make Definition to the scripted
// versions above, so that command chains run without a display. The helpers address statements by
// position, counted from the first one in MainTheory.
class MultiStep : public AlgebraCommandTest {
 protected:
  void SetUp() override {
    AlgebraCommandTest::SetUp();
    gManipHostServices.MoveSelection = ScriptedMove;
    gManipHostServices.SetUpNewton = ScriptedNewtonSetUp;
    gManipHostServices.MakeDefinition = [] { ++gDefinitionsMade; };
    gDefinitionsMade = 0;
  }
  void TearDown() override {
    gManipHostServices.MoveSelection = nullptr;
    gManipHostServices.SetUpNewton = nullptr;
    gManipHostServices.MakeDefinition = nullptr;
    // Resets the whole graph table, so a test that fills in some of its entries needs no clean-up
    // of its own.
    gGraphCommandServices = {};
    AlgebraCommandTest::TearDown();
  }
  // The shown expressions of the statements after `from`.
  static std::vector<std::string> After(int from) {
    // `from` itself is left out: with four statements, After(0) returns the expressions of 1, 2
    // and 3.
    std::vector<std::string> shown;
    for (int k = from + 1; k < Statements(); ++k) shown.push_back(Show(SubObj(Stmt(k), 0)));
    return shown;
  }
  // Slots of MainTheory before FirstProp are not statements and are not counted. Stmt and IndexOf
  // use the same offset, so IndexOf(Stmt(k)) is k.
  static int Statements() { return (*MainTheory)->count - FirstProp(MainTheory); }
  static Obj** Stmt(int k) { return SubObj(MainTheory, FirstProp(MainTheory) + k); }
  static int IndexOf(Obj** s) { return (*s)->index - FirstProp(MainTheory); }
  // Returns the error number the command raised, or 0 if it finished. The error state is reset
  // afterwards, so one refused command does not affect the next.
  static short Run(void (*command)()) {
    const short err = oCatchError(command);
    ResetErrorNObj();
    return err;
  }
  static void ReplayAll() {
    // Repeats the background replay until it reports nothing left to do, so the statements can be
    // compared right after the call.
    while (bgmanips(ActiveNotebook)) {
    }
  }
  // y = rhs with rhs alone selected.
  static Obj** Premise(Obj** rhs) {
    // Entries left by an earlier step would otherwise stay selected beside the new right-hand
    // side.
    ZeroTheSel();
    return SelectedPremise(rhs);
  }
  // Operand order is variable, point, expression, which is also how the limit shows: l(x, 1, ...).
  static Obj** Limit(Obj** expr, Obj** point) { return Nary('l', {X(), point, expr}); }
};

TEST_F(MultiStep, FactorPairsStandAtOneLevelAndReplayTheirDivisor) {
  static int clarified = 0;
  clarified = 0;
  gManipHostServices.DoClarify = [] { ++clarified; };
  Obj** a = Premise(I(12));
  ASSERT_EQ(Run(DoFactorPairs), 0);
  EXPECT_EQ(clarified, 1) << "the command ends with Clarify";
  gManipHostServices.DoClarify = nullptr;
  EXPECT_EQ(After(IndexOf(a)), (std::vector<std::string>{"y = 12*1", "y = 6*2", "y = 4*3"}));
  // The pairs are alternatives drawn from one premise, so none may be nested below another.
  const int level = (*Stmt(IndexOf(a) + 1))->level;
  for (int k = 2; k <= 3; ++k) EXPECT_EQ((*Stmt(IndexOf(a) + k))->level, level);
  EXPECT_EQ(whichfactorpairnow, 1);
  // Each replay repeats its own divisor, whatever the command left behind.
  Edit(a, I(24));
  ReplayAll();
  // The recorded divisors 12, 6 and 4 are applied to 24. No pairs are searched for again, which is
  // why 8*3 does not appear.
  EXPECT_EQ(After(IndexOf(a)), (std::vector<std::string>{"y = 12*2", "y = 6*4", "y = 4*6"}));

  Obj** b = Premise(I(7));
  ASSERT_EQ(Run(DoFactorPairs), 0);
  EXPECT_EQ(After(IndexOf(b)), std::vector<std::string>{"y = 7*1"});

  // A step saved without its divisor replays as it always did: the number times 1.
  Obj** c = Premise(I(10));
  // Set by hand so that the single step records divisor 5, giving 5*2 for 10. It goes back to 1
  // before the replay, which then cannot pick up the 5 from here.
  whichfactorpairnow = 5;
  SingleManipulate(FactorPairs, kStepFactorPairs);
  whichfactorpairnow = 1;
  Obj** made = Last();
  EXPECT_EQ(Show(SubObj(made, 0)), "y = 5*2");
  // The step just made is the last in the chain, so walk to the end before changing its data.
  ManipStep* step = FirstStep(made);
  while (step->next) step = step->next;
  ASSERT_EQ(step->id, kStepFactorPairs);
  // Dropping the last data item imitates a step with no recorded divisor. With the 5 still there,
  // 14 would not divide evenly.
  step->data.pop_back();
  Edit(c, I(14));
  ReplayAll();
  EXPECT_EQ(StateOf(made).errorNumber, 0);
  EXPECT_EQ(Show(SubObj(made, 0)), "y = 14*1");
}

TEST_F(MultiStep, FactorPairsRefuseWhatIsNotAPositiveInteger) {
  // A negative integer, zero and a variable: each must be refused before any statement is added.
  for (Obj** bad : {Neg(I(3)), I(0), X()}) {
    Premise(bad);
    const int before = Statements();
    EXPECT_EQ(Run(DoFactorPairs), kErrFactorPairs);
    EXPECT_EQ(Statements(), before);
    ZeroTheSel();
  }
}

TEST(FactorPairDivisors, TrialDivisionUpToTheRoot) {
  // Trying 1, 2 and 3 gives 12, 6 and 4; 4 is already past the root of 12. For 16 the root 4 is
  // itself a divisor and is listed once.
  EXPECT_EQ(FactorPairDivisors(12), (std::vector<int32_t>{12, 6, 4}));
  EXPECT_EQ(FactorPairDivisors(16), (std::vector<int32_t>{16, 8, 4}));
  EXPECT_EQ(FactorPairDivisors(1), std::vector<int32_t>{1});
  // The largest int32 is prime, so only the number itself comes back. A root test multiplied in 32
  // bits would overflow at 46341 * 46341.
  EXPECT_EQ(FactorPairDivisors(2147483647), std::vector<int32_t>{2147483647});
}

TEST_F(MultiStep, ListWorkers) {
  // Lists are given as functions so that each is built inside Outcome, when its case runs. Equal
  // values keep their given order (2 before 2.0), and a list with an entry that has no numeric
  // value gives "?".
  const struct {
    Obj** (*worker)(Obj**);
    std::function<Obj**()> list;
    const char* expected;
  } cases[] = {
      {SortList, [] { return List({I(3), Neg(I(1)), Rl(2.5)}); }, "[-1,2.5,3]"},
      {SortList, [] { return List({I(2), Rl(2.0), I(1)}); }, "[1,2,2.0]"},
      {SortList, [] { return List({I(3), X()}); }, "?"},
      {SortList, [] { return X(); }, "?"},
      {UnionList, [] { return List({I(1), I(2), I(1), I(3), I(2)}); }, "[1,2,3]"},
      {UnionList, [] { return List({X(), NewUnk()}); }, "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome([&] { return c.worker(c.list()); }), c.expected);
}

TEST_F(MultiStep, SortedListReplaysAfterAPremiseEdit) {
  Obj** a = Premise(List({I(3), Neg(I(1)), Rl(2.5)}));
  ASSERT_EQ(Run(DoSortList), 0);
  EXPECT_EQ(After(IndexOf(a)), std::vector<std::string>{"y = [-1,2.5,3]"});
  // The new list also has a different length, so the replay has to sort afresh and cannot reuse
  // the old positions.
  Edit(a, List({I(5), I(4)}));
  ReplayAll();
  EXPECT_EQ(After(IndexOf(a)), std::vector<std::string>{"y = [4,5]"});
}

TEST_F(MultiStep, CompleteTheSquare) {
  Obj** quadratic = Sum({Xp(2), Prod({I(2), X()}), I(3)});
  Obj** done = CompleteSquare(nEqual(V("y"), quadratic));
  // The 3 moves to the left, then half of the coefficient 2, squared, is added to both sides: y -
  // 3 + 1 on the left, x^2 + 2*x + 1 on the right.
  EXPECT_EQ(Show(done), "y - 3 + 1 = x^2 + 2*x + 1");
  EXPECT_EQ((*SubObj(SubObj(done, 1), 0))->type, '+') << "(x^2 + 2x) + 1";
  DisposeObj(done);
  EXPECT_EQ(CompleteSquareOnLeft, 1);
  EXPECT_EQ(Outcome([] { return CompleteSquare(nEqual(V("y"), Sum({Pow(X(), I(3)), I(1)}))); }), "error 13298");
  // The whole chain: simplified, factored and moved over.
  Obj** a = NewAssum(nEqual(V("y"), Sum({Xp(2), Prod({I(2), X()}), I(3)})));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  Select(SubObj(a, 0), kSelWhole);
  ASSERT_EQ(Run(DoCompleteSquare), 0);
  Obj** last = SubObj(Last(), 0);
  // The left side y - 3 + 1 simplifies to y - 2, and moving the 2 back over gives + 2 beside the
  // square.
  EXPECT_EQ(Show(last), "y = (x + 1)^2 + 2");
  // Not a quadratic: refused before anything is concluded.
  Obj** b = Premise(X());
  const int before = Statements();
  EXPECT_EQ(Run(DoCompleteSquare), kErrCompleteSquare);
  EXPECT_EQ(Statements(), before);
  (void)b;
}

TEST_F(MultiStep, SolveByFactoringPutsTheModesBack) {
  // Both modes start opposite to the values restored at the end of the test, so a command that
  // left its own settings behind would be noticed.
  AutoSimplifyMode = 0;
  AutoCasingMode = 1;
  Obj** a = NewAssum(nEqual(Sum({Xp(2), Neg(I(1))}), I(0)));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  Select(SubObj(a, 0), kSelWhole);
  EXPECT_EQ(Run(DoSolveByFactoring), 0);
  EXPECT_EQ(AutoSimplifyMode, 0);
  EXPECT_EQ(AutoCasingMode, 1);
  EXPECT_EQ(whichfactornow, 0);
  const std::vector<std::string> made = After(IndexOf(a));
  // x^2 - 1 factors into x - 1 and x + 1. The roots are searched for, not compared as a full list,
  // so intermediate statements may vary.
  EXPECT_NE(std::find(made.begin(), made.end(), "x = 1"), made.end()) << ::testing::PrintToString(made);
  EXPECT_NE(std::find(made.begin(), made.end(), "x = -1"), made.end()) << ::testing::PrintToString(made);
  ZeroTheSel();
  Premise(X());
  // The refusal must put the modes back too, although the command leaves through an error.
  EXPECT_EQ(Run(DoSolveByFactoring), kErrSolveByFactoring);
  EXPECT_EQ(AutoSimplifyMode, 0);
  EXPECT_EQ(AutoCasingMode, 1);
  AutoSimplifyMode = 1;
  AutoCasingMode = 0;
}

TEST_F(MultiStep, Limits) {
  // With no quotient to factor, the point simply goes in, and the result stays unsimplified as
  // 2^2.
  EXPECT_EQ(Outcome([&] { return LimitViaFactor(Limit(Xp(2), I(2))); }), "2^2");
  EXPECT_EQ(Outcome([&] { return LimitViaFactor(Xp(2)); }), "error 13371");
  // One differentiation above and below: x^2 - 1 becomes 2*x and x - 1 becomes 1. The limit stays,
  // since this worker does not put the point in.
  EXPECT_EQ(Outcome([&] { return LimitViaLHopital(Limit(Div(Sum({Xp(2), Neg(I(1))}), Lin(-1)), I(1))); }),
            "l(x, 1, (2*x)/1)");
  // Not 0/0 nor ∞/∞: unchanged.
  EXPECT_EQ(Outcome([&] { return LimitViaLHopital(Limit(Div(Lin(1), X()), I(0))); }), "l(x, 0, (x + 1)/x)");

  // Two attempts reach a quotient whose denominator does not vanish, then the point goes in.
  Obj** a = Premise(Limit(Div(Xp(2), Xp(2)), I(0)));
  // x^2/x^2 becomes 2*x/(2*x), still 0/0 at 0, then 2/2, which gives 1.
  ASSERT_EQ(Run(DoLimitViaLHopital), 0);
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = 1");
  // Five attempts at most.
  Obj** b = Premise(Limit(Div(Xp(7), Xp(7)), I(0)));
  ASSERT_EQ(Run(DoLimitViaLHopital), 0);
  // x^7/x^7 would need seven differentiations, so the chain stops at its cap while still 0/0, with
  // one statement per attempt.
  EXPECT_EQ(After(IndexOf(b)).size(), 5u);
  // Replay after an edit of the premise.
  Obj** c = Premise(Limit(Xp(2), I(2)));
  ASSERT_EQ(Run(DoSimpleLimitViaFactor), 0);
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = 2^2");
  Edit(c, Limit(Xp(3), I(2)));
  ReplayAll();
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = 2^3");
  // Factoring cancels the vanishing factor before the point goes in.
  Premise(Limit(Div(Sum({Xp(2), Neg(I(1))}), Lin(-1)), I(1)));
  // (x^2 - 1)/(x - 1) reduces to x + 1, which is 2 at x = 1; putting 1 in first would give 0/0.
  ASSERT_EQ(Run(DoLimitViaFactor), 0);
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y = 2");
  Premise(Xp(2));
  EXPECT_EQ(Run(DoLimitViaLHopital), kErrNeedsALimit);
  (void)a;
}

TEST_F(MultiStep, LHopitalDeclaresItsVariableOnceThenClarifies) {
  static int clarified = 0;
  clarified = 0;
  gManipHostServices.DoClarify = [] { ++clarified; };
  // The name must be unknown at the start, or the checks below would not show that the command
  // declared it.
  ASSERT_EQ(NameLookup(MainTheory, "LHRVar"), nullptr);
  Obj** a = Premise(Limit(Div(Sum({Xp(2), Neg(I(1))}), Lin(-1)), I(1)));
  ASSERT_EQ(Run(DoLimitViaLHopital), 0);
  EXPECT_NE(NameLookup(MainTheory, "LHRVar"), nullptr);
  EXPECT_EQ(clarified, 1);
  // Derived through LHRVar and renamed back: the quotient is in x again.
  const std::vector<std::string> made = After(IndexOf(a));
  EXPECT_EQ(made.front(), "y = l(x, 1, (2*x)/1)") << ::testing::PrintToString(made);
  EXPECT_EQ(made.back(), "y = 2");
  // Known now: the next command declares nothing and does not clarify.
  Premise(Limit(Div(Xp(2), Xp(2)), I(0)));
  ASSERT_EQ(Run(DoLimitViaLHopital), 0);
  EXPECT_EQ(clarified, 1);
}

TEST_F(MultiStep, GrabsRecordTheirSubscript) {
  Obj** a = NewAssum(nEqual(V("y"), Xp(2)));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  Select(SubObj(a, 0), kSelWhole);
  // The grab takes the number after prefcount, so 4 gives y_5.
  prefcount = 4;
  SingleManipulate(GrabRHS, kStepGrabRHS);
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y_5 = x^2");
  // A replay that read prefcount again would now produce y_10; y_5 shows that the step kept its
  // own number.
  prefcount = 9;
  Edit(a, Pow(X(), I(3)));
  ReplayAll();
  EXPECT_EQ(Show(SubObj(Last(), 0)), "y_5 = x^3");
  prefcount = 1;
}

TEST_F(MultiStep, GraphCommandsHandTheirGrabsToTheGraphBuilder) {
  Obj** a = Premise(X());
  ZeroTheSel();
  Obj** in = NewAssum(Nary('<', {Sum({X(), V("z")}), I(1)}));
  InsertObj(MainTheory, (*MainTheory)->count, in);
  Select(SubObj(in, 0), kSelWhole);
  // Without the graph layer nothing changes.
  const int before = Statements();
  // The graph hooks are still unset here, so even a valid inequality is refused and the notebook
  // stays as it was.
  EXPECT_EQ(Run(DoGraph2DInequality), kErrNotAvailable);
  EXPECT_EQ(Statements(), before);

  static std::string seen;
  gGraphCommandServices.NextGrabCount = [] {
    // Starts at 6 so that the first grab is 7; the same number must reach both the name GrabExp_7
    // and the builder's `k`.
    static int32_t counter = 6;
    return ++counter;
  };
  gGraphCommandServices.InequalityGraph2D = [](Obj** grab, Obj** x, Obj** y, int32_t k) {
    seen = Show(SubObj(grab, 0)) + " over " + Show(x) + ", " + Show(y) + " k=" + std::to_string(k);
  };
  ASSERT_EQ(Run(DoGraph2DInequality), 0);
  EXPECT_EQ(seen, "GrabExp_7 = <(x + z, 1) over x, z k=7");
  // An equation is no inequality.
  ZeroTheSel();
  Select(SubObj(a, 0), kSelWhole);
  // The hooks are now in place, so this refusal comes from the selection: `a` is the equation y =
  // x.
  EXPECT_EQ(Run(DoGraph2DInequality), kErrInequalityGraph);
}

TEST_F(MultiStep, TableBecomesAListAssumptionAfterIt) {
  // A fake table: an 'N' statement headed T, whose values the table layer would read.
  Obj** t = NewObj('N', kObjSlotSize);
  (*t)->count = 1;
  // Nulled first so that SetObj does not meet whatever the new block held in that slot.
  Slot(t, 0).ptr = nullptr;
  SetObj(t, 0, NewSym("T"));
  InsertObj(MainTheory, (*MainTheory)->count, t);
  Select(SubObj(t, 0), kSelWhole);
  const int before = Statements();
  EXPECT_EQ(Run(DoConvertTableToList), kErrNotAvailable);
  EXPECT_EQ(Statements(), before);
  // Stands in for the table layer: it reports success, a step of 1 and two real values, which
  // become the list's entries.
  gNumericCommandServices.ReadTable = [](Obj**, double* step, bool* complex, std::vector<cx>* values) {
    *step = 1;
    *complex = false;
    *values = {{1.5, 0}, {-2, 0}};
    return true;
  };
  EXPECT_EQ(Run(DoConvertTableToList), 0);
  // Taken back before the ASSERT below, which could otherwise end the test with the hook still
  // set.
  gNumericCommandServices.ReadTable = nullptr;
  ASSERT_EQ(Statements(), before + 1);
  EXPECT_EQ(Show(SubObj(Stmt(IndexOf(t) + 1), 0)), "T = [1.5,-2]");
}

TEST_F(MultiStep, SolveByNewtonSeedsThenCalculatesTheRoot) {
  GeneratePreDef(MainTheory, 169);  // Newton's method, as the user would name it when asked
  // Calculate finds the seed's value through automatic definitions, on in new notebooks.
  const AutomaticDefinitionsScope automaticDefinitions;
  Obj** a = NewAssum(nEqual(Sum({Xp(2), Neg(I(2))}), I(0)));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  Select(SubObj(a, 0), kSelWhole);
  ASSERT_EQ(Run(DoSolveByNewton), 0);
  // The set-up's seed, the Newton call on it, and Calculate's root; then Make Definition.
  EXPECT_EQ(After(IndexOf(a)), (std::vector<std::string>{"x_0 = Newton([x^2 - 2,NewtonSeed,20])",
                                                         "x_0 = 1.4142135623730949", "NewtonSeed = 1"}));
  EXPECT_NE(NameLookup(MainTheory, "NewtonVar"), nullptr);
  EXPECT_EQ(gDefinitionsMade, 1);
}

TEST_F(MultiStep, CommandsRefuseTheWrongSelection) {
  // The selection is x^2 alone, which is neither a table, an equation nor a limit, so each command
  // has its own reason to refuse.
  Premise(Xp(2));
  const int before = Statements();
  EXPECT_EQ(Run(DoConvertTableToList), kErrNotATableToList);
  EXPECT_EQ(Run(DoSolveByNewton), kErrSolveByNewton);
  EXPECT_EQ(Run(DoLimitViaFactor), kErrNeedsALimit);
  // One count after all three refusals is enough, since a statement added by any of them would
  // change it.
  EXPECT_EQ(Statements(), before);
}

}  // namespace
}  // namespace enginetest
