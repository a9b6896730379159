// The undo journal: each entry kind undone and redone, one journal per notebook, resets when what
// it refers to goes away, and a journal that dropped saves refuses to undo.
#include <gtest/gtest.h>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"

namespace {

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ActiveNotebook = reinterpret_cast<Notebook*>(&token);
    MainTheory = NewMainTheory(ActiveNotebook);
    for (int k = 0; k < 3; ++k) Append(NewInt(k));
    ResetUndo();
  }
  void TearDown() override {
    EXPECT_EQ(host.problems, "");
    ResetUndo();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ActiveNotebook = nullptr;
  }
  static Obj** Append(Obj** value) {
    Obj** s = NewObj('B', kObjSlotSize);
    (*s)->count = 1;
    SubObj(s, 0) = nullptr;
    SetObj0(s, value);
    InsertObj(MainTheory, (*MainTheory)->count, s);
    return s;
  }
  // The values of the statements, as text ("012").
  static std::string Values() {
    std::string text;
    for (int i = FirstProp(MainTheory); i < (*MainTheory)->count; ++i)
      text += static_cast<char>('0' + ObjInt(SubObj(SubObj(MainTheory, i), 0)));
    return text;
  }
  static Obj** Stmt(int k) { return SubObj(MainTheory, FirstProp(MainTheory) + k); }

  int token = 0;
  ScriptedDialogHost host;
  DialogHostScope scope{&host};
};

TEST_F(UndoTest, EachKindUndoesAndRedoes) {
  struct Case {
    const char* what;
    void (*change)();
    const char* changed;
  };
  const Case cases[] = {
      {"slot content", [] {
         UndoSave(Stmt(1), 0);
         SetObj0(Stmt(1), NewInt(7));
       }, "072"},
      {"deleted statement", [] {
         UndoSavePropDel(Stmt(0));  // taken out: the journal keeps it
       }, "12"},
      {"inserted statement", [] {
         Obj** s = Append(NewInt(5));
         UndoSavePropIns(s);
       }, "0125"},
  };
  for (const Case& c : cases) {
    ResetUndo();
    c.change();
    EXPECT_EQ(Values(), c.changed) << c.what;
    DoUndo();
    EXPECT_EQ(Values(), "012") << c.what << " undone";
    DoUndo();
    EXPECT_EQ(Values(), c.changed) << c.what << " redone";
    DoUndo();
    EXPECT_EQ(Values(), "012") << c.what << " undone again";
  }
}

TEST_F(UndoTest, JournalBelongsToOneNotebook) {
  UndoSave(Stmt(0), 0);
  SetObj0(Stmt(0), NewInt(9));
  // Another notebook is active: its Undo ignores the journal.
  int other = 0;
  ActiveNotebook = reinterpret_cast<Notebook*>(&other);
  DoUndo();
  EXPECT_EQ(Values(), "912");
  // A save for the other notebook starts a fresh journal instead of mixing the two.
  UndoSave(Stmt(1), 0);
  EXPECT_EQ(nmods, 1);
  EXPECT_EQ(modnotebook, ActiveNotebook);
  ActiveNotebook = reinterpret_cast<Notebook*>(&token);
  DoUndo();
  EXPECT_EQ(Values(), "912");
}

TEST_F(UndoTest, DisposingARecordedParentResetsTheJournal) {
  Obj** t = NewTheory();
  InsertObj(MainTheory, (*MainTheory)->count, t);
  Obj** inner = NewObj('B', kObjSlotSize);
  (*inner)->count = 1;
  SubObj(inner, 0) = nullptr;
  SetObj0(inner, NewInt(4));
  InsertObj(t, FirstProp(t), inner);
  UndoSave(inner, 0);
  EXPECT_EQ(nmods, 1);
  DeleteObj(MainTheory, (*t)->index, (*t)->index + 1);  // the section goes away
  EXPECT_EQ(nmods, 0);
  DoUndo();
  EXPECT_EQ(Values(), "012");
}

TEST_F(UndoTest, AJournalThatDroppedSavesRefusesToUndo) {
  for (int k = 0; k < kUndoEntries + 2; ++k) UndoSave(Stmt(k % 3), 0);
  EXPECT_EQ(nmods, kUndoEntries);
  EXPECT_TRUE(UndoOverflowed());
  SetObj0(Stmt(0), NewInt(8));
  host.answer(803, 1);
  DoUndo();
  EXPECT_EQ(Values(), "812");
  EXPECT_EQ(host.shown, std::vector<short>({803}));
}

}  // namespace
