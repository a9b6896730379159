// The statement index behind name lookup and user rules: after random edits, undos, in-place
// renames and replays, every answer equals the one a scan of the statements from scratch gives.
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "algebra_fixture.h"
#include "engine/conclusions/replay.h"
#include "engine/rules/user_rules.h"
#include "foundation/interaction/undo.h"
#include "foundation/knowledge/statement_index.h"
#include "foundation/objects/popup_record.h"

namespace enginetest {
namespace {

constexpr const char* kNames[] = {"p", "q", "r"};

class StatementIndex : public ActiveNotebookOn<AlgebraTest> {
 protected:
  void SetUp() override {
    ActiveNotebookOn<AlgebraTest>::SetUp();
    premise = NewAssum(nEqual(V("y"), Sum({V("x"), I(1)})));
    InsertObj(MainTheory, (*MainTheory)->count, premise);
    conclusion = NewAssum(DupObj(SubObj(premise, 0)));
    InsertObj(MainTheory, (*MainTheory)->count, conclusion);
    TxConclusion(conclusion, premise);
    InsertObj(MainTheory, (*MainTheory)->count, NewTheory());
    for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i) fixed.insert(SubObj(MainTheory, i));
  }
  void TearDown() override {
    ResetUndo();
    ActiveNotebookOn<AlgebraTest>::TearDown();
  }

  // The containers a lookup may start from: the main theory and the nested theories in it.
  static std::vector<Obj**> Containers() {
    std::vector<Obj**> all{MainTheory};
    for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i)
      if ((*SubObj(MainTheory, i))->type == 'T') all.push_back(SubObj(MainTheory, i));
    return all;
  }
  // A statement slot of c at random (c must hold one).
  int AnySlot(Obj** c) {
    const int first = FirstProp(c);
    return first + static_cast<int>(rng() % static_cast<unsigned>((*c)->count - first));
  }
  Obj** AnyContainer() {
    const std::vector<Obj**> all = Containers();
    return all[rng() % all.size()];
  }
  Obj** NewStatement() {
    switch (rng() % 3) {
      case 0: return NewVarDef(NewSym(kNames[rng() % 3]), kKindVariable);
      // Rules and equations name none of the declarations made here: deleting one leaves no reference.
      case 1: return NewRuleStatement(1 + static_cast<int>(rng() % 3), V("z"), I(2));
      default: return NewAssum(nEqual(V("z"), I(0)));
    }
  }

  // Whether s is a statement this test made (not one of the fixture's declarations, the replayed
  // pair or a nested theory).
  bool Ours(Obj** s) const { return !fixed.count(s) && (*s)->type != 'T'; }

