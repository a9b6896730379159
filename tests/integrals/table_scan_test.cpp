// The first-match scan over rules 1 to 400: which rule takes an everyday integrand, and that its
// answer has a row that holds.
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/transform.h"
#include "rule_checker.h"

namespace integraltest {
namespace {

class TableScan : public IntegralTest {
 protected:
  // An integral written in the rule notation with x its only letter, as a user's integral.
  static Obj** Written(const char* text) {
    RuleExpr e;
    std::string error;
    EXPECT_TRUE(ParseRuleExpr(text, MinusReading::FirstFactor, &e, &error)) << text << ": " << error;
    Obj** h = LocalizeLetters(BuildRuleExpr(e));
    SetObj(h, 0, RemoveParensObj(TakeObj(h, 0)));
    return Rebind(h, [](Obj** k) -> Obj** {
      return (*k)->type == '`' && ObjWild(k) == 'x' ? enginetest::AlgebraTest::X() : nullptr;
    });
  }
  // Whether every conditional of h (not consumed), nested ones too, has a closed row that holds
  // at x = x0.
  static bool Answers(Obj** h, Obj** xref, double x0) {
    if ((*h)->type == '{') {
      Obj** m = SubObj(h, 0);
      for (int r = 0; r < 2; ++r)
        if ((*SubObj(m, 2 * r))->type != '?' && HoldsAt(SubObj(m, 2 * r + 1), xref, x0))
          return Answers(SubObj(m, 2 * r), xref, x0);
      return false;
    }
    if (IsLeaf(h)) return true;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i) && !Answers(SubObj(h, i), xref, x0)) return false;
    return true;
  }
  // Whether h (not consumed) holds an integral other than the constant of integration.
  static bool HasIntegral(Obj** h) {
    if ((*h)->type == 'j' && !((*h)->count == 1 && IsZero(SubObj(h, 0)))) return true;
    if (IsLeaf(h)) return false;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i) && HasIntegral(SubObj(h, i))) return true;
    return false;
  }
  // The rule that takes text, and whether its answer holds a true row at x0 (0 when none takes it).
  static int Scan(const char* text, bool* answers = nullptr, double x0 = 0.7) {
    OwnedObj integral{Written(text)};
    OwnedObj xref{X()};
    int which = 0;
    OwnedObj answer{MatchIntegralTable(integral.h, &which)};
    if (answers) *answers = answer.h && Answers(answer.h, xref.h, x0);
    return answer.h ? which : 0;
  }
};

TEST_F(TableScan, EverydayIntegrandsFindTheirRuleAndATrueRow) {
  Load();
  const struct {
    const char* integral;
    int rule;
    double x0;
  } cases[] = {
      {"∫ e^(-x^2)*x dx", 19, 0.7},
      {"∫ sinh(2*x)/x dx", 29, 0.7},         // the series of 29, never 118
      {"∫ sinh(x)*x^2 dx", 28, 0.7},         // factors in either order
      {"∫ 1/(x^2 + x + 1) dx", 129, 0.7},    // the arctan row
      {"∫ 1/(1 + cos(x))^2 dx", 300, 0.7},
      {"∫ ln(x)^3/x dx", 20, 1.7},
      {"∫ 1/(x^2 - 4)^2 dx", 196, 3},        // x^2 > a
      {"∫ 1/(x^2 - 4)^2 dx", 196, 1},        // x^2 < a
      {"∫ 1/(3 + 3*sin(x)) dx", 245, 0.7},
      // Integrals that reach a conditional at the boundary of its rows.
      {"∫ 1/(sin(x) + 1) dx", 285, 0.7},
      {"∫ 1/(sin(x) - 1) dx", 285, 0.7},
      {"∫ 1/(1 + cosh(x)) dx", 99, 0.7},
      {"∫ 1/((-1) + cosh(x)) dx", 99, 0.7},
      {"∫ 1/(1 + cos(2*x)) dx", 302, 0.7},
      {"∫ sin(5*x)*cos(3*x) dx", 397, 0.7},  // a > b
      {"∫ sinh(3*x)*sinh(3*x) dx", 44, 0.7},
      {"∫ 1/(1 + cosh(2*x))^2 dx", 93, 0.7},  // ahead of 102's b^2 = 1 rows
      {"∫ 1/((-1) + cosh(2*x))^2 dx", 95, 0.7},
      {"∫ 1/(3 + (-3)*sin(2*x))^2 dx", 286, 0.7},  // b = -c
      {"∫ cosh(2*x)*cosh(2*x) dx", 75, 0.7},
      {"∫ 1/(cos(x) + 1) dx", 1061, 0.7},     // |a| = 1 rows
      {"∫ 1/(cos(x) + (-1)) dx", 1061, 0.7},
      {"∫ 1/(-cos(x) + 1) dx", 1063, 0.7},
      {"∫ 1/(-cos(x) + (-1)) dx", 1063, 0.7},
      {"∫ 1/(-sin(x) + 1) dx", 1071, 0.7},
      {"∫ 1/(-sin(x) + (-1)) dx", 1071, 0.7},
      // A negative radicand b*p - q takes the arctan row.
      {"∫ sqrt(x + 1)/(2*x + 3) dx", 1250, 0.7},
      {"∫ 1/((2*x + 3)*sqrt(x + 1)) dx", 1259, 0.7},
  };
  for (const auto& c : cases) {
    bool answers = false;
    EXPECT_EQ(Scan(c.integral, &answers, c.x0), c.rule) << c.integral;
    EXPECT_TRUE(answers) << c.integral;
  }
}

