// The table of replayable steps: every step id a command records, with its worker or replay.
#include "engine/conclusions/replay_steps.h"

#include <algorithm>

#include "engine/commands/apply_mode.h"
#include "engine/commands/calculate.h"
#include "engine/algebra/collect.h"
#include "engine/commands/commute.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/commands/integration_techniques.h"
#include "engine/commands/isolate.h"
#include "engine/algebra/matrices.h"
#include "engine/commands/multi_step.h"
#include "engine/simplify/number_guess.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "engine/commands/substitute.h"
#include "engine/commands/take.h"
#include "engine/commands/taylor.h"
#include "engine/commands/transform.h"

namespace {

// Drag forms are recorded as kStepDragOffset + the command's id.
constexpr int32_t Drag(int32_t id) { return kStepDragOffset + id; }

// Each recorded id leads to the one function that rebuilds its step; fields a row leaves out stay
// null, and that is how the kinds of replay are told apart. Ids are written into notebook files,
// so renumbering a row would send saved steps to another function. A drag form needs its own row:
// Substitute and Take share one entry between both forms, while Commute has a worker for id 11 and
// ReCommuteDrag for 1035.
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

// FindReplayStep searches by halving, so a row out of order could make recorded ids unfindable;
// this stops the build instead. Equal neighbours would still pass, and the search would return the
// first of them.
static_assert(std::ranges::is_sorted(kSteps, {}, &ReplayStepRow::id), "rows are kept in the order of their ids");

}  // namespace

// The span views the static table itself, so it and the row pointers stay valid for the whole run.
std::span<const ReplayStepRow> ReplaySteps() { return kSteps; }

const ReplayStepRow* FindReplayStep(int32_t id) {
  // The search gives the first row whose id is not below the one asked for, which need not be a
  // match: 8 has no row and lands on the row of 9.
  const auto* row = std::ranges::lower_bound(kSteps, id, {}, &ReplayStepRow::id);
  // The end is tested before the id is read, since an id above the last row, 1041, gives the end
  // pointer.
  return row != std::end(kSteps) && row->id == id ? row : nullptr;
}
