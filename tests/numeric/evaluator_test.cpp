// The evaluator: kinds of results, variables and temporary values, user functions, predefined
// functions, indexing, sums and products over ranges, relations, conditionals and its errors.
#include <cmath>

#include "numeric/eval_fixture.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/numeric_services.h"
#include "numeric/commands/range_loop.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/stack_matrix.h"

namespace numerictest {
namespace {

using Evaluator = EvalTest;

TEST_F(Evaluator, ArithmeticKeepsIntegersWhileExact) {
  // The kind of the stack entry is checked along with the value. 6 / 3 divides evenly and stays an
  // integer, 7 / 2 becomes real, and the cube root of 8 is real although its value is whole. The
  // square root of -9 passes through 3i, and squaring it must come back as a real entry holding
  // -9, not a complex one with a zero imaginary part.
  struct Case { const char* what; Obj** e; unsigned char type; double value; } cases[] = {
      {"2 * 3", nTimes(N(2), N(3)), kStackInt, 6},
      {"7 / 2", nDiv(N(7), N(2)), kStackReal, 3.5},
      {"6 / 3", nDiv(N(6), N(3)), kStackInt, 2},
      {"typed 4.0", NewNum("4.0"), kStackInt, 4},
      {"typed 4.5", NewNum("4.5"), kStackReal, 4.5},
      {"cube root of 8", nRoot(N(8), N(3)), kStackReal, 2},
      {"sqrt -9 squared", nSquare(nSqrt(N(-9))), kStackReal, -9},
      {"|-2|", nAbs(N(-2)), kStackReal, 2},
      {"1 - 3", nMinus(N(1), N(3)), kStackInt, -2},
  };
  for (const Case& c : cases) {
    unsigned char type = 0;
    const cx z = Value(Keep(c.e), &type);  // detached: typed numbers stay as typed
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_NEAR(z.re, c.value, 1e-15) << c.what;
  }
}

// The principal value (mpmath); read as a real, as graphs and loops read it, the power has none.
TEST_F(Evaluator, ANegativeBaseToAnIrrationalPowerIsComplex) {
  // The expected parts follow from |-2.7|^pi, about 22.655, turned by the angle pi * pi, about
  // 9.87 radians: 22.655 * cos(9.87) is about -20.45 and 22.655 * sin(9.87) about -9.75.
  Obj** e = Expr(nPower(NewReal(-2.7), NewReal(oPi)));
  unsigned char type = 0;
  const cx z = Value(e, &type);
  EXPECT_EQ(type, kStackComplex);
  EXPECT_NEAR(z.re, -20.45058013555931, 4e-14);
  EXPECT_NEAR(z.im, -9.748590031242289, 2e-14);
  EXPECT_TRUE(std::isnan(CalcToReal(e)));
}

TEST_F(Evaluator, VariablesEvaluateThroughTemporaryValuesThenDefinitions) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** y = DeclareIn(MainTheory, "y");
  Define(R(y), nPlus(R(x), N(1)));
  Obj** ex = Expr(R(x));
  Obj** ey = Expr(R(y));  // (a compile forgets temporary values: expressions first)
  SetTempValue(ex, 4.0);
  unsigned char type = 0;
  // The temporary value was set as the double 4.0, yet it is read back as an integer entry because
  // it is whole; 4.5 below gives a real one.
  EXPECT_EQ(Value(ex, &type).re, 4);
  EXPECT_EQ(type, kStackInt);
  SetTempValue(ex, 4.5);
  // y has no temporary value, so its definition x + 1 is evaluated and finds the 4.5 held by x:
  // 4.5 + 1 = 5.5.
  EXPECT_EQ(Value(ey, &type).re, 5.5);
  EXPECT_EQ(type, kStackReal);
  ResetTempValue(ex);
  // With its temporary value gone and no definition yet, x has nothing to offer, and the error
  // comes up through the definition of y.
  EXPECT_EQ(ErrorOf(ey), kErrNoVariableValue);
  Define(R(x), N(2));
  EXPECT_EQ(CalcToReal(Expr(R(y))), 3);
  StartCalc(false);  // numbers only: a variable is an error
  // By now x is defined as 2, so this error comes from the mode given to StartCalc and not from a
  // missing value.
  EXPECT_EQ(oCatchError([&] { CalcObj(Expr(R(x))); }), kErrNoVariableValue);
  ResetErrorNObj();
}

TEST_F(Evaluator, UserFunctionsBindWildcardsAfterEvaluatingEveryArgument) {
  Obj** f = DeclareIn(MainTheory, "f", kKindFunction);
  Obj** g = DeclareIn(MainTheory, "g", kKindFunction);
  Obj** h = DeclareIn(MainTheory, "h", kKindFunction);
  Define(nFFcall(R(f), W('x')), nSquare(W('x')));
  Define(nFFcall(R(g), nList(W('x'), W('y'))), nMinus(W('x'), W('y')));
  // h hands its parameters to g in swapped order under the same wildcard names. For h(5, 2) the
  // call is g(2, 5) = -3. Binding g's x to 2 before reading the second argument would lose the 5
  // and give 2 - 2 = 0.
  Define(nFFcall(R(h), nList(W('x'), W('y'))), nFFcall(R(g), nList(W('y'), W('x'))));
  EXPECT_EQ(Value(Expr(nFFcall(R(f), N(3)))).re, 9);
  EXPECT_EQ(Value(Expr(nFFcall(R(g), nList(N(5), N(2))))).re, 3);
  EXPECT_EQ(Value(Expr(nFFcall(R(h), nList(N(5), N(2))))).re, -3);
  // The inner call binds the same wildcard of the same function as the outer one: f(2) = 4, then
  // f(4) = 16.
  EXPECT_EQ(Value(Expr(nFFcall(R(f), nFFcall(R(f), N(2))))).re, 16);
  EXPECT_EQ(ErrorOf(Expr(nFFcall(R(g), N(5)))), kErrArgumentMismatch);
  EXPECT_EQ(ErrorOf(Expr(nFFcall(R(g), nList(N(1), N(2), N(3))))), kErrArgumentMismatch);
  // Seventeen arguments also fail to match g's two parameters, so the expected error shows that
  // the limit on the number of arguments is tested before the match.
  Obj** many = NewMatrix(1, 17);
  for (int k = 0; k < 17; ++k) SetObj(many, k, N(k));
  EXPECT_EQ(ErrorOf(Expr(nFFcall(R(g), many))), kErrTooManyArguments);
  for (unsigned char* entry : CurrentArgs) EXPECT_EQ(entry, nullptr);  // put back after each error
}

TEST_F(Evaluator, AFunctionDefinedWithoutACallCannotBeCalled) {
  Obj** q = DeclareIn(MainTheory, "q", kKindFunction);
  // The left side is the bare name with no parameter list, so a call finds nothing to bind its
  // argument to and reports the same error as a function with no definition at all.
  Define(R(q), N(3));
  EXPECT_EQ(ErrorOf(Expr(nFFcall(R(q), N(2)))), kErrNoFunctionDefinition);
}

TEST_F(Evaluator, ParameterBindingsArePutBackWhenAnInnerFrameCatchesAnError) {
  Obj** f = DeclareIn(MainTheory, "f", kKindFunction);
  Obj** u = DeclareIn(MainTheory, "u");  // no value
  Define(nFFcall(R(f), W('x')), nPlus(W('x'), R(u)));
  Obj** call = Expr(nFFcall(R(f), N(3)));
  StartCalc(true);
  // The 7 stands for a calculation already under way when the call fails. The failure comes after
  // x is bound to 3, while u is evaluated, and no new StartCalc runs before CurrentArgs is
  // checked.
  PushInt(7);
  EXPECT_EQ(oCatchError([&] { CalcObj(call); }), kErrNoVariableValue);
  ResetErrorNObj();
  for (unsigned char* entry : CurrentArgs) EXPECT_EQ(entry, nullptr);
}

TEST_F(Evaluator, PredefinedFunctionsAndLogarithmsToABase) {
  Obj** sin = GeneratePreDef(MainTheory, kPredefSin);
  Obj** ln = GeneratePreDef(MainTheory, kPredefLn);
  Obj** log = GeneratePreDef(MainTheory, kPredefLog);
  // ln of a negative number moves to the complex value, ln -1 = i pi, while a logarithm with an
  // explicit base stays real: NaN for -8 and minus infinity for 0.
  struct Case { const char* what; Obj** e; cx expected; } cases[] = {
      {"sin(pi/2)", nFFcall(R(sin), nDiv(R(GeneratePreDef(MainTheory, kPredefPi)), N(2))), {1, 0}},
      {"log2 8", nFFcall(nIndex(R(log), N(2)), N(8)), {3, 0}},
      {"log2 0", nFFcall(nIndex(R(log), N(2)), N(0)), {oNegInfinity, 0}},
      {"log2 -8", nFFcall(nIndex(R(log), N(2)), N(-8)), {oNAN, 0}},
      {"ln -1", nFFcall(R(ln), N(-1)), {0, oPi}},
      {"ln i", nFFcall(R(ln), R(GeneratePreDef(MainTheory, kPredefI))), {0, oPi / 2}},
      {"log 1000", nFFcall(R(log), N(1000)), {3, 0}},
  };
  for (const Case& c : cases) {
    const cx z = Value(Keep(c.e));  // detached: no compile turns log_2(8) into a product
    // NaN and infinity need branches of their own, since a difference taken with them is no usable
    // distance. The imaginary part is compared for finite values only.
    if (std::isnan(c.expected.re)) {
      EXPECT_TRUE(std::isnan(z.re)) << c.what;
    } else if (std::isinf(c.expected.re)) {
      EXPECT_EQ(z.re, c.expected.re) << c.what;
    } else {
      EXPECT_NEAR(z.re, c.expected.re, 1e-15) << c.what;
      EXPECT_NEAR(z.im, c.expected.im, 1e-15) << c.what;
    }
  }
}

TEST_F(Evaluator, IndexingEvaluatesOnlyTheChosenElement) {
  Obj** v = DeclareIn(MainTheory, "v", kKindMatrix);
  Obj** m = DeclareIn(MainTheory, "M", kKindMatrix);
  Obj** u = DeclareIn(MainTheory, "u");  // no value: evaluating it is an error
  Obj** list = NewMatrix(1, 5);
  // Only the third element has a value; the others refer to u and would raise an error if the
  // whole list were evaluated on the way to v_3.
  for (int k = 0; k < 5; ++k) SetObj(list, k, k == 2 ? N(30) : R(u));
  Define(R(v), list);
  Obj** square = NewMatrix(3, 3);
  for (int k = 0; k < 9; ++k) SetObj(square, k, N(k + 1));
  Define(R(m), square);
  EXPECT_EQ(Value(Expr(nIndex(R(v), N(3)))).re, 30);
  // An index past the five elements gives NaN rather than an error.
  EXPECT_TRUE(std::isnan(Value(Expr(nIndex(R(v), N(6)))).re));
  StartCalc(true);
  CalcObj(Expr(nIndex(R(m), N(2))));
  EXPECT_EQ(GetEntry(0)[2], 3);  // the second row
  // PushElement counts from 0 while the notation counts from 1. The matrix holds 1 to 9 row by
  // row, so row 2 is 4, 5, 6 and its first element is 4; the element at 3, 2 below is 8.
  PushElement(GetEntry(0), 0, 0);
  EXPECT_EQ(PopInt(), 4);
  EXPECT_EQ(Value(Expr(nIndex(R(m), nList(N(3), N(2))))).re, 8);
  EXPECT_EQ(Value(Expr(nIndex(nList(N(7), N(8)), N(2)))).re, 8);  // a literal list
}

// Σ over var = lo .. hi of the rest of a product: the operator 's' is a factor.
Obj** Sum(Obj** var, Obj** lo, Obj** hi, Obj** summand) {
  Obj** s = NewNary('s', 3);
  SetObj(s, 0, var);
  SetObj(s, 1, lo);
  SetObj(s, 2, hi);
  return nTimes(s, summand);
}

// Unlike the sum, the product node holds its expression itself, in slot 0 ahead of the variable
// and the bounds, so nothing has to be multiplied onto it.
Obj** Product(Obj** expr, Obj** var, Obj** lo, Obj** hi) {
  Obj** x = NewNary('x', 4);
  SetObj(x, 0, expr);
  SetObj(x, 1, var);
  SetObj(x, 2, lo);
  SetObj(x, 3, hi);
  return x;
}

TEST_F(Evaluator, SumsAndProductsOverRanges) {
  Obj** k = DeclareIn(MainTheory, "k");
  // An upper bound below the lower one runs no step and leaves the neutral element, 0 for a sum
  // and 1 for a product. In the last case the factor ahead of the operator scales the whole sum: 2
  // * (1 + 4 + 9) = 28.
  struct Case { const char* what; Obj** e; double expected; } cases[] = {
      {"sum k, 1..4", Sum(R(k), N(1), N(4), R(k)), 10},
      {"empty sum", Sum(R(k), N(1), N(0), R(k)), 0},
      {"product k, 1..4", Product(R(k), R(k), N(1), N(4)), 24},
      {"empty product", Product(R(k), R(k), N(1), N(0)), 1},
      {"2 sum k^2, 1..3", nTimes(N(2), Sum(R(k), N(1), N(3), nSquare(R(k)))), 28},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(Expr(c.e)).re, c.expected) << c.what;
  // The same operator with a single slot, which holds k = 1..3 as an equation with a range instead
  // of separate variable and bounds.
  Obj** statementForm = NewNary('s', 1);
  SetObj(statementForm, 0, nEqual(R(k), nRange(N(1), N(3))));
  // 5 + sum: the range ends are evaluated inside the sum without disturbing the 5 below.
  EXPECT_EQ(Value(Expr(nPlus(N(5), nTimes(statementForm, R(k))))).re, 11);
  // The loop variable keeps no value afterwards.
  EXPECT_EQ(ErrorOf(Expr(R(k))), kErrNoVariableValue);
}

TEST_F(Evaluator, MatrixProductsKeepTheirWrittenOrder) {
  // The elements are given row by row.
  auto matrix = [](double a, double b, double c, double d) {
    Obj** m = NewMatrix(2, 2);
    SetObj(m, 0, N(a));
    SetObj(m, 1, N(b));
    SetObj(m, 2, N(c));
    SetObj(m, 3, N(d));
    return m;
  };
  // A B is [2 1; 1 1], and times D that is [4 1; 2 1]. Other orders differ: B A D would be [2 1; 2
  // 2] and D A B [4 2; 1 1], so a reordered product cannot pass.
  StartCalc(true);
  CalcObj(Expr(nTimes(matrix(1, 1, 0, 1), matrix(1, 0, 1, 1), matrix(2, 0, 0, 1))));
  std::vector<double> v;
  for (int e = 0; e < 4; ++e) v.push_back(ReadReal(EntryElement(GetEntry(0), e)));
  EXPECT_EQ(v, (std::vector<double>{4, 1, 2, 1}));  // A B D
}

TEST_F(Evaluator, RelationsGiveOneZeroOrNaN) {
  // Equality forgives a difference in the last place, but relative to the operands, so 1e-300 is
  // not equal to 0. An unknown operand makes the result NaN. The sides are not interchangeable: a
  // number against a list is plainly unequal, a list against a number is NaN. The node types '\\',
  // '[' and ']' stand for /=, <= and >=.
  struct Case { const char* what; Obj** e; double expected; } cases[] = {
      {"1 = 1.0000000000000002", nEqual(N(1), NewReal(1.0000000000000002)), 1},
      {"0 = 1e-300", nEqual(N(0), NewReal(1e-300)), 0},
      {"? = ?", nEqual(NewUnk(), NewUnk()), oNAN},
      {"2 /= 3", NewBin('\\', N(2), N(3)), 1},
      {"? /= 3", NewBin('\\', NewUnk(), N(3)), oNAN},
      {"1 < 2", NewBin('<', N(1), N(2)), 1},
      {"2 <= 2", NewBin('[', N(2), N(2)), 1},
      {"2 > 2", NewBin('>', N(2), N(2)), 0},
      {"? >= 2", NewBin(']', NewUnk(), N(2)), oNAN},
      {"[1 2] = [1 2]", nEqual(nList(N(1), N(2)), nList(N(1), N(2.0))), 1},
      {"[1 2] = [1 2 3]", nEqual(nList(N(1), N(2)), nList(N(1), N(2), N(3))), 0},
      {"[1 ?] = [1 ?]", nEqual(nList(N(1), NewUnk()), nList(N(1), NewUnk())), oNAN},
      {"3 = [1 2]", nEqual(N(3), nList(N(1), N(2))), 0},
      {"3 /= [1 2]", NewBin('\\', N(3), nList(N(1), N(2))), 1},
      {"[1 2] = 3", nEqual(nList(N(1), N(2)), N(3)), oNAN},
  };
  for (const Case& c : cases) {
    const double x = Value(Expr(c.e)).re;
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(x)) << c.what;
    } else {
      EXPECT_EQ(x, c.expected) << c.what;
    }
  }
}

