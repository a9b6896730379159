// A command whose manipulations change nothing says so in note 13435, through every route a user
// takes (a command code, a menu item); not when it changed something, asked something, or runs in
// a guided example or a test script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/install.h"
#include "display/commands/commands.h"
#include "display/commands/menu_commands.h"
#include "display/typing_fixture.h"
#include "engine/commands/algebra_commands.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/objects/errors.h"

namespace {

// Answers every dialog with its first button and records the notes that nothing changed.
struct RecordingHost : oDialogHost {
  std::vector<std::string> alerts;
  short nextItemHit(oOpenDialog& d) override {
    for (const oDialogItemState& it : d.items)
      if (it.text.find("(13435)") != std::string::npos) alerts.push_back("nothing changed");
    return d.okItem > 0 ? d.okItem : 1;
  }
};

class UnchangedCommands : public typingtest::TypingTest {
 protected:
  RecordingHost host;
  DialogHostScope scope{&host};
  void SetUp() override {
    TypingTest::SetUp();
    InitAlgebraCommands();
    InstallDialogs();
    layout();
  }
  // Types the statement and selects its expression whole.
  void typedAndSelected(const char* text) {
    keys(text);
    ZeroTheSel();
    Select(SubObj(lastStatement(), 0), kSelWhole);
    host.alerts.clear();
  }
};

TEST_F(UnchangedCommands, SayWhenNothingChanged) {
  const struct {
    const char* what;
    const char* typed;
    std::function<void()> command;
    bool noted;
  } cases[] = {
      {"Factor code on an equation", "x^2-5*x+6=0", [] { tUserCommand(0x7007, 0); }, true},
      {"Factor menu item on an equation", "x^2-5*x+6=0", [] { genMenu(146, 1); }, true},
      {"Simplify on what is simple", "x+1", [] { tUserCommand(0x7001, 0); }, true},
      {"Factor on a polynomial", "x^2-5*x+6", [] { tUserCommand(0x7007, 0); }, false},
      {"Expand on a product", "(x+1)*(x+2)", [] { tUserCommand(0x7005, 0); }, false},
      {"quietly, for a script", "x^2-5*x+6=0", [] { QuietUnchangedCommands quiet; tUserCommand(0x7007, 0); }, false},
  };
  for (const auto& c : cases) {
    typedAndSelected(c.typed);
    EXPECT_EQ(oCatchError(c.command), 0) << c.what;
    EXPECT_EQ(host.alerts.size(), c.noted ? 1u : 0u) << c.what;
  }
}

// Isolate on a side that already stands alone makes a conclusion identical to its premise: it is
// removed, and the note says that nothing changed; isolating x inside it keeps its conclusions.
TEST_F(UnchangedCommands, IsolatingASideThatStandsAloneKeepsNoConclusion) {
  keys("3*x^2=9");
  Obj** premise = lastStatement();
  Obj** side = SubObj(SubObj(premise, 0), 0);
  const int statements = (*main)->count;
  struct Case {
    const char* what;
    Obj** selected;
    bool noted;
    int added;
  } const cases[] = {{"the left side, 3x^2", side, true, 0},
                     {"x inside it (a case for each root)", SubObj(SubObj(side, 1), 0), false, 2}};
  for (const Case& c : cases) {
    ZeroTheSel();
    Select(c.selected, kSelWhole);
    host.alerts.clear();
    EXPECT_EQ(oCatchError([] { tUserCommand(0x7009, 0); }), 0) << c.what;
    EXPECT_EQ(host.alerts.size(), c.noted ? 1u : 0u) << c.what;
    EXPECT_EQ((*main)->count, statements + c.added) << c.what;
    EXPECT_EQ(lastStatement() == premise, c.added == 0) << c.what;
  }
}

}  // namespace
