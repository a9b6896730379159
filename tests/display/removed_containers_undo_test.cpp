// Commands that remove or move whole cases and declarations, or add a statement inside a case
// (Clear and Cut of a case, New Case on a case, on a declaration, on a conclusion with a caret in
// its premise, Paste inside a case), each undone through the notebook's journal: the notebook's
// text is what it was, every conclusion keeps its premises, an edit of a premise replays its
// conclusion, and the file keeps the links.
#include <functional>
#include <string>
#include <vector>

#include "engine/conclusions/notebook_integrity.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/undo.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/notebook_services.h"
#include "notebook/install.h"
#include "premise_links.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

constexpr int kUndo = 0x6111, kRedo = 0x6112, kNewCase = 0x7505, kClear = 0x6116, kCut = 0x6113, kCopy = 0x6114,
              kPaste = 0x6115, kSimplify = 0x7001;

class RemovedContainersUndo : public TypingTest {
 public:
  ScriptedDialogHost host;
  DialogHostScope hostScope{&host};
  const oNotebookServices keptServices_ = gNotebookServices;

  void SetUp() override {
    TypingTest::SetUp();
    InstallNotebookServices();  // New Case reads the selection through them
  }
  void TearDown() override {
    TypingTest::TearDown();
    gNotebookServices = keptServices_;
  }

  std::string text() { return NotebookText(nb); }
  // What the notebook's integrity check finds, one finding a line.
  std::string damage() {
    std::string all;
    for (const std::string& f : NotebookIntegrity(main)) all += f + "\n";
    return all;
  }
  std::string links() { return PremiseLinks(main); }
  // Pastes the clipboard over the name of name's declaration; the text after.
  std::string pastedOverNameOf(const char* name) {
    Obj** declaration = NameLookup(main, name);
    if (!declaration) return "no declaration of " + std::string(name);
    Select(SubObj(declaration, 0), kSelWhole);
    EXPECT_EQ(command(kPaste), 0) << host.problems;
    return text();
  }
  std::string linksAfterReopening() {
    return Reopened(nb, [](Notebook* copy) { return PremiseLinks(copy->mainTheory); });
  }
  void replayAll() {
    while (bgmanips(nb)) {
    }
  }
  // A command on the selection made after deselect(); 0 when it ran.
  short command(int code) {
    const short error = oCatchError([&] { tUserCommand(code, 1); });
    replayAll();
    return error;
  }
  // No selection, and the notebook compiled and laid out, as before a click.
  void deselect() {
    HiliteSelection(false);
    ZeroTheSel();
    CheckReCompile();
    layout();
  }
  // The notebook laid out and drawn whole.
  void draw() {
    layout();
    const oZone all{0, 0, 900, 900, 0, 0};
    DrawNotebookTheory(main, screen.get(), &all);
  }
  // An empty notebook but for the declarations of the names the tests type.
  void emptyNotebook() {
    while ((*main)->count > FirstProp(main)) DeleteObj(main, FirstProp(main), FirstProp(main) + 1);
    for (const char* name : {"a", "b", "t", "x", "y"}) Declare(name, kKindVariable, main);
    deselect();
    ResetUndo();
    host.problems.clear();
  }
  Obj** typed(const std::string& statement) {
    deselect();
    keys(statement);
    return lastStatement();
  }
  // a = 1, then x^2+2*x*x=9 and its Simplify conclusion: the premise and the conclusion.
  std::pair<Obj**, Obj**> premiseAndConclusion() {
    emptyNotebook();
    typed("a=1");
    Obj** premise = typed("x^2+2*x*x=9");
    deselect();
    Select(premise, kSelWhole);
    EXPECT_EQ(command(kSimplify), 0);
    Obj** conclusion = lastStatement();
    EXPECT_EQ((*conclusion)->type, 'C') << text();
    deselect();
    return {premise, conclusion};
  }
  // The premise and its conclusion moved into a new case by their icons; returns the case.
  Obj** caseOfBoth() {
    auto [premise, conclusion] = premiseAndConclusion();
    Select(premise, kSelWhole);
    Select(conclusion, kSelWhole);
    EXPECT_EQ(command(kNewCase), 0) << host.problems;
    EXPECT_EQ((*(*conclusion)->parent)->type, 'T') << text();
    deselect();
    return (*premise)->parent;
  }
  // The statement x^2+2*x*x = ..., wherever it is.
  Obj** premiseNow() {
    std::vector<Obj**> all;
    CollectStatements(main, &all);
    for (Obj** s : all)
      if ((*s)->type == 'A' && IsEquation(s) && (*SubObj(SubObj(s, 0), 0))->type == '+') return s;
    return nullptr;
  }
};

