// The integrator: integral nodes, the handlers, the table's dialogs and the expansion of
// integrals of quotients.
#include "engine/commands/command_serial.h"
#include "foundation/objects/errors.h"
#include "integral_fixture.h"
#include "integrals/integral_table.h"

namespace integraltest {
namespace {

using namespace enginetest;

class Integrator : public IntegralTest {
 protected:
  void SetUp() override {
    IntegralTest::SetUp();
    savedCasing_ = AutoCasingMode;
    AutoCasingMode = 0;
  }
  void TearDown() override {
    AutoCasingMode = savedCasing_;
    IntegralTest::TearDown();
  }
  // The integrator's own answer, not simplified afterwards.
  static std::string Raw(Obj** f) { return Outcome([&] { return Integrate(nullptr, f); }); }
  static std::string Node(Obj** j) { return Outcome([&] { return sIntegralNode(j); }); }
  // An integrand no handler works out: e^(x^2).
  static Obj** Gauss() { return Int(Pow(P(kPredefE), Xp(2))); }
  uint8_t savedCasing_ = 0;
};

TEST_F(Integrator, HandlersWorkOutTheirForms) {
  const struct {
    const char* name;
    std::function<Obj**()> integral;
    const char* simplified;
  } cases[] = {
      {"power", [] { return Int(Xp(2)); }, "(1/3)*(x^3)"},
      {"constant", [] { return Int(I(3)); }, "3*x"},
      {"u over its derivative", [] { return Int(Div(Prod({I(2), X()}), Sum({Xp(2), I(1)}))); }, "ln(x^2 + 1)"},
      {"u^(-1) is a logarithm", [] { return Int(Pow(Lin(1), Neg(I(1)))); }, "ln(|x + 1|)"},
      {"predefined function of a linear form", [] { return Int(Fn(kPredefSin, Prod({I(2), X()}))); },
       "-((1/2)*cos(2*x))"},
      {"square root", [] { return Int(Sqrt(Lin(3))); }, "(2/3)*((x + 3)^(3/2))"},
      {"one over a root", [] { return Int(Div(I(1), Sqrt(Lin(3)))); }, "2*sqrt(x + 3)"},
      {"exponential", [] { return Int(Pow(P(kPredefE), Prod({I(2), X()}))); }, "(1/2)*(e^(2*x))"},
      {"sum term by term", [] { return Int(Sum({X(), I(1)})); }, "(1/2)*(x^2) + x"},
      {"constant factors split off", [] { return Int(Prod({V("k"), Xp(3)})); }, "(1/4)*k*(x^4)"},
      {"root of a linear form", [] { return Int(Root(X(), I(3))); }, "(3/4)*(x^(4/3))"},
      {"definite", [] { return Nary('j', {Prod({Xp(2), d(), X()}), I(0), I(1)}); }, "1/3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Simp(c.integral()), c.simplified) << c.name;
  EXPECT_EQ(Raw(Prod({Xp(2), d(), X()})), "(x^(2 + 1))/(2 + 1)");
  EXPECT_EQ(Raw(Prod({Div(Prod({I(2), X()}), Sum({Xp(2), I(1)})), d(), X()})), "1*ln(x^2 + 1)");
}

TEST_F(Integrator, LimitsBecomeTheEvaluatedAtForm) {
  EXPECT_EQ(Node(Nary('j', {Prod({X(), d(), X()}), I(0), I(1)})), ")((1/2)*(x^2), x = 0, x = 1)");
  EXPECT_EQ(Node(Nary('j', {Prod({X(), d(), X()}), nEqual(X(), I(2)), I(3)})), ")((1/2)*(x^2), x = 2, x = 3)");
  EXPECT_EQ(Node(Nary('j', {Prod({X(), d(), X()}), I(2)})), ")((1/2)*(x^2), x = 2)");
  // Without a variable a definite integral stays as it is.
  EXPECT_EQ(Node(Nary('j', {I(5), I(0), I(1)})), "j(5, 0, 1)");
  EXPECT_EQ(Node(Int(Xp(2))), "(x^(2 + 1))/(2 + 1)");
  EXPECT_EQ(Node(NewUn('j', Prod({X(), d(), V("k")}))), "error 13231");
}

TEST_F(Integrator, FundamentalTheoremAndTheLoneDifferential) {
  AutoCasingMode = 1;
  EXPECT_EQ(Raw(Prod({NewUn('p', X()), V("f"), d(), X()})), "f");
  EXPECT_EQ(Raw(Prod({d(), Xp(2)})), "x^2 + r_0");
  EXPECT_EQ(Simp(Int(I(3))), "3*x + r_1");
  EXPECT_EQ(Raw(I(0)), "0 + r_2");
}

TEST_F(Integrator, MissingVariableAndIllegalIntegrandsAlert) {
  Load();
  host.answer(803, 1);
  EXPECT_EQ(Raw(I(5)), "j(5)");
  EXPECT_EQ(host.shown, std::vector<short>{803});
  host.shown.clear();
  host.answer(803, 1);
  EXPECT_EQ(Raw(Prod({nAbs(X()), d(), X()})), "j(|x|*d*x)");
  // The same integrand again: no second alert.
  EXPECT_EQ(Raw(Prod({nAbs(X()), d(), X()})), "j(|x|*d*x)");
  EXPECT_EQ(host.shown, std::vector<short>{803});
}

TEST_F(Integrator, TypesWithoutAHandlerStayUnevaluated) {
  Load();
  EXPECT_EQ(Raw(Prod({nList(X(), I(1)), d(), X()})), "j([x,1]*d*x)");
}

// A refusal holds until the program starts again (the tables freed stand for that): the user's
// next commands integrate without the table and ask nothing.
TEST_F(Integrator, ARefusedTableIsNotAskedForAgainUntilARestart) {
  const auto gauss = [] { return Prod({Pow(P(kPredefE), Xp(2)), d(), X()}); };
  const auto quotient = [] { return Div(Xp(2), Pow(Sum({Xp(3), I(2)}), I(2))); };
  StartCommand();
  host.answer(827, 2);
  EXPECT_EQ(Raw(gauss()), "j((e^(x^2))*d*x)");
  EXPECT_EQ(Raw(gauss()), "j((e^(x^2))*d*x)");
  StartCommand();
  EXPECT_EQ(Raw(Prod({quotient(), d(), X()})), "j(((x^2)/((x^3 + 2)^2))*d*x)");
  EXPECT_EQ(host.shown, std::vector<short>{827});
  EXPECT_FALSE(iload);
  FreeIntegralTables();
  StartCommand();
  host.answer(827, 1);
  EXPECT_EQ(Simp(Int(quotient())), "-(1/(3*(x^3 + 2)))");
  EXPECT_TRUE(iload);
  EXPECT_EQ(host.shown, (std::vector<short>{827, 827}));
}

// Consent loads the table once: a rule answers, and nothing is asked again.
TEST_F(Integrator, ConsentLoadsTheTableOnce) {
  host.answer(827, 1);
  EXPECT_EQ(Raw(Prod({Pow(P(kPredefE), Xp(2)), d(), X()})), "j((e^(x^2))*d*x)");
  EXPECT_TRUE(iload);
  EXPECT_EQ(Simp(Int(Div(Xp(2), Pow(Sum({Xp(3), I(2)}), I(2))))), "-(1/(3*(x^3 + 2)))");
  EXPECT_EQ(host.shown, std::vector<short>{827});
}

// A new notebook's declarations (x, y, z, a, k variables, c and n constants; pi, sin, cos, log
// and d) and its preferences (constants c_100, ...): an indefinite integral that needs the table
// asks only whether to load it, and ends in the constant of integration.
TEST_F(Integrator, ANewNotebookAsksOnlyWhetherToLoadTheTable) {
  DisposeObj(MainTheory);
  MainTheory = NewMainTheory(ActiveNotebook);
  for (const char* name : {"x", "y", "z", "a", "k"}) DeclareIn(MainTheory, name, kKindVariable);
  for (const char* name : {"c", "n"}) DeclareIn(MainTheory, name, kKindConstant);
  for (int id : std::initializer_list<int>{kPredefPi, kPredefSin, kPredefSin + 1, kPredefLog, kPredefD})
    GeneratePreDef(MainTheory, id);
  Compile(MainTheory);
  SetTheory(MainTheory);
  gNotebookServices.ArbitraryConstantPrefs = [] {
    static ArbitraryConstants prefs{"c", "n", "k", 100};
    return &prefs;
  };
  AutoCasingMode = 1;
  // Answers with functions the notebook has not declared (ln, arctan) declare them quietly.
  EXPECT_EQ(Simp(Int(Div(I(3), Lin(5)))), "3*ln(|x + 5|) + c_100");
  EXPECT_EQ(Outcome([] { return DoAutoSimplify(ExpandIntegrate(Int(Div(I(1), Sum({Xp(2), I(1)}))))); }),
            "arctan(x) + c_101");
  EXPECT_EQ(Outcome([] { return DoAutoSimplify(ExpandIntegrate(Int(Div(I(1), Prod({X(), Lin(1)}))))); }),
            "ln(|x|) - ln(|x + 1|) + c_102");
  EXPECT_TRUE(host.shown.empty());
  host.answer(827, 1);
  const std::string answer =
      Simp(Int(Prod({Fn(kPredefSin, X()), Pow(Fn(kPredefSin + 1, X()), I(2))})));
  EXPECT_EQ(answer, "-((1/3)*(cos(x)^3)) + c_103");
  EXPECT_EQ(host.shown, std::vector<short>{827});
}

// One Simplify of an integral with several parts the handlers leave asks at most once.
TEST_F(Integrator, OneSimplifyAsksForTheTableOnce) {
  host.answer(827, 2);
  const auto hard = [](Obj** u) { return Pow(P(kPredefE), u); };
  Simp(Int(Sum({hard(Xp(2)), hard(Xp(3)), hard(Xp(4))})));
  EXPECT_EQ(host.shown, std::vector<short>{827});
}

TEST_F(Integrator, WorkingCopyOfAClosedNotebookIsRebuiltOnConsent) {
  Load();
  // Another notebook takes the place of the first: the copy's declarations are gone.
  DisposeObj(MainTheory);
  MainTheory = NewMainTheory(ActiveNotebook);
  for (int id : std::initializer_list<int>{kPredefPi, kPredefE, kPredefInfinity, kPredefI, kPredefD, kPredefSin, kPredefSin + 16})
    GeneratePreDef(MainTheory, id);
  for (int id : kTablePredefs) GeneratePreDef(MainTheory, id);
  for (const char* name : {"x"}) DeclareIn(MainTheory, name, kKindVariable);
  Compile(MainTheory);
  SetTheory(MainTheory);
  EXPECT_FALSE(WorkingCopyValid());
  host.answer(828, 2);
  const auto integrand = [] { return Prod({Div(Xp(2), Pow(Sum({Xp(3), I(2)}), I(2))), d(), X()}); };
  EXPECT_EQ(Raw(integrand()), "j(((x^2)/((x^3 + 2)^2))*d*x)");
  host.answer(828, 1);
  EXPECT_EQ(Raw(integrand()), "-(1/(3*(x^3 + 2))) + j(0)");
  EXPECT_TRUE(WorkingCopyValid());
  EXPECT_EQ(host.shown, (std::vector<short>{828, 828}));
}

// Building the working copy asks nothing: a predefined the notebook lacks is declared under its
// own name, or under a numbered one when the notebook uses that name for something else.
TEST_F(Integrator, WorkingCopyDeclaresMissingLettersWithoutAQuestion) {
  LoadIntegralTables();
  DisposeObj(MainTheory);
  MainTheory = NewMainTheory(ActiveNotebook);
  Obj** mine = DeclareIn(MainTheory, "e", kKindVariable);
  Compile(MainTheory);
  SetTheory(MainTheory);
  BuildWorkingCopy();
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(WorkingCopyValid());
  EXPECT_EQ(DeclBehavior(mine), kPredefNormal) << "the notebook's e stays its own";
  Obj** e = NameLookup(MainTheory, "e1");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(DeclBehavior(e), kPredefE);
  EXPECT_NE(NameLookup(MainTheory, "sin"), nullptr);
}

TEST_F(Integrator, ExpandWorksOutQuotients) {
  const struct {
    const char* name;
    std::function<Obj**()> integrand;
    const char* expanded;
  } cases[] = {
      {"arctangent, D = 4", [] { return Div(I(1), Sum({Xp(2), I(1)})); }, "arctan(x)"},
      {"real roots split into logarithms", [] { return Div(I(1), Sum({Xp(2), Neg(I(1))})); },
       "-((1/2)*ln(|x + 1|)) + (1/2)*ln(|x - 1|)"},
      {"irrational roots too", [] { return Div(I(1), Sum({Xp(2), Neg(I(2))})); },
       "-((1/4)*sqrt(2)*ln(|x + sqrt(2)|)) + (1/4)*sqrt(2)*ln(|x - sqrt(2)|)"},
      {"typed factored", [] { return Div(I(1), Prod({X(), Lin(1)})); }, "ln(|x|) - ln(|x + 1|)"},
      {"D = 0", [] { return Div(I(1), Sum({Xp(2), Prod({I(2), X()}), I(1)})); }, "-(1/(x + 1))"},
      {"division first", [] { return Div(Xp(2), Lin(1)); }, "ln(|x + 1|) + (1/2)*(x^2) - x"},
      // Logarithms of factors that change sign, or of a quadratic that is negative everywhere, are
      // of their absolute values, without a constant factor inside (ln(8*x)).
      {"no constant in the logarithm", [] { return Div(I(1), Prod({Xp(5), Sum({Xp(2), I(2)})})); },
       "-(1/(8*(x^4))) + 1/(8*(x^2)) - ((1/16)*ln(x^2 + 2)) + (1/8)*ln(|x|)"},
      {"negative quadratic", [] { return Div(Lin(3), Neg(Sum({Xp(2), X(), I(3)}))); },
       "(5/11)*sqrt(11)*arctan((1/11)*sqrt(11)*(-(2*x) - 1)) - ((1/2)*ln(|-(x^2) - x - 3|))"},
  };
  for (const auto& c : cases) {
    const std::string r = Outcome([&] { return DoAutoSimplify(ExpandIntegrate(Int(c.integrand()))); });
    EXPECT_EQ(r, c.expanded) << c.name;
  }
  // Not a quotient: unchanged.
  EXPECT_EQ(Outcome([] { return ExpandIntegrate(Int(Xp(2))); }), "j((x^2)*d*x)");
}

}  // namespace
}  // namespace integraltest
