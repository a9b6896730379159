// The multi-step commands: chains of manipulations and selection moves, and the graph commands.
#include <cmath>
#include <cstring>

#include "engine/commands/calculate.h"
#include "engine/conclusions/conclusions.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/rules/forward_calls.h"
#include "engine/graph_command_services.h"
#include "engine/commands/isolate.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/conclusions/modes.h"
#include "engine/commands/multi_step.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/substitute.h"
#include "engine/rules/wildcards.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/numeric_commands.h"

// Runs algebra and graph commands as chains: a manipulation is applied to the selection, the
// selection is moved to the part the next step needs, and so on. A manipulation pairs a worker
// with a step id, and TheSelection carries the result from one step to the next, so the order of
// the moves matters as much as the workers do. Factor indexes, divisors and grab subscripts reach
// the workers through globals, which must be set before the manipulation runs. The graph commands
// check their input and choose variables first, then conclude grab statements and hand those to
// the graph builder.
oGraphCommandServices gGraphCommandServices;

namespace {

// The selection moves the chains make between their manipulations.
constexpr SelectionMove kSelIn = SelectionMove::kIn;
constexpr SelectionMove kSelOut = SelectionMove::kOut;
constexpr SelectionMove kSelAll = SelectionMove::kAll;
constexpr SelectionMove kSelFirst = SelectionMove::kFirst;
constexpr SelectionMove kSelNext = SelectionMove::kNext;
constexpr SelectionMove kSelWholeRelation = SelectionMove::kWholeRelation;

// Reads through the handle without a test, so h must not be null; the commands check the selection
// before they ask for its type.
unsigned char Type(Obj** h) { return (*h)->type; }

// The moves are relative: one starts from the selection the previous move or manipulation left. A
// list therefore fits only the starting point it was written for, and its entries cannot be
// reordered.
void Moves(std::initializer_list<SelectionMove> moves) {
  for (SelectionMove move : moves) MoveSelection(move);
}

// The first selected object, a statement's expression standing for the statement; null when
// nothing is selected.
Obj** FirstSelected() {
  Obj** x = TheSelection[0].object;
  if (!x) return nullptr;
  if (IsProp(x) && (*x)->count > 0) return SubObj(x, 0);
  return x;
}

bool IsInequality(Obj** h) {
  const unsigned char t = Type(h);
  return t == '<' || t == '>' || t == '[' || t == ']';
}

void Simplify1() { SingleManipulate(SimplifyManip, 1); }

// A fresh grab subscript: the notebook's counter, increased.
int32_t NextGrabCount() {
  // Used only when no service supplies the notebook's count. It lasts as long as the program runs,
  // and the first subscript it gives is 1.
  static int32_t own = 0;
  return gGraphCommandServices.NextGrabCount ? gGraphCommandServices.NextGrabCount() : ++own;
}

// The first variable of h that is not `other`, or null.
Obj** FirstVariable(Obj** h, Obj** other = nullptr) { return GetAVariable(h, other, nullptr, 2, false); }

// The statement the selection now stands in.
Obj** SelectedStatement() { return TheSelection[0].object ? GetObjProp(TheSelection[0].object) : nullptr; }

}  // namespace

// The repeated expansions and simplifications are separate steps, since a later one works on what
// the earlier one left. Between them the selection is rebuilt from the relation or the whole
// statement, not from wherever the last manipulation ended.
void DoReduceRoot() {
  SingleManipulate(FactorInsideRoot, 19);
  SingleManipulate(ExpandFully, 2);
  SingleManipulate(ExpandFully, 2);
  Moves({kSelWholeRelation, kSelFirst, kSelNext, kSelIn});
  Simplify1();
  Moves({kSelAll, kSelFirst, kSelFirst, kSelNext});
  Simplify1();
  Simplify1();
}

