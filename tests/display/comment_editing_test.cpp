// Editing comments in place: Return splits a comment into two statements and Backspace at its
// start joins it to the comment above, each one step of Undo; and the comment being edited belongs
// to the notebook in front: keys typed after another notebook comes forward never reach it.
#include <algorithm>
#include <string>

#include "display/commands/menu_state.h"
#include "display/commands/undo_steps.h"
#include "display/statements/comment_view.h"
#include "editor/editing/selection.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/comment_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/undo.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_clipboard.h"
#include "notebook/comments/comments.h"
#include "notebook/install.h"
#include "notebook/outline/file_view.h"
#include "notebook/notebook_display_services.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

constexpr int kSplitKey = 0x6642, kBackspace = 0x6602, kPaste = 0x6115;

class CommentEditing : public TypingTest {
 protected:
  oCommentServices saved = gCommentServices;
  void SetUp() override {
    TypingTest::SetUp();
    InstallCommentServices();  // comments are copied and disposed of with their text
  }
  void TearDown() override {
    TypingTest::TearDown();
    gCommentServices = saved;
  }
  Obj** add(Obj** s) {
    AppendProp(s, main);
    return s;
  }
  // Starts editing the comment with the caret at child k of its root row.
  void caret(Obj** q, int k) {
    layout();
    SelectInComment(q);
    eTheSelection[0] = esel{};
    eSelect(CommentRoot(q), k, k);
  }
  // The comments as their text in quotes, and assumptions as A.
  std::string statements() {
    std::string out;
    for (int i = FirstProp(main); i < (*main)->count; ++i) {
      Obj** s = SubObj(main, i);
      if ((*s)->type == 'A') out += "A ";
      if ((*s)->type != 'Q') continue;
      eExpr* root = CommentRoot(s);
      std::string text;
      for (int k = 0; k < root->count; ++k) {
        auto* w = dynamic_cast<eWord*>(root->get(k));
        text += w ? std::string(w->text(), w->length) : " ";
      }
      out += "\"" + text + "\" ";
    }
    return out;
  }
};

// With the notebook's ruler on, comments are laid out with their ruler above the text, and the
// comment being edited is edited with it; the switch is each notebook's own.
TEST_F(CommentEditing, TheNotebooksRulerShowsInItsComments) {
  Obj** q = add(NewComment("ab cd", 300, 'c'));
  auto height = [&] {
    layout();
    const oZone z = zoneOf(q);
    return z.bottom - z.top;
  };
  const int32_t plain = height();
  FlipRulerMode();
  ASSERT_TRUE(nb->prefs.graphSwitches[3]);
  EXPECT_GT(height(), plain);
  SelectInComment(q);
  EXPECT_EQ(CommentContext()->ruler, 1);
  FlipRulerMode();
  EXPECT_EQ(height(), plain);
  BlinkComment();
  EXPECT_EQ(CommentContext()->ruler, 0);
}

TEST_F(CommentEditing, ReturnSplitsAtTheCaretAndUndoPutsTheCommentBack) {
  Obj** q = add(NewComment("ab cd", 300, 'c'));
  caret(q, 2);
  tUserCommand(kSplitKey, 1);
  EXPECT_EQ(statements(), "\"ab \" \"cd\" ");
  ASSERT_EQ(theComment, lastStatement()) << "the lower half stays edited";
  EXPECT_EQ(eTheSelection[0].expr, CommentRoot(theComment));
  EXPECT_EQ(eTheSelection[0].a, 0);
  DoUndoOrRedo(false);
  EXPECT_EQ(statements(), "\"ab cd\" ");
  EXPECT_EQ(theComment, nullptr);
  DoUndoOrRedo(true);
  EXPECT_EQ(statements(), "\"ab \" \"cd\" ");
}

// A new comment, typed in and left by a click in empty space, is one step of Undo, as the Edit
// menu names it: Undo takes the whole comment away (and puts back the empty statement it took the
// place of), a second Undo finds nothing, and Redo puts the comment back with its text.
TEST_F(CommentEditing, UndoOfANewCommentLeftTakesItAwayWithItsTextAndRedoPutsItBack) {
  constexpr int kNewComment = 0x6642, kUndo = 0x6111;
  for (const bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "in place of the empty statement" : "after the statements");
    if (waiting) AppendProp(NewAssum(NewUnk()), main);
    ZeroTheSel();
    const std::string before = statements();
    const std::string made = (waiting ? before.substr(0, before.size() - 2) : before) + "\"my comment\" ";
    tUserCommand(kNewComment, 1);
    keys("my comment");
    layout();
    oPoint empty{450, 880};
    NotebookClick(nb, screen.get(), &empty);
    ASSERT_EQ(theComment, nullptr);
    EXPECT_EQ(statements(), made);
    AdjustMenusToSelection();  // as the menu bar does when it opens
    EXPECT_EQ(EditItemText(1), "Undo New Comment");
    tUserCommand(kUndo, 1);
    EXPECT_EQ(statements(), before);
    EXPECT_EQ(EditItemText(1), "Undo New Comment (off)");
    EXPECT_EQ(EditItemText(2), "Redo New Comment");
    tUserCommand(kUndo, 1);
    EXPECT_EQ(statements(), before);
    tUserCommand(kRedoCode, 1);
    EXPECT_EQ(statements(), made);
    EndCommentEditing();
    ResetUndo();
    DeleteObj(main, FirstProp(main), (*main)->count);
  }
}

