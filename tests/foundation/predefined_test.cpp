// NewPredef with its name dialogs, behaviours and the reference predicates.
#include "foundation/knowledge/predefined.h"

#include <gtest/gtest.h>

#include "foundation/dialog_item_services.h"
#include "foundation/display_services.h"
#include "foundation/objects/constructors.h"
#include "notebook_fixture.h"

namespace {

using namespace notebooktest;

// Checks how a predefined function gets its declaration and how references to it are recognised.
// NewPredef first looks for an existing declaration of the id; if it finds none, it opens dialog
// 818, where item 1 accepts the proposed name, 2 cancels and 3 leads to dialog 819 for typing
// another name into item 6. The tests script these answers before the call, or install a host of
// their own. The later checks bind ids to a declaration directly and read them back through
// references.
class Predefined : public NotebookTest {};

TEST_F(Predefined, SecondCallFindsTheFirstDeclarationWithoutAsking) {
  host.answer(818, 1);
  Obj** first = NewPredef(256);
  Obj** second = NewPredef(256);
  EXPECT_EQ(GetVarDef(first), GetVarDef(second));
  EXPECT_STREQ(ObjText(SubObj(GetVarDef(first), 0)), "sin");
  EXPECT_EQ(DeclKind(GetVarDef(first)), kKindFunction);
  EXPECT_EQ(PredefID(first), 256);
  // A single dialog for two calls proves that the second one reused the declaration.
  EXPECT_EQ(host.shown, std::vector<short>{818});
  DisposeObj(first);
  DisposeObj(second);
}

TEST_F(Predefined, FoundFromANestedTheory) {
  GeneratePreDef(MainTheory, kPredefPi);
  Obj** sub = SubTheory(MainTheory);
  // Makes the nested theory current, so the search has to climb to the parent to find the
  // declaration.
  TheTheory = sub;
  Obj** pi = NewPredef(kPredefPi);
  EXPECT_EQ((*GetVarDef(pi))->parent, MainTheory);
  EXPECT_TRUE(host.shown.empty());
  DisposeObj(pi);
}

TEST_F(Predefined, InvalidAndTakenNamesAreAskedAgain) {
  DeclareIn(MainTheory, "x");
  // One round is 818 answered with 3, a name typed in 819, and alert 803 if the name is refused,
  // after which 818 opens again. The third name is accepted, so no 803 follows it.
  host.answer(818, 3).answer(819, 1, {{6, "a b"}}).answer(803, 1)   // not a name: 13210
      .answer(818, 3).answer(819, 1, {{6, "x"}}).answer(803, 1)     // taken: 13209
      .answer(818, 3).answer(819, 1, {{6, "sine"}});
  Obj** ref = NewPredef(256);
  EXPECT_STREQ(ObjText(SubObj(GetVarDef(ref), 0)), "sine");
  EXPECT_EQ(PredefID(ref), 256);
  DisposeObj(ref);
}

TEST_F(Predefined, ATakenShortNameIsProposedEmpty) {
  DeclareIn(MainTheory, "ln");
  std::string proposed = "?";
  struct Peek : ScriptedDialogHost {
    std::string* proposed;
    short nextItemHit(oOpenDialog& d) override {
      // Item 3 moves on to the typing dialog, whose proposed text is recorded before item 2
      // cancels it. That cancel is the user abort expected below.
      if (d.id() == 818) return 3;
      *proposed = d.item(6)->text;
      return 2;
    }
  } peek;
  peek.proposed = &proposed;
  DialogHostScope inner(&peek);
  EXPECT_EQ(oCatchError([] { NewPredef(kPredefLn); }), kErrUserAbort);
  EXPECT_EQ(proposed, "");
}

// The proposed name is drawn as the notebook draws it: infinity as its sign, not its escape 'N.
TEST_F(Predefined, TheProposedNameIsDrawnAsTheNotebookDrawsIt) {
  // Static, so that the lambda below can write to it without a capture.
  static std::string drawn;
  gDisplayServices.ApostropheToVand = [](char c) -> unsigned char { return c == 'N' ? 0xB0 : 0; };
  gDialogItemServices.DrawText = [](void*, const char* text) { drawn = text; };
  struct Look : ScriptedDialogHost {
    short nextItemHit(oOpenDialog&) override {
      // Draws while the dialog is still open, because that is when a name is being proposed.
      ConfirmNameDrawShortName(nullptr);
      return 1;
    }
  } look;
  DialogHostScope inner(&look);
  Obj** inf = NewPredef(kPredefInfinity);
  EXPECT_EQ(drawn, "\xB0");
  EXPECT_EQ(PredefID(inf), kPredefInfinity);
  DisposeObj(inf);
  gDisplayServices.ApostropheToVand = nullptr;
  gDialogItemServices.DrawText = nullptr;
}

TEST_F(Predefined, CancelAndNoNotebookStopWith13091) {
  host.answer(818, 2);
  EXPECT_EQ(oCatchError([] { NewPredef(291); }), kErrUserAbort);
  // Cancelling must leave no half-made declaration in the theory.
  EXPECT_EQ(Types(MainTheory), "");
  Obj** main = MainTheory;
  MainTheory = nullptr;
  EXPECT_EQ(oCatchError([] { NewPredef(291); }), kErrUserAbort);
  // Reached even though NewPredef raises an error, since oCatchError turns it into a return value.
  MainTheory = main;
}

TEST_F(Predefined, BehaviourBindsOnlyIdsOfTheTable) {
  Obj** v = DeclareIn(MainTheory, "q", kKindMatrix);
  SetBehavior(v, NameToID("999"));  // an unknown id read from a file: -1, nothing bound
  SetBehavior(v, 999);
  EXPECT_EQ(DeclBehavior(v), 0);
  EXPECT_EQ(DeclKind(v), kKindMatrix);
  // Binding an id of the table also replaces the kind: the matrix becomes an operator.
  SetBehavior(v, kPredefD);
  EXPECT_EQ(DeclBehavior(v), kPredefD);
  EXPECT_EQ(DeclKind(v), kKindOperator);
  Obj** ref = MakeVarRef(v);
  EXPECT_TRUE(IsD(ref));
  EXPECT_FALSE(IsI(ref));
  Obj** logb = nullptr;
  // Rebinding the declaration changes what the existing reference stands for. The reference then
  // becomes part of logb and is disposed of with it.
  SetBehavior(v, kPredefLog);
  logb = NewBin('_', ref, NewSym("b"));
  // The id is found through the head of the indexed name; the index node itself is no predefined
  // reference, so PredefID gives 0.
  EXPECT_EQ(PredefSubID(logb), kPredefLog);
  EXPECT_EQ(PredefID(logb), 0);
  DisposeObj(logb);
}

}  // namespace
