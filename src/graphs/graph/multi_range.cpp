// Multi-range iteration: set-up, alignment to a step, counting and the nested walk over the loops.
#include "graphs/graph/multi_range.h"

#include <cmath>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_cache.h"
#include "numeric/commands/range_loop.h"

namespace {

struct MultiRange {
  std::vector<Obj**> exprs;     // the range statement of each loop, outermost first
  std::vector<RangeLoop> loops;
  std::vector<int64_t> counts;  // values of each loop, as sized
  double increment = 1;
  int64_t count = 1;
  int32_t index = 0;
  Obj** cch = nullptr;
  MultiRangeWorker worker = nullptr;
};

MultiRange gMulti;

int Dimensions() { return static_cast<int>(gMulti.loops.size()); }

// The loop's ends moved inward to multiples of step, then stepped by it.
void AlignLoop(RangeLoop& loop, double step) {
  loop.start = step * std::ceil(loop.start / step);
  loop.end = step * std::floor(loop.end / step);
  loop.setIncrement(step, 1);
}

int64_t ValueCount(const RangeLoop& loop) { return int64_t{loop.last} + 1; }

void ClearComputed(Obj** cch) {
  CurvePoint* p = CachePoints(cch);
  for (int32_t i = 0; i < CacheCount(cch); ++i) p[i].point.flags &= static_cast<uint8_t>(~kP3DStateBits);
}

// One level of the walk: loop d set up afresh (its ends may depend on outer variables), checked
// against its count, and every value passed to the next level.
void iterOnePlane(int d) {
  if (d == Dimensions()) {
    gMulti.worker(gMulti.cch, gMulti.index);
    ++gMulti.index;
    return;
  }
  RangeLoop& loop = gMulti.loops[d];
  const RangeLoopScope end(loop);
  loop.init(gMulti.exprs[d], 1, 1);
  AlignLoop(loop, gMulti.increment);
  loop.index = 0;
  loop.setCurrent();
  if (ValueCount(loop) != gMulti.counts[d]) ErrorNObj(kErrRangeCountChanged, gMulti.exprs[d]);
  for (int64_t k = 0; k < gMulti.counts[d]; ++k) {
    iterOnePlane(d + 1);
    loop.increment();
  }
}

}  // namespace

void PrepMultiRange(Obj** ranges, MultiRangeWorker worker) {
  EndMultiRange();
  gMulti.worker = worker;
  if (!ranges || (*ranges)->type == '?') return;
  const bool several = (*ranges)->type == '*' || (*ranges)->type == 'm';
  if (several)
    for (int i = 0; i < (*ranges)->count; ++i) gMulti.exprs.push_back(SubObj(ranges, i));
  else
    gMulti.exprs.push_back(ranges);
  gMulti.loops.resize(gMulti.exprs.size());
  for (size_t i = 0; i < gMulti.exprs.size(); ++i) gMulti.loops[i].init(gMulti.exprs[i], 1, 1);
}

double GetMultiRangeSpan() {
  if (gMulti.loops.empty()) return 1;
  double sum = 0;
  for (const RangeLoop& loop : gMulti.loops) sum += std::fabs(loop.end - loop.start);
  return sum / Dimensions();
}

int GetMultiRangeDimensions() { return Dimensions(); }

void SetMultiRangeIncrement(Obj** plot, double step) {
  gMulti.increment = step;
  gMulti.counts.assign(gMulti.loops.size(), 0);
  int64_t count = 1;
  for (size_t i = 0; i < gMulti.loops.size(); ++i) {
    RangeLoop& loop = gMulti.loops[i];
    AlignLoop(loop, step);
    gMulti.counts[i] = ValueCount(loop);
    loop.finish();
    // Counted in 64 bits and checked before anything is allocated; a zero count stays zero.
    count = gMulti.counts[i] <= 0 ? 0 : count * gMulti.counts[i];
    if (count > kMaxMultiRangePoints) oError(kErrMemoryFull);
  }
  gMulti.count = count;
  Obj**& cch = Slot(plot, 0).obj;
  if (!cch || _GetObjHandleSize(cch) < static_cast<long>(sizeof(CurveCacheHeader)) || CacheCount(cch) < count) {
    Obj** fresh = NewCurveCache(static_cast<int32_t>(count));
    if (cch) _DisposeObjHandle(cch);
    cch = fresh;
  }
  CacheHeader(cch)->count = static_cast<int32_t>(count);
  ClearComputed(cch);
  gMulti.cch = cch;
}

int32_t GetMultiRangeCount() { return static_cast<int32_t>(gMulti.count); }

void IterateMultiRange() {
  const MultiRangeScope end;
  if (!gMulti.cch || CacheCount(gMulti.cch) == 0) return;
  gMulti.index = 0;
  iterOnePlane(0);
}

void EndMultiRange() {
  for (RangeLoop& loop : gMulti.loops) loop.finish();
  gMulti = MultiRange{};
}
