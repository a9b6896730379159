// Predefined functions through the evaluator: factorials and Gamma, Bessel functions of any order,
// rounding, and the functions of lists (remainder, minimum and maximum, dimensions, Beta,
// Newton's method, random numbers, coordinates).
#include <cmath>
#include <map>

#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "numeric/functions/bessel.h"
#include "numeric/functions/elementary_functions.h"
#include "numeric/eval_fixture.h"
#include "numeric/functions/gamma_bessel_airy.h"
#include "numeric/functions/nonscalar_functions.h"

namespace numerictest {
namespace {

// Fixture for calling predefined functions through the evaluator. A test builds a call with F,
// Fsub or Fact and passes it to Value, or to ExpectCases in a table that can also fix the kind of
// stack entry the result must have. The bare numbers passed to F and Fsub are predefined ids, so a
// renumbered id makes cases fail at run time, not at compile time.
class Functions : public EvalTest {
 protected:
  // The declaration of a predefined id, made once.
  Obj** Decl(int id) {
    // The reference points into the map, where a new key starts out null, so the assignment below
    // also stores the declaration. A second F(48, ...) then refers to the same declaration instead
    // of adding another one to the theory.
    Obj**& d = decls_[id];
    if (!d) d = GeneratePreDef(MainTheory, id);
    return d;
  }
  Obj** F(int id, Obj** a) { return nFFcall(R(Decl(id)), a); }
  // f_order(a): a predefined function with a subscript.
  Obj** Fsub(int id, Obj** order, Obj** a) { return nFFcall(nIndex(R(Decl(id)), order), a); }
  static Obj** Fact(Obj** a) { return NewUn('!', a); }
  Obj** I() { return R(Decl(kPredefI)); }
  std::map<int, Obj**> decls_;

