// The predefined functions' rewriting knowledge; antiderivative and derivative tables checked numerically.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "foundation/objects/constructors.h"
#include "foundation/engine_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_math.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

// Checks the rewriting of predefined functions in two ways. For antiderivatives and derivatives,
// the code under test builds an object tree, Eval turns that tree into a number, and a central
// difference is compared with the plain C++ function that Functions() holds for the same id.
// Simplification, expansion and inverses are instead judged by the shape of the returned tree. An
// id added to this list also needs an entry in Functions(), whose at() throws on a missing key,
// and a SamplePoint inside its domain.
const int kTableIds[] = {256, 257, 258, 260, 261, 262, 272, 273, 274, 276, 277, 278, 288, 289,
                         290, 292, 293, 294, 304, 305, 306, 308, 309, 310, 291, 307, 32};

// The map is built on the first call and shared afterwards. Inverse functions of a reciprocal are
// computed from the plain inverse at 1/u, so 277 at 1.7 is acos(0.588).
const std::map<int, std::function<double(double)>>& Functions() {
  static const std::map<int, std::function<double(double)>> f = {
      {256, [](double u) { return std::sin(u); }},        {257, [](double u) { return std::cos(u); }},
      {258, [](double u) { return std::tan(u); }},        {260, [](double u) { return 1 / std::sin(u); }},
      {261, [](double u) { return 1 / std::cos(u); }},    {262, [](double u) { return 1 / std::tan(u); }},
      {272, [](double u) { return std::asin(u); }},       {273, [](double u) { return std::acos(u); }},
      {274, [](double u) { return std::atan(u); }},       {276, [](double u) { return std::asin(1 / u); }},
      {277, [](double u) { return std::acos(1 / u); }},   {278, [](double u) { return std::atan(1 / u); }},
      {288, [](double u) { return std::sinh(u); }},       {289, [](double u) { return std::cosh(u); }},
      {290, [](double u) { return std::tanh(u); }},       {292, [](double u) { return 1 / std::sinh(u); }},
      {293, [](double u) { return 1 / std::cosh(u); }},   {294, [](double u) { return 1 / std::tanh(u); }},
      {304, [](double u) { return std::asinh(u); }},      {305, [](double u) { return std::acosh(u); }},
      {306, [](double u) { return std::atanh(u); }},      {308, [](double u) { return std::asinh(1 / u); }},
      {309, [](double u) { return std::acosh(1 / u); }},  {310, [](double u) { return std::atanh(1 / u); }},
      {291, [](double u) { return std::exp(u); }},        {307, [](double u) { return std::log(u); }},
      {32, [](double u) { return std::log10(u); }},
  };
  return f;
}

// A point inside each function's domain (and its antiderivative's).
double SamplePoint(int id) {
  // 276 and 277 take asin and acos of 1/u, so they need |u| of at least 1; 305 is acosh, which
  // starts at 1, and 310 is atanh(1/u), which needs |u| above 1. At 0.6 these would give NaN. 309
  // can stay at 0.6, because acosh(1/0.6) is acosh(1.67).
  switch (id) {
    case 276: case 277: case 305: case 310: return 1.7;
    default: return 0.6;
  }
}

// Evaluates the node types the tables build; an ordinary variable is x.
double Eval(Obj** h, double x) {
  // Children are evaluated recursively at the same x, so a whole tree is worked out from its
  // leaves up.
  auto arg = [&](int i) { return Eval(SubObj(h, i), x); };
  switch ((*h)->type) {
    case 'i': return ObjInt(h);
    case '-': return -arg(0);
    case '(': return arg(0);
    case '%': return std::sqrt(arg(0));
    case '|': return std::fabs(arg(0));
    case '/': return arg(0) / arg(1);
    case '^': return std::pow(arg(0), arg(1));
    case '+': { double s = 0; for (int i = 0; i < (*h)->count; ++i) s += arg(i); return s; }
    case '*': { double p = 1; for (int i = 0; i < (*h)->count; ++i) p *= arg(i); return p; }
    // A call node holds the function reference as child 0 and the argument as child 1. The id must
    // be a key of Functions(), otherwise at() throws.
    case ';': return Functions().at(PredefID(SubObj(h, 0)))(arg(1));
    // A variable reference other than e counts as x, so a tree with two different variables would
    // be evaluated wrongly without a warning.
    case 'v': return PredefID(h) == kPredefE ? std::exp(1.0) : x;
    // ADD_FAILURE does not stop the test. The NAN then spreads through the arithmetic and makes
    // the caller's EXPECT_NEAR fail too, since no comparison with NaN holds.
    default: ADD_FAILURE() << "cannot evaluate " << (*h)->type; return NAN;
  }
}

