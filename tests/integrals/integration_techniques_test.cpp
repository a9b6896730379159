// Integration by parts and by u-substitution by command: the rewritten integral, definite
// integrals, the errors that leave the notebook as it was, the substitution variable, working in
// place, replay after a premise edit, and results that differentiate back to the integrand.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/algebra/expand.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/commands/integral_hints.h"
#include "engine/commands/integration_techniques.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "integral_fixture.h"

namespace integraltest {
namespace {

using namespace enginetest;

class Techniques : public ActiveNotebookOn<IntegralTest> {
 protected:
  void SetUp() override {
    ActiveNotebookOn::SetUp();
    GeneratePreDef(MainTheory, kPredefExp);
    Compile(MainTheory);
  }
  void TearDown() override {
    gManipHostServices.CommandAndOption = nullptr;
    ActiveNotebookOn::TearDown();
  }

  // The premise y = j; returns it.
  static Obj** Premise(Obj** j) {
    Obj** a = NewAssum(nEqual(V("y"), j));
    InsertObj(MainTheory, (*MainTheory)->count, a);
    return a;
  }
  static Obj** Integral(Obj** premise) { return SubObj(SubObj(premise, 0), 1); }
  static Obj** Integrand(Obj** premise) { return SubObj(Integral(premise), 0); }
  // The integrand without its differential: the f of f·d·x.
  static Obj** Body(Obj** premise) { return SubObj(Integrand(premise), 0); }
  static Obj** Last() { return SubObj(MainTheory, (*MainTheory)->count - 1); }
  static Obj** Rhs(Obj** s) { return SubObj(SubObj(s, 0), 1); }
  static Obj** Definite(Obj** f, int lo, int hi) { return Nary('j', {Prod({f, d(), X()}), I(lo), I(hi)}); }
  static int Count() { return (*MainTheory)->count; }
  static short Run(void (*command)()) {
    const short err = oCatchError(command);
    ResetErrorNObj();
    return err;
  }

  // F′ = f at a few points, by a central difference of F (neither consumed).
  static void ExpectAntiderivative(Obj** F, Obj** f, const std::string& what) {
    for (double x : {-0.83, 0.41, 1.27, 2.3}) {
      const double h = 1e-5;
      const double slope = (ValueAt(F, x + h).re - ValueAt(F, x - h).re) / (2 * h);
      const double want = ValueAt(f, x).re;
      EXPECT_NEAR(slope, want, 1e-5 * (1 + std::fabs(want))) << what << " at " << x << ": " << Show(F);
    }
  }
};

// ---- By parts ----

TEST_F(Techniques, ByPartsWritesUTimesVMinusTheIntegralOfVdu) {
  AutoSimplifyMode = 0;
  Obj** a = Premise(Int(Prod({X(), Fn(kPredefSin + 1, X())})));
  Select(SubObj(Body(a), 0), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByParts), 0);
  Obj** c = Last();
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(Rhs(c)), "x*(j((1*cos(x))*d*x)) - (j((j((1*cos(x))*d*x))*(d*x)))");
  EXPECT_EQ(Show(Rhs(a)), "j((x*cos(x))*d*x)") << "the premise stays";
}

TEST_F(Techniques, ByPartsAndSubstitutionDifferentiateBackToTheIntegrand) {
  const auto cosine = [](Obj** u) { return Fn(kPredefSin + 1, u); };
  const struct {
    const char* name;
    std::function<Obj**()> integrand;
    int selected;  // the factor of the integrand selected
    void (*command)();
  } cases[] = {
      {"x cos x, u = x", [&] { return Prod({X(), cosine(X())}); }, 0, DoIntegrateByParts},
      {"x e^x, u = x", [] { return Prod({X(), Fn(kPredefExp, X())}); }, 0, DoIntegrateByParts},
      {"x sin x, u = x", [] { return Prod({X(), Fn(kPredefSin, X())}); }, 0, DoIntegrateByParts},
      {"2x cos(x^2), g = x^2", [&] { return Prod({I(2), X(), cosine(Xp(2))}); }, -2, DoIntegrateByUSub},
      {"e^(3x+1), g = 3x+1", [] { return Fn(kPredefExp, Sum({Prod({I(3), X()}), I(1)})); }, -1, DoIntegrateByUSub},
  };
  for (const auto& c : cases) {
    Obj** a = Premise(Int(c.integrand()));
    Obj** body = Body(a);
    // -1: the argument of the function; -2: the argument of the third factor.
    Obj** target = c.selected >= 0 ? SubObj(body, c.selected)
                   : c.selected == -1 ? SubObj(body, 1)
                                      : SubObj(SubObj(body, 2), 1);
    ZeroTheSel();
    Select(target, kSelWhole);
    ASSERT_EQ(Run(c.command), 0) << c.name;
    Obj** f = c.integrand();
    ExpectAntiderivative(Rhs(Last()), f, c.name);
    DisposeObj(f);
  }
}

