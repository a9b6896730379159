// The step workers of the multi-step commands (ids 27 to 36, 47 to 49) and their replays.
#include <algorithm>
#include <cmath>

#include "engine/conclusions/conclusions.h"
#include "engine/calculus/derivative.h"
#include "engine/rules/equivalence.h"
#include "engine/algebra/expand.h"
#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/modes.h"
#include "engine/commands/multi_step.h"
#include "engine/rules/owned_obj.h"
#include "engine/algebra/polynomials.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "numeric/functions/nonscalar_functions.h"
#include "numeric/numeric_command_services.h"
#include "numeric/commands/numeric_commands.h"

// Builds the replacement for the selected part in the multi-step commands, live or on replay. A
// worker owns the part it is given: it returns a new object and lets the part go, or releases the
// same part unchanged when the form does not fit. Where the result depends on a global, the live
// worker first records the value used, and the replay reads that word back, falling back to the
// global when none was stored. Live and replayed versions share one helper, so both build the same
// result.
uint8_t CompleteSquareDone = 0, CompleteSquareOnLeft = 1;
int32_t whichfactornow = 0;
int32_t whichfactorpairnow = 0;
int32_t prefcount = 1;

namespace {

constexpr int kPredefNewton = 169;
constexpr int kNewtonSteps = 20;

unsigned char Type(Obj** h) { return (*h)->type; }

// A list is a matrix of exactly one row, so its object count is the number of its elements.
bool IsList(Obj** h) {
  if (Type(h) != 'm') return false;
  int rows = 0, cols = 0;
  GetDimensions(h, &rows, &cols);
  return rows == 1;
}

// The theory the running step works in: its conclusion's, else the current one, else the main.
Obj** WorkTheory() {
  if (TheConclusion)
    if (Obj** t = GetObjTheory(TheConclusion)) return t;
  return TheTheory ? TheTheory : MainTheory;
}

// Declares name (a variable, or the given kind) in the working theory unless it is visible there;
// the declaration, or null when none was made.
Obj** DeclareIfNeeded(const char* name, int kind) {
  Obj** theory = WorkTheory();
  return theory && !NameLookup(theory, name) ? Declare(name, kind, theory) : nullptr;
}

// The variable L'Hopital differentiates by, declared (then Clarify) when the notebook lacks it.
Obj** LHopitalVariable() {
  // Clarify runs only when a declaration was really made. The name is then looked up afresh, which
  // covers a new and an existing declaration alike; with neither, a bare symbol stands in.
  if (DeclareIfNeeded("LHRVar", 2)) ClarifyAfterDeclaring();
  Obj** theory = WorkTheory();
  Obj** decl = theory ? NameLookup(theory, "LHRVar") : nullptr;
  return decl ? MakeVarRef(decl) : NewSym("LHRVar");
}

// The derivative of e (not consumed) by x, taken by the stand-in variable r and renamed back;
// null when it cannot be formed.
Obj** DerivativeThrough(Obj** e, Obj** x, Obj** r) {
  // Works on a copy: x^2 becomes r^2, its derivative 2r, and the renaming back gives 2x.
  OwnedObj inR{SubstAll(DupObj(e), x, r)};
  Obj** byR = DerivativeBy(inR.h, r);
  return byR ? SubstAll(byR, r, x) : nullptr;
}

// Records one word after the step's path while a command runs (never during a replay).
void RecordWord(int32_t word) {
  // During a replay the step already carries its data, so nothing is added.
  if (!ReManipulating) RememberAdditionalStepData(&word, 1);
}

// The recorded word of a replay, or the live value for steps saved before it was recorded.
int32_t RecordedOr(const int32_t* data, int n, int32_t live) { return n > 0 ? data[0] : live; }

// ---- Complete the square ----

// (side − c + k) and (simplify(other − c) + k) for a quadratic other side; null when other is not
// a polynomial in its variable. 13298 for a polynomial of another degree.
bool Completed(Obj** poly, Obj** other, Obj*** polySide, Obj*** otherSide) {
  // Anything but a polynomial is no error here, just false, so the caller can try the other side.
  if (!ChoosePolynomialVar(poly) || !IsPoly(poly)) return false;
  Obj** form = FormPoly(Simplify(DupObj(poly)));
  OwnedObj of{form};
  // Three coefficients mean degree two: constant, linear and quadratic, at indexes 0, 1 and 2.
  if ((*form)->count != 3) oError(kErrCompleteSquare);
  Obj** c = Simplify(DupObj(PolyCoef(form, 0)));
  OwnedObj oc{c};
  Obj** b = PolyCoef(form, 1);
  Obj** a = PolyCoef(form, 2);
  // With a, b and c the coefficients, h = b/(2a) and k = a·h^2. For y = x^2 + 6x + 11, h is 3 and
  // k is 9, so the sides become y - 11 + 9 and x^2 + 6x + 9. For 2x^2 + 12x + 5, h is again 3 but
  // k is 18. Both sides get the same -c + k, which keeps the equation true.
  Obj** h = Simplify(nDiv(DupObj(b), nTimes(nTwo(), DupObj(a))));
  Obj** k = Simplify(nTimes(nSquare(h), DupObj(a)));
  OwnedObj ok{k};
  *polySide = nPlus(Simplify(nPlus(DupObj(poly), nNegate(DupObj(c)))), DupObj(k));
  *otherSide = nPlus(DupObj(other), nNegate(DupObj(c)), DupObj(k));
  return true;
}

// ---- Grabs ----

Obj** Grab(Obj** part, const char* name, int which, int32_t n) {
  OwnedObj owned{part};
  // Taking a side needs an equation; grabbing the whole part does not, so an inequality passes
  // with which = 2.
  if (which != 2 && Type(part) != '=') oError(kErrIntersectionGraph);
  DeclareIfNeeded(name, 2);
  // A whole part is moved into the new equation without copying. A side is copied, because the
  // equation holding it is disposed of on return.
  Obj** grabbed = which == 2 ? owned.release() : DupObj(SubObj(part, which));
  return nEqual(nIndex(NewSym(name), NewInt(n)), grabbed);
}

struct GrabRow {
  int32_t id;
  const char* name;
  int which;   // 0 left side, 1 right side, 2 the whole part
  int offset;  // the subscript is prefcount + offset
};
// The order of the rows matters: the live workers and the GrabReplay templates pick them by the
// fixed indexes 0 to 3.
constexpr GrabRow kGrabs[] = {
    {kStepGrabLHS, "y", 0, 0},
    {kStepGrabRHS, "y", 1, 1},
    {kStepGrabExpression, "GrabExp", 2, 0},
    {kStepGrabExpression2, "GrabExp", 2, 1},
};

Obj** LiveGrab(const GrabRow& row, Obj** part) {
  const int32_t n = prefcount + row.offset;
  // Records the finished subscript with the offset already added, so a replay must use the word as
  // it is. Only the fallback to the live prefcount adds the offset again.
  RecordWord(n);
  return Grab(part, row.name, row.which, n);
}

// ---- Factor pairs ----

int32_t SimplifiedInteger(Obj** e) {
  // Simplifies a copy first, so a product such as 12·1 from the pair before counts as 12. Anything
  // that is not a positive integer raises 13300.
  Obj** v = Simplify(DupObj(e));
  OwnedObj ov{v};
  if (!IsInteger(v)) oError(kErrFactorPairs);
  const int32_t n = GetInt(v);
  if (n <= 0) oError(kErrFactorPairs);
  return n;
}

Obj** PairOf(Obj** part, int32_t d) {
  OwnedObj owned{part};
  const int32_t n = SimplifiedInteger(part);
  // A divisor of 0 or 1 stands for n itself, so the larger factor still comes first: n = 12 with d
  // = 1 gives 12·1, and with d = 4 gives 4·3.
  if (d <= 1) d = n;
  return nTimes(NewInt(d), Simplify(nDiv(NewInt(n), NewInt(d))));
}

// ---- Limits ----

struct LimitParts {
  // Handles into the limit, not copies: they are valid only while the limit lives, and whatever
  // goes into a result must be duplicated.
  Obj** var;
  Obj** point;
  Obj** expr;
};
LimitParts PartsOf(Obj** limit) { return {SubObj(limit, 0), SubObj(limit, 1), SubObj(limit, 2)}; }

// e (not consumed) with the point put for the variable, simplified, expanded and simplified.
Obj** AtPoint(Obj** e, const LimitParts& l) {
  // The result is a new object that the caller must own. Expanding between the two simplifications
  // lets terms cancel that the first pass leaves apart.
  return Simplify(ExpandFully(Simplify(SubstAll(DupObj(e), l.var, l.point))));
}

// Zero against infinity does not count: both parts must vanish or both must be infinite.
bool BothZeroOrInfinite(Obj** u, Obj** v) {
  Obj** zero = nZero();
  OwnedObj oz{zero};
  return (Equivalent(u, zero) && Equivalent(v, zero)) || (IsInf(u) && IsInf(v));
}

// ---- Replays ----

template <int Index>
Obj** GrabReplay(Obj** part, const int32_t* data, int n, Obj**) {
  const GrabRow& row = kGrabs[Index];
  return Grab(part, row.name, row.which, RecordedOr(data, n, prefcount + row.offset));
}

// Leaves a leading negation out of the result: factor 1 of -(x - 2)(x + 3) is x + 3. The command
// requires a zero right side, so the sign makes no difference there. When there is no product or
// the index is out of range, the part comes back whole.
Obj** FactorOf(Obj** product, int32_t i) {
  OwnedObj owned{product};
  Obj** f = Type(product) == '-' ? SubObj(product, 0) : product;
  if (Type(f) != '*' || i < 0 || i >= (*f)->count) return owned.release();
  return DupObj(SubObj(f, i));
}

}  // namespace

