// Commands on the outline and the clipboard as a user gives them (clicks on icons and in
// expressions, Shift+click, the menus, a Command-drag): each changes the notebook as it should, is
// one step of Undo named in the Edit menu, and Undo gives back the notebook saved before it; a save
// of what it made reads back the same.
#include <functional>
#include <string>
#include <vector>

#include "display/commands/menu_commands.h"
#include "display/commands/menu_state.h"
#include "engine/conclusions/notebook_integrity.h"
#include "engine/drag_services.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/undo.h"
#include "foundation/notebook_services.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/install.h"
#include "numeric/numeric_services.h"
#include "notebook/outline/notebook_commands.h"
#include "notebook/outline/outline.h"
#include "shell/loop/events.h"
#include "premise_links.h"
#include "scripted_view.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

constexpr int kUndo = 0x6111, kRedo = 0x6112, kCut = 0x6113, kCopy = 0x6114, kPaste = 0x6115, kClear = 0x6116;
constexpr int kCopyAsText = 0x6125, kSimplify = 0x7001, kNewCase = 0x7505;
constexpr short kOutlineMenu = 140, kMoveLeftItem = 6, kMoveRightItem = 7;
constexpr short kErrorAlert = 803;

// Alerts are answered with OK and counted; other dialogs follow the script.
struct AlertCounter : ScriptedDialogHost {
  int alerts = 0;
  void opened(oOpenDialog& dialog) override {
    if (dialog.id() != kErrorAlert) ScriptedDialogHost::opened(dialog);
  }
  short nextItemHit(oOpenDialog& dialog) override {
    if (dialog.id() != kErrorAlert) return ScriptedDialogHost::nextItemHit(dialog);
    ++alerts;
    return dialog.okItem > 0 ? dialog.okItem : 1;
  }
};

class Steps : public TypingTest {
 protected:
  AlertCounter host;
  DialogHostScope hostScope{&host};
  ScriptedView view;

  // The notebook's services, as the program installs them (the selection's statements, the
  // outline drag); put back for the tests that follow.
  const oNotebookServices notebookServices_ = gNotebookServices;
  const oDragServices dragServices_ = gDragServices;
  const oNumericServices numericServices_ = gNumericServices;

  void SetUp() override {
    TypingTest::SetUp();
    InstallNotebookServices();
    nb->views[0] = &view;
    nb->viewCount = 1;
  }
  void TearDown() override {
    mCommandModifier = mShiftModifier = 0;
    gDragHandlers[kDragOutline] = nullptr;
    gNotebookServices = notebookServices_;
    gDragServices = dragServices_;
    gNumericServices = numericServices_;
    nb->views[0] = nullptr;
    nb->viewCount = 0;
    TypingTest::TearDown();
  }

  void clear() {
    ZeroTheSel();
    while ((*main)->count > FirstProp(main)) DeleteObj(main, FirstProp(main), FirstProp(main) + 1);
    ResetUndo();
    host.alerts = 0;
  }
  std::string text() { return NotebookText(nb); }
  void replayAll() {
    while (bgmanips(nb)) {
    }
  }
  void ready() {
    CheckReCompile();
    layout();
  }
  void command(int code) {
    ready();
    tUserCommand(code, 1);
    replayAll();
  }
  void menu(short item) {
    ready();
    genMenu(kOutlineMenu, item);
    replayAll();
  }
  // A click at p, with Shift held or not.
  void clickAt(oPoint p, bool shift) {
    ready();
    mShiftModifier = shift ? 1 : 0;
    NotebookClick(nb, screen.get(), &p);
    mShiftModifier = 0;
  }
  void clickIcon(Obj** s, bool shift = false) {
    ready();
    const oZone z = zoneOf(s);
    clickAt({z.left + dIconSize / 2, z.top + 2}, shift);
  }
  void clickIn(Obj** h, bool shift = false) {
    ready();
    const oZone z = zoneOf(h);
    clickAt({(z.left + z.right) / 2, (z.top + z.bottom) / 2}, shift);
  }
  // A Command-press on the selected statement s, released at p.
  void commandDrag(Obj** s, oPoint p) {
    ready();
    const oZone z = zoneOf(s);
    oPoint press{(z.left + z.right) / 2, (z.top + z.bottom) / 2};
    view.moves = {p};
    mCommandModifier = 1;
    nb->click(&press);
    mCommandModifier = 0;
    replayAll();
  }
  // Types a statement with nothing selected and returns it.
  Obj** type(const std::string& typed) {
    ZeroTheSel();
    keys(typed + "{esc}");
    ZeroTheSel();
    return lastStatement();
  }
  Obj** at(int i) { return SubObj(main, FirstProp(main) + i); }
  // The notebook's premise and its Simplify conclusion after it: "x^2+2*x*x=9".
  Obj** premiseWithConclusion() {
    Obj** premise = type("x^2+2*x*x=9");
    clickIcon(premise);
    command(kSimplify);
    return premise;
  }
  // A notebook as File > New makes it: the declarations under their heading, then an empty
  // statement, which is typed into.
  Obj** defaultNotebookWith(const std::string& typed) {
    DefaultProps(nb);
    CheckReCompile();
    keys(typed + "{esc}");
    ZeroTheSel();
    return lastStatement();
  }
  int declarationsOf(const char* name) {
    std::vector<Obj**> all;
    CollectStatements(main, &all);
    int n = 0;
    for (Obj** s : all)
      if ((*s)->type == 'V' && VarDefName(s) && (*VarDefName(s))->type == '\'' && std::string(ObjText(VarDefName(s))) == name) ++n;
    return n;
  }
  std::string clipboardText() { return ClipboardText(0); }
};

