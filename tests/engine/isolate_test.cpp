// Isolate and Move Over: peeling layers, case theories with their conditions, inequality
// directions, the special forms, replay after a premise edit, and solutions checked numerically.
#include <vector>

#include "algebra_fixture.h"
#include "engine/commands/isolate.h"
#include "engine/conclusions/replay.h"
#include "engine/calculus/unwrap.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/predefined_table.h"

namespace enginetest {
namespace {

using Strings = std::vector<std::string>;

// Fixture for tests that run Isolate and Move Over on premises in MainTheory and read the outcome
// back as text. A test appends a premise, selects part of its relation, runs the command, then
// compares Results and Conditions with expected strings. The notebook, the selection and
// AutoCasingMode are global, so conclusions pile up within a test and a later premise needs Since
// or back() to pick out its own.
class Isolate : public AlgebraCommandTest {
 protected:
  void SetUp() override {
    AlgebraCommandTest::SetUp();
    for (int id : {kPredefLog, kPredefLn, kPredefExp}) GeneratePreDef(MainTheory, id);
    for (const char* name : {"N", "D", "R"}) DeclareIn(MainTheory, name, kKindVariable);
    Compile(MainTheory);
    // With automatic simplification off, the expected strings show the peeling itself: x + 2 = 3
    // reads "x = 3 - 2", not "x = 1".
    AutoSimplifyMode = 0;
    // The casing mode is global. It is saved here and put back in TearDown, so a test may set it
    // to 0 without affecting the next one.
    savedCasing_ = AutoCasingMode;
    AutoCasingMode = 1;
  }
  void TearDown() override {
    AutoCasingMode = savedCasing_;
    AlgebraCommandTest::TearDown();
  }

  static Obj** Rel(unsigned char type, Obj** a, Obj** b) { return NewBin(type, a, b); }
  // Appends the relation as an assumption and returns the statement, not the relation; Lhs and Rhs
  // therefore step through operand 0 first.
  static Obj** Premise(Obj** relation) {
    Obj** a = NewAssum(relation);
    InsertObj(MainTheory, (*MainTheory)->count, a);
    return a;
  }
  // The first occurrence of the name x in h (depth first), or null.
  static Obj** FindX(Obj** h) {
    if (!h) return nullptr;
    // The name test comes before the leaf test, so a variable reference is matched itself rather
    // than skipped or searched.
    if ((*h)->type == 'v' && Show(h) == "x") return h;
    if (IsLeaf(h)) return nullptr;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (Obj** r = FindX(SubObj(h, i))) return r;
    return nullptr;
  }
  // The conclusions of a container and of its sub-theories, in order.
  static void Conclusions(Obj** container, std::vector<Obj**>* out) {
    // Recursing at the point where a sub-theory stands keeps notebook order, so the conclusions of
    // case theories come out in the order of their cases.
    for (int i = FirstProp(container); i < (*container)->count; ++i) {
      Obj** s = SubObj(container, i);
      if ((*s)->type == 'C') out->push_back(s);
      if ((*s)->type == 'T') Conclusions(s, out);
    }
  }
  // Covers the whole notebook, including conclusions made from earlier premises of the same test.
  static std::vector<std::string> Results() {
    std::vector<Obj**> cs;
    Conclusions(MainTheory, &cs);
    std::vector<std::string> texts;
    for (Obj** c : cs) texts.push_back(Show(SubObj(c, 0)));
    return texts;
  }
  // The conditions (first statements) of the case theories, in order.
  static std::vector<std::string> Conditions() {
    // Looks only at theories directly under MainTheory, and expects each to hold at least one
    // statement. A theory that does not open with an assumption adds nothing.
    std::vector<std::string> texts;
    for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i) {
      Obj** t = SubObj(MainTheory, i);
      if ((*t)->type != 'T') continue;
      Obj** first = SubObj(t, FirstProp(t));
      if ((*first)->type == 'A') texts.push_back(Show(SubObj(first, 0)));
    }
    return texts;
  }
  // Clears the selection first because Select adds to it; the quadratic test relies on that to
  // select two parts. An error raised by DoIsolate passes through to the caller.
  static void Isolating(Obj** target) {
    ZeroTheSel();
    Select(target, kSelWhole);
    DoIsolate();
  }
  static void Moving(Obj** target, uint32_t position = kSelWhole) {
    ZeroTheSel();
    Select(target, position);
    DoMoveOver();
  }
  // The entries of all from index from on.
  static Strings Since(const Strings& all, size_t from) { return Strings(all.begin() + static_cast<long>(from), all.end()); }
  static Obj** Rhs(Obj** premise) { return SubObj(SubObj(premise, 0), 1); }
  static Obj** Lhs(Obj** premise) { return SubObj(SubObj(premise, 0), 0); }