// Tells its caller two things through globals: whether a square was completed, and on which side.
// The right side is tried first; success there leaves CompleteSquareOnLeft at 1, while completing
// the left side sets it to 0.
Obj** CompleteSquare(Obj** eq) {
  OwnedObj owned{eq};
  CompleteSquareOnLeft = 1;
  CompleteSquareDone = 0;
  if (Type(eq) != '=') return owned.release();
  PolynomialVarScope scope;
  Obj** l = SubObj(eq, 0);
  Obj** r = SubObj(eq, 1);
  Obj** left = nullptr;
  Obj** right = nullptr;
  if (Completed(r, l, &right, &left)) {
    CompleteSquareDone = 1;
    return nEqual(left, right);
  }
  if (Completed(l, r, &left, &right)) {
    CompleteSquareOnLeft = 0;
    CompleteSquareDone = 1;
    return nEqual(left, right);
  }
  return owned.release();
}

Obj** SolveForEachFactor(Obj** product) {
  // Recorded before the factor is taken, so a replay picks the same factor although the global has
  // been reset by then.
  RecordWord(whichfactornow);
  return FactorOf(product, whichfactornow);
}

Obj** SolveByNewton(Obj** eq) {
  OwnedObj owned{eq};
  if (Type(eq) != '=') return owned.release();
  // Without a variable on the left there is nothing to solve for, and the equation is returned
  // unchanged.
  Obj** x = GetAVariable(SubObj(eq, 0), nullptr, nullptr, 2, false);
  if (!x) return owned.release();
  // The seed bound to the declaration the set-up made, so that Calculate finds its value.
  Obj** theory = WorkTheory();
  Obj** seedDecl = theory ? NameLookup(theory, "NewtonSeed") : nullptr;
  Obj** seed = seedDecl ? MakeVarRef(seedDecl) : NewSym("NewtonSeed");
  // For x^2 - 2 = 0 the result is x with index 0, set equal to the predefined Newton call on the
  // list of x^2 - 2, the seed and 20. The call is only built here; the command calculates it
  // afterwards.
  Obj** args = nList(DupObj(SubObj(eq, 0)), seed, NewInt(kNewtonSteps));
  return nEqual(nIndex(DupObj(x), nZero()), nFcall(kPredefNewton, args));
}

