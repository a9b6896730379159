// Multi-step commands: whole solution techniques run as chains of ordinary steps (manipulations
// and selection moves through the display's command dispatcher), the step workers of ids 27 to 36
// and 47 to 49 that replay them, and the graph commands that hand their grabbed statements to the
// graph builder.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;

enum : short {
  kErrCompleteSquare = 13298,
  kErrSolveByFactoring = 13299,
  kErrFactorPairs = 13300,
  kErrNotATableToList = 13313,
  kErrSolveByNewton = 13368,
  kErrIntersectionGraph = 13369,
  kErrInequalityGraph = 13370,
  kErrNeedsALimit = 13371,
  kErrDoubleInequality = 13372,
};

// Step ids of the workers.
enum : int32_t {
  kStepCompleteSquare = 27,
  kStepSolveForEachFactor = 28,
  kStepSolveByNewton = 29,
  kStepLimitViaFactor = 30,
  kStepLimitViaLHopital = 31,
  kStepGrabLHS = 32,
  kStepGrabRHS = 33,
  kStepGrabExpression = 34,
  kStepGrabExpression2 = 35,
  kStepFactorPairs = 36,
  kStepUnionList = 47,
  kStepSortList = 48,
  kStepConvertTableToList = 49,
};

// State the chains hand to their workers (recorded in the steps where a replay needs it).
extern uint8_t CompleteSquareDone, CompleteSquareOnLeft;
extern int32_t whichfactornow;
extern int32_t whichfactorpairnow;
extern int32_t prefcount;
// L'Hopital attempts of one command at most.
constexpr int kMaxLHopitalTries = 5;

// ---- Step workers (each consumes its part) ----
Obj** CompleteSquare(Obj** eq);
Obj** SolveForEachFactor(Obj** product);
Obj** SolveByNewton(Obj** eq);
Obj** LimitViaFactor(Obj** limit);
Obj** LimitViaLHopital(Obj** limit);
Obj** GrabLHS(Obj** eq);
Obj** GrabRHS(Obj** eq);
Obj** GrabExpression(Obj** e);
Obj** GrabExpression2(Obj** e);
Obj** FactorPairs(Obj** e);
Obj** UnionList(Obj** list);
Obj** SortList(Obj** list);
// The assumption (the table's heading) = (list of its values) of a table statement (not consumed);
// 13313 for anything else.
Obj** ConvertTableToList(Obj** table);
// Whether substituting the limit point into the quotient of a limit (not consumed) is safe.
bool LimitViaSubIfOK(Obj** limit);
// The larger factors d (d >= sqrt(n)) of n's factor pairs, largest first, found by trial division
// upward to sqrt(n) (n > 0).
std::vector<int32_t> FactorPairDivisors(int32_t n);
// Converting a table statement on replay (consumes the part): the list side of its conversion.
Obj** TableToListWorker(Obj** part);
// Replays of the steps that read the word recorded after the path; older steps have none and use
// the value standing now, as they always did.
Obj** ReSolveForEachFactor(Obj** part, const int32_t* data, int n, Obj** conc);
Obj** ReFactorPairs(Obj** part, const int32_t* data, int n, Obj** conc);
Obj** ReGrabLHS(Obj** part, const int32_t* data, int n, Obj** conc);
Obj** ReGrabRHS(Obj** part, const int32_t* data, int n, Obj** conc);
Obj** ReGrabExpression(Obj** part, const int32_t* data, int n, Obj** conc);
Obj** ReGrabExpression2(Obj** part, const int32_t* data, int n, Obj** conc);

// ---- Commands ----
void DoReduceRoot();
void DoCompleteSquare();
void DoSolveByFactoring();
void DoSolveByNewton();
void DoFactorPairs();
void DoSimpleLimitViaFactor();
void DoLimitViaFactor();
void DoLimitViaLHopital();
void DoUnionList();
void DoSortList();
void DoConvertTableToList();
void DoGraph2DIntersection();
void DoGraph1DInequality();
void DoGraph2DInequality();
void DoGraphDouble2DInequality();