TEST_F(CommentEditing, BackspaceAtTheStartJoinsTheCommentAboveAndUndoSeparatesThem) {
  add(NewComment("ab ", 300, 'c'));
  Obj** lower = add(NewComment("cd", 300, 'c'));
  caret(lower, 0);
  tUserCommand(kBackspace, 1);
  EXPECT_EQ(statements(), "\"ab cd\" ");
  ASSERT_EQ(theComment, lastStatement());
  EXPECT_EQ(eTheSelection[0].a, 2) << "the caret stands at the junction";
  DoUndoOrRedo(false);
  EXPECT_EQ(statements(), "\"ab \" \"cd\" ");
}

TEST_F(CommentEditing, BackspaceAtTheStartOfTheFirstStatementOrAfterAnotherKind) {
  Obj** section = add(NewTheory());
  Obj** first = NewComment("ab", 300, 'c');
  AppendProp(first, section);
  caret(first, 0);
  tUserCommand(kBackspace, 1);
  EXPECT_EQ(theComment, first) << "the first statement of its section: only the caret moved";
  EXPECT_EQ(SubObj(section, FirstProp(section)), first);

  add(NewAssumptionOf(NewUnk()));
  Obj** q = add(NewComment("cd", 300, 'c'));
  caret(q, 0);
  tUserCommand(kBackspace, 1);
  EXPECT_EQ(statements(), "A \"cd\" ");
  EXPECT_EQ(theComment, nullptr);
  EXPECT_EQ(TheSelection[0].object, q);
  EXPECT_EQ(TheSelection[0].position, kSelWhole);
}

TEST_F(CommentEditing, PastedMathBecomesATypesetExpressionAndPlainTextWords) {
  Obj** q = add(NewComment("ab", 300, 'c'));
  auto paste = [&](const std::string& text) {
    caret(q, CommentRoot(q)->count);
    oTheClipboard().clear();
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
    tUserCommand(kPaste, 1);
  };
  paste("sin(x)+1");
  // Typeset, the call's argument stands in a fence node (typed as text it would be words).
  EXPECT_EQ(statements(), "\"absin  + 1\" ") << "no statement is left behind";
  int words = 0;
  for (int k = 0; k < CommentRoot(q)->count; ++k) words += dynamic_cast<eWord*>(CommentRoot(q)->get(k)) ? 1 : 0;
  EXPECT_LT(words, CommentRoot(q)->count - 1);
  paste("and more");
  EXPECT_EQ(statements(), "\"absin  + 1and more\" ");
}

// Undo after a paste into a comment puts the comment's text back as it was, whether the text
// was typed in as words or read as mathematics; the statement stays the same comment, and Redo
// pastes again.
TEST_F(CommentEditing, UndoAfterAPasteIntoACommentPutsItsTextBack) {
  for (const std::string text : {"and more", "sin(x)+1"}) {
    SCOPED_TRACE(text);
    Obj** q = add(NewComment("ab", 300, 'c'));
    caret(q, CommentRoot(q)->count);
    oTheClipboard().clear();
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
    tUserCommand(kPaste, 1);
    const std::string pasted = statements();
    ASSERT_NE(pasted, "\"ab\" ");
    DoUndoOrRedo(false);
    EXPECT_EQ(statements(), "\"ab\" ");
    EXPECT_EQ(lastStatement(), q);
    DoUndoOrRedo(true);
    EXPECT_EQ(statements(), pasted);
    DeleteObj(main, FirstProp(main), (*main)->count);
  }
}

