// Products of polynomials multiplied out at once: the same simplified sums as the products taken
// pair by pair, on seeded random products and on the cases that must stay with the pairwise route.
// Where a coefficient passes 32 bits the pairwise route can leave a real and an integer multiple
// of one monomial side by side; multiplied out at once they are one term of the same value.
#include <cmath>
#include <random>
#include <string>

#include "algebra_fixture.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/sparse_poly.h"

namespace enginetest {
namespace {

class ExpandProducts : public AlgebraTest {
 protected:
  void SetUp() override {
    AlgebraTest::SetUp();
    ExpandBigThings = 1;
  }
  void TearDown() override {
    ExpandBigThings = 0;
    ExpandSparseProducts = 1;
    AlgebraTest::TearDown();
  }

  // Expands e (consumed) fully by both routes and expects the same sum.
  static void ExpectSameBothWays(Obj** e) {
    const std::string name = Show(e);
    ExpandSparseProducts = 0;
    Obj** pairwise = Run(ExpandFully, DupObj(e));
    ExpandSparseProducts = 1;
    Obj** atOnce = Run(ExpandFully, e);
    const std::string a = Show(atOnce), b = Show(pairwise);
    if (a != b) {
      // Only the merging of a real multiple with an integer multiple may differ.
      EXPECT_NE(b.find(".0*"), std::string::npos) << name << "\n" << a << "\n" << b;
      EXPECT_LT((*atOnce)->count, (*pairwise)->count) << name;
      for (double x : {0.9, -1.05}) {
        const double va = ValueAt(atOnce, x).re, vb = ValueAt(pairwise, x).re;
        EXPECT_NEAR(va, vb, 1e-9 * std::fabs(vb)) << name << " at x = " << x;
      }
    }
    DisposeObj(atOnce);
    DisposeObj(pairwise);
  }