void DoCompleteSquare() {
  // A selection without a quadratic is refused before anything is concluded.
  if (Obj** x = FirstSelected()) {
    // A trial run on a copy: the worker consumes its argument, the result is thrown away, and only
    // CompleteSquareDone is kept. The worker can also raise 13298 itself, for a polynomial that is
    // not of degree two.
    CompleteSquareDone = 0;
    DisposeObj(CompleteSquare(DupObj(x)));
  }
  if (CompleteSquareDone != 1) oError(kErrCompleteSquare);
  // Cleared again so that the check after the manipulation reports the real run and not the trial.
  CompleteSquareDone = 0;
  SingleManipulate(CompleteSquare, kStepCompleteSquare);
  if (CompleteSquareDone != 1) oError(kErrCompleteSquare);
  Moves({kSelWholeRelation, kSelIn});
  Simplify1();
  Simplify1();
  Moves({kSelAll, kSelIn, kSelFirst});
  // The flag is 1 when the square was completed on the right side, as in y = x^2 + 6x + 11. The
  // selection then steps from the first side to the second before factoring.
  if (CompleteSquareOnLeft) MoveSelection(kSelNext);
  DoFactor();
  // With the quadratic on the left the chain is finished once it is factored. Otherwise the
  // constants gathered on the left still have to be carried across, which the last two lines do.
  if (!CompleteSquareOnLeft) return;
  Moves({kSelAll, kSelIn, kSelFirst, kSelFirst, kSelNext});
  DoMoveOver();
}

// Expects polynomial = 0 and concludes one solution line per usable factor. For (x - 2)(x + 3) = 0
// the loop runs with i = 0 and i = 1, concluding from x - 2 = 0 and then from x + 3 = 0, both
// starting from the same factored line.
void DoSolveByFactoring() {
  // The chain simplifies automatically and never splits into cases; the user's modes come back.
  ModeScope simplify(AutoSimplifyMode, 1), casing(AutoCasingMode, 0);
  Obj** eq = FirstSelected();
  {
    // This inner scope covers the test alone; the chain below opens its own, so the variable
    // chosen while testing is not carried into it.
    PolynomialVarScope scope;
    Obj** zero = nZero();
    OwnedObj oz{zero};
    const bool ok = eq && Type(eq) == '=' && ChoosePolynomialVar(SubObj(eq, 0)) && IsPoly(SubObj(eq, 0)) &&
                    Equivalent(SubObj(eq, 1), zero);
    if (!ok) oError(kErrSolveByFactoring);
  }
  PolynomialVarScope scope;
  // A destructor does the reset so that it also happens on the early return and when a step raises
  // an error. Replays of steps without a recorded index read this global, and 0 gives them the
  // first factor.
  struct FactorReset {
    ~FactorReset() { whichfactornow = 0; }
  } reset;
  Moves({kSelOut, kSelIn, kSelFirst});
  DoFactor();
  Simplify1();
  Obj** p = TheSelection[0].object;
  if (!p) return;
  // A leading negation is looked through to reach the product. The worker does the same, so index
  // i means the same operand here and there.
  Obj** f = Type(p) == '-' ? SubObj(p, 0) : p;
  const int n = Type(f) == '*' ? (*f)->count : 1;
  for (int i = 0; i < n; ++i) {
    whichfactornow = i;
    Obj** operand = Type(f) == '*' ? SubObj(f, i) : f;
    const bool power = Type(operand) == '^';
    // Operands that are neither polynomials nor powers, such as a plain numeric coefficient that
    // IsPoly rejects, yield no equation to solve and are passed over.
    if (!IsPoly(operand) && !power) continue;
    SingleManipulate(SolveForEachFactor, kStepSolveForEachFactor);
    // A power needs one more round: its base is isolated first, and the ordinary isolation below
    // then works inside that base. For (x - 2)^2 = 0 this means reaching x - 2 before x.
    if (power) {
      MoveSelection(kSelFirst);
      DoIsolate();
      MoveSelection(kSelFirst);
    }
    MoveSelection(kSelFirst);
    DoIsolate();
    Simplify1();
    MoveSelection(kSelWholeRelation);
    // The chain has moved on to its newest conclusion, so the factored side p is selected again.
    // Without this the next index would be applied to the solution just found.
    ZeroTheSel();
    oTakeABreath();
    Select(p, kSelWhole);
  }
}