// A picture alone on the clipboard goes in at the caret as a picture node.
TEST_F(CommentEditing, APastedPictureGoesInAtTheCaret) {
  Obj** q = add(NewComment("ab cd", 300, 'c'));
  std::vector<uint8_t> pict;
  for (int v : {0, 0, 0, 12, 30, 0x0011, 0x02FF, int{kPictEnd}}) oPutWord(pict, v);
  pict[1] = static_cast<uint8_t>(pict.size());
  mUFO* ufo = mGetUFOFromBin(pict.data(), pict.size());
  oTheClipboard().clear();
  oSetClipboardUFO(ufo);
  oDisposeUFO(ufo);
  caret(q, 2);
  const int before = CommentRoot(q)->count;
  tUserCommand(kPaste, 1);
  ASSERT_EQ(CommentRoot(q)->count, before + 1);
  auto* node = dynamic_cast<eUFO*>(CommentRoot(q)->get(2));
  ASSERT_TRUE(node && node->object);
  EXPECT_EQ(static_cast<mUFO*>(node->object)->picture, pict);
}

TEST_F(CommentEditing, AOneLetterWordIsAFunctionNameUnlessItsTheoryDeclaresIt) {
  Obj** q = add(NewComment("Q W sin", 300, 'c'));
  ASSERT_EQ(NameLookup(main, "Q"), nullptr);
  ASSERT_EQ(NameLookup(main, "W"), nullptr);
  Declare("Q", kKindVariable, main);
  layout();
  auto word = [&](int k) { return static_cast<eWord*>(CommentRoot(q)->get(k)); };
  EXPECT_FALSE(word(0)->funcname()) << "Q is declared: a variable";
  EXPECT_TRUE(word(2)->funcname());
  EXPECT_TRUE(word(4)->funcname());
}

TEST_F(CommentEditing, InputMethodCharactersStartAFreshCommentAfterTheSelection) {
  Obj** a = add(NewAssumptionOf(NewUnk()));
  add(NewAssumptionOf(NewUnk()));
  layout();
  Select(a, kSelWhole);
  gNotebookDisplayServices.AsianKeystroke(nb, 0x82A0);
  gNotebookDisplayServices.AsianKeystroke(nb, 0x82A2);
  EXPECT_EQ(statements(), "A \"\x82\xA0\x82\xA2\" A ");
  ASSERT_NE(theComment, nullptr);
  auto* word = dynamic_cast<eWord*>(CommentRoot(theComment)->get(0));
  ASSERT_NE(word, nullptr);
  EXPECT_TRUE(word->isAsian());
}


class CommentFocus : public NotebookWindowTest {
 protected:
  const oCommentServices saved_ = gCommentServices;
  ScriptedDialogHost host;
  DialogHostScope hostScope{&host};
  void SetUp() override {
    NotebookWindowTest::SetUp();
    InstallCommentServices();
  }
  void TearDown() override {
    LeaveComment();
    NotebookWindowTest::TearDown();
    gCommentServices = saved_;
  }
  static std::string Text(Obj** q) {
    std::string text;
    eExpr* root = CommentRoot(q);
    for (int k = 0; k < root->count; ++k)
      if (auto* w = dynamic_cast<eWord*>(root->get(k))) text += std::string(w->text(), w->length);
    return text;
  }
  static void Type(const char* keys) {
    for (const char* c = keys; *c; ++c) tUserCommand(0x0F00 | static_cast<unsigned char>(*c), 1);
  }
  static int Statements(Notebook* nb) { return (*nb->mainTheory)->count - FirstProp(nb->mainTheory); }
};

TEST_F(CommentFocus, KeysNeverReachTheCommentOfANotebookBehind) {
  const oZone frame{40, 60, 640, 460, 0, 0}, other{80, 100, 680, 500, 0, 0};
  FileView* a = NewNotebookWindow(nullptr, &frame, true);
  FileView* b = NewNotebookWindow(nullptr, &other, true);
  Notebook* first = a->notebook;
  Notebook* second = b->notebook;
  const struct {
    const char* name;
    void (*bringForward)(FileView* view);
  } ways[] = {
      // The window manager or the Window menu: the notebook behind is deactivated first.
      {"window brought forward", [](FileView* view) { view->parent->activate(); }},
      // Whatever made another notebook the active one without deactivating the first.
      {"notebook made active alone", [](FileView* view) { SetActiveNotebook(view->notebook); }},
  };
  for (const auto& way : ways) {
    a->parent->activate();
    Obj** q = NewComment("ab", 300, 'c');
    AppendProp(q, first->mainTheory);
    a->resizeNotebook(nullptr, kSelWhole, nullptr);
    SelectInComment(q);
    first->changed = 0;
    second->changed = 0;
    const int before = Statements(second);
    way.bringForward(b);
    Type("xy");
    EXPECT_EQ(Text(q), "ab") << way.name;
    EXPECT_EQ(first->changed, 0) << way.name;
    EXPECT_FALSE(CommentEditedIn(first->mainTheory)) << way.name;
    EXPECT_GE(Statements(second), std::max(before, 1)) << way.name;
    EXPECT_NE(second->changed, 0) << way.name << ": the keys go to the notebook in front";
  }
}

}  // namespace
}  // namespace typingtest
