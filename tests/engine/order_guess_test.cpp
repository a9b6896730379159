// The rank tables and comparisons of canonical order, and the number guessers.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/simplify/canonical_order.h"
#include "engine/simplify/number_guess.h"
#include "engine/simplify_fixture.h"
#include "foundation/objects/memory.h"
#include "numeric/evaluator/evaluator.h"

namespace enginetest {
namespace {

TEST(CanonicalOrder, RankTablesAsTranscribed) {
  ASSERT_EQ(motab.size(), 96u);
  ASSERT_EQ(aotab.size(), 96u);
  const std::pair<char, int> factorRanks[] = {{'i', 5}, {'^', 10}, {'%', 18}, {'$', 19}, {'|', 19}, {'v', 45},
                                              {'\'', 48}, {'m', 81}, {';', 91}, {'p', 100}, {'*', 101}, {')', 255}};
  for (auto [type, rank] : factorRanks) EXPECT_EQ(motab[type - 32], rank) << type;
  const std::pair<char, int> termRanks[] = {{'^', 10}, {'$', 23}, {'%', 23}, {';', 27}, {'*', 29}, {'i', 40},
                                            {'r', 40}, {'v', 45}, {'\'', 49}, {'p', 110}, {'m', 255}, {'A', 255}};
  for (auto [type, rank] : termRanks) EXPECT_EQ(aotab[type - 32], rank) << type;
}

TEST(CanonicalOrder, CmpStrComparesSignedBytes) {
  EXPECT_EQ(CmpStr("\xB9", "a"), kOrderFirst);  // a byte above 127 goes before ASCII
  EXPECT_EQ(CmpStr("ab", "abc"), kOrderFirst);
  EXPECT_EQ(CmpStr("b", "a"), kOrderSecond);
  EXPECT_EQ(CmpStr("x", "x"), kOrderTie);
}

class OrderTest : public SimplifyTest {};

TEST_F(OrderTest, GreekNameSortsBeforeLatin) {
  DeclareIn(MainTheory, "\xE1", kKindVariable);  // a MacRoman letter above 127
  Compile(MainTheory);
  EXPECT_EQ(Simp(Sum({V("x"), V("\xE1")})), "\xE1 + x");
  EXPECT_EQ(Simp(Prod({V("x"), V("\xE1")})), "\xE1*x");
}

TEST_F(OrderTest, PowersAndRealsCompare) {
  Obj** a = Pow(V("x"), I(5));
  Obj** b = Pow(V("x"), I(2));
  EXPECT_EQ(MultOrder(a, b), kOrderFirst);
  EXPECT_EQ(MultOrder(V("x"), b), kOrderFirst);  // x before x^2 among factors
  EXPECT_EQ(AddOrder(b, Keep(V("x"))), kOrderFirst);  // x^2 before x among terms
  Obj** r1 = Pow(V("x"), Rl(1.5));
  Obj** r2 = Pow(V("x"), Rl(2.5));
  EXPECT_EQ(MultOrder(r1, r2), kOrderFirst);  // the smaller real exponent first
  for (Obj** h : {a, b, r1, r2}) DisposeObj(h);
}

// A memory switched on answers for the nodes it has seen, through its growth; switched off, GetClass
// works the class out again (the tree may have changed meanwhile).
TEST_F(OrderTest, ClassMemoAnswersOnlyWhileOn) {
  std::vector<Obj**> products;
  for (int i = 0; i < 100; ++i) products.push_back(Prod({I(i + 2), V(i % 2 ? "x" : "A")}));
  ClassMemo memo;
  {
    ClassMemo::On on(memo);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GetClass(products[i]), i % 2 ? 2 : 3) << i;
    EXPECT_EQ(memo.Find(products[0]), 3);
    SetObj(products[0], 1, V("x"));
    EXPECT_EQ(GetClass(products[0]), 3);  // remembered, as a sort relies on
  }
  EXPECT_EQ(GetClass(products[0]), 2);
  for (Obj** h : products) DisposeObj(h);
}

// A class beyond the memory's bits (a declaration's kind from a damaged file) is never remembered,
// so it can neither come back altered nor spill into the entry of another node.
TEST_F(OrderTest, ClassMemoLeavesOutOfRangeClasses) {
  DeclareIn(MainTheory, "q", 9);
  Compile(MainTheory);
  Obj** odd = Neg(V("q"));
  Obj** plain = Neg(V("x"));
  ClassMemo memo;
  ClassMemo::On on(memo);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(GetClass(odd), 9);
    EXPECT_EQ(GetClass(plain), 2);
  }
  EXPECT_EQ(memo.Find(odd), 0);
  EXPECT_EQ(memo.Find(plain), 2);
  // Class 9 packed beside odd's address would read as the next handle's address with class 1 (Find
  // only compares addresses, so it never reads this one).
  Obj** next = reinterpret_cast<Obj**>(reinterpret_cast<uintptr_t>(odd) + sizeof(Obj*));
  EXPECT_EQ(memo.Find(next), next == plain ? 2 : 0);
  DisposeObj(odd);
  DisposeObj(plain);
}