// Declares the functions, e, d and x in MainTheory before each test, so that NewPredef finds them
// there and opens no name dialog. A test that uses another id, such as 48, declares it itself.
class PredefinedMath : public NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    for (int id : kTableIds) GeneratePreDef(MainTheory, id);
    GeneratePreDef(MainTheory, kPredefE);
    GeneratePreDef(MainTheory, kPredefD);
    x_ = DeclareIn(MainTheory, "x");
  }
  // Makes a new reference on each call, so a tree that contains one can be disposed of without
  // touching another.
  Obj** X() { return MakeVarRef(x_); }
  Obj** x_ = nullptr;
};

TEST_F(PredefinedMath, EveryAntiderivativeDifferentiatesBackToItsFunction) {
  for (int id : kTableIds) {
    Obj** F = PredInteg(id, X());
    // ASSERT rather than EXPECT, because Eval dereferences F on the next lines.
    ASSERT_NE(F, nullptr) << id;
    const double u = SamplePoint(id), h = 1e-5;
    // The truncation error of a central difference shrinks with h squared, about 1e-10 here, and
    // rounding adds roughly 1e-11, so the tolerance of 1e-6 leaves ample room.
    const double slope = (Eval(F, u + h) - Eval(F, u - h)) / (2 * h);
    EXPECT_NEAR(slope, Functions().at(id)(u), 1e-6) << id;
    DisposeObj(F);
  }
  Obj** u = X();
  // With no antiderivative the result is null and the argument stays with the caller, which is why
  // u serves both calls and is disposed of once at the end.
  EXPECT_EQ(PredInteg(kPredefDegree, u), nullptr);
  EXPECT_EQ(PredInteg(48, u), nullptr);
  DisposeObj(u);
}

TEST_F(PredefinedMath, EveryDerivativeMatchesNumericDifferentiation) {
  for (int id : kTableIds) {
    // The result is a product of the derivative at the argument and the chain factor. For 256 this
    // is cos(x) times d x, so child 0 is compared with the numeric slope and child 1 must start
    // with d.
    Obj** result = DerivIntFunction(NewPredef(kPredefD), nFcall(id, X()), id);
    ASSERT_EQ((*result)->type, '*') << id;
    const double u = SamplePoint(id), h = 1e-5;
    const auto& f = Functions().at(id);
    // The derivative of 1/|u| terms is the tables' own: arcsec and arccsc keep u, not |u|.
    EXPECT_NEAR(Eval(SubObj(result, 0), u), (f(u + h) - f(u - h)) / (2 * h), 1e-6) << id;
    Obj** chain = SubObj(result, 1);
    EXPECT_TRUE(IsD(SubObj(chain, 0))) << id;
    DisposeObj(result);
  }
}

TEST_F(PredefinedMath, DerivativeOfLnAndOfAnUnlistedFunction) {
  Obj** lnx = DerivIntFunction(NewPredef(kPredefD), nFcall(kPredefLn, X()), kPredefLn);
  ASSERT_EQ((*lnx)->count, 2);
  Obj** recip = SubObj(lnx, 0);
  EXPECT_EQ((*recip)->type, '/');
  EXPECT_EQ(ObjInt(SubObj(recip, 0)), 1u);
  EXPECT_EQ(GetVarDef(SubObj(recip, 1)), x_);
  EXPECT_EQ(GetVarDef(SubObj(SubObj(lnx, 1), 1)), x_);
  DisposeObj(lnx);

  // 48 has no derivative rule, so d stays as the first factor in front of the unchanged call
  // instead of being replaced by a derivative.
  GeneratePreDef(MainTheory, 48);
  Obj** bessel = DerivIntFunction(NewPredef(kPredefD), nFcall(48, X()), 48);
  ASSERT_EQ((*bessel)->type, '*');
  EXPECT_TRUE(IsD(SubObj(bessel, 0)));
  Obj** call = SubObj(bessel, 1);
  EXPECT_EQ(PredefID(SubObj(call, 0)), 48);
  EXPECT_EQ(GetVarDef(SubObj(call, 1)), x_);
  DisposeObj(bessel);
}

