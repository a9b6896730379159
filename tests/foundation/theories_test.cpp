// Placing statements, declarations under a comment, New Case with PullOver, and row layout.
#include <gtest/gtest.h>

#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/undo.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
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

// A graph goes one level under its anchor's statement, after the statement's kids; into an empty
// case it is the case's first statement, at level 0 as a file holds the first one of a case.
TEST_F(Theories, InsertGraphPropGoesUnderTheAnchorOrFirstIntoAnEmptyCase) {
  Obj** a = Assume(MainTheory, NewSym("a"), 1);
  Assume(MainTheory, NewSym("kid"), 2);
  Obj** empty = SubTheory(MainTheory);
  const struct {
    const char* what;
    Obj** anchor;
    Obj** container;
    int index;
    int level;
  } rows[] = {{"under a statement at level 1", SubObj(a, 0), MainTheory, 4, 2},
              {"into an empty case", empty, empty, 1, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Obj** graph = TakeMe(Assume(NewTheory(), NewSym("g")));
    InsertGraphProp(graph, row.anchor);
    EXPECT_EQ((*graph)->parent, row.container);
    EXPECT_EQ((*graph)->index, row.index);
    EXPECT_EQ((*graph)->level, row.level);
  }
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

// New Case with the real undo journal: each selection is wrapped, undone and redone, and the
// notebook reads the same as before and after each time.
class NewCaseUndo : public Theories {
 protected:
  void SetUp() override {
    Theories::SetUp();
    ActiveNotebook = reinterpret_cast<Notebook*>(&token);
    gUndoServices.ResetUndo = ResetUndo;
    gUndoServices.UndoSavePropIns = UndoSavePropIns;
    gUndoServices.UndoSavePropDel = UndoSavePropDel;
    gUndoServices.UndoSaveMove = UndoSaveMove;
    ResetUndo();
  }
  void TearDown() override {
    ResetUndo();
    ActiveNotebook = nullptr;
    Theories::TearDown();
  }
  // The outline as text: each statement's level and type, a theory's statements in brackets and
  // another statement's symbol.
  static std::string Outline(Obj** container) {
    std::string text;
    for (int i = FirstProp(container); i < (*container)->count; ++i) {
      Obj** s = SubObj(container, i);
      text += std::to_string((*s)->level) + static_cast<char>((*s)->type);
      if (IsTheory(s)) text += "[" + Outline(s) + "]";
      else if ((*s)->count > 0 && SubObj(s, 0) && (*SubObj(s, 0))->type == '\'') text += ObjText(SubObj(s, 0));
      text += ' ';
    }
    return text;
  }
  static Obj** Conclude(Obj** container, const char* name) {
    Obj** c = Assume(container, NewSym(name));
    (*c)->type = 'C';
    return c;
  }
  int token = 0;
};

// A conclusion depends on the statements whose names its own name holds (c_pq on p and q).
bool NamedPremise(Obj** c, Obj** m) {
  if ((*m)->count == 0 || !SubObj(m, 0) || (*SubObj(m, 0))->type != '\'') return false;
  const std::string name = ObjText(SubObj(c, 0)), premise = ObjText(SubObj(m, 0));
  return name.size() > 2 && name.rfind("c_", 0) == 0 && premise.size() == 1 && name.find(premise[0], 2) != std::string::npos;
}

TEST_F(NewCaseUndo, UndoPutsTheNotebookBackAndRedoWrapsItAgain) {
  gEngineServices.DependsOn = NamedPremise;
  const struct {
    const char* name;
    void (*build)(std::vector<Obj**>* selected);
    const char* wrapped;
  } cases[] = {
      {"one statement",
       [](std::vector<Obj**>* sel) {
         Assume(MainTheory, NewSym("a"));
         sel->push_back(Assume(MainTheory, NewSym("b")));
         Assume(MainTheory, NewSym("k"), 1);
       },
       "0Aa 0T[0Ab 1Ak ] "},
      {"two statements and a conclusion of both",
       [](std::vector<Obj**>* sel) {
         sel->push_back(Assume(MainTheory, NewSym("p")));
         sel->push_back(Assume(MainTheory, NewSym("q")));
         Conclude(MainTheory, "c_pq");
         Assume(MainTheory, NewSym("o"));
       },
       "0T[0Ap 0Aq 0Cc_pq ] 0Ao "},
      {"nested in a sub-theory",
       [](std::vector<Obj**>* sel) {
         sel->push_back(Assume(MainTheory, NewSym("u")));
         Obj** sub = SubTheory(MainTheory);
         Assume(sub, NewSym("f"));
         sel->push_back(Assume(sub, NewSym("i")));
         Assume(sub, NewSym("k"), 1);
         Conclude(sub, "c_i");
       },
       "0T[0Af 0T[0Au 0Ai 1Ak 0Cc_i ] ] "},
      {"a conclusion under its premise, then the premise: the case is not put inside itself",
       [](std::vector<Obj**>* sel) {
         Obj** p = Assume(MainTheory, NewSym("p"));
         Obj** c = Conclude(MainTheory, "c_p");
         (*c)->level = 1;
         sel->push_back(c);
         sel->push_back(p);
       },
       "0T[0Ap 0Cc_p ] "},
  };
  for (const auto& c : cases) {
    while ((*MainTheory)->count > FirstProp(MainTheory)) {
      Obj** gone = TakeObj(MainTheory, FirstProp(MainTheory));
      DeleteObj(MainTheory, FirstProp(MainTheory), FirstProp(MainTheory) + 1);
      DisposeObj(gone);
    }
    ResetUndo();
    c.build(&selection());
    const std::string before = Outline(MainTheory);
    DoNewCase();
    const std::string after = Outline(MainTheory);
    EXPECT_EQ(after, c.wrapped) << c.name;
    for (int round = 0; round < 2; ++round) {
      DoUndoOrRedo(false);
      EXPECT_EQ(Outline(MainTheory), before) << c.name << ", undo " << round;
      DoUndoOrRedo(true);
      EXPECT_EQ(Outline(MainTheory), after) << c.name << ", redo " << round;
    }
    selection().clear();
  }
}

// A mark a look-up makes after New Case (a graph drawn at idle finds its definition) on a statement
// the new case took in goes with the command's Undo: the statement was moved, not inserted.
TEST_F(NewCaseUndo, UndoTakesBackAMarkMadeAfterOnAStatementTheCaseTookIn) {
  Slot(MainTheory, kMainTheoryNotebookSlot).ptr = ActiveNotebook;
  DeclareIn(MainTheory, "y");
  Obj** equation = Assume(MainTheory, NewBin('=', NewSym("y"), NewInt(2)));
  selection() = {equation};
  DoNewCase();
  ASSERT_EQ(Outline(MainTheory), "0Vy 0T[0A ] ");
  SetDefinitionBit(equation, true);
  DoUndoOrRedo(false);
  EXPECT_FALSE(HasDefinitionBit(equation));
  DoUndoOrRedo(true);
  EXPECT_TRUE(HasDefinitionBit(equation));
  selection().clear();
  Slot(MainTheory, kMainTheoryNotebookSlot).ptr = nullptr;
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