// The arbitrary constants r_k of h (not consumed), each once.
void CollectConstants(Obj** h, std::vector<int>* found) {
  if (!h) return;
  if ((*h)->type == '_' && (*h)->count == 2 && (*SubObj(h, 1))->type == 'i') {
    const int k = ObjInt(SubObj(h, 1));
    if (std::find(found->begin(), found->end(), k) == found->end()) found->push_back(k);
    return;
  }
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) CollectConstants(SubObj(h, i), found);
}

// h (consumed) with each constant r_k replaced by the number 3 + 2k: different constants differ.
Obj** WithConstantsValued(Obj** h) {
  if ((*h)->type == '_' && (*h)->count == 2 && (*SubObj(h, 1))->type == 'i') {
    const int k = ObjInt(SubObj(h, 1));
    DisposeObj(h);
    return NewInt(3 + 2 * k);
  }
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, WithConstantsValued(TakeObj(h, i)));
  return h;
}

// With arbitrary constants on, an indefinite answer holds exactly one constant however many
// integrals by parts worked out (v appears twice) or however many terms Expand made, and whatever values the constants take the
// answer differentiates back to its integrand. The coefficients are drawn from a seeded generator.
TEST_F(Techniques, EachAnswerTakesOneConstantAndDifferentiatesBack) {
  const ModeScope casing(AutoCasingMode, 1);
  std::mt19937 random(83);
  const auto cosine = [](Obj** u) { return Fn(kPredefSin + 1, u); };
  const auto sine = [](Obj** u) { return Fn(kPredefSin, u); };
  const auto kx = [](int k) { return Prod({I(k), X()}); };
  struct Case {
    const char* name;
    std::function<Obj**(int k)> integrand;
    std::function<Obj**(Obj** body)> selected;
    void (*command)();
  };
  const auto factor = [](int i) { return [i](Obj** body) { return SubObj(body, i); }; };
  const auto wholeIntegral = [](Obj** body) { return (*(*body)->parent)->parent; };
  const Case cases[] = {
      {"by parts: x e^x", [](int) { return Prod({X(), Fn(kPredefExp, X())}); }, factor(0), DoIntegrateByParts},
      {"by parts: x cos(kx)", [&](int k) { return Prod({X(), cosine(kx(k))}); }, factor(0), DoIntegrateByParts},
      {"by parts: x sin(x + k)", [&](int k) { return Prod({X(), sine(Lin(k))}); }, factor(0), DoIntegrateByParts},
      {"by parts: (x + k) e^x", [](int k) { return Prod({Lin(k), Fn(kPredefExp, X())}); }, factor(0), DoIntegrateByParts},
      {"by parts: k x e^x", [](int k) { return Prod({I(k), X(), Fn(kPredefExp, X())}); }, factor(1), DoIntegrateByParts},
      {"substitution: 2x cos(x^2 + k)", [&](int k) { return Prod({I(2), X(), cosine(Sum({Xp(2), I(k)}))}); },
       [](Obj** body) { return SubObj(SubObj(body, 2), 1); }, DoIntegrateByUSub},
      {"substitution: e^(kx + 1)", [&](int k) { return Fn(kPredefExp, Sum({kx(k), I(1)})); },
       [](Obj** body) { return SubObj(body, 1); }, DoIntegrateByUSub},
      // Expand multiplies the integrand out; each term then carries its own differential.
      {"expand: (x^2 + k)^2", [](int k) { return Pow(Sum({Xp(2), I(k)}), I(2)); }, wholeIntegral, DoSuperExpand},
      {"expand: (k - x^2)^3", [](int k) { return Pow(Sum({I(k), Neg(Xp(2))}), I(3)); }, wholeIntegral, DoSuperExpand},
  };
  for (const auto& c : cases) {
    for (int draw = 0; draw < 2; ++draw) {
      const int k = std::uniform_int_distribution<int>(2, 5)(random);
      const std::string name = std::string(c.name) + ", k = " + std::to_string(k);
      Obj** a = Premise(Int(c.integrand(k)));
      ZeroTheSel();
      Select(c.selected(Body(a)), kSelWhole);
      ASSERT_EQ(Run(c.command), 0) << name;
      Obj** answer = Rhs(Last());
      std::vector<int> constants;
      CollectConstants(answer, &constants);
      EXPECT_EQ(constants.size(), 1u) << name << ": " << Show(answer);
      Obj** valued = WithConstantsValued(DupObj(answer));
      Obj** f = c.integrand(k);
      ExpectAntiderivative(valued, f, name);
      DisposeObj(f);
      DisposeObj(valued);
    }
  }
}

