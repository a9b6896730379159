// Axes 'X': a line drawn as a curve, tick marks with numbers at round values, and the axis name.
//
// The ticks come from a tick loop: linear (kind -2), every few decades (-1), linear in value space
// on a narrow logarithmic axis (-3), or mantissa tables 1 2 5, 1 1.5 2 3 4 5 6 8 and a finer one
// (kinds 0, 1, 2). A range is var = lo .. hi, or log(var) = lo .. hi with lo and hi in decades.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"
#include "numeric/commands/range_loop.h"

enum : short { kErrBadAxisRange = 13176 };
enum : int32_t { kAxisLinear = -2, kAxisDecades = -1, kAxisValueSpace = -3 };
constexpr int32_t kAxisNameTick = -999;  // half an interval after the first tick
// Values of an axis's sides pop-up (menu 191): the labels on the usual side of the line or the other.
constexpr int32_t kLabelsNormalSide = 1, kLabelsOtherSide = 2;

struct AxisRangeLoop {
  RangeLoop loop;
  int32_t kind = kAxisLinear;
  int32_t firstEntry = 0;
  int32_t tableLength = 0;
  int32_t firstDecade = 0;
  const float* table = nullptr;
};

// A new axis along vector over range with the label expression (all owned), its cache sized
// from the resolution r.
Obj** NewAxis(Obj** vector, Obj** range, Obj** label, int r);
void ResolveAxis(Obj** axis, int delta);
// Draws the line, its ticks and numbers, and the name.
void PlotAxis(Obj** axis);
// Chooses the ticks of range into loop; inc 0 picks a round step. 13176 names a bad range.
// The loop is left set: end it with EndRange(&loop->loop) (an AxisLoopScope does).
void SetAxisRange(Obj** range, AxisRangeLoop* loop, double inc);
// Tick k's value (kAxisNameTick: where the name goes) as the loop's current value and the
// variable's temporary value.
void PutAxisRange(AxisRangeLoop* loop, int32_t k);
// Installs a line cache, a copy of a tick loop and the line's parameter start and end as the
// state LocateLabel, LabelPoint and LabelAxis read.
void BargeAxisIn(Obj** cch, const AxisRangeLoop* loop, double start, double end);
// Pixel position of the current tick on the drawn line and the outward perpendicular (max-norm
// 4); false when the line has no visible segment there.
bool LocateLabel(int32_t* x, int32_t* y, int32_t* dx, int32_t* dy);
// One tick mark and its number; a number that would fall on a label already drawn in the graph
// (label_room.h) is left out.
// Answers the zone of the number (empty when the tick has no place on the line or was left out).
oZone LabelPoint(double value, double span, Obj** axis, int digits);
// The axis name beside the line, half an interval after the first tick.
// With taken, the zones of the axis's numbers: the name moves outward off them, and off the
// labels already drawn in the graph. With awayFrom, the usual side of the line is the one away
// from that point (the sides pop-up may still choose the other).
void LabelAxis(Obj** label, Obj** axis, const std::vector<oZone>* taken = nullptr, const oPoint* awayFrom = nullptr);

// The depth-sort entries (depth_sort.h): segments k, ticks 0x10000 | t and the name 0x20000.
int64_t CountAxisElements(Obj** axis);
void FillAxisElements(Obj** axis);
void DrawAxisElement(Obj** axis, int32_t code);

// Ends a tick loop when the scope closes, on success and on error.
class AxisLoopScope {
 public:
  explicit AxisLoopScope(AxisRangeLoop& loop) : loop_(loop) {}
  ~AxisLoopScope() { loop_.loop.finish(); }
  AxisLoopScope(const AxisLoopScope&) = delete;
  AxisLoopScope& operator=(const AxisLoopScope&) = delete;

 private:
  AxisRangeLoop& loop_;
};