// The letter b stands twice in 245's pattern: a different coefficient goes elsewhere.
TEST_F(TableScan, RepeatedLetterMatchesOnlyEqualValues) {
  Load();
  EXPECT_NE(Scan("∫ 1/(3 + 5*sin(x)) dx"), 245);
  EXPECT_NE(Scan("∫ 1/(3 - 5*sin(x)) dx"), 246);
}

// Through Integrate: integrands the simplifier leaves in another form than the rules' (flat sums,
// a root as a power, (1/2)*x, e^(-x) that the loader tidied as a letter's power) still reach their
// rules, and each answer differentiates back to the integrand.
TEST_F(TableScan, IntegrateReachesRulesWrittenInAnotherForm) {
  Load();
  OwnedObj xref{X()};
  for (const char* text : {"∫ 1/(2*x^2 + 3*x + 5) dx", "∫ x/(2*x^2 + 3*x + 5) dx", "∫ 1/(x*(x^2 + 3*x + 5)) dx",
                           "∫ 1/sqrt(2*x^2 + 3*x + 5) dx", "∫ 1/(x^2 + x + 1) dx", "∫ sqrt(-e^(-x) + 2)*e^(-x) dx",
                           "∫ x^2*arctan(x/2) dx"}) {
    OwnedObj integral{Written(text)};
    OwnedObj answer{DoAutoSimplify(DupObj(integral.h))};
    EXPECT_FALSE(HasIntegral(answer.h)) << text << " gave " << enginetest::Show(answer.h);
    Obj** integrand = DupObj(SubObj(integral.h, 0));
    DeleteObj(integrand, (*integrand)->count - 2, (*integrand)->count);
    OwnedObj derivative{DoAutoSimplify(nTimes(NewUn('p', DupObj(xref.h)), DupObj(answer.h)))};
    OwnedObj same{nEqual(DupObj(derivative.h), SmoothObj(integrand))};
    EXPECT_TRUE(HoldsAt(same.h, xref.h, 0.7)) << text << ": " << enginetest::Show(same.h);
  }
}

// A sum written as its first power, as the second scan writes denominators, takes a reduction
// rule at n = 1 only where the rule's answer does not divide by n - 1 there.
TEST_F(TableScan, ReductionRulesAtTheirFirstPowerOnlyWhereTheyHold) {
  Load();
  EXPECT_EQ(Scan("∫ 1/((x^2 + 3)^1*x^5) dx"), 1304);
  for (const char* text : {"∫ x/(x^2 - 3)^1 dx", "∫ 1/((x^2 - 3)^1*x) dx", "∫ 1/(x^2 + 3)^1 dx"}) {
    const int rule = Scan(text);
    EXPECT_TRUE(rule != 1292 && rule != 1293 && rule != 1294) << text << " took " << rule;
  }
}

}  // namespace
}  // namespace integraltest