// MultOrder settles some pairs without the general rules (integers, one variable twice, two nodes of
// one ordinary type); over pairs of many kinds of factor it must agree with those rules.
TEST_F(OrderTest, MultOrderAgreesWithTheRulesOfClasses) {
  std::vector<Obj**> factors;
  for (int n : {0, 1, 7, -3, 2000000000}) factors.push_back(I(n));
  for (double r : {0.5, 2.5}) factors.push_back(Rl(r));
  for (const char* name : {"x", "y", "k", "A", "B", "F"}) factors.push_back(V(name));
  factors.push_back(P(kPredefI));
  factors.push_back(P(kPredefPi));
  const int leaves = static_cast<int>(factors.size());
  for (int i = 0; i < leaves; ++i) {
    Obj** u = factors[i];
    Obj** v = factors[(i * 5 + 3) % leaves];
    for (Obj** h : {Sum({DupObj(u), DupObj(v)}), Div(DupObj(u), DupObj(v)), Pow(DupObj(u), DupObj(v)),
                    Sqrt(DupObj(u)), Root(DupObj(u), I(3)), Neg(DupObj(u)), Prod({DupObj(v), DupObj(u)}),
                    Par(DupObj(v)), Nary('=', {DupObj(u), DupObj(v)}), Sum({Neg(DupObj(v)), DupObj(u)})})
      factors.push_back(h);
  }
  factors.push_back(Prod({P(kPredefD), V("x")}));  // a differential
  factors.push_back(Prod({P(kPredefD), V("y")}));
  ClassMemo memo;
  ClassMemo::On on(memo);
  for (Obj** a : factors)
    for (Obj** b : factors)
      ASSERT_EQ(MultOrder(a, b), MultOrderOfClass(a, GetClass(a), b, GetClass(b))) << Show(a) << " vs " << Show(b);
  for (Obj** h : factors) DisposeObj(h);
}

struct GuessCase {
  double value;
  bool full;
  const char* expected;
};

TEST_F(OrderTest, GuessRoundNumber) {
  const GuessCase cases[] = {
      {0.75, false, "3/4"},
      {0.3333333333333333, false, "1/3"},
      {2.0, false, "2"},
      {0.6180339887498949, false, "(-1)/2 + sqrt(20)/4"},
      {1.4142135623730951, false, "sqrt(2)"},
      {6.283185307179586, false, "2*pi"},
      {1.3591409142295225, false, "(1/2)*e"},
      {9.869604401089358, true, "1*(pi^2)"},
      {9.869604401089358, false, "null"},
      {20.085536923187668, true, "e^3"},
      {1.0 / 3 + 1e-9, false, "null"},
  };
  for (const GuessCase& c : cases) {
    const long blocks = oGetObjChunkStats().blocksInUse;
    Obj** g = GuessRoundNumber(c.value, c.full);
    EXPECT_EQ(Show(g), c.expected) << c.value;
    DisposeObj(g);
    // The constants of guesses that failed on the way are not left behind.
    EXPECT_EQ(oGetObjChunkStats().blocksInUse, blocks) << c.value;
  }
}

// A guess is the value it was made from: whole-number fractions, quadratic surds, and values that
// only begin like a surd's periodic fraction (5.6180076 starts as the golden ratio does) or lie a
// little off a rational, among seeded random values.
TEST_F(OrderTest, EveryGuessIsTheValue) {
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> anywhere(-50, 50);
  std::vector<double> values = {5.6180076, 4.3819491025153283, -2.1779951, 0.86873429638327493};
  for (int i = 0; i < 3000; ++i) {
    const int a = static_cast<int>(rng() % 21) - 10, b = static_cast<int>(rng() % 9) + 1;
    const int c = static_cast<int>(rng() % 30) + 2, d = static_cast<int>(rng() % 9) + 1;
    values.push_back((a + b * std::sqrt(static_cast<double>(c))) / d);
    values.push_back(std::round(anywhere(rng) * 1000) / 1000 + 1e-7 * static_cast<double>(rng() % 100));
    values.push_back(anywhere(rng));
  }
  int surds = 0;
  for (double v : values) {
    Obj** g = GetRationalGuess(v, 0);
    if (!g) continue;
    surds += Show(g).find("sqrt") != std::string::npos;
    EXPECT_NEAR(CalcToReal(g), v, 1e-9 * std::max(1.0, std::fabs(v))) << Show(g);
    DisposeObj(g);
  }
  EXPECT_GT(surds, 500);
}

TEST_F(OrderTest, GuessRoundComplex) {
  const std::pair<cx, const char*> cases[] = {
      {{2, 1e-12}, "2"},
      {{0, 0.5}, "(1/2)*i"},
      {{1, 0.5}, "1 + (1/2)*i"},
      {{1, 0.1234567891234}, "null"},
  };
  for (auto [z, expected] : cases) {
    Obj** g = GuessRoundComplex(z);
    EXPECT_EQ(Show(g), expected) << z.re << "+" << z.im << "i";
    DisposeObj(g);
  }
}

TEST_F(OrderTest, UnCalculateReplacesDecimals) {
  Obj** text = NewNum("0.00000000000001");
  Obj** e = UnCalculate(Sum({Rl(0.75), Prod({Rl(6.283185307179586), V("x")}), text, Rl(1e-14)}));
  EXPECT_EQ(Show(e), "3/4 + (2*pi)*x + 0.0 + 0.0");
  EXPECT_EQ((*SubObj(e, 2))->type, 'r');  // a number text below the tolerance becomes a real zero
  DisposeObj(e);
}

}  // namespace
}  // namespace enginetest
