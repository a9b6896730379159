// A session through the notebook's commands: a comment typed and styled, a table from New Table
// transformed by FFT, and statements copied from one notebook and pasted into another.
#include <cstring>
#include <string>

#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/comment_services.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "notebook/comments/comments.h"
#include "foundation/notebook_services.h"
#include "notebook/install.h"
#include "notebook/tables/table_commands.h"
#include "notebook/tables/table_records.h"
#include "numeric/numeric_command_services.h"
#include "numeric/numeric_services.h"
#include "notebook/tables/tables.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

class NotebookSession : public TypingTest {
 protected:
  oCommentServices saved = gCommentServices;
  const oNumericCommandServices savedNumeric = gNumericCommandServices;
  const oNumericServices savedCalc = gNumericServices;
  const oNotebookServices savedNotebook = gNotebookServices;
  ScriptedDialogHost host;
  DialogHostScope hostScope{&host};
  void SetUp() override {
    TypingTest::SetUp();
    InstallCommentServices();
    InstallTableCommands();
    InstallTableServices();  // the numeric commands read and make tables through them
  }
  void TearDown() override {
    TypingTest::TearDown();
    gCommentServices = saved;
    gNumericCommandServices = savedNumeric;
    gNumericServices = savedCalc;
    gNotebookServices = savedNotebook;
    EXPECT_EQ(host.problems, "");
  }
  int count(char type) {
    int n = 0;
    for (int i = FirstProp(main); i < (*main)->count; ++i) n += (*SubObj(main, i))->type == type ? 1 : 0;
    return n;
  }
};

TEST_F(NotebookSession, ACommentIsTypedAndStyled) {
  RunCommandAction("DoNewComment");
  ASSERT_NE(theComment, nullptr);
  for (const char c : std::string("hello")) tUserCommand(0x0F00 | c, 1);
  eExpr* root = CommentRoot(theComment);
  auto* word = dynamic_cast<eWord*>(root->get(0));
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(std::string(word->text(), word->length), "hello");
  const eStyle before = word->style;
  eTheSelection[0] = esel{};
  eSelect(root, 0, root->count);
  RunCommandAction("SetComStyle", 4);
  word = dynamic_cast<eWord*>(CommentRoot(theComment)->get(0));
  ASSERT_NE(word, nullptr);
  EXPECT_NE(std::memcmp(&before, &word->style, sizeof before), 0) << "the style menu changed the word";
}

TEST_F(NotebookSession, ANewTableIsTransformedByFFT) {
  host.answer(824, 1);
  ASSERT_EQ(oCatchError([] { RunCommandAction("DoNewTable"); }), 0);
  ASSERT_EQ(count('N'), 1);
  Obj** table = nullptr;
  for (int i = FirstProp(main); i < (*main)->count; ++i)
    if ((*SubObj(main, i))->type == 'N') table = SubObj(main, i);
  EXPECT_EQ(TableOf(table).count, 11);
  ZeroTheSel();
  Select(table, kSelWhole);
  ASSERT_EQ(oCatchError([] { RunCommandAction("DoFFT"); }), 0);
  EXPECT_EQ(count('N'), 2);
}

TEST_F(NotebookSession, StatementsCopiedFromOneNotebookPasteIntoAnother) {
  Obj** first = NewComment("carried over", 300, 'c');
  AppendProp(first, main);
  AppendProp(NewR1Table(0, 1, 3, nullptr), main);
  ZeroTheSel();
  Select(first, kSelWhole);
  Select(SubObj(main, (*main)->count - 1), kSelWhole);
  oTheClipboard().clear();
  RunCommandAction("CopySel");

  Notebook* other = new Notebook;
  SetActiveNotebook(other);
  ZeroTheSel();
  RunCommandAction("PasteSel");
  Obj** theirs = other->mainTheory;
  std::string types;
  for (int i = FirstProp(theirs); i < (*theirs)->count; ++i) types += static_cast<char>((*SubObj(theirs, i))->type);
  EXPECT_EQ(types, "QN");
  SetActiveNotebook(nb);
  delete other;
}

}  // namespace
}  // namespace typingtest