struct Row {
  const char* name;
  // Builds the notebook and makes the selection; returns the command.
  std::function<int(RemovedContainersUndo&)> setUp;
};

// The command; Undo gives the text and links back as they were, Redo as after the command. Then
// (with or without the Redo) an edit of the premise replays its conclusion and the file keeps
// every link.
TEST_F(RemovedContainersUndo, UndoGivesTheNotebookBackAndEditsReplay) {
  const Row rows[] = {
      {"Clear of a case holding a premise and its conclusion, by the case's icon",
       [](RemovedContainersUndo& t) {
         Select(t.caseOfBoth(), kSelWhole);
         return kClear;
       }},
      {"Cut of that case", [](RemovedContainersUndo& t) {
         Select(t.caseOfBoth(), kSelWhole);
         return kCut;
       }},
      {"New Case on that case", [](RemovedContainersUndo& t) {
         Select(t.caseOfBoth(), kSelWhole);
         return kNewCase;
       }},
      {"New Case on a conclusion by its icon and a Shift+click in its premise",
       [](RemovedContainersUndo& t) {
         auto [premise, conclusion] = t.premiseAndConclusion();
         Select(conclusion, kSelWhole);
         Select(SubObj(SubObj(premise, 0), 1), kSelWhole);
         return kNewCase;
       }},
  };
  for (const Row& row : rows)
    for (const bool redo : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (redo ? ", Undo, Redo, Undo" : ", Undo"));
      const int code = row.setUp(*this);
      const std::string before = links(), beforeText = text();
      ASSERT_EQ(command(code), 0) << host.problems;
      const std::string after = links(), afterText = text();
      EXPECT_NE(afterText, beforeText);
      EXPECT_EQ(after.find('?'), std::string::npos) << after;

      EXPECT_EQ(command(kUndo), 0);
      EXPECT_EQ(links(), before);
      EXPECT_EQ(text(), beforeText);
      if (redo) {
        EXPECT_EQ(command(kRedo), 0);
        EXPECT_EQ(links(), after);
        EXPECT_EQ(text(), afterText);
        EXPECT_EQ(command(kUndo), 0);
        EXPECT_EQ(links(), before);
        EXPECT_EQ(text(), beforeText);
      }

      // The premise's right side becomes 12, and its conclusion follows.
      Obj** premise = premiseNow();
      ASSERT_NE(premise, nullptr) << text();
      deselect();
      Select(SubObj(SubObj(premise, 0), 1), kSelWhole);
      keys("12");
      replayAll();
      EXPECT_NE(text().find("(3*x^2=12)"), std::string::npos) << text();
      EXPECT_EQ(linksAfterReopening(), links());
      EXPECT_EQ(host.problems, "");
    }
}

// A declaration moved into a case and back keeps every reference to it: y = t + t simplifies with
// its names. A case holding a declaration, cleared, leaves no reference to it behind.
TEST_F(RemovedContainersUndo, ADeclarationMovedIntoACaseKeepsItsReferences) {
  for (const char* moved : {"t", "y"}) {
    SCOPED_TRACE(moved);
    emptyNotebook();
    Obj** equation = typed("y=t+t");
    deselect();
    Obj** declaration = NameLookup(main, moved);
    ASSERT_NE(declaration, nullptr);
    const std::string before = text();

    Select(declaration, kSelWhole);
    ASSERT_EQ(command(kNewCase), 0) << host.problems;
    // y = t + t, outside the new case, no longer names the declaration inside it.
    EXPECT_EQ(damage(), "") << text();
    ASSERT_EQ(command(kUndo), 0);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(damage(), "");
    draw();
    deselect();
    Select(equation, kSelWhole);
    ASSERT_EQ(command(kSimplify), 0) << host.problems;
    EXPECT_NE(text().find("(y=2*t)"), std::string::npos) << text();
    EXPECT_EQ(text().find("??"), std::string::npos) << text();

    // New Case on the declaration, then Clear of the case: y = t + t is drawn with plain names.
    deselect();
    declaration = NameLookup(main, moved);
    ASSERT_NE(declaration, nullptr) << text();
    Select(declaration, kSelWhole);
    ASSERT_EQ(command(kNewCase), 0) << host.problems;
    Obj** theCase = (*declaration)->parent;
    ASSERT_EQ((*theCase)->type, 'T') << text();
    const std::string withCase = text();
    deselect();
    Select(theCase, kSelWhole);
    ASSERT_EQ(command(kClear), 0) << host.problems;
    draw();
    EXPECT_NE(text().find("(y=t+t)"), std::string::npos) << text();
    ASSERT_EQ(command(kUndo), 0);
    draw();
    EXPECT_EQ(text(), withCase);
    EXPECT_EQ(host.problems, "");
  }
}

