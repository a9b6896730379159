// Commands in the program as it starts (every layer installed, off-screen windows): Qt key events
// taken as the document window takes them, commands from the menus, and a scripted host that
// answers every dialog and keeps what it showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program_in_process.h"
#include "app/typed_keys.h"
#include "display/commands/menu_commands.h"
#include "display/input/keys.h"
#include "display/window/notebook_view.h"
#include "engine/conclusions/replay.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comments.h"
#include "platform/qt_keys.h"
#include "shell/file_dialog_services.h"
#include "shell/menus/key_codes.h"
#include "shell/menus/menu_resources.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"

namespace {

// Answers every dialog with its default item (a declaration asked for is made) and keeps the
// texts of the alerts and notes it answered; a test may cancel the dialogs it names.
class AnsweringHost : public oDialogHost {
 public:
  std::string alerts;
  // For each alert, whether it drew an object or text under its message.
  std::vector<bool> drewObject;
  std::vector<short> cancel;
  std::vector<short> shown;  // every dialog answered, by id

  short nextItemHit(oOpenDialog& d) override {
    shown.push_back(d.id());
    if (d.id() == 803 || d.id() == 804) {
      for (const oDialogItemState& it : d.items)
        if (!it.text.empty()) alerts += it.text + "|";
      alerts += "\n";
      drewObject.push_back(oErrorAux && oAlertShowsErrorAux());
    }
    // The Declare dialog's Cancel is item 2 (814) or the item before Declare (815 to 817).
    for (short id : cancel)
      if (d.id() == id) return id == 814 ? 2 : static_cast<short>(id - 812);
    return d.okItem > 0 ? d.okItem : 1;
  }
};

AnsweringHost* gHost = new AnsweringHost;

// A new notebook, made active as the window system would, its alerts not yet shown.
void NewNotebook() {
  mEndSplash();  // as a first key would
  NewActiveNotebook();
  gHost->alerts.clear();
  gHost->drewObject.clear();
  gHost->cancel.clear();
}


Obj** LastExpression() {
  Obj** main = MainTheory;
  return SubObj(SubObj(main, (*main)->count - 1), 0);
}

void SelectOnly(Obj** h) {
  HiliteSelection(false);
  ZeroTheSel();
  Select(h, kSelWhole);
}


// ---- Integrals as typed ----

// Every way of typing an integral gives one the integrator can do: x^2 integrates to x^3/3.
TEST(TypedIntegrals, EveryRouteIntegratesXSquared) {
  const struct {
    const char* route;
    void (*type)();
    const char* result;  // in the notebook's text
  } routes[] = {
      {"the dollar key", [] { Type("$x^2{tab}x"); }, "=1/3*x^3"},
      {"the integral sign", [] { Type(QString::fromUtf8("\u222Bx^2{tab}x")); }, "=1/3*x^3"},
      {"Alt+4", [] { Type("{Alt+4}x^2{tab}x{tab}0{tab}1"); }, "=1/3)"},
      {"the palette's integral", [] { tUserCommand(0x4800, 2); Type("x^2{tab}x"); }, "=1/3*x^3"},
      {"the palette's integral dy", [] { tUserCommand(0x4815, 2); Type("x^2{tab}x"); }, "=1/3*x^3"},
      {"the name", [] { Type("Integral(x^2,x)"); }, "=1/3*x^3"},
  };
  for (const auto& r : routes) {
    NewNotebook();
    r.type();
    SelectOnly(LastExpression());
    RunCommandAction("DoSimplify");
    const std::string text = NotebookText();
    EXPECT_NE(text.find(r.result), std::string::npos) << r.route << "\n" << text << gHost->alerts;
  }
}

// The first node of h (depth first) that pred picks, or null.
Obj** FindNode(Obj** h, bool (*pred)(Obj**)) {
  if (pred(h)) return h;
  if (IsLeaf(h)) return nullptr;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Obj** found = SubObj(h, i) ? FindNode(SubObj(h, i), pred) : nullptr) return found;
  return nullptr;
}

