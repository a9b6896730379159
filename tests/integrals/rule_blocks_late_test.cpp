// The blocks 901 to 1300: empty numbers, trees kept exactly as written and what the scan picks.
#include "integral_fixture.h"
#include "integrals/rule_builders.h"

namespace integraltest {
namespace {

using namespace enginetest;

using Builder = Obj** (*)(int);

TEST_F(IntegralTest, BlocksGiveZeroOutsideAndForTheirEmptyNumbers) {
  const struct {
    // The numbers cover both ends of a block, numbers outside it, and gaps within it, such as 934
    // between 901 and 1000.
    Builder builder;
    int n;
    bool rule;
  } cases[] = {
      {GimmeRule10, 900, false},   {GimmeRule10, 901, true},    {GimmeRule10, 934, false},
      {GimmeRule10, 963, false},   {GimmeRule10, 995, false},   {GimmeRule10, 1000, true},
      {GimmeRule10, 1001, false},  {GimmeRule10, -1, false},    {GimmeRule11, 1001, true},
      {GimmeRule11, 1007, false},  {GimmeRule11, 1070, false},  {GimmeRule11, 1097, true},
      {GimmeRule11, 1100, true},   {GimmeRule11, 1101, false},  {GimmeRule12, 1101, true},
      {GimmeRule12, 1125, true},   {GimmeRule12, 1170, false},  {GimmeRule12, 1177, false},
      {GimmeRule12, 1200, true},   {GimmeRule13, 1201, true},   {GimmeRule13, 1241, false},
      {GimmeRule13, 1299, false},  {GimmeRule13, 1300, true},   {GimmeRule13, 0, false},
  };
  for (const auto& c : cases) {
    Obj** h = c.builder(c.n);
    // A number without a rule yields an integer object holding 0, not null, so the result is
    // disposed of either way. The type is tested first, so ObjInt is asked of integer objects
    // only.
    const bool zero = (*h)->type == 'i' && ObjInt(h) == 0;
    EXPECT_EQ(!zero, c.rule) << c.n;
    DisposeObj(h);
  }
}

// Nothing is simplified while building: negated quotients, powers with a negated exponent, the
// rows of a conditional and where C stands (or that it is missing) stay as listed.
TEST_F(IntegralTest, TreesStayAsWritten) {
  const struct {
    Builder builder;
    // Slot 0 is the rule's integrand pattern and slot 1 its answer; only 1078 is compared by its
    // pattern.
    int n, slot;
    const char* tree;
  } cases[] = {
      {GimmeRule10, 901, 1,
       "((2*x - 1)/4)*sqrt(x^2 - x) + ((-1)/8)*G(|2*sqrt(x^2 - x) + 2*x - 1|) + j(0)"},
      {GimmeRule10, 932, 1,
       "{([-(sqrt(x + b)/(b*x) + (1/(2*(b*sqrt(b))))*G(|(sqrt(x + b) - sqrt(b))/(sqrt(x + b) + sqrt(b))|)) + j(0),>(b, "
       "0);-(sqrt(x + b)/(b*x)) + -(P(sqrt((x + b)/|b|))/(sqrt(|b|)*b)) + j(0),<(b, 0)])"},
      {GimmeRule10, 969, 1,
       "{([x*G(a + x^2) + 2*(sqrt(|a|)*2(x/sqrt(|a|))) - (2*x),<(a, 0);x*G(x^2 + a) + 2*(sqrt(a)*P(x/sqrt(a)) - x),](a, "
       "0)])"},
      {GimmeRule11, 1078, 0, "j(((a*x + b)^(-1))*(x*(E*x)))"},
      {GimmeRule12, 1125, 1, "-((K(a*x)^n)/(a*n)) + j(0*(E*x))"},
      {GimmeRule13, 1242, 1,
       "{([(1/sqrt(b))*G(|(sqrt(x + b) - sqrt(b))/(sqrt(x + b) + sqrt(b))|),>(b, 0);(2/sqrt(-b))*P(sqrt((x + b)/(-b))),[(b, "
       "0)]) + j(0)"},
      {GimmeRule13, 1293, 1, "-(1/(2*((n - 1)*((x^2 + a)^(n - 1)))))"},
  };
  for (const auto& c : cases) {
    Obj** rule = c.builder(c.n);
    // The comparison is by text, so even a harmless rewrite fails: 901 must keep ((-1)/8) rather
    // than turn it into a subtraction. SubObj lends a part of the rule, so only the rule itself is
    // disposed of.
    EXPECT_EQ(ShowWild(SubObj(rule, c.slot)), c.tree) << c.n;
    DisposeObj(rule);
  }
}

TEST_F(IntegralTest, ScanPicksTheFirstMatchAmongTheNewRules) {
  Load();
  // After Load the pattern shows the names ln and d, and the negated (-x) stays one factor of the
  // flat product.
  EXPECT_EQ(ShowWild(SubObj(irule[966], 0)), "j((-x)*ln(x)*d*x)");
  // ∫ 1/((x + 1)*(x + 2)) dx: the logarithmic form of 1219.
  Obj** integral = Int(Div(I(1), Prod({Sum({X(), I(1)}), Sum({X(), I(2)})})));
  int which = 0;
  Obj** answer = MatchIntegralTable(integral, &which);
  EXPECT_EQ(which, 1219);
  // The match binds 1 and 2 from the two factors and puts them in unsimplified, hence 1/(1 - 2).
  // That factor is -1, which turns the logarithm into ln(|x + 1|/|x + 2|), the antiderivative of
  // 1/(x + 1) - 1/(x + 2).
  EXPECT_EQ(Show(answer), "(1/(1 - 2))*ln(|x + 2|/|x + 1|) + j(0)");
  DisposeObj(answer);
  DisposeObj(integral);
}

}  // namespace
}  // namespace integraltest