// New Case on a premise whose conclusion stands in a case of its own: the conclusion's case follows
// its premise into the new case, so the premise stays in the conclusion's scope; Undo puts both
// back, and an edit of the premise replays the conclusion.
TEST_F(RemovedContainersUndo, AConclusionsCaseFollowsItsPremiseIntoANewCase) {
  auto [premise, conclusion] = premiseAndConclusion();
  Select(conclusion, kSelWhole);
  ASSERT_EQ(command(kNewCase), 0) << host.problems;
  Obj** conclusionCase = (*conclusion)->parent;
  ASSERT_EQ((*conclusionCase)->type, 'T') << text();
  ASSERT_EQ((*premise)->parent, main);
  // Move Left: the case is no longer an outline kid of the premise, which would take it along.
  deselect();
  Select(conclusionCase, kSelWhole);
  ASSERT_EQ(command(0x6631), 0) << host.problems;
  ASSERT_EQ((*conclusionCase)->level, 0) << text();
  deselect();
  const std::string before = text();
  Select(premise, kSelWhole);
  ASSERT_EQ(command(kNewCase), 0) << host.problems;
  EXPECT_EQ(damage(), "") << text();
  EXPECT_EQ((*conclusionCase)->parent, (*premise)->parent) << text();
  EXPECT_EQ(linksAfterReopening(), links());
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(damage(), "");
  deselect();
  Select(SubObj(SubObj(premise, 0), 1), kSelWhole);
  keys("12");
  replayAll();
  EXPECT_NE(text().find("(3*x^2=12)"), std::string::npos) << text();
  EXPECT_EQ(host.problems, "");
}

// A statement pasted over a declaration's name empties the name, and with it every reference to
// the declaration; Undo gives the name back to each of them, Redo empties it again.
TEST_F(RemovedContainersUndo, UndoOfAPasteOverADeclarationsNameGivesItsReferencesTheNameBack) {
  emptyNotebook();
  typed("y=t+t");
  Obj** copied = typed("b=2");
  deselect();
  Select(copied, kSelWhole);
  ASSERT_EQ(command(kCopy), 0);
  deselect();
  const std::string before = text();
  const std::string after = pastedOverNameOf("t");
  ASSERT_NE(after.find("(y=?+?)"), std::string::npos) << after;
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(damage(), "");
  ASSERT_EQ(command(kRedo), 0);
  EXPECT_EQ(text(), after);
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(damage(), "");
}

// A definition pasted ahead of a later definition of its variable loses its mark to that one when
// the paste compiles; Undo takes the pasted statement out and leaves every other where it was.
TEST_F(RemovedContainersUndo, UndoOfAPastedDefinitionThatLostItsMarkLeavesTheOthersInPlace) {
  emptyNotebook();
  Obj** first = typed("a=1");
  typed("b=2");
  Obj** later = typed("y=x+1");
  StateOf(later).flags |= kConclusionDefinition;
  deselect();
  Select(later, kSelWhole);
  ASSERT_EQ(command(kCopy), 0);
  deselect();
  const std::string before = text();
  Select(SubObj(SubObj(first, 0), 1), kSelWhole);
  ASSERT_EQ(command(kPaste), 0) << host.problems;
  // The copy stands after a = ?, ahead of b = 2.
  ASSERT_LT(text().find("(y=x+1)"), text().find("(b=2)")) << text();
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(damage(), "");
}

// A number pasted over a declaration's name, whose statement t=(y+1)^2 loses its parentheses to the
// paste's compile: the statement as it stood goes with the step, its reference still bound, so Undo
// gives it the name back and Redo the number. Each compile after a Redo finds the declaration's name
// no name (13202); the journal still stands the other way after it, so Undo and Redo go on in turn.
TEST_F(RemovedContainersUndo, UndoOfAPasteOverADeclarationsNameGivesARewrittenStatementTheNameBack) {
  emptyNotebook();
  Obj** copied = typed("b=2");
  deselect();
  Select(SubObj(SubObj(copied, 0), 1), kSelWhole);
  ASSERT_EQ(command(kCopy), 0);
  // The compile after typing binds t and keeps the parentheses.
  Obj** rewritten = typed("t=(y+1)^2");
  HiliteSelection(false);
  ZeroTheSel();
  MiniCompile(main, false);
  ASSERT_EQ((*SubObj(SubObj(SubObj(rewritten, 0), 1), 0))->type, '(');
  const std::string before = text();
  const std::string after = pastedOverNameOf("t");
  ASSERT_NE(after.find("(2=(y+1)^2)"), std::string::npos) << after;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(command(kUndo), 0);
    EXPECT_EQ(text(), before) << round;
    EXPECT_EQ(damage(), "");
    ASSERT_EQ(command(kRedo), 0);
    EXPECT_EQ(text(), after) << round;
  }
}

