// The table of replayable steps: every step id a command records, with its worker or replay.
#include "engine/replay_steps.h"

#include <algorithm>

#include "engine/apply_mode.h"
#include "engine/calculate.h"
#include "engine/collect.h"
#include "engine/commute.h"
#include "engine/expand.h"
#include "engine/factor.h"
#include "engine/integration_techniques.h"
#include "engine/isolate.h"
#include "engine/matrices.h"
#include "engine/multi_step.h"
#include "engine/number_guess.h"
#include "engine/replay.h"
#include "engine/simplify.h"
#include "engine/steps.h"
#include "engine/substitute.h"
#include "engine/take.h"
#include "engine/taylor.h"
#include "engine/transform.h"

namespace {

// Drag forms are recorded as kStepDragOffset + the command's id.
constexpr int32_t Drag(int32_t id) { return kStepDragOffset + id; }

// Maps each recorded step id to the function that carries it out again. A row sets one of worker,
// part or entry, and the members it does not name keep their defaults. Rows must stay in ascending
// id order, since FindReplayStep searches by halving, so a new step goes in at its place and not
// at the end. A drag form needs a row of its own even when it shares a function: 16 and Drag(16)
// both lead to ReSubstitute, while 11 runs CommuteManip and Drag(11) runs ReCommuteDrag.
constexpr ReplayStepRow kSteps[] = {
    {.id = 1, .worker = SimplifyManip},
    {.id = 2, .worker = ExpandFully},
    {.id = 3, .part = ReTransform},
    {.id = 4, .worker = CalculateIt},
    {.id = 5, .worker = ExpandShallow},
    {.id = 6, .worker = Collect},
    {.id = 7, .worker = Factor},
    {.id = 9, .entry = ReIsolate},
    {.id = 10, .entry = ReMoveOver},
    {.id = 11, .worker = CommuteManip},
    {.id = 12, .part = ReTaylor},
    {.id = 13, .entry = ReApply},
    {.id = 14, .worker = UnCalculate},
    {.id = 15, .entry = ReByParts},
    {.id = 16, .entry = ReSubstitute},
    {.id = 17, .entry = ReTake},
    {.id = 18, .worker = FactorNice},
    {.id = 19, .worker = FactorInsideRoot},
    {.id = 20, .worker = MultiplyByOne},
    {.id = 21, .worker = FactorOverReal},
    {.id = kStepCompleteSquare, .worker = CompleteSquare},
    {.id = kStepSolveForEachFactor, .part = ReSolveForEachFactor},
    {.id = kStepSolveByNewton, .worker = SolveByNewton},
    {.id = kStepLimitViaFactor, .worker = LimitViaFactor},
    {.id = kStepLimitViaLHopital, .worker = LimitViaLHopital},
    {.id = kStepGrabLHS, .part = ReGrabLHS},
    {.id = kStepGrabRHS, .part = ReGrabRHS},
    {.id = kStepGrabExpression, .part = ReGrabExpression},
    {.id = kStepGrabExpression2, .part = ReGrabExpression2},
    {.id = kStepFactorPairs, .part = ReFactorPairs},
    {.id = kRowReduceStep, .worker = RowReduceManip},
    {.id = 46, .entry = ReBySubstitution},
    {.id = kStepUnionList, .worker = UnionList},
    {.id = kStepSortList, .worker = SortList},
    {.id = kStepConvertTableToList, .worker = TableToListWorker},
    {.id = kStepImplicit, .entry = ReImplicit},
    {.id = kStepCopyWrapped, .entry = ReCopyWrapped},
    {.id = kStepCopy, .entry = ReCopy},
    // Isolate and Move Over never record their drag forms; older notebooks may hold them.
    {.id = Drag(9), .entry = ReIsolate},
    {.id = Drag(10), .entry = ReMoveOver},
    {.id = Drag(11), .entry = ReCommuteDrag},
    {.id = Drag(16), .entry = ReSubstitute},
    {.id = Drag(17), .entry = ReTake},
};

// A misplaced row stops the build here instead of making lookups miss at run time. Equal ids pass
// this check and the search would find only the first of them, so a new id must not be in use
// already.
static_assert(std::ranges::is_sorted(kSteps, {}, &ReplayStepRow::id), "rows are kept in the order of their ids");

}  // namespace

// The span refers to the constant table itself, so it and pointers to its rows stay valid for the
// whole run.
std::span<const ReplayStepRow> ReplaySteps() { return kSteps; }

const ReplayStepRow* FindReplayStep(int32_t id) {
  // Finds the first row whose id is not below the one asked for, which need not be equal to it:
  // for 8 the search stops at the row of 9, and the result is null.
  const auto* row = std::ranges::lower_bound(kSteps, id, {}, &ReplayStepRow::id);
  // The end test has to come first, because an id above the last row yields the end pointer, which
  // must not be read.
  return row != std::end(kSteps) && row->id == id ? row : nullptr;
}