TEST_F(PredefinedMath, InverseInsideCancelsButLogOfPowerOfTenStays) {
  struct Case { int outer, inner; bool cancels; };
  // Both orders of a pair cancel: 256 around 272 and 272 around 256 each leave x. 273 is not the
  // inverse of 256, so that call stays. An inner id of 0 selects 10^x as the argument.
  const Case cases[] = {{256, 272, true}, {272, 256, true}, {291, 307, true}, {307, 291, true},
                        {256, 273, false}, {32, 0, false}};
  for (const Case& c : cases) {
    Obj** inner = c.inner ? nFcall(c.inner, X()) : nPower(NewInt(10), X());
    Obj** result = SimpFcall(nFcall(c.outer, inner), c.outer);
    if (c.cancels) {
      EXPECT_EQ(GetVarDef(result), x_) << c.outer;
    } else {
      EXPECT_EQ((*result)->type, ';') << c.outer;
    }
    DisposeObj(result);
  }
}

TEST_F(PredefinedMath, LogarithmOfAProductExpandsUnlessAnEarlierFactorIsAMatrix) {
  Obj** p = DeclareIn(MainTheory, "p");
  Obj** q = DeclareIn(MainTheory, "q");
  Obj** M = DeclareIn(MainTheory, "M", kKindMatrix);
  // ln(p q x) becomes ln p + ln q + ln x with the factors in their order, so the third term must
  // hold x.
  Obj** sum = ExpandPredef(nFcall(kPredefLn, nTimes(MakeVarRef(p), MakeVarRef(q), X())));
  ASSERT_EQ((*sum)->type, '+');
  ASSERT_EQ((*sum)->count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PredefID(SubObj(SubObj(sum, i), 0)), kPredefLn);
  EXPECT_EQ(GetVarDef(SubObj(SubObj(sum, 2), 1)), x_);
  DisposeObj(sum);

  // Here the matrix comes before x, so splitting is refused and the call comes back as a call.
  Obj** kept = ExpandPredef(nFcall(kPredefLn, nTimes(MakeVarRef(M), X())));
  EXPECT_EQ((*kept)->type, ';');
  DisposeObj(kept);
  // A matrix as the last factor does not stop it; a logarithm to a base expands too.
  Obj** based = ExpandPredef(NewBin(';', nIndex(NewPredef(kPredefLog), nTwo()), nTimes(X(), MakeVarRef(M))));
  EXPECT_EQ((*based)->type, '+');
  DisposeObj(based);
}

TEST_F(PredefinedMath, ArcPredefBuildsTheInverseOrNull) {
  Obj** x = X();
  // The inverse of the base-ten logarithm is a power with base 10, not a call of another
  // predefined function.
  Obj** power = ArcPredef(kPredefLog, x);
  EXPECT_EQ((*power)->type, '^');
  EXPECT_EQ(ObjInt(SubObj(power, 0)), 10u);
  Obj** arcsin = ArcPredef(256, x);
  EXPECT_EQ(PredefID(SubObj(arcsin, 0)), 272);
  EXPECT_EQ(ArcPredef(kPredefPi, x), nullptr);
  // An inverse not declared yet, refused by the user.
  host.answer(818, 2);
  // The inverse of 133 is 132, which the fixture does not declare, so the name dialog opens.
  // Cancelling it yields null here, while NewPredef called directly raises kErrUserAbort.
  EXPECT_EQ(ArcPredef(133, x), nullptr);
  // The results and x are disposed of separately, as ArcPredef leaves its argument with the
  // caller.
  DisposeObj(power);
  DisposeObj(arcsin);
  DisposeObj(x);
}

TEST_F(PredefinedMath, LogToABaseNeedsAVariable) {
  Obj** call = NewBin(';', nIndex(NewPredef(kPredefLog), nTwo()), X());
  // The error leaves the call intact, so the same tree is passed again below with a variable.
  EXPECT_EQ(oCatchError([&] { inLog(nullptr, call); }), 13229);
  // Treats integers as constant and all else as varying, so the base 2 counts as constant and x
  // does not.
  gEngineServices.IsConstant = [](Obj** h, Obj**) { return (*h)->type == 'i'; };
  Obj** var = X();
  Obj** result = inLog(var, call);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ((*result)->type, '*');
  EXPECT_EQ((*SubObj(SubObj(result, 1), 1))->type, '/');
  DisposeObj(result);
  DisposeObj(var);
}

}  // namespace