// Each answer takes the next constant, as in a notebook: two integrals by parts give r_0 and r_1,
// so an answer with a second constant of its own cannot hide behind the first one's name.
TEST_F(Techniques, SuccessiveAnswersTakeSuccessiveConstants) {
  const ModeScope casing(AutoCasingMode, 1);
  std::vector<int> numbers;
  for (int i = 0; i < 2; ++i) {
    Obj** a = Premise(Int(Prod({X(), Fn(kPredefExp, X())})));
    ZeroTheSel();
    Select(SubObj(Body(a), 0), kSelWhole);
    ASSERT_EQ(Run(DoIntegrateByParts), 0);
    CollectConstants(Rhs(Last()), &numbers);
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
}

// An integral Simplify leaves gets a note naming the technique that goes on: by parts for a
// polynomial times an exponential, trigonometric or logarithmic factor, by substitution for a
// composite beside its inner derivative, and no note for other integrands.
TEST_F(Techniques, TheNoteForAnIntegralLeftNamesTheTechniqueByItsShape) {
  const auto e = [](Obj** u) { return Pow(P(kPredefE), u); };
  const auto sine = [](Obj** u) { return Fn(kPredefSin, u); };
  const auto cosine = [](Obj** u) { return Fn(kPredefSin + 1, u); };
  const auto ln = [](Obj** u) { return Fn(kPredefLn, u); };
  const struct {
    const char* name;
    std::function<Obj**()> integrand;
    short note;
  } cases[] = {
      {"x e^x", [&] { return Prod({X(), e(X())}); }, kInfoTryByParts},
      {"x exp(x)", [] { return Prod({X(), Fn(kPredefExp, X())}); }, kInfoTryByParts},
      {"x^2 sin x", [&] { return Prod({Xp(2), sine(X())}); }, kInfoTryByParts},
      {"-(x+1) cos(3x+1)/2", [&] { return Div(Neg(Prod({Lin(1), cosine(Sum({Prod({I(3), X()}), I(1)}))})), I(2)); }, kInfoTryByParts},
      {"x 2^x", [] { return Prod({X(), Pow(I(2), X())}); }, kInfoTryByParts},
      {"x ln x", [&] { return Prod({X(), ln(X())}); }, kInfoTryByParts},
      {"arctan x", [] { return Fn(274, X()); }, kInfoTryByParts},
      {"2x cos(x^2)", [&] { return Prod({I(2), X(), cosine(Xp(2))}); }, kInfoTrySubstitution},
      {"x e^(x^2)", [&] { return Prod({X(), e(Xp(2))}); }, kInfoTrySubstitution},
      {"ln(x)/x", [&] { return Div(ln(X()), X()); }, kInfoTrySubstitution},
      {"sin(x)^2 cos x", [&] { return Prod({Pow(sine(X()), I(2)), cosine(X())}); }, kInfoTrySubstitution},
      {"e^x cos(e^x)", [&] { return Prod({e(X()), cosine(e(X()))}); }, kInfoTrySubstitution},
      {"e^(x^2)", [&] { return e(Xp(2)); }, 0},
      {"sin(x)/x", [&] { return Div(sine(X()), X()); }, 0},
      {"x e^x sin x", [&] { return Prod({X(), e(X()), sine(X())}); }, 0},
      {"x e^(x^2+1) sin x", [&] { return Prod({X(), e(Sum({Xp(2), I(1)})), sine(X())}); }, 0},
      {"x^3 + 1", [] { return Sum({Xp(3), I(1)}); }, 0},
      {"sin(x)", [&] { return sine(X()); }, 0},
  };
  for (const auto& c : cases) {
    Obj** j = Int(c.integrand());
    EXPECT_EQ(IntegralTechniqueNote(j), c.note) << c.name;
    DisposeObj(j);
  }
  Obj** bare = NewUn('j', X());
  EXPECT_EQ(IntegralTechniqueNote(bare), 0) << "no differential";
  DisposeObj(bare);
}

TEST_F(Techniques, DefiniteIntegralsKeepTheirValue) {
  // ∫0..1 x cos x dx = cos 1 + sin 1 − 1; ∫0..1 2x cos(x²) dx = sin 1.
  Obj** a = Premise(Definite(Prod({X(), Fn(kPredefSin + 1, X())}), 0, 1));
  Select(SubObj(Body(a), 0), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByParts), 0);
  EXPECT_NEAR(ValueAt(Rhs(Last()), 0).re, std::cos(1.0) + std::sin(1.0) - 1, 1e-12) << Show(Rhs(Last()));

  Obj** b = Premise(Definite(Prod({I(2), X(), Fn(kPredefSin + 1, Xp(2))}), 0, 1));
  ZeroTheSel();
  Select(SubObj(SubObj(Body(b), 2), 1), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByUSub), 0);
  EXPECT_NEAR(ValueAt(Rhs(Last()), 0).re, std::sin(1.0), 1e-12) << Show(Rhs(Last()));
}