// The table's reduction formula for x^n e^x ends in one constant of integration; editing the
// premise (x^2 becomes x^3) replays the conclusion with the tables as they are: nothing is asked.
TEST(TypedIntegrals, AReductionEndsInOneConstantAndAnEditAsksNothing) {
  NewNotebook();
  Type("Integral(x^2*e^x,x)");
  Obj** premise = SubObj(MainTheory, (*MainTheory)->count - 1);
  SelectOnly(LastExpression());
  RunCommandAction("DoSimplify");
  // The right side of the last statement, the conclusion: premise = answer.
  const auto answer = [] {
    const std::string text = NotebookText();
    const size_t last = text.rfind("~A(");
    const size_t is = last == std::string::npos ? last : text.find(")=", last);
    return is == std::string::npos ? text : text.substr(is + 2);
  };
  const auto constants = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("c_"); at != std::string::npos; at = text.find("c_", at + 1)) ++n;
    return n;
  };
  std::string text = answer();
  EXPECT_EQ(text.find("Integral"), std::string::npos) << NotebookText() << gHost->alerts;
  EXPECT_EQ(constants(text), 1u) << text;
  gHost->shown.clear();
  Obj** two = FindNode(SubObj(premise, 0), [](Obj** h) { return (*h)->type == 'i' && ObjInt(h) == 2; });
  ASSERT_NE(two, nullptr);
  SelectOnly(two);
  Type("3");
  while (bgmanips(ActiveNotebook)) {
  }
  text = NotebookText();
  EXPECT_NE(text.find("x^3"), std::string::npos) << text;
  EXPECT_EQ(constants(answer()), 1u) << answer();
  EXPECT_EQ(gHost->shown, std::vector<short>{}) << gHost->alerts;
}

// Integrands Simplify folds to a whole power of a polynomial ((x^2 + 1)^(3/2)·sqrt(x^2 + 1) is
// (x^2 + 1)^2) are left by Simplify with a note naming Expand, however they were typed; Expand on
// what is left integrates, with one constant of integration.
TEST(TypedIntegrals, FoldedPowersGoOnWithExpand) {
  const char* typed[] = {"Integral((4-x^2)^(9/2)/sqrt(4-x^2),x)", "$(4-x^2)^(9/2)/sqrt(4-x^2){tab}x",
                         "Integral((x^2+1)^(3/2)*sqrt(x^2+1),x)", "$(x^2+1)^(3/2)*sqrt(x^2+1){tab}x",
                         "Integral((x^2+1)^2,x)"};
  for (const char* t : typed) {
    NewNotebook();
    Type(t);
    SelectOnly(LastExpression());
    RunCommandAction("DoSimplify");
    EXPECT_NE(gHost->alerts.find("(13432)"), std::string::npos) << t << ": " << gHost->alerts;
    Obj** left = LastExpression();
    if ((*left)->type == '=') left = SubObj(left, (*left)->count - 1);
    ASSERT_EQ((*left)->type, 'j') << t;
    SelectOnly(left);
    RunCommandAction("DoSuperExpand");
    const std::string text = NotebookText();
    const size_t last = text.rfind("~A(");
    ASSERT_NE(last, std::string::npos) << t;
    const std::string answer = text.substr(text.find(")=", last));
    EXPECT_EQ(answer.find("Integral"), std::string::npos) << t << "\n" << answer;
    EXPECT_NE(answer.find("+c_"), std::string::npos) << t << "\n" << answer;
    EXPECT_EQ(answer.find("+c_"), answer.rfind("+c_")) << t << ": one constant\n" << answer;
  }
}

// ---- Commands that cannot act say why ----

struct Refusal {
  const char* typed;
  std::vector<short> cancel;  // the dialogs cancelled
  const char* says;           // in the alert shown
};

// Calculate of what has no value names the reason in a numbered message, and makes nothing.
TEST(CalculateRefuses, EmptyBoxesAndUndeclaredNames) {
  const Refusal cases[] = {
      {"foo(2)+1", {814, 815, 816, 817}, "(13431)"},
      {"2+*3==)", {}, "(13430)"},
  };
  for (const Refusal& c : cases) {
    NewNotebook();
    gHost->cancel = c.cancel;
    Type(c.typed);
    const int statements = (*MainTheory)->count;
    SelectOnly(LastExpression());
    tUserCommand(0x7004, 1);
    EXPECT_NE(gHost->alerts.find(c.says), std::string::npos) << c.typed << ": " << gHost->alerts;
    EXPECT_EQ((*MainTheory)->count, statements) << c.typed;
  }
}

