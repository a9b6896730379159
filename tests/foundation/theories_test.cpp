// Placing statements, declarations under a comment, New Case with PullOver, and row layout.
#include <gtest/gtest.h>

#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/theories.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

// The statements here hold undeclared names: New Case is looked at with a compile that asks about
// none of them (declaring on first use is tested with the declarations).
class Theories : public NotebookTest {
 protected:
  const AskNamesOnlyIn noQuestions{{}};
};

TEST_F(Theories, FirstStatementSlotsAndCommonContainer) {
  Obj** t = SubTheory(MainTheory);
  Obj** u = SubTheory(MainTheory);
  Obj** inner = SubTheory(t);
  EXPECT_EQ(FirstProp(MainTheory), 2);
  EXPECT_EQ(FirstProp(t), 1);
  EXPECT_EQ(LCTheory(MainTheory, inner), MainTheory);
  EXPECT_EQ(LCTheory(inner, t), t);
  EXPECT_EQ(LCTheory(inner, u), nullptr);
  EXPECT_EQ(ClampOutlineLevel(252), kMaxOutlineLevel);
  EXPECT_EQ(ClampOutlineLevel(255), 255);
  EXPECT_EQ(ClampOutlineLevel(3), 3);
}

TEST_F(Theories, DeclarationGoesUnderALeadingCollapsedComment) {
  Obj** q = NewObj('Q', 0);
  InsertObj(MainTheory, FirstProp(MainTheory), q);
  Obj** v = NewVarDef(NewSym("x"), kKindVariable);
  EXPECT_TRUE(InsertDeclaration(v, MainTheory));
  EXPECT_EQ((*v)->index, 3);
  EXPECT_EQ((*v)->level, 1);
  (*q)->flags |= kObjCollapsed;
  Obj** w = NewVarDef(NewSym("y"), kKindVariable);
  EXPECT_FALSE(InsertDeclaration(w, MainTheory));
  EXPECT_EQ((*w)->index, 3);
  EXPECT_EQ((*w)->level, 1);
}

TEST_F(Theories, InsertPropGoesAfterTheAnchorAndItsKids) {
  Obj** a = Assume(MainTheory, NewSym("a"));
  Assume(MainTheory, NewSym("kid"), 1);
  Assume(MainTheory, NewSym("inline"), 255);
  Assume(MainTheory, NewSym("b"));
  Obj** s = Assume(NewTheory(), NewSym("s"));
  Obj** loose = TakeMe(s);
  InsertProp(loose, SubObj(a, 0));
  EXPECT_EQ((*loose)->index, 5);
  EXPECT_EQ((*loose)->level, 0);
  // A detached anchor has no container.
  Obj** orphan = Assume(NewTheory(), NewSym("o"));
  Obj** holder = (*orphan)->parent;
  Obj** other = NewTheory();
  TakeMe(orphan);
  EXPECT_EQ(oCatchError([&] { InsertProp(other, orphan); }), kErrBadInput);
  DisposeObj(other);
  DisposeObj(orphan);
  DisposeObj(holder);
}

TEST_F(Theories, NewCaseInAnEmptyNotebookHoldsAnEmptyAssumption) {
  DoNewCase();
  ASSERT_EQ(Types(MainTheory), "T");
  Obj** t = SubObj(MainTheory, FirstProp(MainTheory));
  ASSERT_EQ(Types(t), "A");
  EXPECT_EQ((*SubObj(SubObj(t, 1), 0))->type, '?');
}

TEST_F(Theories, NewCaseAcrossSiblingTheoriesChangesNothing) {
  Obj** t1 = SubTheory(MainTheory);
  Obj** t2 = SubTheory(MainTheory);
  Obj** a = Assume(t1, NewSym("a"));
  Obj** b = Assume(t2, NewSym("b"));
  selection() = {a, b};
  EXPECT_EQ(oCatchError([] { DoNewCase(); }), 13197);
  EXPECT_EQ(Types(MainTheory), "TT");
  EXPECT_EQ(Types(t1), "A");
  EXPECT_EQ(Types(t2), "A");
}