// Only replaces the variable by the point in the limit's expression; any factoring has been done
// by earlier steps of the chain. Whether the point may be put in is for the caller to decide.
Obj** LimitViaFactor(Obj** limit) {
  OwnedObj owned{limit};
  if (Type(limit) != 'l') ErrorNObj(kErrNeedsALimit, limit);
  const LimitParts l = PartsOf(limit);
  return SubstAll(DupObj(l.expr), l.var, l.point);
}

Obj** LimitViaLHopital(Obj** limit) {
  OwnedObj owned{limit};
  if (Type(limit) != 'l' || Type(SubObj(limit, 2)) != '/') return owned.release();
  const LimitParts l = PartsOf(limit);
  // The variable to differentiate by is taken from the expression, and the limit's own variable
  // serves when none is found there.
  Obj** x = GetIndepVariable(l.expr);
  if (!x) x = l.var;
  Obj** u = SubObj(l.expr, 0);
  Obj** v = SubObj(l.expr, 1);
  Obj** ua = AtPoint(u, l);
  OwnedObj oua{ua};
  Obj** va = AtPoint(v, l);
  OwnedObj ova{va};
  // The rule holds only for 0/0 and infinite over infinite, so the limit is returned as it was for
  // other values at the point.
  if (!BothZeroOrInfinite(ua, va)) return owned.release();
  OwnedObj rename{LHopitalVariable()};
  Obj** du = DerivativeThrough(u, x, rename.h);
  // Owned before the second derivative is formed, so an error there does not leak the first. dv
  // has no owner yet and is disposed of by hand when either derivative is missing.
  OwnedObj odu{du};
  Obj** dv = DerivativeThrough(v, x, rename.h);
  if (!du || !dv) {
    DisposeObj(dv);
    return owned.release();
  }
  Obj** r = DupObj(limit);
  // Only the expression is replaced, by the quotient of the two derivatives. The result is still a
  // limit with the same variable and point, so the worker can be applied to it again.
  SetObj(r, 2, nDiv(odu.release(), dv));
  return r;
}