  struct Case {
    const char* what;
    Obj** e;
    unsigned char type;  // 0: any kind
    double re, im;
  };
  // Each value within relative tolerance; infinities and zeros exactly.
  // Detached (a compile would read a subscripted call as a product).
  void ExpectCases(const std::vector<Case>& cases, double tolerance) {
    for (const Case& c : cases) {
      unsigned char type = 0;
      const cx z = Value(Keep(c.e), &type);
      if (c.type) {
        EXPECT_EQ(type, c.type) << c.what;
      }
      // Infinity minus infinity is NaN and would fail a nearness test, and a relative tolerance
      // around 0 is itself 0, so both are compared for equality.
      if (std::isinf(c.re) || c.re == 0) {
        EXPECT_EQ(z.re, c.re) << c.what;
      } else {
        EXPECT_NEAR(z.re, c.re, tolerance * std::fabs(c.re)) << c.what;
      }
      // An expected imaginary part of 0 gives a tolerance of 0, so those cases must come back with
      // exactly 0 here.
      EXPECT_NEAR(z.im, c.im, tolerance * std::fabs(c.im)) << c.what;
    }
  }
};

// The step from 12! to 13! is where a 32-bit integer ends: 479001600 fits, 6227020800 is above
// 2147483647 and turns real. 170! is the last factorial a double holds. At the poles the sign of
// the infinity alternates, and Gamma(n) must agree with (n - 1)!: Gamma(-1) and (-2)! are both
// negative infinity.
TEST_F(Functions, FactorialsStayExactWhereTheyFitAndGammaFollowsThem) {
  ExpectCases({
      {"0!", Fact(N(0)), kStackInt, 1, 0},
      {"5!", Fact(N(5)), kStackInt, 120, 0},
      {"12!", Fact(N(12)), kStackInt, 479001600, 0},
      {"13!", Fact(N(13)), kStackReal, 6227020800.0, 0},
      {"170!", Fact(N(170)), kStackReal, 7.257415615307994e306, 0},
      {"171!", Fact(N(171)), kStackReal, oInfinity, 0},
      {"2000!", Fact(N(2000)), kStackReal, oInfinity, 0},
      {"(-1)!", Fact(N(-1)), kStackReal, oInfinity, 0},
      {"(-2)!", Fact(N(-2)), kStackReal, -oInfinity, 0},
      {"5.0! as a real", Fact(NewReal(5.0)), 0, 120, 0},
      {"(-2.0)! as a real", Fact(NewReal(-2.0)), kStackReal, -oInfinity, 0},
      {"(-3.0)! as a real", Fact(NewReal(-3.0)), kStackReal, oInfinity, 0},
      {"Gamma(5)", F(kPredefGamma, N(5)), kStackInt, 24, 0},
      {"Gamma(0)", F(kPredefGamma, N(0)), kStackReal, oInfinity, 0},
      {"Gamma(-1)", F(kPredefGamma, N(-1)), kStackReal, -oInfinity, 0},
      {"Gamma(-2)", F(kPredefGamma, N(-2)), kStackReal, oInfinity, 0},
      {"Gamma(0.5)", F(kPredefGamma, N(0.5)), kStackReal, 1.7724538509055159, 0},
      {"Gamma(-0.5)", F(kPredefGamma, N(-0.5)), kStackReal, -3.5449077018110318, 0},
  }, 1e-14);
  ExpectCases({  // in complex arithmetic (mpmath at 30 digits)
      {"(2i)!", Fact(nTimes(N(2), I())), kStackComplex, 0.15190400267003615, 0.01980488016185498},
      {"Gamma(1 + i)", F(kPredefGamma, nPlus(N(1), I())), kStackComplex, 0.49801566811835607, -0.15494982830181067},
  }, 1e-14);
  EXPECT_TRUE(std::isnan(Value(Expr(F(kPredefGamma, NewReal(oNAN)))).re));
  // A finite argument this large raises an error, whereas 2000! above simply becomes infinity.
  EXPECT_EQ(ErrorOf(Expr(F(kPredefGamma, NewReal(1e10)))), kErrIntRange);
}

TEST_F(Functions, BesselFunctionsTakeTheirOrderFromTheSubscript) {
  // Cases written with x take their expected value from the GenBessel functions themselves. They
  // check how order and sign reach those functions, not the accuracy of the functions.
  const double x = 2.7;
  ExpectCases({
      {"J0(0)", F(48, N(0)), kStackReal, 1, 0},
      {"J_1(0)", Fsub(48, N(1), N(0)), 0, 0, 0},
      {"I0(0)", F(50, N(0)), kStackReal, 1, 0},
      {"J_2(0)", Fsub(48, N(2), N(0)), 0, 0, 0},
      {"I_2(0)", Fsub(50, N(2), N(0)), 0, 0, 0},
      {"Y0(0)", F(49, N(0)), kStackReal, -oInfinity, 0},
      {"K_1(0)", Fsub(51, N(1), N(0)), kStackReal, oInfinity, 0},
      {"K_3(0)", Fsub(51, N(3), N(0)), kStackReal, oInfinity, 0},
      {"Y_2(0)", Fsub(49, N(2), N(0)), kStackReal, -oInfinity, 0},
      {"Y_500(0.5) overflows", Fsub(49, N(500), N(0.5)), kStackReal, -oInfinity, 0},
      {"Y_-301(0.1) overflows", Fsub(49, N(-301), N(0.1)), kStackReal, oInfinity, 0},
      {"K_300(0.1) overflows", Fsub(51, N(300), N(0.1)), kStackReal, oInfinity, 0},
      {"Y_300.5(0.1) overflows", Fsub(49, N(300.5), N(0.1)), kStackReal, -oInfinity, 0},
      {"K_300.5(0.1) overflows", Fsub(51, N(300.5), N(0.1)), kStackReal, oInfinity, 0},
      {"I_300.5(0.1) underflows", Fsub(50, N(300.5), N(0.1)), kStackReal, 0, 0},
      {"J_10(1)", Fsub(48, N(10), N(1)), kStackReal, 2.6306151236874534e-10, 0},
      {"J_2(10)", Fsub(48, N(2), N(10)), kStackReal, 0.2546303136851206, 0},
      {"J_-3", Fsub(48, N(-3), N(x)), kStackReal, -GenBesselJ(3, x), 0},
      {"J_-2", Fsub(48, N(-2), N(x)), kStackReal, GenBesselJ(2, x), 0},
      {"Y_-1", Fsub(49, N(-1), N(x)), kStackReal, -GenBesselY(1, x), 0},
      {"K_-2", Fsub(51, N(-2), N(x)), kStackReal, GenBesselK(2, x), 0},
      {"I_-3", Fsub(50, N(-3), N(x)), kStackReal, GenBesselI(3, x), 0},
      {"J_3(-x)", Fsub(48, N(3), N(-x)), kStackReal, -GenBesselJ(3, x), 0},
      {"I_3(-x)", Fsub(50, N(3), N(-x)), kStackReal, -GenBesselI(3, x), 0},
      {"J_2.0 is order 2", Fsub(48, NewReal(2.0), N(x)), kStackReal, GenBesselJ(2, x), 0},
      // Reference values from mpmath at 30 digits.
      {"Ai(0)", F(52, N(0)), kStackReal, 0.3550280538878172, 0},
      {"Bi(0)", F(53, N(0)), kStackReal, 0.6149266274460007, 0},
      {"Ai(1)", F(52, N(1)), kStackReal, 0.13529241631288141, 0},
      {"Ai(-1)", F(52, N(-1)), kStackReal, 0.5355608832923521, 0},
  }, 1e-13);
  ExpectCases({  // fractional orders
      {"J_0.5", Fsub(48, N(0.5), N(x)), kStackReal, std::sqrt(2 / (oPi * x)) * std::sin(x), 0},
      {"J_-0.5", Fsub(48, N(-0.5), N(x)), kStackReal, std::sqrt(2 / (oPi * x)) * std::cos(x), 0},
  }, 1e-13);
  // Outside the real domain, at huge orders, and for complex arguments: no value.
  for (Obj** e : {F(49, N(-1)), Fsub(48, N(0.5), N(0)), Fsub(48, NewReal(1e9), N(1)), Fsub(48, N(2), I()),
                  Fsub(51, NewReal(-1e300), N(1))})
    EXPECT_TRUE(std::isnan(Value(Keep(e)).re));
}

// Far arguments too (2e5 is beyond where a continued fraction in x converges); at 0 and below a
// fractional order has no real value, J and I included.
TEST_F(Functions, HalfOrdersMatchTheirClosedForms) {
  // The tolerance is scaled by the amplitude s, not by the expected value, because sine and cosine
  // pass near 0 at some arguments and a relative test would then be too strict.
  for (double x : {0.4, 1.5, 2.0, 3.3, 17.0, 2e5}) {
    const double s = std::sqrt(2 / (oPi * x));
    EXPECT_NEAR(GenBesselJ(0.5, x), s * std::sin(x), 1e-13 * s) << x;
    EXPECT_NEAR(GenBesselY(0.5, x), -s * std::cos(x), 1e-13 * s) << x;
    if (x > 700) continue;
    EXPECT_NEAR(GenBesselI(0.5, x) / (s * std::sinh(x)), 1, 1e-13) << x;
    EXPECT_NEAR(GenBesselK(0.5, x) / (std::sqrt(oPi / (2 * x)) * std::exp(-x)), 1, 1e-13) << x;
  }
  for (double (*f)(double, double) : {GenBesselJ, GenBesselY, GenBesselI, GenBesselK})
    for (double x : {0.0, -1.0}) EXPECT_TRUE(std::isnan(f(0.5, x)) && std::isnan(f(-2.25, x))) << x;
}

// The matrix holds -2 to 3, so its maximum is 3. An object records a single parent, hence the
// copies for the earlier calls; the braced list is evaluated in order, so the original is used up
// only in the last matrix case.
TEST_F(Functions, FunctionsOfListsAndVectors) {
  Obj** m23 = NewMatrix(2, 3);
  for (int k = 0; k < 6; ++k) SetObj(m23, k, N(k - 2));
  // The remainder takes the sign of the divisor: mod(-7, 3) is -7 - 3 * floor(-7/3) = -7 + 9 = 2,
  // and mod(7, -3) is 7 - 9 = -2. Two integers give an integer, but minimum and maximum give a
  // real even for integers.
  ExpectCases({
      {"mod(7, 3)", F(160, nList(N(7), N(3))), kStackInt, 1, 0},
      {"mod(-7, 3)", F(160, nList(N(-7), N(3))), kStackInt, 2, 0},
      {"mod(7, -3)", F(160, nList(N(7), N(-3))), kStackInt, -2, 0},
      {"mod(7.5, 2)", F(160, nList(N(7.5), N(2))), kStackReal, 1.5, 0},
      {"mod(-7.5, 2)", F(160, nList(N(-7.5), N(2))), kStackReal, 0.5, 0},
      {"min(3, 1, 2)", F(161, nList(N(3), N(1), N(2))), kStackReal, 1, 0},
      {"max of a matrix", F(162, DupObj(m23)), kStackReal, 3, 0},
      {"min of one number", F(161, N(4)), kStackReal, 4, 0},
      {"max of one number", F(162, N(-4)), kStackReal, -4, 0},
      {"rows", F(144, DupObj(m23)), kStackInt, 2, 0},
      {"columns", F(146, DupObj(m23)), kStackInt, 3, 0},
      {"size", F(145, m23), kStackInt, 6, 0},
      {"size of a scalar", F(145, N(5)), kStackInt, 1, 0},
      {"rectangular to polar", nIndex(F(129, nList(N(0), N(2))), N(2)), kStackReal, oPi / 2, 0},
  }, 1e-12);
  EXPECT_TRUE(std::isnan(Value(Expr(F(160, nList(N(7), N(0))))).re));
  // Beta has no name of its own: called by id.
  auto beta = [&](Obj** pair) {
    // EvNonScalar gets the id as an argument and leaves its result on the calculation stack, so
    // the stack is started first and popped afterwards. The 0 in the function position only
    // completes the call node.
    StartCalc(true);
    EvNonScalar(Keep(nFFcall(N(0), pair)), 168);
    return PopComplex();
  };
  // Beta(2, 3) is 1! * 2! / 4! = 2/24.
  EXPECT_NEAR(beta(nList(N(2), N(3))).re, 1.0 / 12, 1e-15);
  EXPECT_NEAR(beta(nList(N(0.5), N(0.5))).re, oPi, 1e-12);
  const cx c = beta(nList(N(1), nPlus(N(1), I())));  // 1 / (1 + i)
  EXPECT_NEAR(c.re, 0.5, 1e-10);
  EXPECT_NEAR(c.im, -0.5, 1e-10);
  // The remainder needs a pair; a single number is an error, while a zero divisor above gives NaN.
  EXPECT_EQ(ErrorOf(Expr(F(160, N(7)))), kErrNotNumeric);
  Obj** x = DeclareIn(MainTheory, "x");
  EXPECT_TRUE(std::isnan(Value(Expr(F(145, R(x)))).re));
  EXPECT_EQ(Value(Expr(F(161, R(x)))).re, 1.79769e308);  // no value to search: the start value
}

TEST_F(Functions, RandomNumbersFollowTheFixedSequence) {
  // This is the first draw of the sequence, so any draw made earlier in the test would change the
  // number.
  Obj** first = Expr(F(170, nList(N(0), N(1))));
  EXPECT_EQ(Value(first).re, 0.45990349068959124);
  // The next draw is the fractional part of exp(previous + 9.1), scaled to the requested range.
  // ProduceRandom goes on from the state the evaluator left, so the two calls must stay in this
  // order with no draw between them.
  const double e = std::exp(0.45990349068959124 + 9.1);
  EXPECT_DOUBLE_EQ(ProduceRandom(10, 20), 10 + 10 * (e - std::floor(e)));
}

TEST_F(Functions, NewtonsMethodIsCappedAndSafeInsideItself) {
  Obj** x = DeclareIn(MainTheory, "x");
  // The list holds the expression, the start value and the number of steps. From 1 the iterates
  // run 1.5, 1.41667, 1.414216 and so on, so six steps are enough for 1e-12.
  Obj** newton = Expr(F(169, nList(nMinus(nSquare(R(x)), N(2)), N(1), N(6))));
  EXPECT_NEAR(Value(newton).re, std::sqrt(2.0), 1e-12);
  // One step above the cap is refused with an error, not cut down to the cap.
  Obj** tooMany = Expr(F(169, nList(nMinus(nSquare(R(x)), N(2)), N(1), N(kMaxNewtonSteps + 1))));
  EXPECT_EQ(ErrorOf(tooMany), kErrIntRange);
  // Newton inside its own expression: the inner use is 1.
  Obj** inner = F(169, nList(R(x), N(0), N(1)));
  // With the inner call worth 1 the outer expression is x - 3, so the expected root is 3. Any
  // other inner value would move the root.
  Obj** nested = Expr(F(169, nList(nMinus(nTimes(R(x), inner), N(3)), N(1), N(3))));
  EXPECT_NEAR(Value(nested).re, 3, 1e-9);
}

}  // namespace
}  // namespace numerictest
