// Taylor series by command through dialog 823: the order limits, exact coefficients, shapes kept
// as they are, an underivable function, symbolic coefficients in place of unknown boxes, the
// expansion point, and replay of both step layouts after a premise edit.
#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "algebra_fixture.h"
#include "engine/algebra/expand.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "engine/commands/taylor.h"
#include "engine/calculus/taylor_series.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "foundation/list_box_services.h"
#include "foundation/interaction/var_list_box.h"
#include "numeric/evaluator/evaluator.h"

namespace enginetest {
namespace {

// A list box stand-in: its selected row.
struct FakeList {
  int row;
};
// The rows clicked in the list boxes, in order.
std::deque<int> gClickRows;
FakeList* Fake(oListBox* box) { return reinterpret_cast<FakeList*>(box); }

class TaylorTest : public AlgebraCommandTest {
 protected:
  void SetUp() override {
    AlgebraCommandTest::SetUp();
    for (int id : {257, 258, 260, 261, 262, 291}) GeneratePreDef(MainTheory, id);
    DeclareIn(MainTheory, "p", kKindVariable);
    Compile(MainTheory);
    savedLists_ = gListBoxServices;
    gListBoxServices.NewListBox = [](long, int, int selected, long, oDrawRow) {
      return reinterpret_cast<oListBox*>(new FakeList{selected});
    };
    gListBoxServices.Click = [](oListBox* box) -> long {
      if (!gClickRows.empty()) {
        Fake(box)->row = gClickRows.front();
        gClickRows.pop_front();
      }
      return 1;
    };
    gListBoxServices.GetValue = [](oListBox* box) -> long { return Fake(box)->row; };
    gListBoxServices.Dispose = [](oListBox* box) { delete Fake(box); };
  }
  void TearDown() override {
    gListBoxServices = savedLists_;
    AlgebraCommandTest::TearDown();
  }

  // Runs Taylor on the selected right side of y = rhs with the order typed; the conclusion.
  // Alerts expected after the dialog are answered by their first item.
  Obj** Expand(Obj** rhs, const char* order, std::initializer_list<short> alerts = {}, short* error = nullptr) {
    ZeroTheSel();
    SelectedPremise(rhs);
    host.answer(823, 13, {{10, order}});
    for (short alert : alerts) host.answer(alert, 1);
    const short err = oCatchError(DoTaylor);
    ResetErrorNObj();
    if (error) *error = err;
    else EXPECT_EQ(err, 0);
    return Last();
  }
  static Obj** Rhs(Obj** s) { return SubObj(SubObj(s, 0), 1); }
  static Obj** Fn(int id, Obj** u) { return nFcall(id, u); }
  // The row of a name in the dialog's variable list.
  static int RowOf(const char* name) {
    PrepVarListBox(false, false, false, false);
    for (int row = 0;; ++row) {
      Obj** n = GetVarListBox(row);
      if (!n) return -1;
      const bool match = Show(n) == name;
      DisposeObj(n);
      if (match) return row;
    }
  }
  static ManipStep* TaylorStep(Obj** c) {
    for (ManipStep* s = FirstStep(c); s; s = s->next)
      if (s->id == 12) return s;
    return nullptr;
  }

