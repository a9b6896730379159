// A main theory standing in for an open notebook, with a scripted dialog host and builders of statements.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/evaluator_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/undo_services.h"

namespace notebooktest {

class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    QueryForNewNames = true;
    // The service tables are globals, so they are emptied before each test; a hook that one test
    // installed would otherwise still be called in the next.
    gEngineServices = {};
    gEvaluatorServices = {};
    gUndoServices = {};
    gNotebookServices = {};
    gDisplayServices = {};
    gNotebookServices.SelectedObjects = [] { return selection(); };
  }
  void TearDown() override {
    // A test can fail here after its body has passed, either because the host recorded a problem
    // or because scripted answers were not used up.
    EXPECT_EQ(host.problems, "");
    EXPECT_TRUE(host.scriptDone()) << "dialogs left unanswered";
    // The selection is a function-local static that outlives the fixture, so it is emptied before
    // the objects it may point to are disposed of.
    selection().clear();
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    FreePredefTable();
  }

  // The selection the notebook services report.
  static std::vector<Obj**>& selection() {
    static std::vector<Obj**> objects;
    return objects;
  }

  // A statement of type 'A' holding expr, appended to container at level.
  static Obj** Assume(Obj** container, Obj** expr, int level = 0) {
    Obj** a = NewObj('A', kConclusionSlots * kObjSlotSize);
    (*a)->count = 1;
    // All the slots are cleared, though count admits only slot 0, which then receives expr.
    for (int i = 0; i < kConclusionSlots; ++i) Slot(a, i).ptr = nullptr;
    SetObj0(a, expr);
    InsertObj(container, (*container)->count, a);
    (*a)->level = static_cast<uint8_t>(level);
    return a;
  }
  static Obj** SubTheory(Obj** container, int level = 0) {
    Obj** t = NewTheory();
    InsertObj(container, (*container)->count, t);
    (*t)->level = static_cast<uint8_t>(level);
    return t;
  }
  static Obj** DeclareIn(Obj** container, const char* name, int kind = kKindVariable) {
    Obj** v = NewVarDef(NewSym(name), kind);
    // Each declaration goes in front of the existing statements, so declaring a and then b leaves
    // b before a.
    InsertObj(container, FirstProp(container), v);
    return v;
  }
  // The types of a container's statements, as text.
  static std::string Types(Obj** container) {
    std::string s;
    // Starting at FirstProp skips the slots that are not statements. Two Assume calls on a
    // container without statements give "AA".
    for (int i = FirstProp(container); i < (*container)->count; ++i) s += static_cast<char>((*SubObj(container, i))->type);
    return s;
  }

  ScriptedDialogHost host;
  // The scope takes the address of host, so host must be declared first; it is then also destroyed
  // last, after TearDown has read it.
  DialogHostScope scope{&host};
};

}  // namespace notebooktest