// Simplify and Calculate with nothing selected say so; Simplify of an integral its rules miss but
// Expand's partial fractions do says to try Expand.
TEST(CommandsSayWhy, NothingSelectedAndAnIntegralForExpand) {
  NewNotebook();
  Type("x+1");
  for (int code : {0x7001, 0x7004}) {
    HiliteSelection(false);
    ZeroTheSel();
    gHost->alerts.clear();
    tUserCommand(code, 1);
    EXPECT_NE(gHost->alerts.find("(13241)"), std::string::npos) << std::hex << code << ": " << gHost->alerts;
  }
  NewNotebook();
  Type("Integral((x+1)/(x^2+2*x+2),x)");
  SelectOnly(LastExpression());
  tUserCommand(0x7001, 1);
  EXPECT_NE(gHost->alerts.find("(13432)"), std::string::npos) << gHost->alerts;
}

// An alert shows only the object of its own error: after Calculate names an undeclared name, the
// next alert (nothing selected) draws nothing under its text.
TEST(CommandsSayWhy, AnAlertShowsNoObjectOfAnEarlierError) {
  NewNotebook();
  gHost->cancel = {814, 815, 816, 817};
  Type("foo(2)+1");
  SelectOnly(LastExpression());
  tUserCommand(0x7004, 1);
  HiliteSelection(false);
  ZeroTheSel();
  tUserCommand(0x7001, 1);
  ASSERT_NE(gHost->alerts.find("(13431)"), std::string::npos) << gHost->alerts;
  ASSERT_NE(gHost->alerts.find("(13241)"), std::string::npos) << gHost->alerts;
  EXPECT_EQ(gHost->drewObject, (std::vector<bool>{true, false})) << gHost->alerts;
}

// An integral Simplify leaves names the command that goes on with it (when one does); a command on
// an expression with an empty box says so, shows where, and changes nothing.
TEST(CommandsSayWhy, AnIntegralLeftNamesByPartsAndAnEmptyBoxIsRefused) {
  const struct {
    const char* typed;
    const char* says;
  } cases[] = {
      {"Integral(x*exp(x),x)", "(13460)"},
      {"Integral(x^2*exp(x),x)", "(13460)"},
      {"Integral(cos(x)*exp(sin(x)),x)", "(13461)"},
      {"Integral(x^2*sqrt(x^3+1),x)", "(13461)"},
      {"Integral(exp(x^2),x)", "(13221)"},
      {"{Alt+4}x^2{tab}x", "(13462)"},
  };
  for (const auto& c : cases) {
    NewNotebook();
    Type(c.typed);
    const int statements = (*MainTheory)->count;
    SelectOnly(LastExpression());
    tUserCommand(0x7001, 1);
    EXPECT_NE(gHost->alerts.find(c.says), std::string::npos) << c.typed << ": " << gHost->alerts;
    if (std::string(c.says) == "(13462)") {
      EXPECT_EQ((*MainTheory)->count, statements) << "nothing made";
      EXPECT_EQ(gHost->drewObject, std::vector<bool>{true}) << "the part with the empty box is shown";
    }
  }
}

// The note comes also when the whole statement is selected, and whether the integral changed or not.
TEST(CommandsSayWhy, AnIntegralLeftInAWholeStatementGetsItsNote) {
  const struct {
    const char* typed;
    const char* says;
  } cases[] = {
      {"Integral((x^2+1)^2,x)", "(13432)"},
      {"Integral((x^2+1)^(3/2)*sqrt(x^2+1),x)", "(13432)"},
      {"y=Integral(x*exp(x),x)", "(13460)"},
  };
  for (const auto& c : cases) {
    NewNotebook();
    Type(c.typed);
    SelectOnly(SubObj(MainTheory, (*MainTheory)->count - 1));
    tUserCommand(0x7001, 1);
    EXPECT_NE(gHost->alerts.find(c.says), std::string::npos) << c.typed << ": " << gHost->alerts;
  }
}

bool Enabled(short menu, short item) {
  mMenu* m = mGetPopupHandle(menu);
  mMenuItem* it = m ? m->item(item) : nullptr;
  return it && it->enabled;
}

