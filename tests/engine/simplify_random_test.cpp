// Random sums, products, quotients and powers from fixed seeds, simplified until stable: the results
// are pinned, so any change to sorting, combining or rebuilding that alters a result shows here.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/forward_calls.h"
#include "engine/rules/user_rules.h"
#include "engine/simplify_fixture.h"

namespace enginetest {
namespace {

Obj** Var(const char* name) { return MakeVarRef(NameLookup(MainTheory, name)); }

// Expressions from a fixed linear congruential sequence. The order of the draws is spelt out
// (a quotient's denominator and a power's exponent first): the order in which a call's arguments
// are evaluated differs between compilers.
class RandomExpressions {
 public:
  explicit RandomExpressions(uint32_t seed) : seed_(seed) {}

  // Ten choices: three give a sum, two a product, one each a quotient, a power, a root, a negation
  // and a leaf. Each nested call goes one level down, so depth bounds the recursion: Expr(4) puts
  // at most four such operators above a leaf.
  Obj** Expr(int depth) {
    if (depth <= 0) return Leaf();
    switch (Next(10)) {
      case 0: case 1: case 2: return Nary('+', depth, 2 + Next(4));
      case 3: case 4: return Nary('*', depth, 2 + Next(3));
      case 5: {
        Obj** denominator = Expr(depth - 1);
        return Div(Expr(depth - 1), denominator);
      }
      case 6: {
        Obj** exponent = Exponent();
        return Pow(Expr(depth - 1), exponent);
      }
      // The condition is evaluated before the branch it selects, so the order of draws is fixed
      // here without a local.
      case 7: return Sqrt(Next(2) ? I(static_cast<int32_t>(Next(80))) : Expr(depth - 1));
      case 8: return Neg(Expr(depth - 1));
      default: return Leaf();
    }
  }

  // A sum of count monomials c·x^i·y^j·z^k with small exponents, so that like terms recur.
  Obj** Monomials(int count) {
    static const char* const names[] = {"x", "y", "z"};
    Obj** sum = NewNary('+', count);
    for (int t = 0; t < count; ++t) {
      // Slot 0 takes a coefficient from -4 to 4, slots 1 to 3 powers of x, y and z with exponents
      // 0 to 2. Zero coefficients and exponents are left for the simplifier to remove. Only 3 * 3
      // * 3 = 27 sets of exponents exist, so a longer sum is sure to repeat some.
      Obj** p = NewNary('*', 4);
      SetObj(p, 0, I(static_cast<int32_t>(Next(9)) - 4));
      for (int v = 0; v < 3; ++v) SetObj(p, v + 1, Pow(Var(names[v]), I(static_cast<int32_t>(Next(3)))));
      SetObj(sum, t, p);
    }
    return sum;
  }

 private:
  // A number from 0 to n - 1; n must not be 0. The unsigned product wraps modulo 2^32, and the 15
  // bits from bit 16 up are used. From seed 1 the state becomes 1103527590, which gives 16838, so
  // Next(10) is 8: a negation in Expr. The numbers after it, 5758 and 10113, choose another
  // negation and then a product.
  uint32_t Next(uint32_t n) {
    seed_ = seed_ * 1103515245u + 12345u;
    return ((seed_ >> 16) & 0x7FFF) % n;
  }

  Obj** Nary(unsigned char type, int depth, uint32_t n) {
    Obj** h = NewNary(type, static_cast<int32_t>(n));
    for (uint32_t i = 0; i < n; ++i) SetObj(h, static_cast<int>(i), Expr(depth - 1));
    return h;
  }

  // Three of the six choices give a whole number from 0 to 4, the others 1/2, 3/2 and a negative
  // one, -1 or -2.
  Obj** Exponent() {
    switch (Next(6)) {
      case 0: return Div(I(1), I(2));
      case 1: return Div(I(3), I(2));
      case 2: return Neg(I(static_cast<int32_t>(1 + Next(2))));
      default: return I(static_cast<int32_t>(Next(5)));
    }
  }