  // A monomial c·v^k·w^j with coefficients up to 60,000, so that products pass 32 bits.
  static Obj** Monomial(std::mt19937& rng) {
    static const char* names[] = {"x", "y", "a", "b"};
    const int big = rng() % 4 == 0 ? 60000 : 5;
    const int c = static_cast<int>(rng() % big) + 1;
    Obj** term = Nary('*', {rng() % 3 ? I(c) : Neg(I(c))});
    for (int f = static_cast<int>(rng() % 3); f > 0; --f) {
      Obj** v = V(names[rng() % 4]);
      const int k = static_cast<int>(rng() % 4);
      InsertObj(term, (*term)->count, k < 2 ? v : Pow(v, I(k)));
    }
    return term;
  }
  static Obj** Polynomial(std::mt19937& rng) {
    const int terms = static_cast<int>(rng() % 4) + 1;
    Obj** sum = NewNary('+', terms);
    for (int i = 0; i < terms; ++i) SetObj(sum, i, Monomial(rng));
    return sum;
  }
  // A product of two to four factors: polynomials, powers of them, and now and then a factor
  // the at-once route leaves alone (a function call, a matrix name, a real).
  static Obj** Product(std::mt19937& rng) {
    const int factors = static_cast<int>(rng() % 3) + 2;
    Obj** p = NewNary('*', factors);
    for (int i = 0; i < factors; ++i) {
      Obj** f;
      switch (rng() % 8) {
        case 0: {
          Obj** base = Polynomial(rng);
          f = Pow(base, I(static_cast<int>(rng() % 5) + 2));
          break;
        }
        case 1: {
          const int odd = static_cast<int>(rng() % 3);
          f = odd == 0 ? nFcall(kPredefSin, X()) : odd == 1 ? V("A") : Rl(0.5);
          break;
        }
        default: f = Polynomial(rng);
      }
      SetObj(p, i, f);
    }
    return p;
  }
};

TEST_F(ExpandProducts, RandomProductsGiveThePairwiseSums) {
  std::mt19937 rng(2049);
  for (int round = 0; round < 150; ++round) ExpectSameBothWays(Product(rng));
}

// Sums of products of sums of products, nested as cofactor expansions are: multiplied out at once
// from the top, the same sum as expanded level by level.
TEST_F(ExpandProducts, NestedPolynomialsGiveTheLevelByLevelSums) {
  std::mt19937 rng(7741);
  const auto nested = [&rng] {
    Obj** sum = NewNary('+', 2);
    for (int i = 0; i < 2; ++i) {
      Obj** inner = Prod({Polynomial(rng), Polynomial(rng)});
      Obj** term = Prod({Polynomial(rng), Sum({inner, Polynomial(rng)})});
      SetObj(sum, i, rng() % 2 ? Neg(term) : term);
    }
    return sum;
  };
  for (int round = 0; round < 60; ++round) ExpectSameBothWays(nested());
}

TEST_F(ExpandProducts, PowersAndSumsOfProducts) {
  const auto sum4 = [] { return Sum({X(), Neg(Prod({I(2), V("y")})), Prod({I(3), V("a")}), Neg(I(1))}); };
  Obj** cases[] = {
      Pow(Sum({X(), V("y"), V("a"), I(1)}), I(15)),
      // Coefficients past 32 bits become reals in both routes.
      Pow(sum4(), I(15)),
      Sum({Prod({Sum({X(), I(1)}), Sum({V("y"), Neg(I(2))})}), Prod({I(3), Pow(Sum({X(), V("y")}), I(3))})}),
      // Everything cancels.
      Prod({Sum({X(), V("y")}), Sum({X(), Neg(V("y"))}), Sum({I(1), Neg(I(1))})}),
  };
  for (Obj** e : cases) ExpectSameBothWays(e);
}

TEST_F(ExpandProducts, LeavesWhatIsNoPolynomialProductToThePairwiseRoute) {
  const struct {
    const char* name;
    Obj** (*product)();
  } misses[] = {
      {"no sum among the factors", [] { return Prod({X(), V("y"), I(3)}); }},
      {"a matrix name", [] { return Prod({Sum({X(), I(1)}), Sum({V("A"), I(1)})}); }},
      {"a predefined constant", [] { return Prod({Sum({X(), I(1)}), Sum({P(kPredefI), I(1)})}); }},
      {"a real coefficient", [] { return Prod({Sum({X(), I(1)}), Sum({X(), Rl(0.5)})}); }},
      {"a negative exponent", [] { return Prod({Sum({X(), I(1)}), Sum({Pow(X(), Neg(I(1))), I(1)})}); }},
      {"a degree past 255", [] { return Prod({Sum({Pow(X(), I(200)), I(1)}), Sum({Pow(X(), I(100)), I(1)})}); }},
      {"a coefficient past 2^53", [] {
         return Prod({Sum({Prod({I(100000000), X()}), I(1)}), Sum({Prod({I(100000000), X()}), I(1)})});
       }},
  };
  for (const auto& m : misses) {
    Obj** p = m.product();
    EXPECT_EQ(MultiplySparse(p), nullptr) << m.name;
    DisposeObj(p);
  }
  // Nine variables: more than the packed exponents hold.
  Obj** nine = NewNary('*', 9);
  const char* names[] = {"x", "y", "z", "a", "b", "c", "f", "g", "k"};
  for (int i = 0; i < 9; ++i) SetObj(nine, i, Sum({V(names[i]), I(1)}));
  EXPECT_EQ(MultiplySparse(nine), nullptr);
  DisposeObj(nine);
}

// The products multiplied out are written in the simplifier's own form and order, which Expand
// then keeps without a simplification pass: simplifying them must give them back unchanged.
TEST_F(ExpandProducts, WrittenSumsAreWhatSimplifyingThemGives) {
  std::mt19937 rng(4909);
  int written = 0;
  for (int round = 0; round < 400; ++round) {
    Obj** p = Product(rng);
    Obj** r = MultiplySparse(p);
    DisposeObj(p);
    if (!r) continue;
    Obj** s = DoAutoSimplify(DupObj(r));
    const bool kept = IsWrittenPolynomial(r);
    written += kept ? 1 : 0;
    if (kept) {
      EXPECT_EQ(Show(r), Show(s));
    }
    // Every sum of two or more terms is written in that form.
    if ((*s)->type == '+' && Show(r) == Show(s)) {
      EXPECT_TRUE(kept) << Show(r);
    }
    DisposeObj(r);
    DisposeObj(s);
  }
  EXPECT_GT(written, 150);
}

TEST_F(ExpandProducts, OnlySumsInTheSimplifiedFormAreTakenAsWritten) {
  const struct {
    const char* name;
    Obj** (*sum)();
    bool written;
  } cases[] = {
      {"x^2 + 2x + 1", [] { return Sum({Xp(2), Prod({I(2), X()}), I(1)}); }, true},
      {"x*y - 1", [] { return Sum({Prod({X(), V("y")}), Neg(I(1))}); }, true},
      {"a coefficient past 32 bits", [] { return Sum({Prod({Rl(6e9), X()}), Neg(Prod({Rl(5e9), V("y")}))}); }, true},
      {"the constant first", [] { return Sum({I(1), X()}); }, false},
      {"factors out of order", [] { return Sum({Prod({V("y"), X()}), I(1)}); }, false},
      {"two alike", [] { return Sum({X(), X()}); }, false},
      {"terms out of order", [] { return Sum({X(), Xp(2)}); }, false},
      {"a negative coefficient inside", [] { return Sum({Prod({I(-3), X()}), I(1)}); }, false},
      {"a real within 32 bits", [] { return Sum({Prod({Rl(3), X()}), I(1)}); }, false},
      {"a fraction", [] { return Sum({Prod({Rl(0.5), X()}), I(1)}); }, false},
      {"a power of 1", [] { return Sum({Pow(X(), I(1)), I(1)}); }, false},
      {"a function", [] { return Sum({nFcall(kPredefSin, X()), I(1)}); }, false},
      {"a matrix name", [] { return Sum({V("A"), I(1)}); }, false},
      {"one term", [] { return Sum({X()}); }, false},
  };
  for (const auto& c : cases) {
    Obj** e = c.sum();
    EXPECT_EQ(IsWrittenPolynomial(e), c.written) << c.name;
    if (c.written) {
      Obj** s = DoAutoSimplify(DupObj(e));
      EXPECT_EQ(Show(s), Show(e)) << c.name;
      DisposeObj(s);
    }
    DisposeObj(e);
  }
}

}  // namespace
}  // namespace enginetest