  // One random change, recorded in the undo journal as a command would record it.
  void RandomChange() {
    Obj** c = AnyContainer();
    const bool empty = (*c)->count == FirstProp(c);
    switch (rng() % 9) {
      case 0: case 1: {  // a statement placed
        ResetUndo();
        Obj** s = NewStatement();
        InsertObj(c, FirstProp(c) + (empty ? 0 : static_cast<int>(rng() % 2) * ((*c)->count - FirstProp(c))), s);
        UndoSavePropIns(s);
        break;
      }
      case 2: {  // a statement deleted (never the replayed pair or the nested theory)
        if (empty) break;
        Obj** s = SubObj(c, AnySlot(c));
        if (!Ours(s)) break;
        ResetUndo();
        UndoSavePropDel(s);  // taken out: the journal keeps it
        break;
      }
      case 3: {  // a statement replaced in its slot
        if (empty) break;
        const int i = AnySlot(c);
        Obj** s = SubObj(c, i);
        if (!Ours(s)) break;
        ResetUndo();
        UndoSave(c, i);
        SetObj(c, i, NewStatement());
        break;
      }
      case 4: {  // a declared name or a rule's kind changed in place
        if (empty) break;
        Obj** s = SubObj(c, AnySlot(c));
        if (!Ours(s)) break;
        if ((*s)->type == 'V') std::strcpy(ObjText(VarDefName(s)), kNames[rng() % 3]);
        if ((*s)->type == 'H') reinterpret_cast<popm*>(&(*s)->slots()[2])->value = 1 + static_cast<int>(rng() % 3);
        break;
      }
      case 5: case 6:  // undo, or redo what the last undo undid
        if (CanUndo(undoundo != 0)) DoUndoOrRedo(undoundo != 0);
        break;
      case 7: {  // the premise edited and its conclusion replayed
        SetObj(SubObj(premise, 0), 1, Sum({V("x"), I(static_cast<int>(rng() % 50))}));
        ChangeObj(SubObj(premise, 0));
        for (int k = 0; k < 10 && bgmanips(ActiveNotebook); ++k) {
        }
        break;
      }
      default: {  // a nested theory freed and another made (its handle may be the freed one's)
        ResetUndo();
        for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i)
          if ((*SubObj(MainTheory, i))->type == 'T') {
            DeleteObj(MainTheory, i, i + 1);
            break;
          }
        Obj** t = NewTheory();
        InsertObj(MainTheory, (*MainTheory)->count, t);
        InsertObj(t, FirstProp(t), NewStatement());
        break;
      }
    }
  }

  // The declaration of name seen from c, by a scan of every statement up the containers.
  static Obj** ScannedDeclaration(Obj** c, const char* name) {
    for (; c; c = (*c)->parent)
      for (int i = FirstProp(c); IsTheory(c) && i < (*c)->count; ++i) {
        Obj** s = SubObj(c, i);
        if ((*s)->type == 'V' && (*VarDefName(s))->type == '\'' && std::strcmp(ObjText(VarDefName(s)), name) == 0) return s;
      }
    return nullptr;
  }
  static std::vector<Obj**> ScannedOfType(Obj** c, unsigned char type) {
    std::vector<Obj**> found;
    for (int i = FirstProp(c); i < (*c)->count; ++i)
      if ((*SubObj(c, i))->type == type) found.push_back(SubObj(c, i));
    return found;
  }
  static bool ScannedAnyRule(Obj** c, int kind) {
    for (; c && ((*c)->type == 'T' || (*c)->type == 'M'); c = (*c)->parent)
      for (Obj** s : ScannedOfType(c, 'H'))
        if (RuleKindOf(s) == kind) return true;
    return false;
  }

  void ExpectIndexAnswersAsAScan(int step) {
    for (Obj** c : Containers()) {
      for (unsigned char type : {'V', 'H', 'A'})
        ASSERT_EQ(StatementsOfType(c, type), ScannedOfType(c, type)) << "step " << step << " type " << type;
      for (const char* name : kNames) ASSERT_EQ(NameLookup(c, name), ScannedDeclaration(c, name)) << "step " << step;
    }
    // The rules the simplifier sees from the main theory (the current one).
    for (int kind : {kRuleSimplify, kRuleExpand, kRuleTransform})
      ASSERT_EQ(AnyUserRule(kind), ScannedAnyRule(MainTheory, kind)) << "step " << step;
  }

  std::mt19937 rng;
  std::set<Obj**> fixed;
  Obj** premise = nullptr;
  Obj** conclusion = nullptr;
};

TEST_F(StatementIndex, AnswersAsAScanFromScratchThroughEditsUndosAndReplays) {
  for (unsigned seed : {1u, 7u, 42u}) {
    rng.seed(seed);
    for (int step = 0; step < 300; ++step) {
      RandomChange();
      ExpectIndexAnswersAsAScan(step);
    }
  }
  // The compile after an undo reports each name declared twice in one container (an error alert
  // with no script to answer it); the random edits make such names on purpose.
  EXPECT_EQ(host.problems.find("dialog 814"), std::string::npos);
  host.problems.clear();
}

}  // namespace
}  // namespace enginetest