  Obj** Leaf() {
    static const char* const names[] = {"x", "y", "z", "a", "A", "B"};
    switch (Next(12)) {
      case 0: case 1: case 2: return I(static_cast<int32_t>(Next(10)));
      case 3: {
        // With numerators of 1 to 6 over 2 to 7, fractions not in lowest terms occur, such as 4/6
        // or 6/3.
        Obj** denominator = I(static_cast<int32_t>(2 + Next(6)));
        return Div(I(static_cast<int32_t>(1 + Next(6))), denominator);
      }
      case 4: return Rl(0.5 + Next(4));
      case 5: return NewPredef(kPredefI);
      // The inner draw comes first: one time in four the name is taken from all six, otherwise
      // from the first four. A and B together thus make up 1/4 * 2/6 = 1/12 of the variables drawn
      // here.
      default: return Var(names[Next(Next(4) == 0 ? 6 : 4)]);
    }
  }

  // The generator's whole state, changed only by Next: one draw more or less in a method shifts
  // the later ones and so unsettles the pinned results.
  uint32_t seed_;
};

// One row of a table: the seed and the exact text Simp returns for it, so term order, brackets and
// the digits of reals count as well as the value.
struct Pinned {
  uint32_t seed;
  const char* expected;
};

class SimplifyRandom : public SimplifyTest {};

// Rows are independent, as each starts its own generator. Results with inf or ? are pinned too, as
// for seeds 14 and 21.
TEST_F(SimplifyRandom, ExpressionsKeepTheirResults) {
  const std::vector<Pinned> cases = {
      {1, "(50/7)*sqrt(2)*(2*a + x + i)"},
      {2, "-sqrt(34)"},
      {3, "sqrt(45)"},
      {4, "sqrt(-(1440*i*x) + x + 5*y + z + (1/2)*sqrt(2) - ((1/2)*sqrt(2)*i) + 87 + i)"},
      {5, "2*((z + (1/2)*sqrt(2) + (1/2)*sqrt(2)*i)/(root(44, 4)*y))"},
      {6, "1"},
      {7, "0"},
      {8, "-((8/9)*y*sqrt(z*(2*a + x + y))*((B + 2*x + 2*i)^(-1))*z*((a + x + 2*z + 3/7)^(3/2)))"},
      {9, "-B + 2*(i/x) + sqrt(i/y) + (i*(a^(3/2)))/(4*x) + x - y + z + 7.1208286933869704"},
      {10, "7*(sqrt(53)/(((sqrt(7) + 3)^2)*(x^3 + x*(y^2) + y + z^(3/2) + 525)))*(-(x*B) - 0.5)"},
      {11, "A + B + a + sqrt(y) + y - (6*sqrt(7)*i*(z^2)) + 2*z"},
      {12, "-(((sqrt(41)*i*x)/a)*(B + a)*(a + y)*(x + z + 6)) - (2.5*a) - sqrt(x) + sqrt(57) + sqrt(11"
          ") + 2"},
      {13, "-(15*i*a*z*(2*y + 1/5 + i)*(B + x + 9.5)) + A*((a + 3*z + 2.5)/a) + a + y + 21/2 + 2*i"},
      {14, "-a - x + ? - 7.666666666666667"},
      {15, "-((1/y + x - 2.5 + 2*i)*(-y + 8.6666666666666661))"},
      {16, "i"},
      {17, "sqrt((sqrt(6)*(x^2))/sqrt(a + x + 14))"},
      {18, "sqrt(7*(1/y) + x + 3*y + i*y*(z^2) + z + sqrt(29))"},
      {19, "(2.5*((a*y)/(x + 7.5))*(-B - (209/20) - i))^2"},
      {20, "1/(a + y + 30/7)"},
      {21, "(z - 1.5)*(inf*(1/(y*z)) + (x*y*z)/a - y + sqrt(z) + 1.5811388300841898)*(B + a + x + 11.5"
          ")*a*(x + 2*y + 8.0833333333333321)"},
      {22, "(3/4)*(y^2)*(-x - y)*(sqrt(2)*(a + x + z + 15/14) + sqrt(-y))"},
      {23, "0"},
      {24, "-((1/12)*((sqrt(13)*(a^3))/(y + 4))*A*z)"},
      {25, "8*B*y*B*(x + z) + 0.083333333333333329*(1/(a*sqrt(y)))*(B^(-1))*(x/a) + 2*sqrt(10)*i*sqrt("
          "y)*a*y*(2*a + 2*x + y) + 1/((a + 9)^2) + a^2 + a + sqrt(x) + 2*y + 2*z + sqrt(44) + sqrt(3"
          "4) + (1/2)*sqrt(2) + (1/2)*sqrt(2)*i + 1391.5 + 3*i"},
      {26, "(y^3)*(z + 6)*(B + 2*x) + inf*i*(B^(-1)) - (45*sqrt(47)*i*B) + 11.25*(a + 2*x + z) - (i*a*"
          "z*(y + 281/28)*(z + 5)) + 6*(1/y) + sqrt(a/x) + z/y + 3*(a^2) + i*a + 3*a + 4*x + 2*y + 6*"
          "x*z + 2*z + sqrt(216) + 34.391411538058257 + 2*i"},
      {27, "34*sqrt(14)*(a + i)*(A + z + 11/2)*((x + 1/3)^2)*sqrt(a + 4) - ((96/5)*i*(z^2)*(a + y + z "
          "+ 41/4)) + 8*(((67^(1/4))*(x + z + 37/6))/x) + (147*i*x*(x + 2))^(1/2)"},
      {28, "0.66666666666666663*a*(B + 14) + (1/14)*(2*a + z + 2) - a - (5/3)"},
      {29, "y"},
      {30, "x"},
      {31, "root(a + x + 3*y + 3*x*y*z + 5, 4)"},
      {32, "sqrt(11)"},
      {33, "36"},
      {34, "1/324"},
      {35, "-(7*(sqrt(75)/z)*A*(((y + 33/5)*(y + 8/3)*(z + 1)*(z + 2.5)*(6*a - x + (1/2)*i*a*y + 4))/y"
          "))"},
      {36, "157.5*((sqrt(7)*(x^(3/2)))/y)*A*(1/(a*((a + z)^2)))*sqrt(B)*(y + 12)"},
      {37, "-((1/(x^(3/2) + x + y + 1.25*a*z + i*z + 9 + i))*(((1/38)*sqrt(38)*(a + x + y + 11/5))^4))"},
      {38, "0"},
      {39, "(y*(3*a + 2*x + y + 1572/35))/x"},
      {40, "2*(a^(1/2) + x + 2*y + z + 12.166666666666666)*(x + y + 0.5)*(x + z + 14.5) + sqrt(y/(a + "
          "z + 1.7))"},
      {41, "2*(A + 1.5*(1/z) + 2*z + sqrt(17) + 5/7)*(y^4)*(B + x + y + i)*(y^2)*z*(a + x + 3 + i) + ("
          "a + x*z + sqrt(5))^3 + x + 6"},
      {42, "B^(1/2) + 1/y + sqrt((1/3)*z*(2*a + z)) - (3*x) + y"},
      {43, "1/(a*(x + 4.5)) + ((z + 1.5)*(i*x + x + y + (1/5)*sqrt(10) + 11)*sqrt(3*a))/(x + 5)"},
      {44, "A"},
      {45, "y"},
      {46, "a*(x^2)*z*(y + 9.3000000000000007 + i) - (2*((i*a)/x))"},
      {47, "-((A + 3*x + i)*A) - (2.5*(1/x)) - (i*(z^2)) - z - (1/2)"},
      {48, "(y + 2)^3"},
      {49, "sqrt(69)"},
      {50, "sqrt(29)/(sqrt(a + x + y + 2*i) + sqrt(a + x + z + 0.5) + 5*(1/a) + a + y + z + sqrt(65) +"
          " sqrt(5) - 3.4428571428571431 - i)"},
      {51, "(((2*z + 6 + i)^2)/(-(y^3) - (3*x*y)))*sqrt(3.5*A*x)"},
      {52, "9*(a + (1/7)*sqrt(7)*i + 1.8999999999999999 + i)*(B + x + sqrt(27))*y*((x + 4)^(3/2))"},
      {53, "(1/4)*(sqrt(2) - i)*(A + (3*sqrt(2))/(2*a) + sqrt(7.5*z) + 2*a + x + 2*z + 5 + i)"},
      {54, "sqrt(15) + 1"},
      {55, "root(57, 4)*(-((1/2)*sqrt(2)) + (1/2)*sqrt(2)*i)*(-x + sqrt(37) + 15 + 2*i)*(0.66666666666"
          "666663*a + 2*x + 16.25)*(A + x/y + 2*x + y + z + sqrt(5) + 24.5 + 2*i)*(y/a - (4/7))*(sqrt"
          "(A + a + z + 6) + A + (2/5)*sqrt(5))*(1/(a^(1/2) + a*z))*(B + 7)*(a + y + z + 7 + i)"},
      {56, "z + sqrt(3) + 5/4"},
      {57, "12*B - ((x + 12)/((3/4 + i)*a)) + 7*a + 8*x + a*y + z + sqrt(71) + 10"},
      {58, "a"},
      {59, "-(a*sqrt(a + x + z + 1.5)*y*(y^4 + 2*y + 23.666666666666664 + i)) + x + sqrt(26) + 1"},
      {60, "-((2*a - x + y + inf*z + 11 + i)^(1/2))"},
  };
  for (const Pinned& c : cases) {
    RandomExpressions gen(c.seed);
    EXPECT_EQ(Simp(gen.Expr(4)), c.expected) << "seed " << c.seed;
  }
}

// 40 terms over 27 sets of exponents leave at least 13 that repeat an earlier set. A result has
// fewer than 27 terms where coefficients cancel or a set was not drawn.
TEST_F(SimplifyRandom, MonomialSumsKeepTheirResults) {
  const std::vector<Pinned> cases = {
      {1, "-(5*(x^2)) - (3*x) + (x^2)*(y^2) - (2*x*(y^2)) + 13*x*y + 2*y - (6*(x^2)*(z^2)) - (2*x*(z^"
          "2)) - ((y^2)*(z^2)) - (2*(x^2)*(y^2)*(z^2)) + 4*x*(y^2)*(z^2) + 3*y*(z^2) + 2*x*y*(z^2) - "
          "(6*(z^2)) + 2*x*z + (y^2)*z - (8*x*(y^2)*z) - (y*z) + x*y*z - 2"},
      {2, "4*(x^2)*y + x*y + 5*(x^2)*(z^2) + x*(z^2) - ((y^2)*(z^2)) - (3*(x^2)*y*(z^2)) + z^2 + 4*(x"
          "^2)*z + x*z - (6*(y^2)*z) - (4*(x^2)*(y^2)*z) - (x*(y^2)*z) + 7*y*z - ((x^2)*y*z) - (2*x*y"
          "*z) - (3*z)"},
      {3, "3*x - (x*(y^2)) + 3*(y^2) - (4*(x^2)*y) + 4*y - (3*x*(z^2)) + 2*(y^2)*(z^2) + 4*y*(z^2) - "
          "((x^2)*y*(z^2)) - (x*y*(z^2)) + 4*(z^2) - (4*(x^2)*z) + 2*x*z - (11*x*(y^2)*z) + 2*y*z - ("
          "(x^2)*y*z) - (8*z) - 4"},
      {4, "4*(x^2) + 2*x + 6*(x^2)*(y^2) - (4*(y^2)) - (4*(x^2)*y) + 9*x*y - y - (x*(z^2)) + 5*(x^2)*"
          "(y^2)*(z^2) + y*(z^2) + 2*(z^2) - ((x^2)*(y^2)*z) + 7*x*(y^2)*z + 4*x*y*z"},
      {5, "-(5*(x^2)) + x - (3*(x^2)*(y^2)) - (2*x*(y^2)) - (2*(y^2)) + 2*(y^2)*(z^2) - (12*(x^2)*(y^"
          "2)*(z^2)) + 4*x*(y^2)*(z^2) + 2*y*(z^2) + 4*(x^2)*y*(z^2) + x*y*(z^2) - (3*(z^2)) - (4*(x^"
          "2)*z) + 4*x*z - (2*(x^2)*(y^2)*z) + (x^2)*y*z + 2*x*y*z"},
      {6, "-(8*(x^2)) + 10*(y^2) + 2*(x^2)*y + 8*(x^2)*(z^2) + 2*x*(z^2) - ((y^2)*(z^2)) + 12*x*(y^2)"
          "*(z^2) - (3*x*y*(z^2)) + z^2 - (6*x*z) + 5*(x^2)*(y^2)*z + 3*x*(y^2)*z + 5*z + 1"},
      {7, "-(4*(x^2)) + 7*(x^2)*(y^2) + 4*x*(y^2) - (4*(y^2)) + 6*(x^2)*y - (2*x*y) + 2*(x^2)*(z^2) -"
          " ((x^2)*(y^2)*(z^2)) + 4*x*(y^2)*(z^2) - (3*(x^2)*y*(z^2)) + 3*x*y*(z^2) + 3*(z^2) - (4*(x"
          "^2)*z) + 3*(y^2)*z - (3*(x^2)*(y^2)*z) - (3*y*z) + (x^2)*y*z + 4*x*y*z - (5*z)"},
      {8, "3*(x^2)*(y^2) - (4*x*(y^2)) + 3*(y^2) + 6*(x^2)*y + 2*x*y + 3*y - ((x^2)*(z^2)) + x*(z^2) "
          "- (8*(y^2)*(z^2)) - ((x^2)*(y^2)*(z^2)) - (4*x*(y^2)*(z^2)) + 2*y*(z^2) - ((x^2)*y*(z^2)) "
          "+ x*y*(z^2) + 3*(z^2) - (2*(x^2)*z) - ((y^2)*z) + 3*(x^2)*(y^2)*z + 3*x*(y^2)*z - (2*(x^2)"
          "*y*z) + 4*x*y*z + 4*z + 2"},
  };
  for (const Pinned& c : cases) {
    RandomExpressions gen(c.seed);
    EXPECT_EQ(Simp(gen.Monomials(40)), c.expected) << "seed " << c.seed;
  }
}

// Many more seeds, pinned by one digest of all their texts (FNV-1a): deeper expressions and larger
// monomial sums, where sorting, combining and the allocator's reuse of blocks meet most cases. A
// changed digest is narrowed down by the tables above or by printing the texts.
uint64_t Digest(uint64_t h, const std::string& text) {
  // The bytes go in as unsigned char, since a negative char would widen to a word with its high
  // bits set. The added line end keeps texts apart: "ab" then "c" feeds in other bytes than "a"
  // then "bc". The product wraps modulo 2^64.
  for (unsigned char c : text + "\n") h = (h ^ c) * 1099511628211ull;
  return h;
}

// Goes on where the tables stop: 1500 expressions from seeds 61 to 1560, odd seeds at depth 4 and
// even ones at depth 5, then 32 sums of 300 monomials from seeds 9 to 40.
TEST_F(SimplifyRandom, ManySeedsKeepTheirDigest) {
  uint64_t expressions = 14695981039346656037ull;
  for (uint32_t seed = 61; seed <= 1560; ++seed) {
    RandomExpressions gen(seed);
    expressions = Digest(expressions, Simp(gen.Expr(seed % 2 ? 4 : 5)));
  }
  uint64_t monomials = 14695981039346656037ull;
  for (uint32_t seed = 9; seed <= 40; ++seed) {
    RandomExpressions gen(seed);
    monomials = Digest(monomials, Simp(gen.Monomials(300)));
  }
  EXPECT_EQ(expressions, 16730032678359702010u);
  EXPECT_EQ(monomials, 99457044008636191u);
}

// Two trees record for record: header (flags, layout box and level included), payload, operands.
bool SameRecords(Obj** a, Obj** b) {
  // Two null pointers are equal. bothWays relies on this when both runs end in an error and
  // neither has a result.
  if (!a || !b) return a == b;
  const Obj& x = **a;
  const Obj& y = **b;
  if (x.type != y.type || x.count != y.count || x.flags != y.flags || x.level != y.level ||
      std::memcmp(&x.zone, &y.zone, sizeof x.zone) != 0)
    return false;
  switch (x.type) {
    case 'i': return ObjInt(a) == ObjInt(b);
    // Compared by bytes and not by value: 0.0 and -0.0 differ, while two NaNs with the same bits
    // are equal.
    case 'r': return std::memcmp(&ObjReal(a), &ObjReal(b), sizeof(double)) == 0;
    case 'v': return ObjDecl(a) == ObjDecl(b);
    case '\'': case 'n': return std::strcmp(ObjText(a), ObjText(b)) == 0;
    // The word after the last operand is part of the record, but the operand loop below would miss
    // it. This case then goes on to that loop, unlike the ones above.
    case 'm': if (SlotWord(a, x.count) != SlotWord(b, y.count)) return false; break;
    default: break;
  }
  for (int i = 0; i < x.count; ++i)
    if (!SameRecords(SubObj(a, i), SubObj(b, i))) return false;
  return true;
}

// Products take in numbers, variables and plain powers of variables without their handlers while
// no simplify rule exists; with a simplify rule that never matches, every factor goes through the
// handlers. Both ways must build the same records.
TEST_F(SimplifyRandom, FactorsTakenInDirectlyMatchTheHandlers) {
  // Simplifies what build returns without and then with a user rule. build has to make a new,
  // equal tree on each call, so the callers below construct the generator inside their lambda.
  auto bothWays = [&](const std::function<Obj**()>& build) {
    Obj** direct = nullptr;
    Obj** handled = nullptr;
    // Errors are caught and compared by number: a tree that fails must fail the same way on both
    // paths, and a pointer whose run failed stays null.
    const short e1 = oCatchError([&] { direct = DoAutoSimplify(build()); });
    const int at = (*MainTheory)->count;
    // The left side is a call of g, which no tree built here contains. The rule therefore never
    // applies, and its presence alone changes the path taken.
    InsertObj(MainTheory, at, NewSimplifyRule(nFFcall(V("g"), NewWild('u')), I(0)));
    const short e2 = oCatchError([&] { handled = DoAutoSimplify(build()); });
    // Reached even after an error, as oCatchError returns instead of letting it pass. A rule left
    // behind would send the next direct run through the handlers too.
    DeleteObj(MainTheory, at, at + 1);
    if (e1 || e2) ResetErrorNObj();
    const bool same = e1 == e2 && SameRecords(direct, handled);
    DisposeObj(direct);
    DisposeObj(handled);
    return same;
  };
  // Factors the generator never draws, such as kPredefPi and kPredefInfinity, along with repeated
  // bases, exponents 0 and 1 and a zero factor.
  const std::vector<std::function<Obj**()>> fixed = {
      [] { return Prod({I(3), Pow(P(kPredefPi), I(2)), Pow(Var("x"), I(0)), Pow(Var("x"), I(1))}); },
      [] { return Prod({Pow(Var("k"), I(3)), Pow(P(kPredefI), I(3)), Pow(Var("A"), I(2)), Var("B")}); },
      [] { return Div(Prod({I(2), Pow(Var("y"), I(4))}), Prod({I(6), Pow(Var("y"), I(2)), Pow(Var("z"), I(0))})); },
      [] { return Prod({Pow(Var("x"), I(2)), Pow(Var("x"), I(3)), Pow(P(kPredefInfinity), I(1)), I(0)}); },
  };
  for (size_t i = 0; i < fixed.size(); ++i) EXPECT_TRUE(bothWays(fixed[i])) << "case " << i;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    EXPECT_TRUE(bothWays([seed] { return RandomExpressions(seed).Expr(4); })) << "seed " << seed;
    if (seed <= 20) {
      EXPECT_TRUE(bothWays([seed] { return RandomExpressions(seed).Monomials(60); })) << "seed " << seed;
    }
  }
}

// Like monomials whose coefficients add up beyond the exact weights, and like monomials beside one
// that is not a monomial: the terms are combined as one by one in sorted order.
TEST_F(SimplifyRandom, LargeCoefficientsAndMixedSums) {
  // Odd positions hold x and even ones y, so for an even n each gets half of the terms. extra goes
  // in the last slot.
  auto monomials = [](int n, int32_t coefficient, Obj** extra) {
    Obj** sum = NewNary('+', n + (extra ? 1 : 0));
    for (int i = 0; i < n; ++i) SetObj(sum, i, Prod({I(coefficient), Var(i % 2 ? "x" : "y"), Pow(Var("z"), I(2))}));
    if (extra) SetObj(sum, n, extra);
    return sum;
  };
  // Ten terms each: 10 * 2000000000 = 20000000000. Two of them already exceed the largest int32_t,
  // 2147483647, and the coefficient comes out as a real.
  EXPECT_EQ(Simp(monomials(20, 2000000000, nullptr)), "20000000000.0*x*(z^2) + 20000000000.0*y*(z^2)");
  EXPECT_EQ(Simp(monomials(20, 3, Sqrt(Var("x")))), "sqrt(x) + 30*x*(z^2) + 30*y*(z^2)");
}

// The shapes of the simplifier benchmark at a small size: nested fractions and a power quotient.
TEST_F(SimplifyRandom, BenchmarkShapesKeepTheirResults) {
  Obj** fractions = NewNary('+', 12);
  for (int32_t k = 1; k <= 12; ++k) {
    // Term k is 1/(k + 1/(x + k/(k + 1))); for k = 3 it prints as 1/(1/(x + 3/4) + 3). No two
    // terms are alike, so all twelve remain, in the reverse of the order built.
    Obj** inner = Sum({Var("x"), Div(I(k), I(k + 1))});
    SetObj(fractions, k - 1, Div(I(1), Sum({I(k), Div(I(1), inner)})));
  }
  EXPECT_EQ(Simp(fractions),
            "1/(1/(x + 12/13) + 12) + 1/(1/(x + 11/12) + 11) + 1/(1/(x + 10/11) + 10) + 1/(1/(x + 9/10)"
            " + 9) + 1/(1/(x + 8/9) + 8) + 1/(1/(x + 7/8) + 7) + 1/(1/(x + 6/7) + 6) + 1/(1/(x + 5/6) +"
            " 5) + 1/(1/(x + 4/5) + 4) + 1/(1/(x + 3/4) + 3) + 1/(1/(x + 2/3) + 2) + 1/(1/(x + 1/2) + 1"
            ")");
  // Expanding the power would let x cancel; simplifying must leave the power closed and the
  // quotient as it is.
  EXPECT_EQ(Simp(Div(Sum({Pow(Sum({Var("x"), I(1)}), I(10)), Neg(I(1))}), Var("x"))), "((x + 1)^10 - 1)/x");
}

// A class the simplifier reports for its result (sums, products and quotients pass it up instead
// of classing their simplified terms again) is the class worked out afresh, matrices included.
TEST_F(SimplifyRandom, ReportedClassesAreTheResultsClasses) {
  int reported = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    RandomExpressions gen(seed);
    Obj** e = gen.Expr(4);
    int cls = 0;
    Obj** r = nullptr;
    ASSERT_EQ(oCatchError([&] { r = SimpOneClassed(e, &cls); }), 0) << "seed " << seed;
    // 0 means that no class was reported, which is allowed; a class that is reported must be
    // right.
    if (cls != 0) {
      ++reported;
      EXPECT_EQ(cls, GetClass(r)) << "seed " << seed << ": " << Simp(DupObj(r), false);
    }
    DisposeObj(r);
  }
  // Without this the test would pass even if no class were ever reported and nothing compared.
  EXPECT_GT(reported, 100);
}

