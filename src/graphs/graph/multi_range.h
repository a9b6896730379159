// Multi-range iteration: every combination of the values of several range statements, in nested
// order (the first range outermost), stepping each by a common increment.
//
// One iteration at a time: PrepMultiRange sets it up, SetMultiRangeIncrement aligns the loops and
// sizes the plot's cache, IterateMultiRange calls the per-point worker once per point. Every loop
// and temporary value is released when the iteration ends, on success and on error.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

enum : short { kErrRangeCountChanged = 13177 };

// Most points one plot may hold; more is an out-of-memory error (-108).
constexpr int64_t kMaxMultiRangePoints = 65536;

// Called once per point with the plot's cache and the point's index.
using MultiRangeWorker = void (*)(Obj** cch, int32_t index);

// Sets up the loops of ranges: a placeholder '?' gives none (one point), a product '*' or a
// matrix 'm' of range statements one loop per operand, anything else one loop.
void PrepMultiRange(Obj** ranges, MultiRangeWorker worker);
// The mean of |end - start| over the loops; 1 with no loop.
double GetMultiRangeSpan();
// The number of loops.
int GetMultiRangeDimensions();
// Aligns every loop to multiples of step, counts the points (64-bit, -108 past
// kMaxMultiRangePoints) and sizes the plot's cache (slot 0) to that count, every point uncomputed.
void SetMultiRangeIncrement(Obj** plot, double step);
// The number of points SetMultiRangeIncrement counted.
int32_t GetMultiRangeCount();
// Calls the worker for every point; 13177 naming a range whose number of values changed since
// sizing. Ends the iteration whatever happens.
void IterateMultiRange();
// Releases the loops and temporary values of the iteration; done by IterateMultiRange, and safe
// to call again.
void EndMultiRange();

// Ends the iteration (EndMultiRange) when the scope closes, on success and on error.
class MultiRangeScope {
 public:
  MultiRangeScope() = default;
  ~MultiRangeScope() { EndMultiRange(); }
  MultiRangeScope(const MultiRangeScope&) = delete;
  MultiRangeScope& operator=(const MultiRangeScope&) = delete;
};
