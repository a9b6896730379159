// Range loops: a declared variable stepped through evenly spaced values as its temporary value.
//
// Between init and end the variable evaluates to the value of the current index everywhere.
// Every initialised loop must be ended, on success and on error: hold it in a RangeLoopScope.
#pragma once

#include <cstdint>

struct Obj;

enum : short {
  kErrNoRangeVariable = 13176,
  kErrWickedRangeEnd = 13183,
  kErrZeroStep = 13184,
  kErrTooManySteps = 13230,
};

// Mode values of init: 0 empty, 1 x is a step, 2 x is a count of intervals, 3 a step over log10
// of the ends; plus 10 to ignore the variable's declared bounds, plus 20 for integer ends.
struct RangeLoop {
  Obj** values = nullptr;  // a list evaluated one element per step; null for a numeric loop
  Obj** var = nullptr;
  int32_t index = 0;
  int32_t last = -1;  // negative: an empty loop
  double start = 0;
  double end = 0;
  double step = 0;
  double current = 0;

  void init(Obj** variable, double lo, double hi, double x, int mode);
  // A range statement var = lo .. hi; 13176 when it is not one.
  void init(Obj** stmt, double x, int mode, int unused = 0);
  // lo, lo + 1, ..., hi within the variable's declared bounds.
  void initCalc(Obj** variable, int32_t lo, int32_t hi);
  void setIncrement(double x, int mode);
  void setCurrent();
  bool increment();
  bool decrement();
  void put(double x);
  // The current list element (taken out of the list) or a new real of the current value.
  Obj** takeValue();
  // Clears the variable's temporary value and frees the value list. Never raises.
  void finish();
};

// Ends a loop when the scope closes, on success and on error.
class RangeLoopScope {
 public:
  explicit RangeLoopScope(RangeLoop& loop) : loop_(loop) {}
  ~RangeLoopScope() { loop_.finish(); }
  RangeLoopScope(const RangeLoopScope&) = delete;
  RangeLoopScope& operator=(const RangeLoopScope&) = delete;

 private:
  RangeLoop& loop_;
};

bool BeyondRange(const RangeLoop* loop);
void InitRange(Obj** stmt, RangeLoop* loop, double x, int mode);
void SetRange(Obj** var, RangeLoop* loop, double lo, double hi, double x, int mode);
void PutRange(RangeLoop* loop, double x);
void EndRange(RangeLoop* loop);
// The variable a range statement, a list or an expression ranges over, or null.
Obj** GetRangeVar(Obj** obj);
// A round step (1, 2 or 5 times a power of ten) for a span x.
double FindInc(double x);