  oListBoxServices savedLists_;
};

TEST_F(TaylorTest, SineAboutZeroHasExactCoefficients) {
  AutoSimplifyMode = 0;
  Obj** c = Expand(Fn(kPredefSin, X()), "3");
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(Rhs(c)), "0*((x - 0)^0) + 1*((x - 0)^1) + 0*((x - 0)^2) + (-(1/6))*((x - 0)^3)");
}

TEST_F(TaylorTest, OrderIsLimitedToOneToNinetyNine) {
  for (auto [typed, want] : {std::pair{0L, 1}, {-7L, 1}, {1L, 1}, {150L, 99}, {99L, 99}, {42L, 42}})
    EXPECT_EQ(ClampTaylorOrder(typed), want) << typed;
  // The term count recorded: order + 1.
  const auto terms = [](Obj** c) {
    ManipStep* s = TaylorStep(c);
    return s ? s->data[s->data.size() - 5] : -1;
  };
  EXPECT_EQ(terms(Expand(Fn(kPredefSin, X()), "150")), 100);
  EXPECT_EQ(terms(Expand(Xp(3), "0")), 2);
  // The dialog's own check writes the limited order back and shows the number of terms.
  ZeroTheSel();
  SelectedPremise(Fn(kPredefSin, X()));
  host.answer(823, 10, {{10, "150"}}).answer(823, 13);
  ASSERT_EQ(oCatchError(DoTaylor), 0);
  EXPECT_EQ(terms(Last()), 100);
}

TEST_F(TaylorTest, PolynomialShapesComeBackAndConstantFactorsStay) {
  AutoSimplifyMode = 0;
  const struct {
    std::function<Obj**()> rhs;
    const char* order;
    const char* want;
  } cases[] = {
      {[] { return Sum({Prod({I(2), X()}), I(1)}); }, "3", "2*x + 1"},
      {[] { return Xp(2); }, "2", "x^2"},
      {[] { return Prod({I(5), Fn(kPredefSin, X())}); }, "1", "5*(0*((x - 0)^0) + 1*((x - 0)^1))"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(Rhs(Expand(c.rhs(), c.order))), c.want) << c.want;
  // x^2 with order 1 is expanded: 0 + 0·x.
  EXPECT_EQ(Show(Rhs(Expand(Xp(2), "1"))), "0*((x - 0)^0) + 0*((x - 0)^1)");
}

TEST_F(TaylorTest, CoefficientsMatchTheFunctionsValues) {
  // Order 6 about 0: the polynomial agrees with f near 0 and its coefficients are the known ones.
  const struct {
    const char* name;
    std::function<Obj**()> f;
    std::vector<double> first;
  } cases[] = {
      {"1/(1-x-x^2)", [] { return Div(I(1), Sum({I(1), Neg(X()), Neg(Xp(2))})); }, {1, 1, 2, 3, 5, 8, 13}},
      {"tan x", [] { return Fn(kPredefSin + 2, X()); }, {0, 1, 0, 1.0 / 3, 0, 2.0 / 15, 0}},
      {"e^(sin x)", [] { return Fn(kPredefExp, Fn(kPredefSin, X())); }, {1, 1, 0.5, 0, -1.0 / 8, -1.0 / 15, -1.0 / 240}},
  };
  for (const auto& c : cases) {
    AutoSimplifyMode = 0;
    Obj** series = Rhs(Expand(c.f(), "6"));
    ASSERT_EQ((*series)->type, '+') << c.name;
    ASSERT_EQ((*series)->count, 7) << c.name;
    for (size_t k = 0; k < c.first.size(); ++k) {
      Obj** coefficient = SubObj(SubObj(series, static_cast<int>(k)), 0);
      EXPECT_NEAR(ValueAt(coefficient, 0).re, c.first[k], 1e-12) << c.name << " c" << k << " = " << Show(coefficient);
      EXPECT_EQ(Show(coefficient).find('.'), std::string::npos) << c.name << " c" << k << " is not exact";
    }
    Obj** f = c.f();
    for (double x : {-0.01, 0.005, 0.02}) EXPECT_NEAR(ValueAt(series, x).re, ValueAt(f, x).re, 1e-10) << c.name << " at " << x;
    DisposeObj(f);
  }
}

TEST_F(TaylorTest, QuotientToOrderTwelveKeepsExactCoefficients) {
  // 1/(1 − x − x²) generates the Fibonacci numbers; its derivatives stay single quotients.
  AutoSimplifyMode = 0;
  Obj** series = Rhs(Expand(Div(I(1), Sum({I(1), Neg(X()), Neg(Xp(2))})), "12"));
  ASSERT_EQ((*series)->count, 13);
  int64_t a = 1, b = 1;
  for (int k = 0; k <= 12; ++k, b = a + b, a = b - a)
    EXPECT_EQ(Show(SubObj(SubObj(series, k), 0)), std::to_string(a)) << "c" << k;
}

TEST_F(TaylorTest, UnderivableFunctionStopsTheSeriesWithAnAlert) {
  AutoSimplifyMode = 0;
  Obj** c = Expand(nFFcall(V("F"), X()), "4", {803});
  EXPECT_EQ(Show(Rhs(c)), "F(0)*((x - 0)^0)");
}

TEST_F(TaylorTest, CoefficientWithoutAValueStaysSymbolic) {
  // The constant k has no value: the coefficients keep it rather than becoming unknown boxes.
  AutoSimplifyMode = 0;
  Obj** c = Expand(Fn(kPredefSin, Prod({V("k"), X()})), "3");
  EXPECT_EQ(Show(Rhs(c)), "0*((x - 0)^0) + k*((x - 0)^1) + 0*((x - 0)^2) + (-((1/6)*(k^3)))*((x - 0)^3)");
}

TEST_F(TaylorTest, RelationIsAnErrorAndCancelLeavesNothing) {
  Obj** a = NewAssum(nEqual(V("y"), X()));
  InsertObj(MainTheory, (*MainTheory)->count, a);
  Select(SubObj(a, 0), kSelWhole);
  const int before = (*MainTheory)->count;
  EXPECT_EQ(oCatchError(DoTaylor), kErrTaylorRelation);
  ResetErrorNObj();
  EXPECT_EQ((*MainTheory)->count, before);
  ZeroTheSel();
  SelectedPremise(Fn(kPredefSin, X()));
  host.answer(823, 14);
  const int withPremise = (*MainTheory)->count;
  EXPECT_EQ(oCatchError(DoTaylor), 0);
  EXPECT_EQ((*MainTheory)->count, withPremise);
}

TEST_F(TaylorTest, PointFromTheListAndTheSameVariableAsksAgain) {
  AutoSimplifyMode = 0;
  ZeroTheSel();
  SelectedPremise(Fn(kPredefSin, X()));
  // First the point x (the variable itself): alert 13265 and the dialog again; then the point p.
  gClickRows = {RowOf("x"), RowOf("p")};
  ASSERT_GE(gClickRows.back(), 0);
  host.answer(823, 8).answer(823, 13, {{10, "1"}}).answer(803, 1);
  host.answer(823, 8).answer(823, 13, {{10, "1"}});
  ASSERT_EQ(oCatchError(DoTaylor), 0);
  // p has no value: its coefficients stay symbolic.
  EXPECT_EQ(Show(Rhs(Last())), "sin(p)*((x - p)^0) + cos(p)*((x - p)^1)");
  EXPECT_TRUE(DependsOn(Last(), GetVarDef(V("p"))));
}

TEST_F(TaylorTest, ReplaysBothStepLayoutsAfterAPremiseEdit) {
  AutoSimplifyMode = 0;
  Obj** c = Expand(Fn(kPredefSin, X()), "3");
  Obj** premise = SubObj(MainTheory, (*c)->index - 1);
  ASSERT_EQ((*premise)->type, 'A');
  const char* cosine = "1*((x - 0)^0) + 0*((x - 0)^1) + (-(1/2))*((x - 0)^2) + 0*((x - 0)^3)";
  Edit(premise, Fn(kPredefSin + 1, X()));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(Rhs(c)), cosine);

  ManipStep* step = TaylorStep(c);
  ASSERT_NE(step, nullptr);
  const std::vector<int32_t> path(step->data.begin(), step->data.end() - 6);
  const int32_t* tail = step->data.data() + step->data.size() - 6;
  const int32_t point = tail[4], var = tail[5];
  const auto replayWith = [&](std::vector<int32_t> words, Obj** rhs) {
    std::vector<int32_t> data = path;
    data.insert(data.end(), words.begin(), words.end());
    TaylorStep(c)->data = data;
    Edit(premise, rhs);
    EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  };
  // The older layout: n, point index, variable index.
  replayWith({3, point, var}, Fn(kPredefSin, X()));
  EXPECT_EQ(StateOf(c).errorNumber, 0);
  EXPECT_EQ(Show(Rhs(c)), "0*((x - 0)^0) + 1*((x - 0)^1) + 0*((x - 0)^2)");
  // Term counts outside 2..100 in either layout fail the replay with 13269.
  for (auto words : {std::vector<int32_t>{-1, 101, 0, -1, point, var}, {-1, 1, 0, -1, point, var}, {0, point, var},
                     {-1, 4, 0}}) {
    replayWith(words, Fn(kPredefSin + 1, X()));
    EXPECT_EQ(StateOf(c).errorNumber, kErrPlaceNotFound) << words[1];
  }
}

// Random expressions in x of the shapes series arithmetic handles: every denominator and every
// argument of exp, sin and cos chosen so that the route applies. Draws are made one statement at
// a time, so that both compilers build the same trees.
Obj** SeriesExpr(std::mt19937& gen, int depth) {
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const auto x = [] { return MakeVarRef(NameLookup(MainTheory, "x")); };
  // x·(a random operand): no constant term.
  const auto xTimes = [&] {
    Obj** a = SeriesExpr(gen, depth - 1);
    return Prod({x(), a});
  };
  switch (pick(0, depth > 0 ? 8 : 2)) {
    case 0: return x();
    case 1: return NewInt(pick(1, 4));
    case 2: return nNegate(NewInt(pick(1, 3)));
    case 3: case 4: {
      Obj** a = SeriesExpr(gen, depth - 1);
      Obj** b = SeriesExpr(gen, depth - 1);
      return Nary(pick(0, 1) ? '+' : '*', {a, b});
    }
    case 5: {
      Obj** a = SeriesExpr(gen, depth - 1);
      Obj** c = NewInt(pick(1, 3));
      return Div(a, Sum({c, xTimes()}));
    }
    case 6: {
      Obj** c = NewInt(pick(1, 2));
      Obj** base = Sum({c, xTimes()});
      const int k = pick(0, 1) ? pick(2, 3) : -pick(1, 2);
      return Pow(base, NewInt(k));
    }
    case 7: {
      const int id = kPredefSin + pick(0, 2);
      return nFcall(id, xTimes());
    }
    default: return nFcall(kPredefExp, xTimes());
  }
}

// The series route's polynomial against the derivative route's (both consumed): the same text,
// except where the derivative route's numbers passed 32 bits on the way and left a real: there
// the series route's coefficient is exact and has the real's value.
void ExpectSameSeries(Obj** series, Obj** derived, const std::string& name) {
  ASSERT_EQ((*series)->count, (*derived)->count) << name;
  for (int k = 0; k < (*series)->count; ++k) {
    Obj** a = SubObj(SubObj(series, k), 0);
    Obj** b = SubObj(SubObj(derived, k), 0);
    const std::string as = Show(a), bs = Show(b);
    if (as == bs) continue;
    EXPECT_NE(bs.find('.'), std::string::npos) << name << " c" << k << ": " << as << " against " << bs;
    const double va = CalcToComplex(a).re, vb = CalcToComplex(b).re;
    EXPECT_NEAR(va, vb, 1e-9 * std::fabs(vb)) << name << " c" << k;
  }
  DisposeObj(series);
  DisposeObj(derived);
}

// Runs both routes on f (consumed) with the given terms about 0.
void CompareRoutes(Obj** f, int terms) {
  const std::string name = Show(f) + " with " + std::to_string(terms) + " terms";
  Obj** derived = nullptr;
  Obj** series = nullptr;
  ASSERT_EQ(oCatchError([&] { derived = DerivativeTaylor(DupObj(f), terms); }), 0) << name;
  ASSERT_EQ(oCatchError([&] { series = OtherTaylor(f, terms); }), 0) << name;
  ExpectSameSeries(series, derived, name);
}

TEST_F(TaylorTest, SeriesArithmeticGivesTheDerivativeRoutesPolynomial) {
  AutoSimplifyMode = 0;
  ExpandBigThings = 1;
  std::mt19937 gen(4049);
  variable = X();
  exppnt = NewInt(0);
  int bySeries = 0;
  for (int trial = 0; trial < 60; ++trial) {
    Obj** f = SeriesExpr(gen, 2);
    const int terms = std::uniform_int_distribution<int>(2, 6)(gen);
    std::vector<SeriesRational> c;
    bySeries += TaylorSeriesAtZero(f, variable, terms, &c) ? 1 : 0;
    CompareRoutes(f, terms);
  }
  EXPECT_GE(bySeries, 55);
  ExpandBigThings = 0;
  DisposeObj(variable);
  DisposeObj(exppnt);
  variable = exppnt = nullptr;
}

TEST_F(TaylorTest, SeriesRouteLeavesWhatItCannotHandleToDerivatives) {
  Obj** x = X();
  std::vector<SeriesRational> c;
  const struct {
    const char* name;
    std::function<Obj**()> f;
  } misses[] = {
      {"1/x", [] { return Div(I(1), X()); }},
      {"e^(1 + x)", [] { return Fn(kPredefExp, Sum({I(1), X()})); }},
      {"cos(1 + x)", [] { return Fn(kPredefSin + 1, Sum({I(1), X()})); }},
      {"k x", [] { return Prod({V("k"), X()}); }},
      {"a function without a series rule", [] { return Fn(kPredefSin + 4, X()); }},
      {"x^(1/2)", [] { return Pow(X(), Div(I(1), I(2))); }},
  };
  for (const auto& m : misses) {
    Obj** f = m.f();
    EXPECT_FALSE(TaylorSeriesAtZero(f, x, 5, &c)) << m.name;
    DisposeObj(f);
  }
  // A coefficient past 128 bits: (1/(1 - 2^30 x))^k grows as 2^(30 k).
  Obj** big = Div(I(1), Sum({I(1), Neg(Prod({I(1 << 30), X()}))}));
  EXPECT_TRUE(TaylorSeriesAtZero(big, x, 4, &c));
  EXPECT_FALSE(TaylorSeriesAtZero(big, x, 6, &c));
  DisposeObj(big);
  DisposeObj(x);
}

TEST_F(TaylorTest, HighOrdersOfAQuotientAndOfACompositionMatchTheDerivatives) {
  // Orders where the derivative route meets numbers past 32 bits: both routes give the same text.
  AutoSimplifyMode = 0;
  variable = X();
  exppnt = NewInt(0);
  const std::function<Obj**()> cases[] = {
      [] { return Div(I(1), Sum({I(1), Neg(X()), Neg(Xp(2))})); },
      [] { return Fn(kPredefExp, Fn(kPredefSin, X())); },
      [] { return Fn(kPredefSin, X()); },
      [] { return Fn(kPredefSin + 2, X()); },
  };
  for (const auto& f : cases) CompareRoutes(f(), 16);
  DisposeObj(variable);
  DisposeObj(exppnt);
  variable = exppnt = nullptr;
}

}  // namespace
}  // namespace enginetest
