// New Case and the other commands that move or remove statements others depend on, in the program
// as it starts: the command never crashes, and Undo gives the notebook back as it was, every
// conclusion with its premises, so that editing a premise replays its conclusion, the file keeps
// every link, and Redo does the command again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program_in_process.h"
#include "app/typed_keys.h"
#include "display/window/notebook_view.h"
#include "engine/conclusions/replay.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "display/premise_links.h"

namespace {

// Answers every dialog with its default item and keeps the texts of the alerts it answered.
class AlertKeeper : public oDialogHost {
 public:
  std::string alerts;
  short nextItemHit(oOpenDialog& d) override {
    if (d.id() == 803 || d.id() == 804) {
      for (const oDialogItemState& it : d.items)
        if (!it.text.empty()) alerts += it.text + "|";
      alerts += "\n";
    }
    return d.okItem > 0 ? d.okItem : 1;
  }
};

AlertKeeper* gHost = new AlertKeeper;

constexpr int kUndo = 0x6111, kRedo = 0x6112, kNewCase = 0x7505;

void Deselect() {
  HiliteSelection(false);
  ZeroTheSel();
}

// The active notebook written and read back into a notebook of its own: its premises.
std::string PremisesAfterReopening() {
  const std::string text = NotebookText();
  Notebook* active = ActiveNotebook;
  Notebook* copy = new Notebook;
  WindowRecord window;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  const short code = oCatchError([&] { ReadNotebook(copy, in.get(), &window); });
  SetActiveNotebook(active);
  std::string premises = code ? "read error " + std::to_string(code) : PremiseLinks(copy->mainTheory);
  delete copy;
  return premises;
}

void ReplayAll() {
  while (bgmanips(ActiveNotebook)) {
  }
}

// A fresh notebook holding x^2 + 2*x*x = 9 and its simplified conclusion 3x^2 = 9; returns the
// premise and the conclusion.
std::pair<Obj**, Obj**> PremiseAndConclusion() {
  mEndSplash();
  NewActiveNotebook();
  gHost->alerts.clear();
  Type("x^2+2*x*x=9");
  Obj** premise = SubObj(MainTheory, (*MainTheory)->count - 1);
  Deselect();
  Select(premise, kSelWhole);
  tUserCommand(0x7001, 1);  // Simplify
  Obj** conclusion = SubObj(MainTheory, (*premise)->index + 1);
  EXPECT_EQ((*conclusion)->type, 'C') << NotebookText() << gHost->alerts;
  return {premise, conclusion};
}

struct Selection {
  const char* name;
  std::function<void(Obj** premise, Obj** conclusion)> select;
};

const Selection kSelections[] = {
    {"both by their icons", [](Obj** p, Obj** c) { Select(p, kSelWhole); Select(c, kSelWhole); }},
    {"the premise by its icon", [](Obj** p, Obj**) { Select(p, kSelWhole); }},
    {"a click in the premise", [](Obj** p, Obj**) { Select(SubObj(SubObj(p, 0), 1), kSelWhole); }},
    {"nothing", [](Obj**, Obj**) {}},
};

// New Case, then Undo: the notebook as it was, links included; Redo: as after New Case; Undo
// again, then an edit of the premise replays its conclusion, and the file keeps the link.
TEST(NewCase, UndoGivesBackEveryPremiseAndEditsReplay) {
  for (const Selection& how : kSelections) {
    SCOPED_TRACE(how.name);
    auto [premise, conclusion] = PremiseAndConclusion();
    const std::string before = PremiseLinks(MainTheory), beforeText = NotebookText();
    Deselect();
    how.select(premise, conclusion);
    const short code = oCatchError([] { tUserCommand(kNewCase, 1); });
    ASSERT_EQ(code, 0);
    const std::string after = PremiseLinks(MainTheory), afterText = NotebookText();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.find('?'), std::string::npos) << after;

    // Undo marks the conclusions of what it puts back for replay, which gives them as they were.
    tUserCommand(kUndo, 1);
    ReplayAll();
    EXPECT_EQ(PremiseLinks(MainTheory), before);
    EXPECT_EQ(NotebookText(), beforeText);
    tUserCommand(kRedo, 1);
    ReplayAll();
    EXPECT_EQ(PremiseLinks(MainTheory), after);
    EXPECT_EQ(NotebookText(), afterText);
    tUserCommand(kUndo, 1);
    EXPECT_EQ(PremiseLinks(MainTheory), before);

    // The restored premise is edited: 9 becomes 12, and its conclusion follows.
    std::vector<Obj**> all;
    CollectStatements(MainTheory, &all);
    Obj** restored = nullptr;
    for (Obj** s : all)
      if ((*s)->type == 'A' && (*SubObj(s, 0))->type == '=' && (*SubObj(SubObj(s, 0), 0))->type == '+') restored = s;
    ASSERT_NE(restored, nullptr) << NotebookText();
    Deselect();
    Select(SubObj(SubObj(restored, 0), 1), kSelWhole);
    Type("12");
    ReplayAll();
    const std::string text = NotebookText();
    EXPECT_NE(text.find("=12)"), std::string::npos) << text;
    EXPECT_NE(text.find("3*x^2=12"), std::string::npos) << text;
    EXPECT_EQ(PremisesAfterReopening(), PremiseLinks(MainTheory));
    EXPECT_EQ(gHost->alerts, "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ProgramInProcess("orvanta_cases_home", gHost));
  return RUN_ALL_TESTS();
}
