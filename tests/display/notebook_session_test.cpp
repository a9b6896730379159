// A session through the notebook's commands: a comment typed and styled, a table from New Table
// transformed by FFT, and statements copied from one notebook and pasted into another.
#include <cstring>
#include <functional>
#include <string>

#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/comment_services.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/undo.h"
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

// The statements of a container with their outline levels, theories with their own inside.
std::string Outline(Obj** container) {
  std::string out;
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    out += std::to_string((*s)->level) + ":";
    out += IsTheory(s) ? std::string(1, static_cast<char>((*s)->type)) + "{" + Outline(s) + "}" : Dump(s);
    out += " ";
  }
  return out;
}

// Every command that inserts statements is one step of the journal: Undo puts the notebook back
// as it was before the command, Redo as it was after.
TEST_F(NotebookSession, EachInsertingCommandIsOneStepOfUndo) {
  nb->prefs.textTyping = 1;
  keys("a=1{ret}b=2");
  const auto first = [this] { return SubObj(main, FirstProp(main)); };
  const auto second = [this] { return SubObj(main, FirstProp(main) + 1); };
  const struct {
    const char* name;
    int code;
    std::function<void()> select;
  } rows[] = {
      {"new statement", 0x6641, [&] { Select(first(), kSelWhole); }},
      {"new comment", 0x6642, [&] { Select(first(), kSelWhole); }},
      {"new independent variable", 0x6643, [&] { Select(first(), kSelWhole); }},
      {"new rule", 0x6644, [&] { Select(first(), kSelWhole); }},
      {"new definition", 0x6645, [&] { Select(first(), kSelWhole); }},
      {"new table", 0x7520, [&] {
         Select(SubObj(SubObj(first(), 0), 1), kSelWhole);
         host.answer(824, 1);
       }},
      {"new case on one statement", 0x7505, [&] { Select(second(), kSelWhole); }},
      {"new case on two statements", 0x7505, [&] {
         Select(first(), kSelWhole);
         Select(second(), kSelWhole);
       }},
      {"new page break", 0x7504, [&] { Select(first(), kSelWhole); }},
      {"paste of text", 0x6115, [] {
         oTheClipboard().clear();
         oSetClipboardText("x+1", 3, 0);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LeaveComment();
    ZeroTheSel();
    ResetUndo();
    layout();
    row.select();
    const std::string before = Outline(main);
    tUserCommand(row.code, 1);
    const std::string after = Outline(main);
    EXPECT_NE(after, before) << row.name << ": nothing inserted";
    ZeroTheSel();
    tUserCommand(0x6111, 1);
    EXPECT_EQ(Outline(main), before) << row.name << ": undo";
    ZeroTheSel();
    // The compile after Redo finds the new declaration without its name, as after the command.
    if (row.code == 0x6643) host.answer(803, 1);
    tUserCommand(0x6112, 1);
    EXPECT_EQ(Outline(main), after) << row.name << ": redo";
    // Taken back again, so that no empty statement is left for the next rows.
    ZeroTheSel();
    tUserCommand(0x6111, 1);
    EXPECT_EQ(Outline(main), before) << row.name << ": undo after redo";
  }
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