void DoSolveByNewton() {
  Obj** eq = FirstSelected();
  Obj** zero = nZero();
  OwnedObj oz{zero};
  // Only the form f = 0 is accepted, because the worker passes just the left side to the Newton
  // call and ignores the right.
  if (!eq || Type(eq) != '=' || !Equivalent(SubObj(eq, 1), zero)) oError(kErrSolveByNewton);
  // Must run before the worker, which looks up the NewtonSeed declaration this set-up makes. The
  // equation is then selected anew, so the chain does not depend on what the set-up left selected.
  SetUpNewton();
  ZeroTheSel();
  Select(eq, kSelWhole);
  Obj** f = SubObj(eq, 0);
  // A left side of type ';' is first replaced by its definition. The theory is searched in order
  // for an equation whose own left side is also ';' and matches under EqWild; the first match
  // wins, and finding none raises the Newton error.
  if (Type(f) == ';') {
    MoveSelection(kSelFirst);
    Obj** theory = GetObjTheory(eq);
    Obj** found = nullptr;
    for (int k = theory ? FirstProp(theory) : 0; theory && k < (*theory)->count && !found; ++k) {
      Obj** s = SubObj(theory, k);
      Obj** e = IsProp(s) && (*s)->count > 0 ? SubObj(s, 0) : nullptr;
      if (e && Type(e) == '=' && Type(SubObj(e, 0)) == ';' && EqWild(f, SubObj(e, 0))) found = e;
    }
    if (!found) oError(kErrSolveByNewton);
    // Added to the selection without clearing it, so DoSubstitute sees both the left side and the
    // equation that defines it.
    Select(found, kSelWhole);
    DoSubstitute();
  }
  SingleManipulate(SolveByNewton, kStepSolveByNewton);
  // Steps to the right side of the concluded equation, the Newton call, which is what has to be
  // calculated.
  Moves({kSelFirst, kSelNext});
  DoCalculate();
  MakeSelectionDefinitions();
}

// Concludes one product per divisor, largest first: 12 gives the divisors 12, 6 and 4, hence 12·1,
// 6·2 and 4·3. From the second round on the selection is the previous product, which the worker
// simplifies back to 12 before splitting it again.
void DoFactorPairs() {
  Obj** x = TheSelection[0].object;
  if (!x) oError(kErrEmptySelection);
  if (!IsInteger(x) || GetInt(x) <= 0) oError(kErrFactorPairs);
  struct PairReset {
    // Both 0 and 1 make the worker use n itself as the divisor, so a later replay without a
    // recorded divisor gets the pair n·1.
    ~PairReset() { whichfactorpairnow = 1; }
  } reset;
  const std::vector<int32_t> divisors = FactorPairDivisors(GetInt(x));
  for (size_t k = 0; k < divisors.size(); ++k) {
    whichfactorpairnow = divisors[k];
    SingleManipulate(FactorPairs, kStepFactorPairs);
    // Each pair is concluded from the one before; all stand at the first one's level.
    Obj** s = SelectedStatement();
    // One decrement is enough, because the statement before was already brought back to the first
    // one's level. kObjSameRowLevel is a marker and not a depth, so it is left alone.
    if (k > 0 && s && (*s)->level > 0 && (*s)->level != kObjSameRowLevel) --(*s)->level;
  }
  // The command ends with Clarify, which also lays out and draws the moved statements again.
  if (gManipHostServices.DoClarify) gManipHostServices.DoClarify();
  else DeDrawNotebook();
}

// Substitutes the limit point directly; the worker does no factoring and no check of the
// denominator.
void DoSimpleLimitViaFactor() { SingleManipulate(LimitViaFactor, kStepLimitViaFactor); }

void DoLimitViaFactor() {
  Obj** l = FirstSelected();
  // Part 2 of a limit is its expression, after the variable and the point. An expression of type
  // '{' is refused along with anything that is not a limit.
  if (!l || Type(l) != 'l' || Type(SubObj(l, 2)) == '{') oError(kErrNeedsALimit);
  Moves({kSelFirst, kSelNext, kSelNext, kSelIn});
  SingleManipulate(FactorOverReal, 21);
  Moves({kSelAll, kSelIn, kSelFirst, kSelNext, kSelFirst, kSelNext, kSelNext});
  if (!TheSelection[0].object) return;
  Simplify1();
  Moves({kSelAll, kSelIn, kSelFirst, kSelNext});
  l = TheSelection[0].object;
  if (!l || Type(l) != 'l') return;
  Obj** e = SubObj(l, 2);
  if (Type(e) == '/') {
    // Tests the denominator at the limit point before substituting. After (x^2 - 4)/(x - 2) at 2
    // has reduced to x + 2 there is no quotient and the test is skipped; (x + 2)/(x - 2) gives 0,
    // and the chain stops with the factored limit.
    Obj** d = SubstAll(DupObj(SubObj(e, 1)), SubObj(l, 0), SubObj(l, 1));
    OwnedObj od{d};
    // Stays NaN when the calculation raises an error. NaN is neither zero nor infinite, so a
    // denominator that cannot be evaluated, such as one with parameters, does not stop the chain.
    double v = NAN;
    oCatchError([&] { v = CalcToReal(d); });
    if (v == 0 || std::isinf(v)) return;
  }
  SingleManipulate(LimitViaFactor, kStepLimitViaFactor);
  if (TheSelection[0].object && Type(TheSelection[0].object) == '/') {
    MoveSelection(kSelIn);
    SingleManipulate(ExpandFully, 2);
    Moves({kSelAll, kSelAll, kSelIn, kSelFirst, kSelNext});
  }
  Simplify1();
  Simplify1();
}

