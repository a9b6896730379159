// Compiled evaluation: an expression met again at another point runs as a flat program over doubles.
//
// CalcAtOneToReal remembers the expressions it evaluates since the last StartCalc. The second time
// it meets one, it translates it into a postfix program with variables resolved to knowledge
// elements and plain user functions inlined, and runs that for every later point. The program
// keeps the evaluator's integer and real kinds, so each result is the tree walk's bit for bit;
// anything it cannot do exactly (complex values, matrices, errors, tables, sums...) makes that
// evaluation fall back to the tree walk.
#pragma once

#include <memory>

#include "foundation/objects/obj.h"

// False turns the compiled path off (the tree walk evaluates everything).
extern bool gCompiledCalc;
// Evaluations the compiled path has answered, for tests and profiles.
extern long gCompiledCalcRuns;

// Forgets every remembered and compiled expression.
void ForgetCompiledCalcs();
// expr at var = x through a compiled program into *y; false when the tree walk must evaluate it.
bool CompiledCalcAt(Obj** var, double x, Obj** expr, double* y);

struct CompiledProgram;

// Sampling expr over var as graphs sample it: the program is made once, with the sampler, and each
// point runs it with no search for it; a point the program cannot answer goes to the tree walk, as
// CalcAtOneToReal would send it. Made and used within one calculation (after StartCalc), while the
// knowledge the expression uses stays as it is: that is checked, and the yield taken, once every
// kCheckEvery points. What the tree walk leaves behind (the statements used recorded, the point's
// temporary value stored and cleared) is there once the sampler ends.
class CalcSampler {
 public:
  CalcSampler(Obj** var, Obj** expr);
  ~CalcSampler();
  CalcSampler(const CalcSampler&) = delete;
  CalcSampler& operator=(const CalcSampler&) = delete;
  // expr at var = x.
  double At(double x);
  // True when the points run as a compiled program.
  bool compiled() const { return program_ != nullptr; }
  static constexpr long kCheckEvery = 256;

 private:
  Obj** var_;
  Obj** expr_;
  std::unique_ptr<CompiledProgram> program_;
  bool ready_ = false;
  long points_ = 0;
  bool recorded_ = false;
  bool leavePoint_ = false;
  double lastPoint_ = 0;
};
