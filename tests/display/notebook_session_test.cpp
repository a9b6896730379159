// A session through the notebook's commands: a comment typed and styled, a table from New Table
// transformed by FFT, and statements copied from one notebook and pasted into another.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "editor/editing/selection.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "editor/nodes/word.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/comment_services.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/undo.h"
#include "notebook/comments/comments.h"
#include "notebook/comments/copy_paste.h"
#include "foundation/notebook_services.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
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
         // The equation itself: a table of its right side.
         Select(SubObj(first(), 0), kSelWhole);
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
    // Compiled before anything is selected, as the program is when the user selects: a compile
    // the command itself ran first could encode the selected parts again.
    CheckReCompile();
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

// A computed real in a conclusion, saved and reopened, reads back as that real (shown with the
// notebook's precision), not as the typed number its digits spell; typed numbers stay typed.
TEST_F(NotebookSession, AConclusionsComputedRealsReadBackAsReals) {
  const double value = 168.29439995970066;
  Obj** premise = NewAssum(NewBin('=', NewSym("x"), NewNum("0.5")));
  AppendProp(premise, main);
  Obj** conclusion = NewAssum(NewBin('=', NewSym("y"), NewBin('*', NewReal(value), NewInt(1000000000))));
  AppendProp(conclusion, main);
  TxConclusion(conclusion, premise);
  auto out = oNewOMemoryStream(512);
  WriteNotebook(nb, nullptr, out.get());
  const std::string text = out->finish();
  auto read = std::make_unique<Notebook>();
  WindowRecord window;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  ASSERT_EQ(oCatchError([&] { ReadNotebook(read.get(), in.get(), &window); }), 0);
  SetActiveNotebook(nb);
  Obj** theirs = read->mainTheory;
  // After the declarations the file brings: the premise and the conclusion.
  const int last = (*theirs)->count - 1;
  EXPECT_EQ((*SubObj(SubObj(SubObj(theirs, last - 1), 0), 1))->type, 'n');
  Obj** product = SubObj(SubObj(SubObj(theirs, last), 0), 1);
  ASSERT_EQ((*SubObj(product, 0))->type, 'r') << text;
  EXPECT_EQ(ObjReal(SubObj(product, 0)), value);
  EXPECT_NE((*SubObj(product, 1))->type, 'r');  // an integer stays one
}

// Copy and Copy as Text put every selected statement on the plain text, with the conclusions of
// their blocks, one a line in the form typing reads back: pasted into another notebook the same
// expressions come back in the same order.
TEST_F(NotebookSession, WholeStatementsCopyAsTextThatPastesBackTheSameExpressions) {
  nb->prefs.textTyping = 1;
  keys("Integral(1/(x^3+1), x){ret}y{ret}a{ret}b=0.5{ret}Integral(x^2, x, 0, 1){ret}Diff(x^3, x)");
  // The six statements typed, after the declarations the notebook holds.
  const int first = (*main)->count - 6;
  Obj** answer = SubObj(main, first + 1);
  TxConclusion(answer, SubObj(main, first));
  (*answer)->level = kObjSameRowLevel;
  auto expressions = [](Obj** theory) {
    std::string all;
    for (int i = FirstProp(theory); i < (*theory)->count; ++i)
      if ((*SubObj(theory, i))->type != 'V' && (*SubObj(theory, i))->count > 0) all += Dump(SubObj(SubObj(theory, i), 0)) + "|";
    // Parentheses typed by the user are kept as nodes; the written form needs only some of them.
    all.erase(std::remove_if(all.begin(), all.end(), [](char c) { return c == '(' || c == ')'; }), all.end());
    return all;
  };
  const std::string before = expressions(main);
  // Typed as Integral(f, x), the integral holds f times the differential d x.
  EXPECT_EQ(before.substr(0, 2), "j[") << before;
  EXPECT_EQ(std::count(before.begin(), before.end(), 'j'), 2) << before;
  for (const char* copy : {"CopySel", "CopySelAsExpr"}) {
    ZeroTheSel();
    for (int i : {0, 2, 3, 4, 5}) Select(SubObj(main, first + i), kSelWhole);
    oTheClipboard().clear();
    RunCommandAction(copy);
    const std::string text = ClipboardText(0);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 5) << text;
    // Integrals in the linear form typing reads: the integrand, the variable, the limits.
    EXPECT_NE(text.find("Integral(1/(x^3+1), x)"), std::string::npos) << text;
    EXPECT_NE(text.find("Integral(x^2, x, 0, 1)"), std::string::npos) << text;
    // The notebook's records beside it keep the tree as a file holds it.
    if (oTheClipboard().has(kNotebookFlavour)) {
      const std::string records = ClipboardText(2);
      EXPECT_NE(records.find("Integral(1/(x^3+1)*d*x)"), std::string::npos) << records;
    }
    // Another notebook with the same declarations (so that no naming question comes up).
    Notebook* other = new Notebook;
    for (int i = FirstProp(main); i < first; ++i) AppendProp(DupObj(SubObj(main, i)), other->mainTheory);
    SetActiveNotebook(other);
    ZeroTheSel();
    oTheClipboard().clear();
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
    VersionReadIn = OwnVersion();  // a notebook file was read before: its version does not matter
    RunCommandAction("PasteSel");
    EXPECT_EQ(expressions(other->mainTheory), before) << copy << "\n" << text;
    SetActiveNotebook(nb);
    ForgetNotebookDisplay(other);
    delete other;
  }
}

}  // namespace
}  // namespace typingtest