// Before a menu opens, what cannot act is greyed: with nothing selected Cut, Copy, Clear and the
// manipulations, and Stop Animation with no animation; a selection enables them again. Cut, Copy
// and Clear asked for with nothing selected say so.
TEST(CommandsSayWhy, MenusGreyWhatCannotActAndCommandsSaySo) {
  NewNotebook();
  Type("x+1");
  const struct {
    short menu, item;
  } needSelection[] = {{130, 3}, {130, 4}, {130, 5}, {130, 9}, {144, 1}, {144, 2}, {144, 8}};
  HiliteSelection(false);
  ZeroTheSel();
  ASSERT_NE(gNeighbours.AdjustMenus, nullptr);
  gNeighbours.AdjustMenus();
  for (const auto& n : needSelection) EXPECT_FALSE(Enabled(n.menu, n.item)) << n.menu << "/" << n.item;
  EXPECT_FALSE(Enabled(156, 6));
  for (int code : {0x6113, 0x6114, 0x6116}) {
    gHost->alerts.clear();
    tUserCommand(code, 1);
    EXPECT_NE(gHost->alerts.find("(13241)"), std::string::npos) << std::hex << code << ": " << gHost->alerts;
  }
  EXPECT_EQ(oCatchError([] { RunCommandAction("DoStopAnimation"); }), 13433);
  SelectOnly(LastExpression());
  gNeighbours.AdjustMenus();
  for (const auto& n : needSelection) EXPECT_TRUE(Enabled(n.menu, n.item)) << n.menu << "/" << n.item;
}

// The menus whose commands act without a selection (files, windows, preferences, new statements
// and graphs, examples, help), and the items of other menus that do; every other menu command,
// chosen with nothing selected, is refused with a numbered message.
struct ActsAlone {
  short menu;
  std::vector<short> items;  // empty: the whole menu
};
const ActsAlone kActsAlone[] = {
    {128, {}}, {129, {}}, {135, {}}, {137, {}}, {138, {}}, {139, {}}, {142, {}},
    {155, {}}, {162, {}}, {163, {}}, {164, {}}, {165, {}}, {166, {}}, {167, {}},
    {168, {}}, {169, {}}, {170, {}}, {171, {}}, {172, {}}, {173, {}}, {-16490, {}},
    {141, {1, 2, 3, 4, 5, 6, 8, 10}},  // every new statement, the cell index, a random number
    {143, {1, 2, 3, 4}},               // Lock, Set, Change Password and Unlock, each greyed where it cannot act
    // The new 2-D and 3-D graphs (empty slots to fill) and the implicit-plots switch; the items that
    // add plots to a selected graph are not here.
    {157, {1, 2, 4, 5, 6, 8, 9, 11, 12, 13, 15, 16, 29}},
    {158, {1, 3, 4, 6, 7, 8, 10, 23}},
    {130, {1, 2, 7, 8, 13, 19}},   // Undo, Redo (greyed when there is none), HTML embedder, Paste, fonts, starters
    {131, {4}},                   // Select All
    {136, {1, 9, 10, 13, 14}},    // Clarify, Show Steps, Ruler Mode, Get Info, Notebook Info
    {140, {1, 3, 4, 9, 11}},      // page break, fonts, comments, Expand All, Collapse All
    {152, {1}},                   // New Table
    {153, {1, 2}},                // Recompute All, Recompute Automatically
    {154, {3}},                   // Define Automatically
    {156, {6}},                   // Stop Animation (greyed with none running)
};

bool ActsWithoutSelection(short menu, short item) {
  for (const ActsAlone& a : kActsAlone)
    if (a.menu == menu && (a.items.empty() || std::find(a.items.begin(), a.items.end(), item) != a.items.end()))
      return true;
  return false;
}

