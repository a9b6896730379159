// Range loops: steps and counts, declared bounds, integer loops, errors, range variables, round steps.
#include <cmath>

#include "numeric/eval_fixture.h"
#include "numeric/commands/range_loop.h"

namespace numerictest {
namespace {

// Fixture for driving a RangeLoop by hand: a test makes a variable, starts the loop with init or
// initCalc, reads the values through Visit and relies on finish to take the trial value off the
// variable again.
class RangeLoops : public EvalTest {
 protected:
  // The values a loop visits from init to the end.
  static std::vector<double> Visit(RangeLoop& loop) {
    std::vector<double> values;
    // A negative last marks an empty range. The test has to come first, because the do loop below
    // reads a value before it asks for the next one; init has already set the first value.
    if (loop.last < 0) return values;
    do values.push_back(CalcToReal(loop.var));
    while (loop.increment());
    loop.finish();
    return values;
  }
  Obj** Variable(const char* name = "x") {
    DeclareIn(MainTheory, name);
    return Expr(NewSym(name));
  }
};

TEST_F(RangeLoops, StepsCountsAndDirections) {
  Obj** x = Variable();
  // In mode 1, x is the step; in mode 2 it is the number of intervals, so 4 over 0..1 gives five
  // values. In the 0.3 case the quotient 0.3/0.1 falls just under 3 in doubles, yet the last point
  // must be kept, and it is 3 * 0.1 rather than the end itself. A step pointing away from the end
  // gives no values.
  struct Case { double lo, hi, x; int mode; std::vector<double> expected; } cases[] = {
      {0, 1, 0.25, 1, {0, 0.25, 0.5, 0.75, 1}},
      {0, 1, 4, 2, {0, 0.25, 0.5, 0.75, 1}},
      {0, 0.3, 0.1, 1, {0, 0.1, 0.2, 0.30000000000000004}},
      {1, 0, -0.25, 1, {1, 0.75, 0.5, 0.25, 0}},
      {1, 0, 0.25, 1, {}},
      {0, 1, 1, 0, {}},
      {0, 100, 10, 3, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
  };
  for (const Case& c : cases) {
    RangeLoop loop;
    loop.init(x, c.lo, c.hi, c.x, c.mode);
    EXPECT_EQ(Visit(loop), c.expected) << c.lo << ".." << c.hi << " by " << c.x << " mode " << c.mode;
  }
}

TEST_F(RangeLoops, BadRangesRaiseErrors) {
  Obj** x = Variable();
  struct Case { double lo, hi, x; int mode; short error; } cases[] = {
      {0, 1, 0, 1, kErrZeroStep},
      {0, 1, 0, 2, kErrZeroStep},
      {0, oInfinity, 1, 1, kErrWickedRangeEnd},
      {oNAN, 1, 1, 1, kErrWickedRangeEnd},
      {0, 1e12, 1e-3, 1, kErrTooManySteps},
      {0, 1, 1e12, 2, kErrTooManySteps},
  };
  for (const Case& c : cases) {
    RangeLoop loop;
    // Declared after the loop, so it is destroyed first, while the loop still exists, and ends it
    // even when init has raised an error.
    const RangeLoopScope end(loop);
    EXPECT_EQ(oCatchError([&] { loop.init(x, c.lo, c.hi, c.x, c.mode); }), c.error) << c.lo << " " << c.hi << " " << c.x;
  }
  RangeLoop loop;
  EXPECT_EQ(oCatchError([&] { loop.init(Keep(NewInt(3)), 0, 1, 1, 1); }), kErrNoRangeVariable);
  EXPECT_EQ(oCatchError([&] { loop.init(Keep(nEqual(NewInt(3), NewInt(4))), 1, 1); }), kErrNoRangeVariable);
  ResetErrorNObj();
}

TEST_F(RangeLoops, DeclaredBoundsClipTheRange) {
  Obj** x = Variable();
  Obj** lower = Assume(MainTheory, NewBin('>', NewSym("x"), NewInt(0)));
  // The flag makes the assumption count as a bound on the variable, and it has to be set before
  // Compile.
  StateOf(lower).flags |= kConclusionDefinition;
  Compile(MainTheory);
  RangeLoop loop;
  loop.init(x, -1, 1, 0.5, 1);
  EXPECT_EQ(loop.start, 2.3e-308);  // just above the exclusive bound
  loop.finish();
  // Mode 11 steps like mode 1.
  loop.init(x, -1, 1, 0.5, 11);  // bounds ignored
  EXPECT_EQ(loop.start, -1);
  loop.finish();
}

TEST_F(RangeLoops, InclusiveBoundsAndIntegerEnds) {
  Obj** x = Variable();
  // The operators ']' and '[' include their bound, so the start is clipped to 0 itself and not to
  // the tiny number just above it.
  Obj** low = Assume(MainTheory, NewBin(']', NewSym("x"), NewInt(0)));
  Obj** high = Assume(MainTheory, NewBin('[', NewSym("x"), NewInt(10)));
  StateOf(low).flags |= kConclusionDefinition;
  StateOf(high).flags |= kConclusionDefinition;
  Compile(MainTheory);
  RangeLoop loop;
  loop.init(x, -1, 1, 0.5, 1);
  EXPECT_EQ(loop.start, 0);
  loop.finish();
  // Mode 21 moves the ends inward to integers: 0.5..3.5 becomes 1..3. The declared bounds 0 and 10
  // play no part here.
  loop.init(x, 0.5, 3.5, 1, 21);
  EXPECT_EQ(Visit(loop), (std::vector<double>{1, 2, 3}));
}

TEST_F(RangeLoops, IntegerLoopsForSumsAndProducts) {
  Obj** k = Variable("k");
  RangeLoop loop;
  loop.initCalc(k, 1, 5);
  EXPECT_EQ(Visit(loop), (std::vector<double>{1, 2, 3, 4, 5}));
  loop.initCalc(k, 5, 1);
  EXPECT_LT(loop.last, 0);
  loop.finish();
  Obj** bound = Assume(MainTheory, NewBin('<', NewSym("k"), NewInt(4)));
  StateOf(bound).flags |= kConclusionDefinition;
  Compile(MainTheory);
  // The bound k < 4 is exclusive, so an integer loop to 5 ends at 3.
  loop.initCalc(k, 1, 5);
  EXPECT_EQ(Visit(loop), (std::vector<double>{1, 2, 3}));
}

TEST_F(RangeLoops, TheVariableLosesItsValueWhenTheLoopEnds) {
  Obj** x = Variable();
  {
    RangeLoop loop;
    const RangeLoopScope end(loop);
    loop.init(x, 0, 1, 0.5, 1);
    EXPECT_EQ(CalcToReal(x), 0);
  }
  EXPECT_EQ(oCatchError([&] { CalcToReal(x); }), kErrNoVariableValue);
  ResetErrorNObj();
}

TEST_F(RangeLoops, RangeVariables) {
  Obj** x = Variable();
  Variable("y");
  Obj** statement = Expr(nEqual(NewSym("x"), nRange(NewInt(0), NewInt(1))));
  // Each occurrence of a variable is its own object, so the tests compare the declarations. An
  // expression with two different variables has no single range variable and gives null.
  EXPECT_EQ(GetVarDef(GetRangeVar(statement)), GetVarDef(x));
  EXPECT_EQ(GetRangeVar(Expr(nPlus(nSquare(NewSym("x")), NewSym("y")))), nullptr);
  EXPECT_EQ(GetVarDef(GetRangeVar(Expr(nSquare(NewSym("x"))))), GetVarDef(x));
  RangeLoop loop;
  // The ends come from the range in the statement; the arguments are only the step and the mode.
  loop.init(statement, 0.5, 1);
  EXPECT_EQ(Visit(loop), (std::vector<double>{0, 0.5, 1}));
}

TEST(FindInc, RoundSteps) {
  // The result is the largest of 1, 2 or 5 times a power of ten that does not exceed the size of
  // x: 37 gives 20 and 0.07 gives 0.05. The sign is dropped, 0 gives a tiny positive step, and
  // infinity and NaN give 0.
  struct Case { double x, expected; } cases[] = {
      {37, 20}, {0.37, 0.2}, {7, 5}, {0.07, 0.05}, {0, 2.3e-308}, {2, 2}, {5, 5}, {1, 1},
      {-37, 20}, {oInfinity, 0}, {oNAN, 0}};
  for (const Case& c : cases) EXPECT_NEAR(FindInc(c.x), c.expected, 1e-15 * c.expected) << c.x;
  EXPECT_NEAR(FindInc(0.5), 0.2, 1e-16);  // strict tests below 1
  EXPECT_NEAR(FindInc(0.2), 0.1, 1e-16);
}

}  // namespace
}  // namespace numerictest