TEST_F(Techniques, ByPartsDefiniteBoundaryIsEvaluatedBetweenTheLimits) {
  AutoSimplifyMode = 0;
  Obj** a = Premise(Definite(Prod({X(), Fn(kPredefSin + 1, X())}), 0, 1));
  Select(SubObj(Body(a), 0), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByParts), 0);
  EXPECT_EQ(Show(Rhs(Last())), ")(x*(j((1*cos(x))*d*x)), x = 0, x = 1) - (j((j((1*cos(x))*d*x))*(d*x), 0, 1))");
}

TEST_F(Techniques, BadSelectionsAreNumberedErrorsAndLeaveTheNotebookAlone) {
  const struct {
    const char* name;
    std::function<void()> select;
    void (*command)();
    short error;
  } cases[] = {
      {"by parts: part of a sum", [] { Select(SubObj(SubObj(Integrand(Premise(Int(Sum({X(), Fn(kPredefSin, X())})))), 0), 0), kSelWhole); },
       DoIntegrateByParts, kErrByPartsNotFactor},
      {"by parts: outside an integral", [] { Select(SubObj(SubObj(Premise(Int(X())), 0), 0), kSelWhole); }, DoIntegrateByParts,
       kErrByPartsNoIntegral},
      {"by parts: two integrals",
       [] {
         Obj** a = Premise(Sum({Int(Prod({X(), Fn(kPredefSin, X())})), Int(Prod({X(), Fn(kPredefExp, X())}))}));
         Select(SubObj(SubObj(SubObj(Rhs(a), 0), 0), 0), kSelWhole);
         Select(SubObj(SubObj(SubObj(Rhs(a), 1), 0), 0), kSelWhole);
       },
       DoIntegrateByParts, kErrByPartsNoIntegral},
      {"substitution leaves x: cos(x^2)", [] { Select(SubObj(SubObj(Integrand(Premise(Int(Fn(kPredefSin + 1, Xp(2))))), 0), 1), kSelWhole); },
       DoIntegrateByUSub, kErrSubstitutionFails},
      {"substitution outside an integral", [] { Select(SubObj(SubObj(Premise(Int(X())), 0), 0), kSelWhole); }, DoIntegrateByUSub,
       kErrSubstitutionFails},
  };
  for (const auto& c : cases) {
    ZeroTheSel();
    c.select();
    const int before = Count();
    Obj** last = Last();
    std::string text = Show(SubObj(last, 0));
    EXPECT_EQ(Run(c.command), c.error) << c.name;
    EXPECT_EQ(Count(), before) << c.name;
    EXPECT_EQ(Show(SubObj(Last(), 0)), text) << c.name;
  }
  // The failed substitution declared nothing.
  EXPECT_EQ(NameLookup(MainTheory, "u"), nullptr);
}

