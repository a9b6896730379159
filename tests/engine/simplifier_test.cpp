// The simplifier's passes and modes and its handlers other than sums, products and powers.
#include "engine/rules/forward_calls.h"
#include "engine/rules/user_rules.h"
#include "engine/simplify_fixture.h"

namespace enginetest {
namespace {

class SimplifierTest : public SimplifyTest {
 protected:
  static Obj** Matrix3() {
    Obj** m = NewMatrix(3, 3);
    for (int i = 0; i < 9; ++i) SetObj(m, i, I(i + 1));
    return m;
  }
  static Obj** Index(Obj** b, Obj** k) { return nIndex(b, k); }
};

TEST_F(SimplifierTest, Subscripts) {
  EXPECT_EQ(Simp(Index(Matrix3(), nList(I(2), I(3)))), "6");
  EXPECT_EQ(Simp(Index(Matrix3(), nRange(I(1), I(2)))), "[1,2,3;4,5,6]");
  EXPECT_EQ(Simp(Index(Matrix3(), I(4))), "error 13225");
  EXPECT_EQ(Simp(Index(Matrix3(), I(0))), "error 13226");
  EXPECT_EQ(Simp(Index(Matrix3(), nList(I(1), I(2), I(3)))), "error 13235");
  EXPECT_EQ(Simp(Index(I(5), nList(I(2), I(2)))), "5");
  EXPECT_EQ(Simp(Index(I(5), nList(I(1), I(2)))), "0");
  EXPECT_EQ(Simp(Index(nList(I(7), I(8), I(9)), nRange(I(2), I(3)))), "[8,9]");
  EXPECT_EQ(Simp(Index(V("x"), I(1))), "x_1");
}

TEST_F(SimplifierTest, Conditionals) {
  // The first true row wins; no true row gives an empty box; unknown conditions keep the form.
  EXPECT_EQ(Simp(nConditional(I(1), NewBin('<', I(2), I(1)), Sum({I(2), I(3)}), NewBin('<', I(1), I(2)))), "5");
  EXPECT_EQ(Simp(nConditional(I(1), NewBin('<', I(2), I(1)), I(2), NewBin('<', I(3), I(1)))), "?");
  EXPECT_EQ(Simp(nConditional(Sum({I(1), I(1)}), NewBin('<', V("x"), I(1)), I(2), I(1))), "{([2,<(x, 1);2,1])");
  EXPECT_EQ(Simp(NewUn('{', nList(I(1), I(2), I(3)))), "error 13213");
}

TEST_F(SimplifierTest, AbsoluteValuesAndFactorials) {
  EXPECT_EQ(Simp(nAbs(Neg(I(3)))), "3");
  EXPECT_EQ(Simp(nAbs(Sum({V("x"), Neg(V("y"))}))), "|x - y|");
  EXPECT_EQ(Simp(nAbs(Neg(V("x")))), "|x|");
}

TEST_F(SimplifierTest, FunctionCalls) {
  // sin^-1(x) is the inverse sine; F^2(x) for a user function is (F(x))^2.
  Obj** sin = P(kPredefSin);
  Obj** inverse = nFFcall(Pow(sin, Neg(I(1))), V("x"));
  Obj** r = DoAutoSimplify(inverse);
  EXPECT_EQ((*r)->type, ';');
  EXPECT_EQ(PredefID(SubObj(r, 0)), kPredefSin + 16);
  DisposeObj(r);
  EXPECT_EQ(Simp(nFFcall(Pow(V("F"), I(2)), V("x")), false), "F(x)^2");
  EXPECT_EQ(Simp(nFFcall(V("F"), Sum({V("x"), V("x")}))), "F(2*x)");
}

TEST_F(SimplifierTest, AdjointAndParentheses) {
  EXPECT_EQ(Simp(NewUn('a', P(kPredefI))), "-i");
  EXPECT_EQ(Simp(NewUn('a', Prod({V("A"), V("B")})), false), "adj(B)*adj(A)");
  EXPECT_EQ(Simp(NewUn('a', NewUn('a', V("A")))), "A");
  EXPECT_EQ(Simp(Par(Par(V("x")))), "x");
}

TEST_F(SimplifierTest, EvaluatedAt) {
  // F(x) between x = a and x = b becomes F(b) - F(a); limits that are not equations are an error.
  Obj** at = NewNary(')', 3);
  SetObj(at, 0, Pow(V("x"), I(2)));
  SetObj(at, 1, nEqual(V("x"), V("a")));
  SetObj(at, 2, nEqual(V("x"), V("b")));
  EXPECT_EQ(Simp(at), "-(a^2) + b^2");
  EXPECT_EQ(Simp(NewBin(')', V("x"), I(2))), "error 13214");
}

TEST_F(SimplifierTest, AutoSimplifyModes) {
  // Off: DoAutoSimplify returns its argument untouched, while the Simplify worker runs one pass.
  AutoSimplifyMode = 0;
  Obj** e = Sum({V("x"), V("x")});
  Obj** same = DoAutoSimplify(e);
  EXPECT_EQ(same, e);
  EXPECT_EQ(Show(same), "x + x");
  Obj** once = SimplifyManip(same);
  EXPECT_EQ(Show(once), "2*x");
  DisposeObj(once);
}

// A simplify rule F(u) -> F(u + 1) never settles: the tenth pass's result is returned (its
// argument simplified nine times, the rule applied a tenth).
TEST_F(SimplifierTest, AutoSimplifyStopsAfterTenPasses) {
  const int at = (*MainTheory)->count;
  InsertObj(MainTheory, at, NewSimplifyRule(nFFcall(V("F"), NewWild('u')), nFFcall(V("F"), Sum({NewWild('u'), I(1)}))));
  EXPECT_EQ(Simp(nFFcall(V("F"), I(0))), "F(9 + 1)");
  DeleteObj(MainTheory, at, at + 1);
}

TEST_F(SimplifierTest, LaterPartsAreNotAvailable) {
  Obj** integral = NewUn('j', Prod({V("x"), P(kPredefD), V("x")}));
  EXPECT_EQ(Simp(integral), "error 13373");
}

TEST_F(SimplifierTest, RationalisingADenominator) {
  Obj** r = MultiplyByOne(Div(I(1), Sum({I(1), Sqrt(I(2))})));
  EXPECT_EQ(Show(r), "(1*(1 - sqrt(2)))/((1 + sqrt(2))*(1 - sqrt(2)))");
  DisposeObj(r);
  r = MultiplyByOne(Div(V("x"), Sqrt(V("y"))));
  EXPECT_EQ(Show(r), "(x*sqrt(y))/(sqrt(y)*sqrt(y))");
  DisposeObj(r);
  // A product denominator that simplification leaves as it was ends the retries.
  r = MultiplyByOne(Div(V("x"), Prod({V("a"), V("b")})));
  EXPECT_EQ(Show(r), "x/(a*b)");
  DisposeObj(r);
}

}  // namespace
}  // namespace enginetest
