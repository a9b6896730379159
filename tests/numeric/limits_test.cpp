// Numeric limits by sampling: finite and infinite targets, one and two sides, undeclared variables.
#include <cmath>

#include "numeric/eval_fixture.h"
#include "numeric/commands/limits.h"

namespace numerictest {
namespace {

class LimitTest : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    x_ = DeclareIn(MainTheory, "x");
    sin_ = GeneratePreDef(MainTheory, kPredefSin);
    inf_ = GeneratePreDef(MainTheory, kPredefInfinity);
    Compile(MainTheory);
  }
  // The limit of f as x approaches target from side (0 both sides, '+' or '-').
  Obj** Limit(Obj** target, Obj** f, char side = 0, Obj** var = nullptr) { return Expr(LimitNode(target, f, side, var)); }
  Obj** LimitNode(Obj** target, Obj** f, char side, Obj** var) {
    Obj** l = NewObj('l', 4 * kObjSlotSize);
    (*l)->count = 3;
    for (int i = 0; i < 4; ++i) Slot(l, i).ptr = nullptr;
    SetObj(l, 0, var ? var : R(x_));
    SetObj(l, 1, target);
    SetObj(l, 2, f);
    SlotWord(l, 3) = side;
    return l;
  }
  Obj** X() { return R(x_); }
  Obj** x_ = nullptr;
  Obj** sin_ = nullptr;
  Obj** inf_ = nullptr;
};

TEST_F(LimitTest, Values) {
  EXPECT_DOUBLE_EQ(Value(Limit(N(0), nDiv(nFFcall(R(sin_), X()), X()))).re, 1.0);
  EXPECT_EQ(Value(Limit(N(0), nRecip(X()), '+')).re, oInfinity);
  EXPECT_EQ(Value(Limit(N(0), nRecip(X()), '-')).re, oNegInfinity);
  EXPECT_TRUE(std::isnan(Value(Limit(N(0), nRecip(X()))).re));
  EXPECT_EQ(Value(Limit(R(inf_), nRecip(X()))).re, 0.0);
  EXPECT_DOUBLE_EQ(Value(Limit(N(2), X())).re, 2.0);
  // Below 1e-13 a limit at a finite target is pushed as 0; at an infinite one as computed.
  EXPECT_EQ(Value(Limit(N(1), nTimes(N(1e-14), X()))).re, 0.0);
  EXPECT_DOUBLE_EQ(Value(Limit(R(inf_), nPlus(N(1e-14), nRecip(X())))).re, 1e-14);
  QueryForNewNames = false;
  SetTheory(MainTheory);
  EXPECT_TRUE(std::isnan(Value(Keep(LimitNode(N(0), X(), 0, NewSym("q")))).re));
}

// Results below 1e-13 count as 0 at a finite target (each side, and the result), and stand as
// computed at an infinite one.
TEST_F(LimitTest, TinyResultsAreZeroOnlyAtFiniteTargets) {
  struct Case { const char* what; Obj** target; char side; double expected; } cases[] = {
      {"at infinity", R(inf_), 0, 1e-14},
      {"at 2, both sides", N(2), 0, 0},
      {"at 2 from above", N(2), '+', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(Limit(c.target, NewReal(1e-14), c.side)).re, c.expected) << c.what;
}

TEST_F(LimitTest, ReconcilingSides) {
  Obj** f = Keep(X());
  EXPECT_DOUBLE_EQ(ReconcileLimits(R(x_), f, 0, 1.0, 1.0 + 2e-6), 1.000001);
  EXPECT_TRUE(std::isnan(ReconcileLimits(R(x_), f, 0, oInfinity, oNegInfinity)));
  EXPECT_EQ(ReconcileLimits(R(x_), f, 0, -0.01, 0.02), 0.0);
}

}  // namespace
}  // namespace numerictest