void DoLimitViaLHopital() {
  Obj** l = FirstSelected();
  if (!l || Type(l) != 'l') oError(kErrNeedsALimit);
  // Differentiates until substitution is possible. For (1 - cos x)/x^2 at 0 the first round gives
  // sin x/(2x), still 0/0; the second gives cos x/2, which is substituted to 1/2. After
  // kMaxLHopitalTries rounds the last limit is left standing.
  for (int attempt = 0; attempt < kMaxLHopitalTries; ++attempt) {
    SingleManipulate(LimitViaLHopital, kStepLimitViaLHopital);
    Obj** now = TheSelection[0].object;
    if (now && LimitViaSubIfOK(now)) {
      SingleManipulate(LimitViaFactor, kStepLimitViaFactor);
      Simplify1();
      return;
    }
  }
}

void DoUnionList() { SingleManipulate(UnionList, kStepUnionList); }
void DoSortList() { SingleManipulate(SortList, kStepSortList); }

// Unlike the neighbouring commands this makes no manipulation step: the list is inserted as a new
// assumption next to the table. The insertion is recorded for undo after the old undo state is
// reset.
void DoConvertTableToList() {
  Obj** x = TheSelection[0].object;
  Obj** table = x ? GetObjProp(x) : nullptr;
  if (!table || Type(table) != 'N') oError(kErrNotATableToList);
  Obj** s = ConvertTableToList(table);
  InsertProp(s, table);
  DeSizeNDraw(s);
  ResetUndo();
  UndoSavePropIns(s);
  ScrollToObj(s);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
}

void DoGraph2DIntersection() {
  // Asked for first, so that a missing graph builder stops the command before any statement is
  // concluded.
  oRequireService(gGraphCommandServices.IntersectionGraph);
  Obj** eq = FirstSelected();
  if (!eq || Type(eq) != '=') oError(kErrIntersectionGraph);
  Obj** x = FirstVariable(SubObj(eq, 0));
  if (!x) oError(kErrIntersectionGraph);
  Obj** xCopy = DupObj(x);
  OwnedObj ox{xCopy};
  // The left side takes this subscript and the right side the next one. With a count of 4 the
  // grabs are y_4 and y_5, and the extra NextGrabCount below uses up 5 so that a later command
  // starts at 6.
  prefcount = NextGrabCount();
  const int32_t k = prefcount;
  SingleManipulate(GrabLHS, kStepGrabLHS);
  Obj** g1 = SelectedStatement();
  // The first grab left its own conclusion selected, so the original equation is selected again
  // for the second.
  ZeroTheSel();
  Select(eq, kSelWhole);
  SingleManipulate(GrabRHS, kStepGrabRHS);
  Obj** g2 = SelectedStatement();
  NextGrabCount();
  ZeroTheSel();
  gGraphCommandServices.IntersectionGraph(g1, g2, xCopy, k);
}

