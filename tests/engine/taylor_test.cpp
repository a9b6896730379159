// Taylor series by command through dialog 823: the order limits, exact coefficients, shapes kept
// as they are, an underivable function, symbolic coefficients in place of unknown boxes, the
// expansion point, and replay of both step layouts after a premise edit.
#include <cmath>
#include <deque>
#include <functional>
#include <string>

#include "algebra_fixture.h"
#include "engine/propagation.h"
#include "engine/replay.h"
#include "engine/steps.h"
#include "engine/taylor.h"
#include "foundation/dialog_drivers.h"
#include "foundation/errors.h"
#include "foundation/list_box_services.h"
#include "foundation/var_list_box.h"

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

}  // namespace
}  // namespace enginetest
