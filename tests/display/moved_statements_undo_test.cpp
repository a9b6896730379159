// Commands that move, remove or replace a statement others depend on (New Case, Clear, Cut, Isolate
// in place into cases, Paste over it), each undone through the notebook's journal: every conclusion
// gets its premises back, an edit of the premise replays it, the file keeps the links, and Redo does
// the command again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/manip_host_services.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/undo.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "typing_fixture.h"
#include "premise_links.h"

namespace typingtest {
namespace {

constexpr int kUndo = 0x6111, kRedo = 0x6112;

class MovedStatementsUndo : public TypingTest {
 protected:
  ScriptedDialogHost host;
  DialogHostScope hostScope{&host};
  const oManipHostServices keptHost_ = gManipHostServices;

  void TearDown() override {
    gManipHostServices = keptHost_;
    TypingTest::TearDown();
  }
  std::string text() { return NotebookText(nb); }
  std::string premisesAfterReopening() {
    return Reopened(nb, [](Notebook* copy) { return PremiseLinks(copy->mainTheory); });
  }
  void replayAll() {
    while (bgmanips(nb)) {
    }
  }
  void command(int code) {
    ZeroTheSel();
    CheckReCompile();
    layout();
    tUserCommand(code, 1);
    replayAll();
  }
};

struct Row {
  const char* name;
  const char* premise;  // typed, at outline level 1 under a = 1; Simplify makes the conclusion
  const char* replayed;  // the conclusion's text once the right side is edited to 2*6
  std::function<void(Obj** premise, Obj** conclusion)> act;
  // Isolate in place rewrites the premise without marking its conclusion; Redo puts the rewritten
  // premise back as a change, and the conclusion replays from it.
  bool redoReplays = false;
  // Paste over the premise's equation rewrites the premise in place: its conclusion keeps it.
  bool keepsLinks = false;
};

void Command(int code) { tUserCommand(code, 1); }

TEST_F(MovedStatementsUndo, UndoGivesBackEveryPremiseAndEditsReplay) {
  const Row rows[] = {
      {"New Case on both, by their icons", "x^2+2*x*x=9", "(3*x^2=12)",
       [](Obj** p, Obj** c) { Select(p, kSelWhole); Select(c, kSelWhole); Command(0x7505); }},
      {"New Case on the premise, by a click in it", "x^2+2*x*x=9", "(3*x^2=12)",
       [](Obj** p, Obj**) { Select(SubObj(SubObj(p, 0), 1), kSelWhole); Command(0x7505); }},
      {"New Case with nothing selected", "x^2+2*x*x=9", "(3*x^2=12)", [](Obj**, Obj**) { Command(0x7505); }},
      {"Clear of the premise", "x^2+2*x*x=9", "(3*x^2=12)", [](Obj** p, Obj**) { Select(p, kSelWhole); Command(0x6116); }},
      {"Cut of the premise", "x^2+2*x*x=9", "(3*x^2=12)", [](Obj** p, Obj**) { Select(p, kSelWhole); Command(0x6113); }},
      {"Isolate in place, into cases", "x^2=4+5", "(x^2=12)", [](Obj** p, Obj**) {
         gManipHostServices.CommandAndOption = [] { return true; };
         Select(SubObj(SubObj(SubObj(p, 0), 0), 0), kSelWhole);
         Command(0x7009);
         gManipHostServices.CommandAndOption = nullptr;
       }, true},
      {"Paste over the premise", "x^2+2*x*x=9", "(3*x^2=12)", [](Obj** p, Obj**) {
         oTheClipboard().clear();
         oSetClipboardText("x^2+2*x*x=10", 12, 0);
         Select(SubObj(p, 0), kSelWhole);
         Command(0x6115);
       }, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    while ((*main)->count > FirstProp(main)) DeleteObj(main, FirstProp(main), FirstProp(main) + 1);
    ZeroTheSel();
    ResetUndo();
    keys(std::string("a=1{ret}") + row.premise);
    Obj** premise = lastStatement();
    (*premise)->level = 1;
    ZeroTheSel();
    CheckReCompile();
    layout();
    Select(premise, kSelWhole);
    tUserCommand(0x7001, 1);  // Simplify
    Obj** conclusion = lastStatement();
    ASSERT_EQ((*conclusion)->type, 'C') << text();
    const int premiseIndex = (*premise)->index;
    replayAll();
    const std::string before = PremiseLinks(main), beforeText = text();

    ZeroTheSel();
    CheckReCompile();
    layout();
    ASSERT_EQ(oCatchError([&] { row.act(premise, conclusion); }), 0) << host.problems;
    replayAll();
    const std::string after = PremiseLinks(main), afterText = text();
    EXPECT_EQ(after == before, row.keepsLinks) << after;
    EXPECT_NE(afterText, beforeText);
    EXPECT_EQ(after.find('?'), std::string::npos) << after;

    command(kUndo);
    EXPECT_EQ(PremiseLinks(main), before);
    EXPECT_EQ(text(), beforeText);
    command(kRedo);
    EXPECT_EQ(PremiseLinks(main), after);
    if (!row.redoReplays) {
      EXPECT_EQ(text(), afterText);
    }
    command(kUndo);
    EXPECT_EQ(PremiseLinks(main), before);

    // The restored premise's right side becomes 2*6, and its conclusion follows.
    ZeroTheSel();
    Select(SubObj(SubObj(SubObj(main, premiseIndex), 0), 1), kSelWhole);
    keys("2*6");
    replayAll();
    EXPECT_NE(text().find(row.replayed), std::string::npos) << text();
    EXPECT_EQ(premisesAfterReopening(), PremiseLinks(main));
  }
}

// A copied statement pasted over a premise's equation leaves the premise an empty box: its
// conclusion waits without keeping the idle passes busy, and replays once the box is filled in.
TEST_F(MovedStatementsUndo, AConclusionWaitsQuietlyOnAPremiseEmptiedByPaste) {
  keys("a=1{ret}x^2+2*x*x=9");
  Obj** premise = lastStatement();
  const int premiseIndex = (*premise)->index;
  ZeroTheSel();
  CheckReCompile();
  layout();
  Select(premise, kSelWhole);
  tUserCommand(0x7001, 1);  // Simplify
  replayAll();
  ZeroTheSel();
  Select(SubObj(main, premiseIndex - 1), kSelWhole);
  tUserCommand(0x6114, 1);  // Copy
  ZeroTheSel();
  Select(SubObj(premise, 0), kSelWhole);
  tUserCommand(0x6115, 1);  // Paste
  ASSERT_NE(text().find("~A(?)"), std::string::npos) << text();
  int passes = 0;
  while (passes < 10 && bgmanips(nb)) ++passes;
  EXPECT_LT(passes, 10) << "the idle passes never end";
  ASSERT_NE(text().find("(3*x^2=9)"), std::string::npos) << text();

  ZeroTheSel();
  Select(SubObj(SubObj(main, premiseIndex), 0), kSelWhole);
  keys("x^2+2*x*x=12");
  replayAll();
  EXPECT_NE(text().find("(3*x^2=12)"), std::string::npos) << text();
}

}  // namespace
}  // namespace typingtest