bool LimitViaSubIfOK(Obj** limit) {
  if (Type(limit) != 'l' || Type(SubObj(limit, 2)) != '/') return false;
  const LimitParts l = PartsOf(limit);
  Obj** ua = AtPoint(SubObj(l.expr, 0), l);
  OwnedObj oua{ua};
  Obj** va = AtPoint(SubObj(l.expr, 1), l);
  OwnedObj ova{va};
  // With the values of numerator and denominator at the point, 3/0, 0/0 and infinite over infinite
  // are refused, while 5/2 and 0/2 pass. A zero numerator over an infinite denominator is refused
  // by the last line.
  if (IsZero(va) || (IsInf(ua) && IsInf(va))) return false;
  if (!IsZero(ua)) return true;
  return !IsInf(va);
}

Obj** GrabLHS(Obj** eq) { return LiveGrab(kGrabs[0], eq); }
Obj** GrabRHS(Obj** eq) { return LiveGrab(kGrabs[1], eq); }
Obj** GrabExpression(Obj** e) { return LiveGrab(kGrabs[2], e); }
Obj** GrabExpression2(Obj** e) { return LiveGrab(kGrabs[3], e); }

std::vector<int32_t> FactorPairDivisors(int32_t n) {
  std::vector<int32_t> out;
  // The counter has 64 bits so that k * k cannot overflow for n near the 32-bit limit. For 12, k
  // runs over 1, 2 and 3 and yields 12, 6 and 4; for 36 the root 6 appears once. With n of zero or
  // less the loop never runs and the result is empty.
  for (int64_t k = 1; k * k <= n; ++k) {
    if (k % 4096 == 0) oTakeABreath();
    if (n % k == 0) out.push_back(static_cast<int32_t>(n / k));
  }
  return out;
}

Obj** FactorPairs(Obj** e) {
  RecordWord(whichfactorpairnow);
  return PairOf(e, whichfactorpairnow);
}