TEST_F(Techniques, SubstitutionShowsTheNewIntegralAtUEqualsG) {
  AutoSimplifyMode = 0;
  static int clarified = 0;
  clarified = 0;
  gManipHostServices.DoClarify = [] { ++clarified; };
  Obj** a = Premise(Int(Prod({I(2), X(), Fn(kPredefSin + 1, Xp(2))})));
  Select(SubObj(SubObj(Body(a), 2), 1), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByUSub), 0);
  EXPECT_EQ(Show(Rhs(Last())), ")(j(cos(u)*d*u), u = x^2)");
  ASSERT_NE(NameLookup(MainTheory, "u"), nullptr);
  // v is not declared: only the name chosen is, followed by Clarify.
  EXPECT_EQ(NameLookup(MainTheory, "v"), nullptr);
  EXPECT_EQ(clarified, 1);
}

TEST_F(Techniques, SubstitutionVariableAvoidsNamesInTheIntegrand) {
  AutoSimplifyMode = 0;
  for (const char* name : {"u", "v", "w", "s"}) DeclareIn(MainTheory, name, kKindVariable);
  Compile(MainTheory);
  // u occurs: v is taken.
  Obj** a = Premise(Int(Prod({V("u"), Fn(kPredefExp, Sum({X(), I(1)}))})));
  Select(SubObj(SubObj(Body(a), 1), 1), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByUSub), 0);
  EXPECT_EQ(Show(Rhs(Last())), ")(j(u*exp(v)*d*v), v = x + 1)");
  // u, v, w and s occur and r is a constant here: a fresh name is made.
  Obj** b = Premise(Int(Prod({V("u"), V("v"), V("w"), V("s"), Fn(kPredefExp, Sum({X(), I(1)}))})));
  ZeroTheSel();
  Select(SubObj(SubObj(Body(b), 4), 1), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByUSub), 0);
  EXPECT_NE(Show(Rhs(Last())).find("u1 = x + 1"), std::string::npos) << Show(Rhs(Last()));
}

TEST_F(Techniques, InPlaceWithCommandAndOption) {
  gManipHostServices.CommandAndOption = [] { return true; };
  Obj** a = Premise(Int(Prod({X(), Fn(kPredefSin + 1, X())})));
  const int before = Count();
  Select(SubObj(Body(a), 0), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByParts), 0);
  EXPECT_EQ(Count(), before);
  Obj** f = Prod({X(), Fn(kPredefSin + 1, X())});
  ExpectAntiderivative(Rhs(a), f, "in place");
  DisposeObj(f);
}

TEST_F(Techniques, ConclusionsReplayAfterAPremiseEdit) {
  Obj** a = Premise(Int(Prod({X(), Fn(kPredefSin + 1, X())})));
  Select(SubObj(Body(a), 0), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByParts), 0);
  Obj** byParts = Last();
  Obj** b = Premise(Int(Prod({I(2), X(), Fn(kPredefSin + 1, Xp(2))})));
  ZeroTheSel();
  Select(SubObj(SubObj(Body(b), 2), 1), kSelWhole);
  ASSERT_EQ(Run(DoIntegrateByUSub), 0);
  Obj** bySub = Last();

  // cos becomes sin in both premises, by the same paths.
  for (Obj** premise : {a, b}) {
    Obj** body = Body(premise);
    const int k = premise == a ? 1 : 2;
    SetObj(body, k, Fn(kPredefSin, TakeObj(SubObj(body, k), 1)));
    ChangeObj(body);
  }
  while (bgmanips(ActiveNotebook)) {
  }
  EXPECT_EQ(StateOf(byParts).errorNumber, 0);
  EXPECT_EQ(StateOf(bySub).errorNumber, 0);
  Obj** f = Prod({X(), Fn(kPredefSin, X())});
  ExpectAntiderivative(Rhs(byParts), f, "replayed by parts");
  DisposeObj(f);
  Obj** g = Prod({I(2), X(), Fn(kPredefSin, Xp(2))});
  ExpectAntiderivative(Rhs(bySub), g, "replayed substitution");
  DisposeObj(g);

  // A premise that no longer holds an integral there: the replay ends in an error on the
  // conclusion, nothing raised.
  SetObj(SubObj(a, 0), 1, Prod({X(), X()}));
  ChangeObj(SubObj(a, 0));
  while (bgmanips(ActiveNotebook)) {
  }
  EXPECT_NE(StateOf(byParts).errorNumber, 0);
}

}  // namespace
}  // namespace integraltest