// Factors of one weight: bases that are not variables gather under the common exponent.
TEST_F(SimplifyRandom, CommonExponents) {
  auto sin = [](Obj** x) { return nFFcall(NewPredef(kPredefSin), x); };
  auto sub = [](Obj** x) { return nIndex(x, I(1)); };
  // Powers of plain variables stay separate although their exponents agree.
  EXPECT_EQ(Simp(Prod({Pow(Var("x"), I(2)), Pow(Var("y"), I(2))})), "(x^2)*(y^2)");
  EXPECT_EQ(Simp(Prod({Pow(sub(Var("x")), I(3)), Pow(Var("y"), I(3))})), "((x_1)^3)*(y^3)");
  // Two calls are gathered: the common exponent 2 moves outside the product.
  EXPECT_EQ(Simp(Prod({Pow(sin(Var("x")), I(2)), Pow(sin(Var("y")), I(2))})), "(sin(x)*sin(y))^2");
  EXPECT_EQ(Simp(Prod({Pow(sin(Var("x")), I(2)), Pow(Var("y"), I(2))})), "(y^2)*(sin(x)^2)");
  EXPECT_EQ(Simp(Prod({Pow(Sum({Var("x"), I(1)}), I(2)), Pow(Sum({Var("y"), I(1)}), I(2))})), "((x + 1)^2)*((y + 1)^2)");
  EXPECT_EQ(Simp(Prod({Pow(Var("x"), Div(I(1), I(3))), Pow(Var("y"), Div(I(1), I(3)))})), "(x^(1/3))*(y^(1/3))");
  // Gathered, these would be (A*B)^2 = A*B*A*B, which is not A*A*B*B unless the factors commute.
  EXPECT_EQ(Simp(Prod({Pow(Var("A"), I(2)), Pow(Var("B"), I(2))})), "(A^2)*(B^2)");
  EXPECT_EQ(Simp(Div(Pow(sin(Var("x")), I(2)), Pow(sin(Var("y")), I(2)))), "(sin(x)^2)/(sin(y)^2)");
}

}  // namespace
}  // namespace enginetest
