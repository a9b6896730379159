// Tables of simplifications: sums, products and quotients, powers and roots, in canonical order.
#include <cmath>
#include <functional>
#include <random>

#include "engine/rules/owned_obj.h"
#include "engine/simplify_fixture.h"
#include "numeric/evaluator/evaluator.h"

namespace enginetest {
namespace {

struct Case {
  const char* label;
  std::function<Obj**()> build;
  const char* expected;
};

class SimplifyCases : public SimplifyTest {
 protected:
  // Each case simplified until stable, or by one pass with onePass.
  void Check(const std::vector<Case>& cases, bool onePass = false) {
    for (const Case& c : cases) EXPECT_EQ(Simp(c.build(), !onePass), c.expected) << c.label;
  }
};

TEST_F(SimplifyCases, Sums) {
  Check({
      {"x+x", [] { return Sum({V("x"), V("x")}); }, "2*x"},
      {"x-x", [] { return Sum({V("x"), Neg(V("x"))}); }, "0"},
      {"3+x+2", [] { return Sum({I(3), V("x"), I(2)}); }, "x + 5"},
      {"1/2+1/3", [] { return Sum({Div(I(1), I(2)), Div(I(1), I(3))}); }, "5/6"},
      {"overflow", [] { return Sum({I(2147483647), I(1)}); }, "2147483648.0"},
      {"2.5x+3x", [] { return Sum({Prod({Rl(2.5), V("x")}), Prod({I(3), V("x")})}); }, "5.5*x"},
      {"2.5x+xy", [] { return Sum({Prod({Rl(2.5), V("x")}), Prod({V("x"), V("y")})}); }, "2.5*x + x*y"},
      {"3+2i", [] { return Sum({I(3), Prod({I(2), P(kPredefI)})}); }, "3 + 2*i"},
      {"-i+3", [] { return Sum({Neg(P(kPredefI)), I(3)}); }, "3 - i"},
      {"-2i+3", [] { return Sum({Neg(Prod({I(2), P(kPredefI)})), I(3)}); }, "3 - (2*i)"},
      {"x+i+3", [] { return Sum({V("x"), P(kPredefI), I(3)}); }, "x + 3 + i"},
      {"3+x^2+x", [] { return Sum({I(3), Pow(V("x"), I(2)), V("x")}); }, "x^2 + x + 3"},
      {"(a:b)+1", [] { return Sum({nRange(V("a"), V("b")), I(1)}); }, "(a + 1):(b + 1)"},
      {"(a:b)+(c:x)", [] { return Sum({nRange(V("a"), V("b")), nRange(V("c"), V("x"))}); }, "a:b + c:x"},
      {"matrix first", [] { return Sum({V("x"), V("A")}); }, "A + x"},
      {"x^5 before x^2", [] { return Sum({Pow(V("x"), I(2)), Pow(V("x"), I(5))}); }, "x^5 + x^2"},
      {"nested", [] { return Sum({Par(Sum({V("x"), I(1)})), Neg(Par(Sum({V("x"), I(-1)})))}); }, "2"},
      // Quotients of integer leaves go into the constant reduced, exact while they fit.
      {"2/4+x", [] { return Sum({Div(I(2), I(4)), V("x")}); }, "x + 1/2"},
      {"x-6/3", [] { return Sum({V("x"), Neg(Div(I(6), I(3)))}); }, "x - 2"},
      {"0/7+x", [] { return Sum({Div(I(0), I(7)), V("x")}); }, "x"},
      {"x+1/0", [] { return Sum({V("x"), Div(I(1), I(0))}); }, "x + inf"},
      {"x+0/0", [] { return Sum({V("x"), Div(I(0), I(0))}); }, "x + ?"},
      {"unreduced large", [] { return Sum({Div(I(1000000000), I(2000000000)), Div(I(1), I(3))}); }, "5/6"},
      {"ratio overflow", [] { return Sum({Div(I(2147483647), I(1)), I(1), V("x")}); }, "x + 2147483648.0"},
  });
}

TEST_F(SimplifyCases, Products) {
  Check({
      {"2x3", [] { return Prod({I(2), V("x"), I(3)}); }, "6*x"},
      {"x*x", [] { return Prod({V("x"), V("x")}); }, "x^2"},
      {"x/x", [] { return Div(V("x"), V("x")); }, "1"},
      {"0*x", [] { return Prod({I(0), V("x")}); }, "0"},
      {"x^.5 x^.5", [] { return Prod({Pow(V("x"), Div(I(1), I(2))), Pow(V("x"), Div(I(1), I(2)))}); }, "x"},
      {"x^2 x^3", [] { return Prod({Pow(V("x"), I(2)), Pow(V("x"), I(3))}); }, "x^5"},
      {"y*x*2", [] { return Prod({V("y"), V("x"), I(2)}); }, "2*x*y"},
      {"A*y*B", [] { return Prod({V("A"), V("y"), I(2), V("B")}); }, "2*A*y*B"},
      {"(a/b)(c/x)", [] { return Prod({Div(V("a"), V("b")), Div(V("c"), V("x"))}); }, "(a*c)/(b*x)"},
      {"1.0*x", [] { return Prod({Rl(1.0), V("x")}); }, "x"},
      {"NaN*x", [] { return Prod({Rl(std::nan("")), V("x")}); }, "?"},
      {"1/0", [] { return Div(I(1), I(0)); }, "inf"},
      {"0/0", [] { return Div(I(0), I(0)); }, "?"},
      {"-1/0", [] { return Div(Neg(I(1)), I(0)); }, "-inf"},
      {"i*sqrt2*3", [] { return Prod({P(kPredefI), Sqrt(I(2)), I(3)}); }, "3*sqrt(2)*i"},
      {"sqrt12 x", [] { return Prod({Sqrt(I(12)), V("x")}); }, "2*sqrt(3)*x"},
      {"sqrt72 x", [] { return Prod({Sqrt(I(72)), V("x")}); }, "6*sqrt(2)*x"},
      {"sqrt50 x", [] { return Prod({Sqrt(I(50)), V("x")}); }, "sqrt(50)*x"},
      {"x/sqrt2", [] { return Div(V("x"), Sqrt(I(2))); }, "(1/2)*sqrt(2)*x"},
      {"x*2^-1/2", [] { return Prod({V("x"), Pow(I(2), Neg(Div(I(1), I(2))))}); }, "(1/2)*sqrt(2)*x"},
      {"x/y^2", [] { return Div(V("x"), Pow(V("y"), I(2))); }, "x/(y^2)"},
      // A lone factor of negative weight.
      {"1/x", [] { return Div(I(1), V("x")); }, "1/x"},
      {"-1/x", [] { return Div(Neg(I(1)), V("x")); }, "-(1/x)"},
      {"x^-2", [] { return Pow(V("x"), Neg(I(2))); }, "1/(x^2)"},
      {"1/(x+1)", [] { return Div(I(1), Sum({V("x"), I(1)})); }, "1/(x + 1)"},
      {"1/(xy)", [] { return Div(I(1), Prod({V("x"), V("y")})); }, "1/(x*y)"},
      {"1/sqrt x", [] { return Div(I(1), Sqrt(V("x"))); }, "1/sqrt(x)"},
      {"x^(-1/3)", [] { return Pow(V("x"), Neg(Div(I(1), I(3)))); }, "1/(x^(1/3))"},
      {"1/A", [] { return Div(I(1), V("A")); }, "A^(-1)"},
      {"1/(2x)", [] { return Div(I(1), Prod({I(2), V("x")})); }, "1/(2*x)"},
      {"1/(1/x)", [] { return Div(I(1), Div(I(1), V("x"))); }, "x"},
  });
}

TEST_F(SimplifyCases, PowersAndRoots) {
  Check({
      {"i^7", [] { return Pow(P(kPredefI), I(7)); }, "-i"},
      {"(a^2)^3", [] { return Pow(Pow(V("a"), I(2)), I(3)); }, "a^6"},
      {"x^1", [] { return Pow(V("x"), I(1)); }, "x"},
      {"x^0", [] { return Pow(V("x"), I(0)); }, "1"},
      {"cbrt(a)^5", [] { return Pow(Root(V("a"), I(3)), I(5)); }, "a^(5/3)"},
      {"cbrt(a)^2", [] { return Pow(Root(V("a"), I(3)), I(2)); }, "root(a^2, 3)"},
      {"sqrt(a)^3", [] { return Pow(Sqrt(V("a")), I(3)); }, "a^(3/2)"},
      {"(-x)^3", [] { return Pow(Neg(V("x")), I(3)); }, "-(x^3)"},
      {"(-x)^2", [] { return Pow(Neg(V("x")), I(2)); }, "x^2"},
      {"x^-2", [] { return Pow(V("x"), Neg(I(2))); }, "1/(x^2)"},
      {"A^-2", [] { return Pow(V("A"), Neg(I(2))); }, "A^(-2)"},
      {"sqrt(x^4)", [] { return Sqrt(Pow(V("x"), I(4))); }, "x^2"},
      {"sqrt(x^3)", [] { return Sqrt(Pow(V("x"), I(3))); }, "x^(3/2)"},
      {"cbrt(1/x)", [] { return Root(Pow(V("x"), Neg(I(1))), I(3)); }, "1/root(x, 3)"},
      {"2^3", [] { return Pow(I(2), I(3)); }, "8"},
      {"2.5^2", [] { return Pow(Rl(2.5), I(2)); }, "6.25"},
      {"2^100000 stays", [] { return Pow(I(2), I(100000)); }, "2^100000"},
      {"1^x", [] { return Pow(I(1), V("x")); }, "1"},
      {"0^x", [] { return Pow(I(0), V("x")); }, "0^x"},
      {"0^-1", [] { return Pow(I(0), Neg(I(1))); }, "inf"},
      {"sqrt(x)", [] { return Sqrt(V("x")); }, "sqrt(x)"},
  });
}

// A variable declared nilpotent of order 3 (w^3 = 0 marked as a fact).
TEST_F(SimplifyCases, PowersOfANilpotentVariable) {
  DeclareIn(MainTheory, "w", kKindVariable);
  Obj** fact = Assume(MainTheory, nEqual(Pow(V("w"), I(3)), I(0)));
  StateOf(fact).flags |= kConclusionDefinition;
  Compile(MainTheory);
  SetTheory(MainTheory);
  Check({
      {"w^3", [] { return Pow(V("w"), I(3)); }, "0"},
      {"w^4", [] { return Pow(V("w"), I(4)); }, "0"},
      {"w^2", [] { return Pow(V("w"), I(2)); }, "w^2"},
      {"w^2*w", [] { return Prod({Pow(V("w"), I(2)), V("w")}); }, "0"},
  });
}

// One pass writes a root as an integer part times a root; the next pass merges the two factors.
TEST_F(SimplifyCases, RootsAfterOnePass) {
  Check({
           {"cbrt(a)^5", [] { return Pow(Root(V("a"), I(3)), I(5)); }, "a*root(a^2, 3)"},
           {"sqrt(x^3)", [] { return Sqrt(Pow(V("x"), I(3))); }, "x*sqrt(x)"},
           {"(-x)^2", [] { return Pow(Neg(V("x")), I(2)); }, "((-1)^2)*(x^2)"},
           {"(-x)^y", [] { return Pow(Neg(V("x")), V("y")); }, "(-x)^y"},
           // x may be negative, where its cube root is real: the exponents add only for a base
           // that cannot be.
           {"sqrt(x)*cbrt(x)", [] { return Prod({Sqrt(V("x")), Root(V("x"), I(3))}); }, "sqrt(x)*root(x, 3)"},
           {"sqrt(x^2 + 1)*cbrt(x^2 + 1)", [] { return Prod({Sqrt(Sum({Pow(V("x"), I(2)), I(1)})), Root(Sum({Pow(V("x"), I(2)), I(1)}), I(3))}); },
            "(x^2 + 1)^(1/2 + 1/3)"},
       },
       true);
}

// The complex value of h (not consumed) with the variable name set to value; NaN when none.
cx ValueWith(Obj** h, const char* name, double value) {
  Obj** ref = MakeVarRef(NameLookup(MainTheory, name));
  SetTempValue(ref, value);
  cx v{NAN, NAN};
  if (oCatchError([&] { v = CalcToComplex(h); })) ResetErrorNObj();
  ResetTempValue(ref);
  DisposeObj(ref);
  return v;
}

// A root of a negated base becomes (-1)^e·v^e only where v cannot be negative: every result takes
// the value of the root it came from, for a free x at negative and positive values, and for u
// assumed positive (where the root of -u folds to i times the root of u).
TEST_F(SimplifyCases, RootsOfANegatedBaseKeepTheirValue) {
  DeclareIn(MainTheory, "u", kKindVariable);
  Obj** fact = Assume(MainTheory, NewBin('>', NewSym("u"), NewInt(0)));
  StateOf(fact).flags |= kConclusionDefinition;
  Compile(MainTheory);
  SetTheory(MainTheory);
  const struct {
    const char* label;
    Obj** (*build)(const char* v);
  } cases[] = {
      {"sqrt(-v)", [](const char* v) { return Sqrt(Neg(V(v))); }},
      {"(-v)^(1/2)", [](const char* v) { return Pow(Neg(V(v)), Div(I(1), I(2))); }},
      {"(-v)^(3/2)", [](const char* v) { return Pow(Neg(V(v)), Div(I(3), I(2))); }},
      {"(-v)^(-1/2)", [](const char* v) { return Pow(Neg(V(v)), Neg(Div(I(1), I(2)))); }},
      {"root(-v, 3)", [](const char* v) { return Root(Neg(V(v)), I(3)); }},
      {"sqrt(-(2*v))", [](const char* v) { return Sqrt(Neg(Prod({I(2), V(v)}))); }},
      {"sqrt(-v)*sqrt(-v)", [](const char* v) { return Prod({Sqrt(Neg(V(v))), Sqrt(Neg(V(v)))}); }},
      {"(-v)^3", [](const char* v) { return Pow(Neg(V(v)), I(3)); }},
      {"(-v)^-2", [](const char* v) { return Pow(Neg(V(v)), Neg(I(2))); }},
  };
  const struct {
    const char* name;
    std::vector<double> values;
  } variables[] = {{"x", {-4, -0.3, 2.5}}, {"u", {0.3, 2.5}}};
  for (const auto& var : variables)
    for (const auto& c : cases) {
      Obj** original = c.build(var.name);
      Obj** simplified = nullptr;
      ASSERT_EQ(oCatchError([&] { simplified = DoAutoSimplify(DupObj(original)); }), 0) << c.label;
      for (double value : var.values) {
        const cx want = ValueWith(original, var.name, value), got = ValueWith(simplified, var.name, value);
        EXPECT_LE(std::hypot(want.re - got.re, want.im - got.im), 1e-9 * (1 + std::hypot(want.re, want.im)))
            << c.label << " with " << var.name << " = " << value << ": " << Show(simplified);
      }
      DisposeObj(original);
      DisposeObj(simplified);
    }
  // sqrt(-4) is 2i, and the root of -x stays as it is; for u > 0 it folds.
  EXPECT_EQ(Simp(Sqrt(Neg(I(4)))), "2*i");
  EXPECT_EQ(Simp(Sqrt(Neg(V("x")))), "sqrt(-x)");
  EXPECT_EQ(Simp(Sqrt(Neg(V("u")))), "i*sqrt(u)");
}

// original (consumed), simplified, takes its value at negative and positive x.
void ExpectSimplifiedKeepsValue(Obj** original) {
  OwnedObj owned{original};
  Obj** simplified = nullptr;
  ASSERT_EQ(oCatchError([&] { simplified = DoAutoSimplify(DupObj(original)); }), 0) << Show(original);
  OwnedObj result{simplified};
  for (double x : {-2.3, -0.4, 0.6, 1.7}) {
    const cx want = ValueWith(original, "x", x), got = ValueWith(simplified, "x", x);
    if (!std::isfinite(want.re) || !std::isfinite(want.im)) continue;
    EXPECT_LE(std::hypot(want.re - got.re, want.im - got.im), 1e-9 * (1 + std::hypot(want.re, want.im)))
        << Show(original) << " gave " << Show(simplified) << " at x = " << x;
  }
}

// Seeded: powers and roots of negated bases with rational exponents keep their value at negative
// and positive x once simplified.
TEST_F(SimplifyCases, RandomRootsOfNegatedBasesKeepTheirValue) {
  std::mt19937 rng(20261215);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto base = [&]() -> Obj** {
    switch (pick(0, 2)) {
      case 0: return Neg(V("x"));
      case 1: return Neg(Prod({I(pick(2, 3)), V("x")}));
      default: return Neg(Sum({V("x"), I(pick(1, 3))}));
    }
  };
  const auto power = [&](Obj** b) -> Obj** {
    const int q = pick(1, 4), p = pick(1, 5) * (pick(0, 1) ? 1 : -1);
    switch (pick(0, 2)) {
      case 0: return Sqrt(b);
      case 1: return Root(b, I(q == 1 ? 3 : q));
      default: return Pow(b, p < 0 ? Neg(Div(I(-p), I(q))) : Div(I(p), I(q)));
    }
  };
  for (int round = 0; round < 200; ++round) {
    Obj** b = base();
    Obj** original = power(b);
    ExpectSimplifiedKeepsValue(original);
  }
}

// Seeded: products of a root and another root or power of the same base (root(-3x, 3) *
// sqrt(-3x)) keep their value at negative and positive x once simplified: an odd
// root of a negative number is real, where a power with an even denominator takes the principal
// value, so the exponents add only where the two agree.
TEST_F(SimplifyCases, RandomProductsOfRootsOfOneBaseKeepTheirValue) {
  std::mt19937 rng(20261216);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto base = [&](int kind, int k) -> Obj** {
    switch (kind) {
      case 0: return Neg(V("x"));
      case 1: return Neg(Prod({I(k), V("x")}));
      case 2: return Sum({V("x"), I(k)});
      default: return V("x");
    }
  };
  // A square root (index 2) or a root of index 3 to 6, then a root or a power.
  const auto root = [&](Obj** b, int index) { return index == 2 ? Sqrt(b) : Root(b, I(index)); };
  const auto other = [&](Obj** b, int index) -> Obj** {
    if (pick(0, 1)) {
      // Another index, or the same (root(u, 6)^2 is not root(u, 3) for a negative u).
      return root(b, pick(2, 6));
    }
    const int q = pick(2, 6), p = pick(1, 5) * (pick(0, 3) ? 1 : -1);
    return Pow(b, p < 0 ? Neg(Div(I(-p), I(q))) : Div(I(p), I(q)));
  };
  for (int round = 0; round < 300; ++round) {
    const int kind = pick(0, 3), k = pick(2, 3);
    const int index = pick(2, 6);
    Obj** original = Prod({root(base(kind, k), index), other(base(kind, k), index)});
    ExpectSimplifiedKeepsValue(original);
  }
}

// Powers of one factor with rational exponents: their exponents add only where the sum keeps the
// value at negative x too (odd roots of negative numbers are real); for u > 0 they always add.
TEST_F(SimplifyCases, PowersOfOneFactorAddTheirExponentsOnlyWhereTheValueStays) {
  const auto pow = [](Obj** b, int p, int q) { return Pow(b, q == 1 ? I(p) : Div(I(p), I(q))); };
  const struct {
    int p1, q1, p2, q2;
  } exponents[] = {{3, 4, 5, 3}, {1, 2, 1, 3}, {1, 3, 2, 3}, {1, 2, 1, 2}, {2, 3, 1, 5}, {1, 2, 2, 1}, {3, 2, 1, 4}};
  for (const auto& e : exponents) {
    ExpectSimplifiedKeepsValue(Prod({pow(V("x"), e.p1, e.q1), pow(V("x"), e.p2, e.q2)}));
    // Opposite factors: (1 - x)^b becomes (-1)^b·(x - 1)^b only where that keeps the value.
    if (e.p1 * e.q2 != e.p2 * e.q1)
      ExpectSimplifiedKeepsValue(Prod({pow(Sum({V("x"), I(-1)}), e.p1, e.q1), pow(Sum({I(1), Neg(V("x"))}), e.p2, e.q2)}));
  }
  EXPECT_EQ(Simp(Prod({pow(V("x"), 3, 4), pow(V("x"), 5, 3)})), "(x^(3/4))*(x^(5/3))");
  EXPECT_EQ(Simp(Prod({pow(V("x"), 1, 3), pow(V("x"), 2, 3)})), "x");
  DeclareIn(MainTheory, "u", kKindVariable);
  Obj** fact = Assume(MainTheory, NewBin('>', NewSym("u"), NewInt(0)));
  StateOf(fact).flags |= kConclusionDefinition;
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_EQ(Simp(Prod({pow(V("u"), 3, 4), pow(V("u"), 5, 3)})), "u^(29/12)");
}

// Factors with opposite bases, u^e·(-u)^e: a square root of each is i·|u|, so they stay apart
// unless one base cannot be negative; the products keep their value on both sides of u = 0.
TEST_F(SimplifyCases, FactorsWithOppositeBasesKeepTheirValue) {
  const auto half = [] { return Div(I(1), I(2)); };
  const auto xm1 = [] { return Sum({V("x"), I(-1)}); };
  const auto omx = [] { return Sum({I(1), Neg(V("x"))}); };
  const std::function<Obj**()> products[] = {
      [&] { return Prod({Pow(xm1(), half()), Pow(omx(), half())}); },
      [&] { return Prod({Sqrt(xm1()), Sqrt(omx())}); },
      [&] { return Prod({Sqrt(V("x")), Sqrt(Neg(V("x")))}); },
      [&] { return Prod({Pow(V("x"), half()), Pow(Neg(V("x")), half())}); },
      [&] { return Prod({Pow(xm1(), Div(I(3), I(2))), Pow(omx(), Div(I(3), I(2)))}); },
      [&] { return Prod({Root(xm1(), I(4)), Root(omx(), I(4))}); },
      [&] { return Prod({Root(xm1(), I(3)), Root(omx(), I(3))}); },
  };
  for (const auto& build : products) ExpectSimplifiedKeepsValue(build());
  EXPECT_EQ(Simp(Prod({Sqrt(xm1()), Sqrt(omx())})), "sqrt(x - 1)*sqrt(-x + 1)");
  // Still merged: equal bases, opposite cube roots (real for every x), and opposite bases where
  // one is declared positive.
  EXPECT_EQ(Simp(Prod({Pow(V("x"), half()), Pow(V("x"), half())})), "x");
  EXPECT_EQ(Simp(Prod({Root(xm1(), I(3)), Root(omx(), I(3))})), "-((-x + 1)^(2/3))");
  DeclareIn(MainTheory, "u", kKindVariable);
  Obj** fact = Assume(MainTheory, NewBin('>', NewSym("u"), NewInt(0)));
  StateOf(fact).flags |= kConclusionDefinition;
  Compile(MainTheory);
  SetTheory(MainTheory);
  // For u > 0: sqrt(u + 1)·sqrt(-u - 1) is i·(u + 1), whichever of the two the square would pick.
  EXPECT_EQ(Simp(Prod({Pow(V("u"), half()), Pow(Neg(V("u")), half())})), "i*u");
  EXPECT_EQ(Simp(Prod({Sqrt(Sum({V("u"), I(1)})), Sqrt(Sum({Neg(V("u")), I(-1)}))})), "i*(u + 1)");
  EXPECT_EQ(Simp(Prod({Sqrt(Sum({Neg(V("u")), I(-1)})), Sqrt(Sum({V("u"), I(1)}))})), "i*(u + 1)");
}

}  // namespace
}  // namespace enginetest