TEST_F(Evaluator, ConditionalsAndEvaluatedAt) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** cond = Expr(nConditional(N(1), NewBin('<', R(x), N(0)), N(2), NewBin(']', R(x), N(0))));
  // The nested SubObj calls go from the conditional to its table, to the first condition x < 0,
  // and to the x in it, which names the variable to set. At 5 the first condition fails and the
  // second holds, giving 2.
  EXPECT_EQ(CalcAtOneToReal(SubObj(SubObj(SubObj(cond, 0), 1), 0), 5, cond), 2);
  // With x NaN neither condition holds, so no branch is chosen and the result is NaN.
  EXPECT_TRUE(std::isnan(CalcAtOneToReal(SubObj(SubObj(SubObj(cond, 0), 1), 0), oNAN, cond)));
  // With two equations the node is the value at the second minus the value at the first: 16 - 1 =
  // 15. With one, as in atOne, it is the value there.
  Obj** at = NewNary(')', 3);
  SetObj(at, 0, nSquare(R(x)));
  SetObj(at, 1, nEqual(R(x), N(1)));
  SetObj(at, 2, nEqual(R(x), N(4)));
  EXPECT_EQ(Value(Expr(at)).re, 15);
  Obj** atOne = NewNary(')', 2);
  SetObj(atOne, 0, nSquare(R(x)));
  SetObj(atOne, 1, nEqual(R(x), N(3)));
  EXPECT_EQ(Value(Expr(atOne)).re, 9);
}