// Paste over a part of a conclusion waiting for its replay, then Undo: the conclusion as the paste
// left it is taken out for the one saved before and leaves the replay queue, which the one put back
// joins (idle replay met the one taken out outside the notebook: internal check QueueReCompute).
TEST_F(RemovedContainersUndo, UndoOfAPasteIntoAConclusionTakesTheEditedOneOutOfTheReplayQueue) {
  auto [premise, conclusion] = premiseAndConclusion();
  Obj** copied = typed("b=2");
  deselect();
  Select(SubObj(SubObj(copied, 0), 1), kSelWhole);
  ASSERT_EQ(command(kCopy), 0);
  deselect();
  // An edit of the premise leaves the conclusion waiting in the queue for its replay.
  Select(SubObj(SubObj(premise, 0), 1), kSelWhole);
  tUserCommand(0x0F00 | '8', 1);
  deselect();
  ASSERT_TRUE(StateOf(conclusion).flags & kConclusionPending);
  const std::string before = text();
  Select(SubObj(SubObj(conclusion, 0), 1), kSelWhole);
  ASSERT_EQ(oCatchError([] { tUserCommand(kPaste, 1); }), 0) << host.problems;
  ASSERT_EQ(oCatchError([] { tUserCommand(kUndo, 1); }), 0);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(damage(), "");
  // The conclusion put back still waits, and replays from the edited premise.
  replayAll();
  EXPECT_NE(text().find("(3*x^2=8)"), std::string::npos) << text();
}

// Paste over a statement inside a case is one step of Undo: the pasted statement goes again.
TEST_F(RemovedContainersUndo, UndoOfAPasteInsideACaseTakesThePastedStatementOut) {
  emptyNotebook();
  Obj** a = typed("a=1");
  Obj** b = typed("b=2");
  deselect();
  Select(b, kSelWhole);
  ASSERT_EQ(command(kNewCase), 0) << host.problems;
  ASSERT_EQ((*(*b)->parent)->type, 'T') << text();
  deselect();
  Select(a, kSelWhole);
  ASSERT_EQ(command(kCopy), 0);
  deselect();
  const std::string before = text();
  Select(b, kSelWhole);
  ASSERT_EQ(command(kPaste), 0) << host.problems;
  ASSERT_NE(text(), before);
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(text(), before);
  ASSERT_EQ(command(kRedo), 0);
  EXPECT_NE(text(), before);
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(text(), before);
  EXPECT_EQ(host.problems, "");
}

// Conclusions inside nested cases, a second one undone and redone from the Edit menu, then Cut of a
// later statement: every premise stays a statement of the notebook and the file keeps the links.
TEST_F(RemovedContainersUndo, NestedCasesKeepTheirPremisesThroughUndoRedoAndCut) {
  emptyNotebook();
  Obj** premise = typed("x*(x+x)=9");
  Obj** later = typed("b=2");
  deselect();
  Select(premise, kSelWhole);
  ASSERT_EQ(command(kNewCase), 0) << host.problems;
  deselect();
  Select(premise, kSelWhole);
  ASSERT_EQ(command(kSimplify), 0) << host.problems;
  Obj** simplified = SubObj((*premise)->parent, (*premise)->index + 1);
  ASSERT_EQ((*simplified)->type, 'C') << text();
  deselect();
  Select(simplified, kSelWhole);
  ASSERT_EQ(command(kNewCase), 0) << host.problems;
  ASSERT_EQ((*(*(*simplified)->parent)->parent)->type, 'T') << text();
  deselect();
  Select(premise, kSelWhole);
  ASSERT_EQ(command(0x7005), 0) << host.problems;  // Expand
  for (const int code : {kUndo, kRedo, kRedo}) {
    ASSERT_EQ(command(code), 0);
    EXPECT_EQ(links().find('?'), std::string::npos) << links();
  }
  deselect();
  Select(later, kSelWhole);
  ASSERT_EQ(command(kCut), 0) << host.problems;
  EXPECT_EQ(links().find('?'), std::string::npos) << links();
  EXPECT_EQ(linksAfterReopening(), links());
  ASSERT_EQ(command(kUndo), 0);
  EXPECT_EQ(linksAfterReopening(), links());
  EXPECT_EQ(host.problems, "");
}

}  // namespace
}  // namespace typingtest