  uint8_t savedCasing_ = 0;
};

TEST_F(Isolate, PeelsOutermostFirstAndReplaysAfterAnEdit) {
  Obj** p = Premise(Rel('=', I(3), Sum({X(), I(2)})));
  Isolating(SubObj(Rhs(p), 0));
  EXPECT_EQ(Results(), Strings{"x = 3 - 2"});
  Edit(p, Sum({X(), I(5)}));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(Results(), Strings{"x = 3 - 5"});

  // Deeper layers: 2*(x + 1) = 6.
  Obj** q = Premise(Rel('=', Prod({I(2), Par(Sum({X(), I(1)}))}), I(6)));
  // The outer product goes first, giving (1/2)*6, and only then the 1 inside the parentheses: x =
  // 3 - 1 = 2. Peeling in another order would give another string.
  Isolating(FindX(Lhs(q)));
  EXPECT_EQ(Results().back(), "x = (1/2)*6 - 1");
}

// A derivative operator in a product applies to what follows it: y is not divided out of ∂x·y.
// A derivative in an operator form carries its own operand and is a factor like any other.
TEST_F(Isolate, ADerivativeOperatorBeforeTheTargetStopsThePeeling) {
  const auto operatorForm = [] {
    // Room for three slots but a count of 2: the operands are x and N, and the third slot holds a
    // plain word. Keeping it outside the count stops walks over the operands from taking it for a
    // handle.
    Obj** d = NewObj('p', 3 * kObjSlotSize);
    (*d)->count = 2;
    SubObj(d, 0) = nullptr;
    SubObj(d, 1) = nullptr;
    SetObj(d, 0, X());
    SetObj(d, 1, V("N"));
    SlotWord(d, 2) = 'u';
    return d;
  };
  const struct {
    const char* name;
    Obj** (*factor)();
    bool peeled;
  } cases[] = {
      {"operator dx", [] { return NewUn('p', X()); }, false},
      {"operator form dx(N), 'u'", operatorForm, true},
  };
  for (const auto& c : cases) {
    Obj** p = Premise(Rel('=', Prod({c.factor(), V("y")}), I(3)));
    const size_t before = Results().size();
    // A stopped peeling may raise an error or conclude something else. Both are accepted, since
    // the test only asks whether a result begins with "y = ".
    const short err = oCatchError([&] { Isolating(SubObj(Lhs(p), 1)); });
    ResetErrorNObj();
    const Strings made = Since(Results(), before);
    bool divided = false;
    for (const std::string& r : made) divided |= r.rfind("y = ", 0) == 0;
    EXPECT_EQ(divided, c.peeled) << c.name << ", error " << err << ": " << (made.empty() ? "" : made.back());
  }
}

TEST_F(Isolate, ARangeOfASumIsRegroupedFirst) {
  Obj** p = Premise(Rel('=', Sum({V("a"), V("b"), V("c")}), V("d")));
  ZeroTheSel();
  // The range is half open: 1 to 3 covers operands 1 and 2, b and c, and leaves a to be moved
  // over.
  Select(Lhs(p), SelRange(1, 3));
  DoIsolate();
  EXPECT_EQ(Results(), Strings{"b + c = d - a"});
}

TEST_F(Isolate, ADropOnTheRightIsRecordedSoTheReplayKeepsIt) {
  Obj** p = Premise(Rel('=', I(3), Sum({X(), I(2)})));
  ZeroTheSel();
  Select(FindX(Rhs(p)), kSelWhole);
  // The unwrapping is called directly, so the target stays on the right, whereas Isolate would
  // turn the result into "x = 3 - 2". The replay must reproduce that side as well as the new
  // number.
  DoUnWrap(true, true);
  EXPECT_EQ(Results(), Strings{"3 - 2 = x"});
  Edit(p, Sum({X(), I(4)}));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(Results(), Strings{"3 - 4 = x"});
}

TEST_F(Isolate, MoveOverRules) {
  // Without case splitting, moving a factor or a denominator gives a single conclusion, so the
  // five moves below match five strings.
  AutoCasingMode = 0;
  Obj** p1 = Premise(Rel('=', Sum({V("a"), V("b")}), V("c")));
  Moving(SubObj(Lhs(p1), 0));
  Obj** p2 = Premise(Rel('=', Prod({I(2), X()}), I(6)));
  Moving(SubObj(Lhs(p2), 0));
  Obj** p3 = Premise(Rel('=', Div(V("N"), V("D")), V("R")));
  Moving(SubObj(Lhs(p3), 0));
  Obj** p4 = Premise(Rel('=', Div(V("N"), V("D")), V("R")));
  Moving(SubObj(Lhs(p4), 1));
  Obj** p5 = Premise(Rel('=', Sum({V("a"), V("b")}), V("c")));
  // Moving a whole side leaves 0 behind and subtracts the side as one group.
  Moving(Lhs(p5));
  EXPECT_EQ(Results(), (Strings{"b = c - a", "x = 6*(1/2)", "1/D = R/N", "N = R*D", "0 = c - (a + b)"}));
}

TEST_F(Isolate, MoveOverReplaysAfterAnEdit) {
  Obj** p = Premise(Rel('=', Sum({V("a"), V("b")}), V("c")));
  Moving(SubObj(Lhs(p), 0));
  Edit(p, V("d"));
  EXPECT_EQ(bgmanips(ActiveNotebook), 1);
  EXPECT_EQ(Results(), Strings{"b = d - a"});
}

TEST_F(Isolate, ProductsSplitOnAFactorThatMayBeZero) {
  Obj** p = Premise(Rel('=', Prod({V("a"), X()}), V("b")));
  Isolating(SubObj(Lhs(p), 1));
  EXPECT_EQ(Results(), (Strings{"x = (1/a)*b", "0 = b"}));
  // Dividing by a is valid only where a is not 0. In the other case the product vanishes and the
  // equation becomes 0 = b, with no x left.
  EXPECT_EQ(Conditions(), (Strings{"\\(a, 0)", "a = 0"}));
  // Replay keeps the case each conclusion recorded.
  Edit(p, V("c"));
  // Two conclusions depend on the premise, so bgmanips is called until it returns 0.
  while (bgmanips(ActiveNotebook)) {
  }
  EXPECT_EQ(Results(), (Strings{"x = (1/a)*c", "0 = c"}));
}

// Dividing by a negative factor turns the relation round: -2*x < 6 means x > -3. A factor of
// unknown sign therefore needs one case for each sign, while a known one needs no condition.
TEST_F(Isolate, InequalitiesFollowTheSignOfEveryOtherFactor) {
  struct Case {
    Obj** lhs;
    int target;
    Strings results, conditions;
  } cases[] = {
      {Prod({V("a"), X()}), 1, {">(x, (1/a)*b)", "<(x, (1/a)*b)"}, {"<(a, 0)", ">(a, 0)"}},
      {Prod({X(), Neg(I(2))}), 0, {">(x, b*(1/(-2)))"}, {}},
      // Only the combined sign counts: a known positive 2 does not hide the unknown a.
      {Prod({V("a"), I(2), X()}), 2, {">(x, (1/(a*2))*b)", "<(x, (1/(a*2))*b)"}, {"<(a*2, 0)", ">(a*2, 0)"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(Show(c.lhs));
    // Earlier cases leave their premises and conclusions in the notebook, so both counts are taken
    // before this case adds its own.
    const size_t results = Results().size(), conditions = Conditions().size();
    Obj** p = Premise(Rel('<', c.lhs, V("b")));
    Isolating(SubObj(Lhs(p), c.target));
    EXPECT_EQ(Since(Results(), results), c.results);
    EXPECT_EQ(Since(Conditions(), conditions), c.conditions);
  }
}

// An even power has two real roots, so x^2 > 4 splits into x > 2 or x < -2. With x^2 < 4 both
// bounds hold at once, and they stay in one conclusion as a product of two relations.
TEST_F(Isolate, PowersRootsAndEvenInequalities) {
  struct Case {
    unsigned char rel;
    int exponent, rhs;
    Strings results;
  } cases[] = {
      {'=', 2, 9, {"x = 9^(1/2)", "x = -(9^(1/2))"}},
      {'>', 2, 4, {">(x, 4^(1/2))", "<(x, -(4^(1/2)))"}},
      {'<', 2, 4, {"(<(-2, x))*(<(x, 2))"}},
  };
  for (Case& c : cases) {
    const size_t before = Results().size();
    Obj** p = Premise(Rel(c.rel, Xp(c.exponent), I(c.rhs)));
    Isolating(SubObj(Lhs(p), 0));
    EXPECT_EQ(Since(Results(), before), c.results);
  }
  // Cube and fourth roots give every root of unity.
  const size_t before = Results().size();
  // With 16^(1/4) = 2 the four results are 2, 2i, -2 and -2i.
  Obj** p = Premise(Rel('=', Xp(4), I(16)));
  Isolating(SubObj(Lhs(p), 0));
  EXPECT_EQ(Since(Results(), before), (Strings{"x = 16^(1/4)", "x = i*(16^(1/4))", "x = -(16^(1/4))", "x = -(i*(16^(1/4)))"}));
}

// With casing off, x^2 = 9 keeps only the positive root and no case theory is made.
TEST_F(Isolate, WithoutCaseSplittingOnlyTheFirstCase) {
  AutoCasingMode = 0;
  Obj** p = Premise(Rel('=', Xp(2), I(9)));
  Isolating(SubObj(Lhs(p), 0));
  EXPECT_EQ(Results(), Strings{"x = 9^(1/2)"});
  EXPECT_EQ(Conditions(), Strings{});
}

TEST_F(Isolate, QuotientsAndExponents) {
  AutoCasingMode = 1;
  Obj** p = Premise(Rel('=', Div(V("N"), X()), V("R")));
  Isolating(SubObj(Lhs(p), 1));
  EXPECT_EQ(Results(), (Strings{"x = N/R", "x = inf"}));
  Obj** q = Premise(Rel('=', Pow(I(10), X()), I(5)));
  // The base 10 turns into log, the base-ten logarithm. Since skips the two conclusions of the
  // quotient above.
  Isolating(SubObj(Lhs(q), 1));
  EXPECT_EQ(Since(Results(), 2), Strings{"x = log(5)"});
}

TEST_F(Isolate, AbsoluteValueSplitsIntoBothSigns) {
  Obj** p = Premise(Rel('=', nAbs(Sum({X(), Neg(I(1))})), I(3)));
  // The selected part is the whole content of the bars, so x - 1 stays together; the two results
  // mean x = 4 and x = -2.
  Isolating(SubObj(Lhs(p), 0));
  EXPECT_EQ(Results(), (Strings{"x - 1 = 3", "-(x - 1) = 3"}));
}

TEST_F(Isolate, QuadraticByTheFormulaAndCasingModeRestored) {
  AutoCasingMode = 0;
  Obj** p = Premise(Rel('=', Sum({Xp(2), Prod({I(3), X()}), Neg(I(4))}), I(0)));
  Obj** lhs = Lhs(p);
  ZeroTheSel();
  // Both occurrences of x are selected, the one in 3*x and the base of x^2. For x^2 + 3*x - 4 = 0
  // the formula gives (-3 ± 5)/2, so 1 and -4, and both roots are expected although casing is off.
  Select(SubObj(SubObj(lhs, 1), 1), kSelWhole);
  Select(SubObj(SubObj(lhs, 0), 0), kSelWhole);
  DoIsolate();
  EXPECT_EQ(AutoCasingMode, 0);
  std::vector<Obj**> cs;
  Conclusions(MainTheory, &cs);
  ASSERT_EQ(cs.size(), 2u);
  std::vector<double> roots;
  for (Obj** c : cs) {
    EXPECT_EQ(Show(SubObj(SubObj(c, 0), 0)), "x");
    // The right sides contain no x, so the point of evaluation does not affect the value.
    roots.push_back(ValueAt(SubObj(SubObj(c, 0), 1), 0.37).re);
  }
  EXPECT_NEAR(roots[0], 1, 1e-12);
  EXPECT_NEAR(roots[1], -4, 1e-12);

  // Move Over refuses the special forms and leaves the mode as it was.
  Obj** q = Premise(Rel('=', nAbs(X()), I(3)));
  Moving(SubObj(Lhs(q), 0));
  EXPECT_EQ(AutoCasingMode, 0);
  EXPECT_EQ(Results().size(), 2u);
}

TEST_F(Isolate, SineGivesBothBranchesWithAPeriod) {
  // Static, so that the lambda can return its address without a capture.
  static ArbitraryConstants prefs{"r", "k", "c", 0};
  gNotebookServices.ArbitraryConstantPrefs = [] { return &prefs; };
  Obj** p = Premise(Rel('=', nFcall(kPredefSin, X()), Div(I(1), I(2))));
  Isolating(SubObj(Lhs(p), 1));
  const Strings r = Results();
  ASSERT_EQ(r.size(), 2u) << (r.empty() ? "" : r[0]);
  // x = arcsin(1/2) + 2*pi*k and x = pi - arcsin(1/2) + 2*pi*k, k a new integer constant.
  EXPECT_NE(r[0].find("(1/2) + 2*pi*"), std::string::npos) << r[0];
  // Either way of writing the subtraction from pi is accepted.
  EXPECT_EQ(r[1].rfind("x = pi + -", 0) == 0 || r[1].rfind("x = pi - ", 0) == 0, true) << r[1];
  AutoCasingMode = 0;
  Obj** q = Premise(Rel('=', nFcall(kPredefSin, X()), Div(I(1), I(2))));
  Isolating(SubObj(Lhs(q), 1));
  EXPECT_EQ(Results().size(), 3u);
  // With casing off one conclusion is added, and it carries neither the period nor the second
  // branch, so pi does not occur in it.
  EXPECT_EQ(Results().back().find("pi"), std::string::npos) << Results().back();
  gNotebookServices.ArbitraryConstantPrefs = nullptr;
}

TEST_F(Isolate, NothingToPeelKeepsNoConclusion) {
  Obj** p = Premise(Rel('=', NewUn('!', X()), I(6)));
  Isolating(SubObj(Lhs(p), 0));
  // The conclusion would repeat its premise: none is kept (the command notes that nothing changed).
  EXPECT_EQ(Results(), Strings{});
}

// As the user's command, a selection Isolate or Move Over cannot act on is refused with its
// reason, and nothing is concluded; the casing mode is left as it was.
TEST_F(Isolate, TheCommandSaysWhyItCannotAct) {
  Obj** equation = Premise(Rel('=', nAbs(Sum({X(), Neg(I(1))})), I(3)));
  Obj** plain = Premise(Sum({X(), I(1)}));
  AutoCasingMode = 0;
  const struct {
    const char* what;
    Obj** target;  // null: nothing selected
    bool isolate;
    short refusal;
  } cases[] = {
      {"nothing selected", nullptr, true, kErrEmptySelection},
      {"a whole statement", equation, true, kErrNoRelation},
      {"a part outside any relation", SubObj(SubObj(plain, 0), 0), true, kErrNoRelation},
      {"moving out of an absolute value", SubObj(Lhs(equation), 0), false, kErrMoveOverForm},
  };
  for (const auto& c : cases) {
    ZeroTheSel();
    if (c.target) Select(c.target, kSelWhole);
    // Goes through the user's command rather than DoIsolate, and compares the error it raises with
    // the expected refusal.
    EXPECT_EQ(oCatchError([&] { IsolateCommand(c.isolate); }), c.refusal) << c.what;
    EXPECT_EQ(AutoCasingMode, 0) << c.what;
  }
  EXPECT_EQ(Results(), Strings{});
  // The equation refused above is accepted once the content of its absolute value is selected.
  // Both signs appear even with casing off.
  ZeroTheSel();
  Select(SubObj(Lhs(equation), 0), kSelWhole);
  EXPECT_EQ(oCatchError([] { IsolateCommand(true); }), 0);
  EXPECT_EQ(Results(), (Strings{"x - 1 = 3", "-(x - 1) = 3"}));
}

// Every isolated value satisfies its equation.
TEST_F(Isolate, SolutionsSatisfyTheEquation) {
  // One conclusion per equation is needed for the count below, so case splitting is off.
  AutoCasingMode = 0;
  Obj** (*builders[])() = {
      [] { return Sum({Prod({I(3), X()}), I(2)}); },
      [] { return Div(I(7), Sum({X(), I(1)})); },
      [] { return Sqrt(Sum({X(), I(5)})); },
      [] { return Pow(Sum({Prod({I(2), X()}), Neg(I(1))}), I(3)); },
      [] { return Neg(Div(Sum({X(), I(2)}), I(4))); },
      [] { return Root(Sum({X(), I(9)}), I(3)); },
      [] { return Prod({I(2), Pow(I(10), X())}); },
  };
  for (auto build : builders) {
    Obj** p = Premise(Rel('=', build(), Rl(1.7)));
    SCOPED_TRACE(Show(Lhs(p)));
    const size_t before = Results().size();
    Isolating(FindX(Lhs(p)));
    std::vector<Obj**> cs;
    Conclusions(MainTheory, &cs);
    ASSERT_EQ(cs.size(), before + 1);
    Obj** rel = SubObj(cs.back(), 0);
    ASSERT_EQ(Show(SubObj(rel, 0)), "x");
    // The isolated side is free of x, so evaluating it at 0 gives the solution. Putting that back
    // into the left side must give 1.7 again: 3*x + 2 = 1.7 yields x = -0.1, and 3*(-0.1) + 2 =
    // 1.7.
    const double x0 = ValueAt(SubObj(rel, 1), 0).re;
    EXPECT_NEAR(ValueAt(Lhs(p), x0).re, 1.7, 1e-9);
  }
}

}  // namespace
}  // namespace enginetest
