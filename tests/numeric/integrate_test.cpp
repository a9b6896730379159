// Numeric integration through the evaluator: finite, reversed and infinite ranges, the retry
// split, complex and nested integrands, and its errors and limits.
#include <cmath>
#include <map>

#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "numeric/eval_fixture.h"
#include "numeric/commands/integrate.h"

namespace numerictest {
namespace {

class Integrals : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    x_ = DeclareIn(MainTheory, "x");
    y_ = DeclareIn(MainTheory, "y");
    d_ = GeneratePreDef(MainTheory, kPredefD);
    exp_ = GeneratePreDef(MainTheory, kPredefExp);
    sin_ = GeneratePreDef(MainTheory, kPredefSin);
    inf_ = GeneratePreDef(MainTheory, kPredefInfinity);
    i_ = GeneratePreDef(MainTheory, kPredefI);
  }
  // The integral of f d(var) from lo to hi.
  Obj** Integral(Obj** f, Obj** var, Obj** lo, Obj** hi) {
    Obj** j = NewNary('j', 3);
    SetObj(j, 0, nTimes(f, R(d_), R(var)));
    SetObj(j, 1, lo);
    SetObj(j, 2, hi);
    return j;
  }
  Obj** X() { return R(x_); }
  Obj** Inf() { return R(inf_); }
  Obj** Exp(Obj** a) { return nFFcall(R(exp_), a); }
  Obj** Sin(Obj** a) { return nFFcall(R(sin_), a); }

  Obj** x_ = nullptr;
  Obj** y_ = nullptr;
  Obj** d_ = nullptr;
  Obj** exp_ = nullptr;
  Obj** sin_ = nullptr;
  Obj** inf_ = nullptr;
  Obj** i_ = nullptr;
};

TEST_F(Integrals, DefiniteIntegralsOverFiniteAndInfiniteRanges) {
  struct Case {
    const char* what;
    Obj** e;
    double value, tolerance;
  } cases[] = {
      {"x^2 over 0..1", Integral(nSquare(X()), x_, N(0), N(1)), 1.0 / 3, 1e-9},
      {"sin over 0..pi", Integral(Sin(X()), x_, N(0), R(GeneratePreDef(MainTheory, kPredefPi))), 2, 1e-8},
      {"x over 1..0", Integral(X(), x_, N(1), N(0)), -0.5, 1e-12},
      {"exp(-x^2) over R", Integral(Exp(nNegate(nSquare(X()))), x_, nNegate(Inf()), Inf()), std::sqrt(oPi), 1e-7},
      {"exp(-x) over 0..inf", Integral(Exp(nNegate(X())), x_, N(0), Inf()), 1, 1e-7},
      {"exp(x) over -inf..1", Integral(Exp(X()), x_, nNegate(Inf()), N(1)), std::exp(1.0), 1e-7},
      // sin(0)/0 is NaN at the midpoint: the range is retried in two off-centre halves.
      {"sin(x)/x over -1..1 (retried)", Integral(nDiv(Sin(X()), X()), x_, N(-1), N(1)), 1.8921661407343662, 1e-8},
      {"nested: y over 0..x, x over 0..1", Integral(Integral(R(y_), y_, N(0), X()), x_, N(0), N(1)), 1.0 / 6, 1e-8},
  };
  for (const Case& c : cases) EXPECT_NEAR(Value(Expr(c.e)).re, c.value, c.tolerance) << c.what;
}

TEST_F(Integrals, ComplexIntegrandsAndEmptyRanges) {
  const cx z = Value(Expr(Integral(Exp(nTimes(R(i_), X())), x_, N(0), R(GeneratePreDef(MainTheory, kPredefPi)))));
  EXPECT_NEAR(z.re, 0, 1e-9);
  EXPECT_NEAR(z.im, 2, 1e-8);
  unsigned char type = 0;
  EXPECT_EQ(Value(Expr(Integral(X(), x_, Inf(), Inf())), &type).re, 0);
  EXPECT_EQ(type, kStackInt);
  Value(Expr(Integral(X(), x_, N(0), N(1))), &type);
  EXPECT_EQ(type, kStackReal);  // a real integrand's result is real
}

TEST_F(Integrals, NaNLimitsErrorsAndBoundedWork) {
  Obj** nan = NewReal(oNAN);
  EXPECT_TRUE(std::isnan(Value(Expr(Integral(X(), x_, nan, nNegate(Inf())))).re));
  EXPECT_TRUE(std::isnan(Value(Expr(Integral(X(), x_, N(0), NewReal(oNAN)))).re));
  // No differential of a declared variable.
  Obj** noDx = NewNary('j', 3);
  SetObj(noDx, 0, nSquare(X()));
  SetObj(noDx, 1, N(0));
  SetObj(noDx, 2, N(1));
  EXPECT_EQ(ErrorOf(Expr(noDx)), kErrNoIntegrationVariable);
  // Without limits there is no value.
  EXPECT_EQ(ErrorOf(Expr(NewUn('j', nTimes(X(), R(d_), X())))), kErrNoValue);
  // Millions of oscillations: the work stops at the budget and the result is NaN.
  Obj** wild = Expr(Integral(Sin(nTimes(N(100000), X())), x_, N(0), N(100)));
  EXPECT_TRUE(std::isnan(Value(wild).re));
  // The variable has no trial value left afterwards, also after an error inside the integrand.
  EXPECT_EQ(ErrorOf(Expr(X())), kErrNoVariableValue);
  EXPECT_EQ(ErrorOf(Expr(Integral(nTimes(X(), R(y_)), x_, N(0), N(1)))), kErrNoVariableValue);
  EXPECT_EQ(ErrorOf(Expr(X())), kErrNoVariableValue);
}

}  // namespace
}  // namespace numerictest