struct Row {
  const char* name;
  std::function<void()> setUp;  // the notebook and the selection the command finds
  std::function<void()> act;    // the command, as the user gives it
  // What the Edit menu then offers to undo; null: the command leaves the notebook as it was.
  const char* undoItem;
  std::function<void()> check;
};

TEST_F(Steps, EachCommandChangesWhatItShouldAndUndoGivesBackTheSavedNotebook) {
  Obj** subject = nullptr;
  const std::vector<Row> rows = {
      {"Simplify below a case left empty by Clear, saved and opened again",
       [&] {
         clickIcon(type("y=2"));
         command(kNewCase);
         clickIcon(SubObj(at(0), FirstProp(at(0))));
         command(kClear);
         ASSERT_EQ((*at(0))->count, FirstProp(at(0))) << "the case is empty";
         clickIcon(type("q=2*w+3*w"));
       },
       [&] { command(kSimplify); }, "Undo Simplify",
       [&] {
         EXPECT_EQ((*lastStatement())->type, 'C');
         EXPECT_EQ(Reopened(nb, [](Notebook* copy) { return PremiseLinks(copy->mainTheory); }), PremiseLinks(main));
       }},
      {"Move Right from the Outline menu, the statement selected by its icon",
       [&] {
         type("a=1");
         subject = type("b=2");
         clickIcon(subject);
       },
       [&] { menu(kMoveRightItem); }, "Undo Move Right", [&] { EXPECT_EQ((*subject)->level, 1); }},
      {"Move Left from the Outline menu",
       [&] {
         type("a=1");
         subject = type("b=2");
         (*subject)->level = 1;
         clickIcon(subject);
       },
       [&] { menu(kMoveLeftItem); }, "Undo Move Left", [&] { EXPECT_EQ((*subject)->level, 0); }},
      {"Move Right of a conclusion by its icon and of its premise by Shift+click in its expression",
       [&] {
         subject = defaultNotebookWith("x^2+2*x*x=9");
         clickIcon(subject);
         command(kSimplify);
         clickIcon(lastStatement());
         clickIn(SubObj(SubObj(subject, 0), 1), true);
         ASSERT_EQ(SelCount(TheSelection), 2);
       },
       [&] { menu(kMoveRightItem); }, "Undo Move Right",
       [&] {
         // The conclusion joins its premise's row; the premise stays out of the declarations
         // block, in the file too.
         EXPECT_EQ((*lastStatement())->level, kInlineLevel);
         EXPECT_EQ((*subject)->level, 0);
         const int index = (*subject)->index;
         EXPECT_EQ(Reopened(nb, [&](Notebook* copy) { return std::to_string((*SubObj(copy->mainTheory, index))->level); }), "0");
       }},
      {"A Command-drag of a statement below a premise's block",
       [&] {
         subject = type("a=1");
         premiseWithConclusion();
         clickIcon(subject);
       },
       [&] {
         layout();
         const oZone first = zoneOf(at(1)), last = zoneOf(lastStatement());
         commandDrag(subject, {first.left + 2, last.bottom});
       },
       "Undo Move",
       [&] {
         EXPECT_EQ(lastStatement(), subject);
         EXPECT_EQ((*at(1))->type, 'C');
       }},
      {"Cut of a conclusion's expression, selected as Simplify leaves it: the cut goes into a copy made an assumption",
       [&] {
         premiseWithConclusion();
         ASSERT_EQ(SelCount(TheSelection), 1);
         ASSERT_EQ(GetObjProp(TheSelection[0].object), lastStatement());
         ASSERT_EQ((*lastStatement())->type, 'C');
       },
       [&] { command(kCut); }, "Undo Cut",
       [&] {
         EXPECT_EQ((*lastStatement())->type, 'A');
         EXPECT_EQ((*at(1))->type, 'C') << "the conclusion keeps its result";
       }},
      {"Paste with a caret in a statement and, by Shift+click, a case holding a premise and its conclusion",
       [&] {
         clickIcon(type("a=1"));
         command(kCopy);
         Obj** premise = premiseWithConclusion();
         clickIcon(premise);
         clickIcon(lastStatement(), true);
         command(kNewCase);
         subject = at(1);
         ASSERT_EQ((*subject)->type, 'T') << text();
         clickIn(SubObj(SubObj(type("b=3"), 0), 1));
         clickIcon(subject, true);
         ASSERT_EQ(SelCount(TheSelection), 2);
       },
       [&] { command(kPaste); }, "Undo Paste",
       [&] {
         EXPECT_EQ(at(1), subject) << "the case stays, the paste goes after it";
         EXPECT_EQ((*SubObj(subject, FirstProp(subject) + 1))->type, 'C');
       }},
      {"The declarations copied by their heading's icon and pasted back",
       [&] {
         defaultNotebookWith("");
         clickIcon(at(0));
         command(kCopy);
       },
       [&] { command(kPaste); }, "Undo Paste",
       [&] {
         EXPECT_EQ(declarationsOf("x"), 1);
         EXPECT_EQ(declarationsOf("sin"), 1);
       }},
      {"Copy as Text of a case selected by its icon",
       [&] {
         oTheClipboard().clear();
         clickIcon(type("y=2"));
         command(kNewCase);
         clickIcon(at(0));
       },
       [&] { command(kCopyAsText); }, nullptr, [&] { EXPECT_EQ(clipboardText(), "y=2"); }},
      {"Copy as Text of an empty case says why it copies nothing",
       [&] {
         oTheClipboard().clear();
         oSetClipboardText("kept", 4, 0);
         clickIcon(type("y=2"));
         command(kNewCase);
         clickIcon(SubObj(at(0), FirstProp(at(0))));
         command(kClear);
         clickIcon(at(0));
       },
       [&] { command(kCopyAsText); }, nullptr,
       [&] {
         EXPECT_EQ(host.alerts, 1);
         EXPECT_EQ(clipboardText(), "kept");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clear();
    ASSERT_NO_FATAL_FAILURE(row.setUp());
    // The journal of the last command stands: a command that does not start its own would leave
    // Undo taking back that one.
    host.alerts = 0;
    const std::string before = text();
    row.act();
    row.check();
    const auto sound = [this] {
      std::string all;
      for (const std::string& f : NotebookIntegrity(main)) all += f + "\n";
      return all;
    };
    EXPECT_EQ(sound(), "");
    const std::string after = text();
    EXPECT_LE(host.alerts, 1) << "a command gives at most one alert";
    if (!row.undoItem) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_NE(after, before);
    AdjustMenusToSelection();  // as the menu bar does when it opens
    EXPECT_EQ(EditItemText(1), row.undoItem);
    command(kUndo);
    EXPECT_EQ(text(), before);
    command(kRedo);
    EXPECT_EQ(text(), after);
    command(kUndo);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(sound(), "");
    EXPECT_LE(host.alerts, 1);
  }
}

}  // namespace
}  // namespace typingtest