Obj** UnionList(Obj** list) {
  OwnedObj owned{list};
  const int n = IsList(list) ? (*list)->count : 0;
  // Both a part that is not a list and a list with an unknown element give an unknown, because
  // equality with an unknown cannot be decided.
  if (!IsList(list)) return NewUnk();
  for (int i = 0; i < n; ++i)
    if (IsUnk(SubObj(list, i))) return NewUnk();
  // Holds handles into the list in order of first appearance, so 1, 2, 1 gives 1, 2. They are
  // duplicated into the result before the list is disposed of.
  std::vector<Obj**> kept;
  for (int i = 0; i < n; ++i) {
    Obj** e = SubObj(list, i);
    if (std::none_of(kept.begin(), kept.end(), [&](Obj** k) { return Equivalent(k, e); })) kept.push_back(e);
  }
  Obj** r = NewMatrix(1, static_cast<int32_t>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) SetObj(r, static_cast<int>(i), DupObj(kept[i]));
  return r;
}

Obj** SortList(Obj** list) {
  OwnedObj owned{list};
  if (!IsList(list)) return NewUnk();
  const int n = (*list)->count;
  // Pairs the numeric value with the element itself, so sorting compares numbers while the result
  // keeps the elements as written.
  std::vector<std::pair<double, Obj**>> items;
  for (int i = 0; i < n; ++i) {
    Obj** e = SubObj(list, i);
    Obj** leaf = Type(e) == '-' ? SubObj(e, 0) : e;
    while (Type(leaf) == '-') leaf = SubObj(leaf, 0);
    // Only number leaves under any depth of negation can be ordered; a single other element makes
    // the whole result unknown. The value is read from e, not from the leaf, so the sign counts:
    // 3, -1, 2 sorts to -1, 2, 3.
    if (Type(leaf) != 'i' && Type(leaf) != 'r' && Type(leaf) != 'n') return NewUnk();
    items.emplace_back(GetReal(e), e);
  }
  // Equal values keep their order.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Obj** r = NewMatrix(1, n);
  for (int i = 0; i < n; ++i) SetObj(r, i, DupObj(items[i].second));
  return r;
}

Obj** ConvertTableToList(Obj** table) {
  if (!table || Type(table) != 'N') oError(kErrNotATableToList);
  oRequireService(gNumericCommandServices.ReadTable);
  double step = 0;
  bool isComplex = false;
  std::vector<cx> values;
  if (!gNumericCommandServices.ReadTable(table, &step, &isComplex, &values)) ErrorNObj(kErrNotATableToList, table);
  Obj** list = NewMatrix(1, static_cast<int32_t>(values.size()));
  // Owned while it is filled, so an error on the way frees it; release hands it to the equation at
  // the end.
  OwnedObj ol{list};
  for (size_t i = 0; i < values.size(); ++i)
    SetObj(list, static_cast<int>(i), isComplex ? NewComplex(values[i]) : NewReal(values[i].re));
  Obj** name = SubObj(table, 0) ? DupObj(SubObj(table, 0)) : NewUnk();
  return NewAssum(nEqual(name, ol.release()));
}

Obj** TableToListWorker(Obj** part) {
  OwnedObj owned{part};
  Obj** s = ConvertTableToList(part);
  OwnedObj os{s};
  // Takes the equation out of the new assumption; the emptied assumption is then disposed of
  // together with the table part.
  return TakeObj(s, 0);
}

// Goes straight to the helper and not through the live worker, so nothing is recorded again and
// the stored index takes precedence over the global.
Obj** ReSolveForEachFactor(Obj** part, const int32_t* data, int n, Obj**) {
  return FactorOf(part, RecordedOr(data, n, whichfactornow));
}
Obj** ReFactorPairs(Obj** part, const int32_t* data, int n, Obj**) {
  return PairOf(part, RecordedOr(data, n, whichfactorpairnow));
}
Obj** ReGrabLHS(Obj** part, const int32_t* data, int n, Obj** conc) { return GrabReplay<0>(part, data, n, conc); }
Obj** ReGrabRHS(Obj** part, const int32_t* data, int n, Obj** conc) { return GrabReplay<1>(part, data, n, conc); }
Obj** ReGrabExpression(Obj** part, const int32_t* data, int n, Obj** conc) { return GrabReplay<2>(part, data, n, conc); }
Obj** ReGrabExpression2(Obj** part, const int32_t* data, int n, Obj** conc) { return GrabReplay<3>(part, data, n, conc); }