TEST_F(Evaluator, ErrorsNameTheirCause) {
  Obj** f = DeclareIn(MainTheory, "f", kKindFunction);
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** cint = GeneratePreDef(MainTheory, kPredefCint);
  Obj** threeColumns = NewMatrix(1, 3);
  for (int k = 0; k < 3; ++k) SetObj(threeColumns, k, N(k));
  Obj** badAt = NewNary(')', 2);
  SetObj(badAt, 0, R(x));
  SetObj(badAt, 1, N(3));
  // Both entries are equations, but they set different names, x and f, so they do not describe one
  // interval.
  Obj** mixedAt = NewNary(')', 3);
  SetObj(mixedAt, 0, R(x));
  SetObj(mixedAt, 1, nEqual(R(x), N(1)));
  SetObj(mixedAt, 2, nEqual(R(f), N(1)));
  // A conditional needs pairs of value and condition, so three columns are refused. In the
  // factorial case the error is that of the range inside it, which has no value on its own.
  struct Case { const char* what; Obj** e; short error; } cases[] = {
      {"range alone", nRange(N(1), N(5)), kErrNoValue},
      {"conditional of three columns", NewUn('{', threeColumns), kErrBadConditional},
      {"evaluated at a number", badAt, kErrBadEvalAt},
      {"evaluated at two variables", mixedAt, kErrBadEvalAt},
      {"function without definition", nFFcall(R(f), N(1)), kErrNoFunctionDefinition},
      {"variable without value", R(x), kErrNoVariableValue},
      {"predefined name that is no constant", R(cint), kErrNotAConstant},
      {"sum over a number", Sum(N(3), N(1), N(2), N(1)), kErrRangeNotScalarVariable},
      {"factorial of a range", NewUn('!', nRange(N(1), N(5))), kErrNoValue},
  };
  for (const Case& c : cases) {
    Obj** e = Expr(c.e);
    EXPECT_EQ(ErrorOf(e), c.error) << c.what;
  }
  // An undeclared function name (left a symbol: it is not in the notebook, so no compile binds it).
  EXPECT_EQ(ErrorOf(Keep(nFFcall(NewSym("q"), N(1)))), kErrUndeclaredFunction);
  // The error names the innermost node being evaluated.
  Obj** inner = Expr(nPlus(N(1), nTimes(N(2), R(x))));
  // ErrorOf resets the error state before it returns, so the catch is written out here to read
  // ErrorObj while it is still set.
  oCatchError([&] { CalcToReal(inner); });
  EXPECT_EQ((*ErrorObj)->type, 'v');
}

