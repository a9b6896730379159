// Exact integer roots before the numeric search: seeded random polynomials with integer roots
// (some repeated) factor into the products they were made from, and agree with the factoring
// without the search wherever that one was exact.
#include <algorithm>
#include <random>
#include <vector>
#include <string>

#include "algebra_fixture.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/algebra/factor_poly.h"

namespace enginetest {
namespace {

class FactorIntegerRootsTest : public AlgebraTest {
 protected:
  void SetUp() override {
    AlgebraTest::SetUp();
    ExpandBigThings = 1;
    UseCubicFormula = UseQuarticFormula = 2;
  }
  void TearDown() override {
    ExpandBigThings = 0;
    UseCubicFormula = UseQuarticFormula = 0;
    FactorIntegerRoots = 1;
    AlgebraTest::TearDown();
  }
  static Obj** Expanded(Obj** e) { return Run(ExpandFully, e); }
  static bool Exact(const std::string& s) { return s.find('.') == std::string::npos; }
  // x − r
  static Obj** Linear(int r) { return Sum({X(), r > 0 ? Neg(I(r)) : I(-r)}); }
};

// Lead · Π (x − r)^m over distinct roots |r| ≤ bound, of the given degree; with simple roots
// now and then times x² + 1. The factored product, unexpanded.
Obj** RootProduct(std::mt19937& rng, int degree, int bound, bool repeated) {
  const auto x = [] { return MakeVarRef(NameLookup(MainTheory, "x")); };
  Obj** p = Nary('*', {I(static_cast<int>(rng() % 3) + 1)});
  int placed = 0;
  if (!repeated && rng() % 3 == 0) {
    InsertObj(p, (*p)->count, Sum({Pow(x(), I(2)), I(1)}));
    placed = 2;
  }
  std::vector<int> used;
  while (placed < degree) {
    const int r = static_cast<int>(rng() % (2 * bound + 1)) - bound;
    if (std::find(used.begin(), used.end(), r) != used.end()) continue;
    used.push_back(r);
    const int m = repeated ? std::min(degree - placed, static_cast<int>(rng() % 3) + 1) : 1;
    Obj** linear = Sum({x(), r > 0 ? Neg(I(r)) : I(-r)});
    InsertObj(p, (*p)->count, m == 1 ? linear : Pow(linear, I(m)));
    placed += m;
  }
  return p;
}

TEST_F(FactorIntegerRootsTest, RandomRootsFactorIntoTheirLinearFactors) {
  // Repeated and larger roots, where the numeric search gave inexact roots (and took minutes):
  // the factoring is the simplified product the polynomial was made from.
  std::mt19937 rng(4949);
  for (int round = 0; round < 40; ++round) {
    Obj** p = RootProduct(rng, static_cast<int>(rng() % 6) + 5, 12, true);
    const std::string name = Show(p);
    Obj** want = Run(DoAutoSimplify, DupObj(p));
    Obj** expanded = Expanded(p);
    Obj** factored = Run(Factor, DupObj(expanded));
    EXPECT_EQ(Show(factored), Show(want)) << name;
    Obj** back = Expanded(DupObj(factored));
    EXPECT_EQ(Show(back), Show(expanded)) << name;
    for (Obj** o : {want, expanded, factored, back}) DisposeObj(o);
  }
}

TEST_F(FactorIntegerRootsTest, RandomDistinctRootsMatchTheExactNumericFactoring) {
  std::mt19937 rng(5050);
  int compared = 0;
  for (int round = 0; round < 25; ++round) {
    Obj** p = RootProduct(rng, static_cast<int>(rng() % 4) + 5, 7, false);
    const std::string name = Show(p);
    Obj** expanded = Expanded(p);
    FactorIntegerRoots = 0;
    Obj** before = Run(Factor, DupObj(expanded));
    FactorIntegerRoots = 1;
    Obj** now = Run(Factor, DupObj(expanded));
    const std::string b = Show(before);
    if (Exact(b)) {
      EXPECT_EQ(Show(now), b) << name;
      ++compared;
    }
    for (Obj** o : {expanded, before, now}) DisposeObj(o);
  }
  EXPECT_GT(compared, 15);
}

TEST_F(FactorIntegerRootsTest, RepeatedAndLargeRootsComeOutExact) {
  const struct {
    std::vector<std::pair<int, int>> roots;  // root, multiplicity
    const char* want;
  } cases[] = {
      {{{3, 2}, {-5, 1}, {7, 3}, {11, 1}, {-13, 1}, {2, 1}, {9, 1}},
       "(x + 13)*(x - 11)*(x - 9)*((x - 7)^3)*(x + 5)*((x - 3)^2)*(x - 2)"},
      {{{0, 2}, {4, 1}, {-6, 1}, {8, 1}}, "(x^2)*(x - 8)*(x + 6)*(x - 4)"},
  };
  for (const auto& c : cases) {
    Obj** p = NewNary('*', 0);
    for (auto [r, m] : c.roots) InsertObj(p, (*p)->count, m == 1 ? Linear(r) : Pow(Linear(r), I(m)));
    Obj** f = Run(Factor, Expanded(p));
    EXPECT_EQ(Show(f), c.want);
    DisposeObj(f);
  }
}

}  // namespace
}  // namespace enginetest