namespace {

// A variable is compared by the name in its declaration, a bare symbol by its own text.
bool NamedAs(Obj** h, const char* name) {
  if (Type(h) == 'v') h = VarDefName(ObjDecl(h));
  return h && Type(h) == '\'' && std::strcmp(ObjText(h), name) == 0;
}

// The two variables of an inequality's graph: x its first, y the first other one; one variable
// alone is paired with "x" or "y".
void PlaneVariables(Obj** inequality, Obj*** x, Obj*** y) {
  // Looks for variables in the simplified difference of the sides, so one that cancels is not
  // counted: x + z < z + 2 leaves only x, which is paired with "y". The caller owns both results,
  // which are copies or new symbols.
  Obj** d = Simplify(nPlus(DupObj(SubObj(inequality, 0)), nNegate(DupObj(SubObj(inequality, 1)))));
  OwnedObj od{d};
  Obj** first = FirstVariable(d);
  if (!first) oError(kErrInequalityGraph);
  Obj** second = FirstVariable(d, first);
  if (second) {
    *x = DupObj(first);
    *y = DupObj(second);
    return;
  }
  // A lone y keeps the vertical axis, a lone x the horizontal one, and any other name becomes the
  // vertical variable: t < 3 gives x and t.
  if (NamedAs(first, "y")) {
    *x = NewSym("x");
    *y = DupObj(first);
  } else if (NamedAs(first, "x")) {
    *x = DupObj(first);
    *y = NewSym("y");
  } else {
    *x = NewSym("x");
    *y = DupObj(first);
  }
}

// Grabs the selected inequality as GrabExp_k (or _(k+1)) and returns its statement.
Obj** GrabInequality(ManipWorker worker, int32_t id) {
  SingleManipulate(worker, id);
  return SelectedStatement();
}

}  // namespace

void DoGraph1DInequality() {
  oRequireService(gGraphCommandServices.InequalityGraph1D);
  Obj** in = FirstSelected();
  if (!in || !IsInequality(in)) oError(kErrInequalityGraph);
  Obj** a = FirstVariable(SubObj(in, 0));
  Obj** b = FirstVariable(SubObj(in, 1));
  // Either side may lack a variable, as in 3 < x, but when both have one, their first variables
  // must agree, since the graph has a single axis.
  if (a && b && !Equivalent(a, b)) oError(kErrInequalityGraph);
  Obj** x = a ? a : b;
  if (!x) oError(kErrInequalityGraph);
  Obj** xCopy = DupObj(x);
  OwnedObj ox{xCopy};
  prefcount = NextGrabCount();
  Obj** s = GrabInequality(GrabExpression, kStepGrabExpression);
  ZeroTheSel();
  gGraphCommandServices.InequalityGraph1D(s, xCopy, prefcount);
}

void DoGraph2DInequality() {
  oRequireService(gGraphCommandServices.InequalityGraph2D);
  Obj** in = FirstSelected();
  if (!in || !IsInequality(in)) oError(kErrInequalityGraph);
  Obj** x = nullptr;
  Obj** y = nullptr;
  PlaneVariables(in, &x, &y);
  // PlaneVariables hands over new objects, so they are owned here until the graph builder has
  // returned.
  OwnedObj ox{x}, oy{y};
  prefcount = NextGrabCount();
  Obj** s = GrabInequality(GrabExpression, kStepGrabExpression);
  ZeroTheSel();
  gGraphCommandServices.InequalityGraph2D(s, x, y, prefcount);
}

void DoGraphDouble2DInequality() {
  oRequireService(gGraphCommandServices.DoubleInequalityGraph);
  if (SelCount(TheSelection) < 2) oError(kErrDoubleInequality);
  Obj** first = TheSelection[0].object;
  Obj** second = TheSelection[1].object;
  if (IsProp(first)) first = SubObj(first, 0);
  if (IsProp(second)) second = SubObj(second, 0);
  if (!first || !second || !IsInequality(first) || !IsInequality(second)) oError(kErrDoubleInequality);
  Obj** ax = nullptr;
  Obj** ay = nullptr;
  Obj** bx = nullptr;
  Obj** by = nullptr;
  // Both inequalities are examined before the first grab, so a pair that does not fit is refused
  // with nothing concluded.
  PlaneVariables(first, &ax, &ay);
  OwnedObj oax{ax}, oay{ay};
  PlaneVariables(second, &bx, &by);
  OwnedObj obx{bx}, oby{by};
  if (!Equivalent(ax, bx) && !Equivalent(ay, by)) oError(kErrDoubleInequality);
  // Reserves two subscripts in a row: with 7 here, the first inequality is grabbed as 7 and the
  // second, through GrabExpression2, as 8.
  prefcount = NextGrabCount();
  NextGrabCount();
  Unselect(second);
  Obj** g1 = GrabInequality(GrabExpression, kStepGrabExpression);
  ZeroTheSel();
  Select(second, kSelWhole);
  Obj** g2 = GrabInequality(GrabExpression2, kStepGrabExpression2);
  ZeroTheSel();
  gGraphCommandServices.DoubleInequalityGraph(g1, g2, ax, ay, prefcount);
}