// A derivative node 'p' (variable, operand) with its form word after the slots.
Obj** Derivative(Obj** var, Obj** operand, intptr_t form) {
  // The node gets room for three slots but a count of 2: the third holds the form as a plain word
  // and must not be taken for a child node.
  Obj** p = NewObj('p', 3 * kObjSlotSize);
  (*p)->count = 2;
  for (int i = 0; i < 3; ++i) Slot(p, i).ptr = nullptr;
  SetObj(p, 0, var);
  SetObj(p, 1, operand);
  SlotWord(p, 2) = form;
  return p;
}

TEST_F(Evaluator, DerivativeOperatorFormsActOnTheirOperand) {
  Obj** x = DeclareIn(MainTheory, "x");
  Obj** u = DeclareIn(MainTheory, "u");  // no value
  // A stand-in for the numeric derivative: ten times the rest of the product.
  gNumericServices.EvPartial = [](Obj** product, int i, Obj**) {
    CalcObj(SubObj(product, i + 1));
    PushInt(10);
    MultStack();
  };
  struct Case { const char* what; intptr_t form; Obj** operand; double expected; short error; } cases[] = {
      {"form u", 'u', N(3), 30, 0},
      {"form v", 'v', N(4), 40, 0},
      {"no operator form", 0, N(3), 0, kErrNoValue},
      {"operand without value", 'u', R(u), 0, kErrNoVariableValue},
  };
  for (const Case& c : cases) {
    Obj** d = Expr(Derivative(R(x), c.operand, c.form));
    double value = 0;
    EXPECT_EQ(oCatchError([&] { value = CalcToReal(d); }), c.error) << c.what;
    if (c.error) {
      EXPECT_EQ(ErrorObj, d) << c.what;  // never a freed temporary copy
    } else {
      EXPECT_EQ(value, c.expected) << c.what;
    }
    // Done after successful cases too, so that each case starts with no error left from the one
    // before.
    ResetErrorNObj();
  }
  // The service table is global, so the replacement must not outlive this test. The EXPECT checks
  // above do not return on failure, so a mismatch still reaches this line.
  gNumericServices.EvPartial = nullptr;
}

TEST_F(Evaluator, DefinitionsThatNestForeverAreCaught) {
  Obj** x = DeclareIn(MainTheory, "x");
  // Evaluating x evaluates x + 1, which needs x again, so the descent has no end of its own and
  // has to be stopped by the depth check.
  Define(R(x), nPlus(R(x), N(1)));
  EXPECT_EQ(ErrorOf(Expr(R(x))), kErrTooDeep);
  EXPECT_FALSE(NotRecursive(Keep(R(x)), '='));
  Obj** y = DeclareIn(MainTheory, "y");
  Define(R(y), N(2));
  EXPECT_TRUE(NotRecursive(Keep(R(y)), '='));
}

}  // namespace
}  // namespace numerictest