TEST(CommandsSayWhy, EveryMenuCommandWithNothingSelectedSaysWhy) {
  // Dialogs of the desktop (colours, files, the browser) answer as cancelled.
  const oFileDialogServices kept = gFileDialogServices;
  gFileDialogServices = {};
  std::string silent;
  int asked = 0;
  std::vector<short> menus;
  for (int i = 0; i < kMenuResourceCount; ++i) menus.push_back(kMenuResources[i].id);
  NewNotebook();
  Type("x+1");
  for (short menu : menus) {
    const oMenuResource* m = oFindMenuResource(menu);
    for (short item = 1; m && item <= m->itemCount; ++item) {
      const oMenuItemResource& it = m->items[item - 1];
      if (it.separator || it.submenu || ActsWithoutSelection(menu, item) || MenuAction(menu, item).kind == oMenuKind::kNone)
        continue;
      HiliteSelection(false);
      ZeroTheSel();
      gHost->alerts.clear();
      const int statements = (*MainTheory)->count;
      const short code = oCatchError([&] { genMenu(menu, item); });
      const bool said = (code && !oErrorString(code).empty()) || gHost->alerts.find("(13") != std::string::npos;
      ++asked;
      if (!said) silent += std::to_string(menu) + "/" + std::to_string(item) + " " + it.text + "\n";
      EXPECT_EQ((*MainTheory)->count, statements) << menu << "/" << item << " " << it.text;
    }
  }
  gFileDialogServices = kept;
  EXPECT_GT(asked, 80);
  EXPECT_EQ(silent, "") << "commands that did nothing and said nothing";
}

// ---- Typing and undo steps ----

std::string ItemText(short menu, short item) {
  mMenu* m = mGetPopupHandle(menu);
  mMenuItem* it = m ? m->item(item) : nullptr;
  return it ? it->text : "";
}

void AltReturn() { Press(Qt::Key_Return, Qt::AltModifier, "\r"); }

// Escape leaves an exponent or a fraction: what is typed next goes on in the same statement.
TEST(Typing, EscapeLeavesAnExponentOrAFraction) {
  const struct {
    const char* typed;
    const char* text;  // in the notebook's text
  } cases[] = {{"x^2\x1b+1", "x^2+1"}, {"x/2\x1b+1", "x/2+1"}, {"y=x^2\x1b-3", "y=x^2-3"}};
  for (const auto& c : cases) {
    NewNotebook();
    const int before = (*MainTheory)->count;
    for (const char* p = c.typed; *p; ++p) {
      if (*p == '\x1b') Press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
      else Type(QString(QChar(*p)));
    }
    EXPECT_NE(NotebookText().find(c.text), std::string::npos) << c.typed << "\n" << NotebookText();
    EXPECT_LE((*MainTheory)->count, before + 1) << c.typed << ": one statement";
  }
}

// Alt+Return with nothing selected (after a click in empty space): the comment takes the place of
// the empty statement waiting at the end, leaving no empty row above it.
TEST(Typing, AltReturnWithNothingSelectedTakesTheEmptyRowsPlace) {
  NewNotebook();
  ASSERT_NE(WaitingEmptyStatement(), nullptr) << "a new notebook waits with an empty statement";
  HiliteSelection(false);
  ZeroTheSel();
  const int before = (*MainTheory)->count;
  AltReturn();
  Type("hello");
  EXPECT_EQ((*MainTheory)->count, before);
  EXPECT_EQ(WaitingEmptyStatement(), nullptr);
  EXPECT_TRUE(IsComment(SubObj(MainTheory, (*MainTheory)->count - 1)));
}

// The Edit menu names each step of a comment in words, and Redo is greyed until an Undo.
TEST(UndoSteps, CommentStepsAreNamedAndRedoWaitsForAnUndo) {
  NewNotebook();
  HiliteSelection(false);
  ZeroTheSel();
  AltReturn();
  Type("hello world");
  const auto menu = [] {
    gNeighbours.AdjustMenus();
    return ItemText(130, 1) + (Enabled(130, 1) ? "+" : "-") + " / " + ItemText(130, 2) + (Enabled(130, 2) ? "+" : "-");
  };
  ASSERT_NE(gNeighbours.AdjustMenus, nullptr);
  EXPECT_EQ(menu(), "Undo Typing+ / Redo Typing-");
  tUserCommand(0x6111, 1);
  EXPECT_EQ(menu(), "Undo Typing- / Redo Typing+");
  tUserCommand(0x6111, 1);  // a second Undo has nothing to take back
  EXPECT_EQ(menu(), "Undo Typing- / Redo Typing+");
  tUserCommand(0x6112, 1);
  EXPECT_EQ(menu(), "Undo Typing+ / Redo Typing-");
  RunCommandAction("SetComStyle", 4);
  EXPECT_EQ(menu(), "Undo Style+ / Redo Style-");
  RunCommandAction("SetComColor", 0xFF0000);
  EXPECT_EQ(menu(), "Undo Text Colour+ / Redo Text Colour-");
  const int statements = (*MainTheory)->count;
  AltReturn();  // splits the comment at the caret
  EXPECT_EQ((*MainTheory)->count, statements + 1);
  EXPECT_EQ(menu(), "Undo Split Comment+ / Redo Split Comment-");
  tUserCommand(0x6111, 1);
  EXPECT_EQ((*MainTheory)->count, statements);
  EXPECT_EQ(menu(), "Undo Split Comment- / Redo Split Comment+");
  EXPECT_EQ(gHost->alerts, "");
}