TEST_F(Theories, NewCaseThatWouldPutATheoryInsideItselfRaises13197) {
  Obj** t1 = SubTheory(MainTheory);
  Obj** inside = Assume(t1, NewSym("a"));
  selection() = {t1, inside};
  EXPECT_EQ(oCatchError([] { DoNewCase(); }), 13197);
  // The same through an outline kid: a statement whose kid is the theory.
  Obj** parentStatement = Assume(MainTheory, NewSym("p"));
  Obj** t2 = SubTheory(MainTheory, 1);
  Obj** deep = Assume(t2, NewSym("d"));
  selection() = {parentStatement, deep};
  EXPECT_EQ(oCatchError([] { DoNewCase(); }), 13197);
  EXPECT_EQ(Types(MainTheory), "TAT");
}

TEST_F(Theories, NewCaseOverASubTheoryChainWrapsBothInTheInnerTheory) {
  Obj** outer = Assume(MainTheory, NewSym("outer"));
  Obj** sub = SubTheory(MainTheory);
  Assume(sub, NewSym("first"));
  Obj** inner = Assume(sub, NewSym("inner"));
  Assume(sub, NewSym("kid"), 1);
  selection() = {outer, inner};
  DoNewCase();
  EXPECT_EQ(Types(MainTheory), "T");
  ASSERT_EQ(Types(sub), "AT");
  Obj** t = SubObj(sub, 2);
  EXPECT_EQ(Types(t), "AAA");
  // Pulled over in selection order, each with its outline kids, levels made relative.
  EXPECT_EQ(SubObj(t, 1), outer);
  EXPECT_EQ(SubObj(t, 2), inner);
  EXPECT_EQ((*inner)->level, 0);
  EXPECT_EQ((*SubObj(t, 3))->level, 1);
}

TEST_F(Theories, AConclusionMovesWithItsPremise) {
  Obj** premise = Assume(MainTheory, NewSym("p"));
  Assume(MainTheory, NewSym("other"));
  Obj** conclusion = Assume(MainTheory, NewSym("c"));
  (*conclusion)->type = 'C';
  static Obj** premiseOf = nullptr;
  static Obj** conclusionOf = nullptr;
  premiseOf = premise;
  conclusionOf = conclusion;
  gEngineServices.DependsOn = [](Obj** c, Obj** m) { return c == conclusionOf && m == premiseOf; };
  selection() = {premise};
  DoNewCase();
  ASSERT_EQ(Types(MainTheory), "TA");
  EXPECT_EQ(Types(SubObj(MainTheory, 2)), "AC");
  (*conclusion)->type = 'A';  // disposed of as an assumption: it has no step records
}

// Every statement is laid out as a 20-high box of its own width (kept in its first raw word).
class TheoryLayout : public Theories {
 protected:
  static Obj** Box(Obj** container, int width, int level = 0) {
    Obj** a = Assume(container, NewSym("w"), level);
    Slot(a, 1).word = width;
    return a;
  }
  void SetUp() override {
    Theories::SetUp();
    gDisplayServices.SizeObj = [](Obj** s) { (*s)->zone = oZone{0, 0, static_cast<int32_t>(Slot(s, 1).word), 20, 0, 0}; };
  }
};

TEST_F(TheoryLayout, CaseWidthsRoundToWhole32UnitSteps) {
  for (auto [width, expected] : {std::pair{100, 128}, {94, 128}, {93, 96}}) {
    Obj** t = SubTheory(MainTheory);
    Box(t, width);
    oZone zone{};
    EXPECT_EQ(SizeTheory(t, &zone), expected) << width;
  }
}

TEST_F(TheoryLayout, RowsAndCollapsedStatementsHideTheirKids) {
  Obj** head = Box(MainTheory, 50);
  Obj** inl = Box(MainTheory, 30, 255);
  Obj** hidden = Box(MainTheory, 40, 1);
  Obj** next = Box(MainTheory, 60);
  (*head)->flags |= kObjCollapsed;
  (*hidden)->zone = oZone{1, 2, 3, 4, 0, 0};
  oZone zone{};
  EXPECT_EQ(SizeTheory(MainTheory, &zone), 80);
  EXPECT_EQ((*inl)->zone.left, 50);
  EXPECT_TRUE((*hidden)->flags & kObjHidden);
  EXPECT_EQ((*hidden)->zone.right, 0);
  EXPECT_EQ((*next)->zone.top, 23);  // the collapsed row is 3 higher
  EXPECT_EQ(zone.bottom, 43);
  static int drawn = 0;
  drawn = 0;
  gDisplayServices.DrawObj = [](Obj**) { ++drawn; };
  DrawTheory(MainTheory);
  EXPECT_EQ(drawn, 3);
}

}  // namespace