// ---- The clipboard for other programs ----

// Copy gives other programs the statements as readable text and keeps the notebook's records
// beside it, which Paste reads; Copy as Text gives the selected part's text beside its encoding.
TEST(ClipboardText, CopyIsReadableAndPastesBackWhole) {
  NewNotebook();
  Type("y=x^2");
  Obj** statement = SubObj(MainTheory, (*MainTheory)->count - 1);
  SelectOnly(statement);
  tUserCommand(0x6114, 1);
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->text().toStdString(), "y=x^2");
  EXPECT_NE(m->data("application/x-orvanta-notebook").toStdString().find("~A(y=x^2)"), std::string::npos);
  NewNotebook();
  const int before = (*MainTheory)->count;
  tUserCommand(0x6115, 1);
  ASSERT_EQ((*MainTheory)->count, before + 1);
  EXPECT_NE(NotebookText().find("~A(y=x^2)"), std::string::npos);

  SelectOnly(SubObj(LastExpression(), 1));
  tUserCommand(0x6125, 1);
  m = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(m->text().toStdString(), "x^2");
  EXPECT_TRUE(m->hasFormat("application/x-orvanta-expr"));
  EXPECT_EQ(gHost->alerts, "");
}

// Copy as Text with whole statements selected copies their text.
TEST(ClipboardText, CopyAsTextOfWholeStatementsCopiesTheirText) {
  NewNotebook();
  Type("y=x^2");
  Obj** first = SubObj(MainTheory, (*MainTheory)->count - 1);
  Press(Qt::Key_Return, Qt::NoModifier, "\r");
  Type("z=2");
  Obj** second = SubObj(MainTheory, (*MainTheory)->count - 1);
  ASSERT_NE(first, second);
  SelectOnly(first);
  Select(second, kSelWhole);
  tUserCommand(0x6125, 1);
  EXPECT_EQ(gHost->alerts, "");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "y=x^2\nz=2");
}

// Opening menus asks the clipboard only which kinds it holds: odd contents raise no alert there,
// Paste greys when nothing pasteable is held, and only Paste says the contents cannot be read.
TEST(ClipboardText, MenusNeverAlertAboutTheClipboardOnlyPasteDoes) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, QByteArray>> formats;
    bool pasteable;
    const char* pasteSays;
  } cases[] = {
      {"damaged notebook records", {{"text/plain", "junk"}, {"application/x-orvanta-notebook", "~Z\x01\x02 7"}}, true, "(13136)"},
      {"a damaged expression alone", {{"application/x-orvanta-expr", "\x01\x02garbage"}}, true, "(13136)"},
      {"nothing Paste takes", {{"application/x-unknown", "abc"}}, false, ""},
  };
  for (const auto& c : cases) {
    NewNotebook();
    Type("x+1");
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : c.formats) data->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_NE(gNeighbours.AdjustMenus, nullptr);
    gNeighbours.AdjustMenus();
    EXPECT_EQ(gHost->alerts, "") << c.what;
    EXPECT_EQ(Enabled(130, 8), c.pasteable) << c.what;
    EXPECT_EQ(Enabled(229, 5), c.pasteable) << c.what;
    if (!c.pasteable) continue;
    tUserCommand(0x6115, 1);
    EXPECT_NE(gHost->alerts.find(c.pasteSays), std::string::npos) << c.what << ": " << gHost->alerts;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ProgramInProcess("orvanta_commands_home", gHost));
  return RUN_ALL_TESTS();
}
