// Seeded random runs of the program's own commands on one notebook: typing, clicks and Shift+clicks
// in statements and on their icons, Escape, the manipulations, New Case, the clipboard, outline
// moves and drags, comments, a graph, Undo and Redo, edits of premises, saving and reopening. After
// every step the notebook is checked whole; Undo must give back the text saved before the command,
// Redo the text after it, a reopened notebook the same links, an edited premise its conclusions'
// replays. A failing run is shrunk to its shortest failing list of steps, which the test prints.
//
// The fixed seeds run in the suite. A longer run of any seeds and length:
//   ORVANTA_RANDOM_SEED=7,8,9 ORVANTA_RANDOM_STEPS=10000 build/tests/graphs/test_random_commands
// A failure names the steps of its shortest failing list; ORVANTA_RANDOM_ONLY=3,17,40 with the same
// seed and length runs only those, and ORVANTA_RANDOM_LOG=1 prints the notebook after each step.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "display/commands/commands.h"
#include "display/premise_links.h"
#include "display/statements/comment_view.h"
#include "display/typing_fixture.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/conclusions/notebook_integrity.h"
#include "engine/drag_services.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/interaction/undo.h"
#include "foundation/notebook_services.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_drawing.h"
#include "editor/install.h"
#include "graphs/install.h"
#include "integrals/install.h"
#include "shell/install.h"
#include "notebook/install.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"

namespace typingtest {
namespace {

constexpr int kUndo = 0x6111, kRedo = 0x6112;

// A view without a window: a press is released where it was made, a drag at its one move.
struct StillView : oPane {
  std::vector<oPoint> moves;
  StillView() {
    const oZone z{0, 0, 900, 900, 0, 0};
    initWidget(&z);
  }
  void track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc&, unsigned char) override {
    for (oPoint p : moves) drag(&p);
    oPoint up = moves.empty() ? oPoint{} : moves.back();
    release(&up);
  }
  void invalidate(const oZone*) override {}
};

// Answers every dialog with its default item and counts the alerts. A question asked again and
// again in one step (a default answer it refuses, as an empty proposed name) is cancelled after a
// while, as a user would.
struct DefaultAnswers : oDialogHost {
  static constexpr int kPatience = 20;
  int alerts = 0;
  std::vector<short> shown;
  std::map<short, int> askedThisStep;
  short nextItemHit(oOpenDialog& d) override {
    shown.push_back(d.id());
    if (++askedThisStep[d.id()] > kPatience && d.cancelItem > 0) return d.cancelItem;
    if (d.id() == 803 || d.id() == 804) ++alerts;
    if (std::getenv("ORVANTA_RANDOM_LOG")) {
      std::fprintf(stderr, "dialog %d:", d.id());
      for (const oDialogItemState& it : d.items) std::fprintf(stderr, " [%s]", it.text.c_str());
      std::fprintf(stderr, " -> %d\n", d.okItem);
    }
    return d.okItem > 0 ? d.okItem : 1;
  }
};

struct Step {
  int command;  // a row of the table
  uint32_t a, b;  // what it picks: a statement, a part, a name
  int number;  // its place in the seed's list
};

class RandomCommands : public TypingTest {
 public:
  using ActiveNotebookTest::main;
  using ActiveNotebookTest::nb;
  using TypingTest::layout;
  using TypingTest::zoneOf;
  StillView view;
  DefaultAnswers host;
  DialogHostScope hostScope{&host};
  const oNotebookServices keptNotebookServices_ = gNotebookServices;

  void SetUp() override {
    TypingTest::SetUp();
    // Every layer's services below the application's, as the program's start fills them: the
    // editor's snapshot goes with the journal, Undo's selection, outline drags, integrals.
    InstallIntegrator();
    InstallEditorServices();
    InstallShell();
    InstallNotebookServices();
    InstallDisplay();
    InstallGraphs();
    nb->views[0] = &view;
    nb->viewCount = 1;
    SetDrawPort(screen.get());
  }
  void TearDown() override {
    mShiftModifier = mCommandModifier = 0;
    ResetUndo();
    for (DragHandler& h : gDragHandlers) h = nullptr;
    gDragServices.DoOutline = nullptr;
    nb->views[0] = nullptr;
    nb->viewCount = 0;
    gNotebookServices = keptNotebookServices_;
    TypingTest::TearDown();
  }

  // ---- What a step works on ----
  std::vector<Obj**> statements() {
    std::vector<Obj**> all;
    CollectStatements(main, &all);
    return all;
  }
  // Mostly a statement other than a declaration: the declarations of the notebook's start outnumber
  // the rest.
  Obj** pick(uint32_t a) {
    std::vector<Obj**> all = statements();
    if (a % 4 != 0) std::erase_if(all, [](Obj** s) { return (*s)->type == 'V'; });
    return all.empty() ? nullptr : all[(a >> 2) % all.size()];
  }
  // The objects of s's expression that a click can land on, outermost first.
  static void Parts(Obj** h, std::vector<Obj**>* out) {
    out->push_back(h);
    if (IsLeaf(h) || IsTheory(h)) return;
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (SubObj(h, i)) Parts(SubObj(h, i), out);
  }
  // The expression of an assumption, conclusion, declaration or rule; null for other statements.
  static Obj** Expression(Obj** s) {
    const bool holds = IsProp(s) && !IsTheory(s) && FirstSubObj(s) == 0 && (*s)->count > 0;
    return holds && std::string_view("ACVHI").find(static_cast<char>((*s)->type)) != std::string_view::npos ? SubObj(s, 0)
                                                                                                            : nullptr;
  }
  static oPoint Centre(const oZone& z) { return {(z.left + z.right) / 2, (z.top + z.bottom) / 2}; }

  // s as the step log names it: its number in outline order, its type and its expression.
  std::string label(Obj** s) {
    const std::vector<Obj**> all = statements();
    const size_t n = std::find(all.begin(), all.end(), s) - all.begin();
    std::string text = Expression(s) ? Dump(Expression(s)) : "";
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return "statement " + std::to_string(n) + " (" + static_cast<char>((*s)->type) + (text.empty() ? "" : " ") + text + ")";
  }
  std::string did;  // what the step did, for the log

  // ---- The user's hands ----
  void click(oPoint p, bool shift, bool command = false, std::vector<oPoint> moves = {}) {
    layout();
    view.moves = moves.empty() ? std::vector<oPoint>{p} : moves;
    mShiftModifier = shift;
    mCommandModifier = command;
    nb->click(&p);
    mShiftModifier = mCommandModifier = 0;
  }
  // On s's icon: the statement whole.
  void clickIcon(Obj** s, bool shift) {
    did += std::string(shift ? "shift+" : "") + "click on the icon of " + label(s) + "; ";
    layout();
    const oZone z = zoneOf(s);
    click({z.left + dIconSize / 2, z.top + dIconSize / 2}, shift);
  }
  // Inside part b of s's expression.
  void clickInside(Obj** s, uint32_t b, bool shift) {
    if (!Expression(s)) return clickIcon(s, shift);
    std::vector<Obj**> parts;
    Parts(Expression(s), &parts);
    Obj** part = parts[b % parts.size()];
    did += std::string(shift ? "shift+" : "") + "click on " + Dump(part) + " in " + label(s) + "; ";
    layout();
    click(Centre(zoneOf(part)), shift);
  }
  // In empty space below the notebook: nothing selected.
  void clickEmpty() {
    layout();
    click({5, zoneOf(main).bottom + 40}, false);
  }
  void type(const std::string& script) {
    did += "type " + script + "; ";
    layout();
    keys(script);
  }
  void command(int code) {
    layout();
    tUserCommand(code, 1);
  }
  // A Ctrl-drag of s (selected by its icon) onto the middle, bottom edge or right of target.
  void ctrlDrag(Obj** s, Obj** target, uint32_t where) {
    clickIcon(s, false);
    const char* kinds[] = {"as a child of", "after the block of", "onto the row of"};
    did += std::string("drag it ") + kinds[where % 3] + " " + label(target) + "; ";
    layout();
    const oZone from = zoneOf(s), to = zoneOf(target);
    const oPoint drops[] = {{to.left + dIconSize + 4, to.bottom}, {to.left + dIconSize / 2, to.bottom - 1},
                            {to.right + 10, (to.top + to.bottom) / 2}};
    const oPoint press{from.left + dIconSize / 2, from.top + dIconSize / 2};
    click(press, false, true, {drops[where % 3]});
  }
  // Types text as a new statement and runs command on it, selected by its icon: the statement.
  Obj** concludeFrom(const std::string& text, int code) {
    clickEmpty();
    type(text);
    clickEmpty();
    settle();
    Obj** premise = lastStatement();
    clickIcon(premise, false);
    command(code);
    settle();
    return premise;
  }
  // Undo, then Redo, each with the replays that follow it, give the notebook texts before and after.
  void ExpectUndoAndRedoGive(const std::string& before, const std::string& after) {
    for (const auto& [code, text] : {std::pair{kUndo, &before}, std::pair{kRedo, &after}}) {
      command(code);
      settle();
      EXPECT_EQ(NotebookText(nb), *text);
      EXPECT_TRUE(NotebookIntegrity(main).empty());
    }
  }
  // One pass of idle work as the main loop runs it: an error it raises is an alert, and the loop
  // goes on.
  static bool IdlePass(const std::function<bool()>& work) {
    bool more = false;
    if (oCatchError([&] { more = work(); })) {
      oDropError();
      return true;
    }
    return more;
  }
  void settle() {
    for (int pass = 0; pass < 200 && IdlePass([this] { return bgmanips(nb) != 0; }); ++pass) {
    }
    int graphs = 0;
    for (Obj** s : statements()) graphs += IsGraph(s) ? 1 : 0;
    if (graphs == 0) return;
    // The window shows the whole notebook: every graph is drawn, as the reopened notebook's are.
    layout();
    // As wide as the notebook too: a statement beside another on its row can stand past the
    // window's right edge, and scrolled into view it would be drawn.
    const oZone whole = zoneOf(main);
    const oZone all{0, 0, std::max<int32_t>(900, whole.right + 40), std::max<int32_t>(900, whole.bottom + 40), 0, 0};
    DrawNotebookTheory(main, screen.get(), &all);
    // A pass draws one graph: every graph may be waiting, and an animation never ends.
    for (int pass = 0; pass < graphs + 50 && IdlePass([this] { return BackgroundGraphs(nb); }); ++pass) {
    }
  }
  // The notebook read back as the program opens a file: the idle work that compiles and draws it
  // asks nothing about the names its statements leave undeclared, and a fault the compile finds (a
  // declaration whose name is a number, as the notebook had it) is an alert that leaves it open.
  std::string reopenedLinks() {
    return Reopened(nb, [](Notebook* copy) {
      SetActiveNotebook(copy);
      const NoNameQuestions quiet;
      if (oCatchError([&] { Compile(copy->mainTheory); })) oDropError();
      ForEachGraph(copy->mainTheory, DrawGraphNFrame);
      return PremiseLinks(copy->mainTheory, false);
    });
  }

  // The declaration of name, null when none.
  Obj** declarationOf(const std::string& name) {
    Obj** found = nullptr;
    for (Obj** s : statements())
      if ((*s)->type == 'V' && Expression(s) && Dump(Expression(s)) == name) found = s;
    return found;
  }
  // The notebook's graph lists definition among its premises, and the notebook read back from its
  // file links as the live one does.
  void ExpectTheGraphFollows(Obj** definition) {
    Obj** graph = nullptr;
    for (Obj** s : statements()) graph = IsGraph(s) ? s : graph;
    ASSERT_TRUE(graph);
    EXPECT_TRUE(DependsOn(graph, definition)) << PremiseLinks(main, false);
    EXPECT_EQ(reopenedLinks(), PremiseLinks(main, false));
  }

  std::string run(const std::vector<Step>& steps, size_t* failedAt);
  // The child's report to the test, written as it goes so that a crash leaves it: \x03 starts a step
  // ("17: Cut"), \x04 says what it did, \x02 ends with the failing step's place and problem.
  int report = -1;
  void emit(const std::string& text) {
    for (size_t done = 0; report >= 0 && done < text.size();) {
      const ssize_t n = write(report, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
};

// ---- The table of commands ----

using R = RandomCommands;
struct Command {
  const char* name;
  int weight;
  // Does the step; returns what it found wrong beyond the checks made after every step.
  std::function<std::string(R&, const Step&)> act;
};

constexpr const char* kNames[] = {"h", "m", "n", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "a", "b"};
std::string Name(uint32_t k) { return kNames[k % std::size(kNames)]; }

// Typed statements: a fresh name, an existing one, a number.
std::string Statement(const Step& s) {
  const std::string n = Name(s.a), m = Name(s.b >> 8);
  const std::string k = std::to_string(2 + s.b % 9);
  switch (s.b % 5) {
    case 0: return n + "=2*" + m + "+3*" + m;
    case 1: return n + "^2+2*" + n + "*" + n + "=" + k;
    case 2: return n + "=(" + m + "+1)^2";
    case 3: return n + "=" + m + "+" + k;
    default: return m + "*" + k + "+" + m;
  }
}

std::string Command_(R& r, int code) {
  r.command(code);
  return "";
}

// The run's in-memory clipboard, noting each flavour a command puts on it (a copy may put the very
// text that was there), while one stands.
struct NotedClipboard : oClipboardHost {
  oClipboardHost& kept = oTheClipboard();
  std::vector<uint32_t> flavoursPut;
  NotedClipboard() { oSetClipboardHost(this); }
  ~NotedClipboard() override { oSetClipboardHost(nullptr); }
  bool has(uint32_t flavour) override { return kept.has(flavour); }
  std::string data(uint32_t flavour) override { return kept.data(flavour); }
  void clear() override { kept.clear(); }
  void put(uint32_t flavour, const std::string& bytes) override {
    flavoursPut.push_back(flavour);
    kept.put(flavour, bytes);
  }
  bool wasPut(uint32_t flavour) const { return std::find(flavoursPut.begin(), flavoursPut.end(), flavour) != flavoursPut.end(); }
};

// Copy of a selection leaves something on the clipboard (Copy as Text its text), or says why not.
std::string CopyLeavesSomething(R& r, int code) {
  if (SelCount(TheSelection) == 0) return Command_(r, code);
  oTheClipboard().clear();
  oSetClipboardText("unchanged", 9, 0);
  const int alerts = r.host.alerts;
  NotedClipboard noted;
  r.command(code);
  const bool text = noted.wasPut(kTextFlavour);
  const bool any = text || oTheClipboard().has(kNotebookFlavour) || oTheClipboard().has(kExprFlavour);
  if (r.host.alerts == alerts && !(code == 0x6125 ? text : any))
    return "the copy left the clipboard as it was and said nothing";
  return "";
}

// A digit typed into a premise's right side: each conclusion that depends on it replays.
std::string EditPremise(R& r, const Step& s) {
  std::vector<std::pair<Obj**, Obj**>> links;  // premise, conclusion
  for (Obj** c : r.statements())
    if ((*c)->type == 'C')
      for (int k = 0; k < ContingCount(c); ++k)
        if (Obj** p = ContingAt(c, k); p && (*p)->type == 'A' && SubObj(p, 0) && (*SubObj(p, 0))->type == '=')
          links.emplace_back(p, c);
  if (links.empty()) return "";
  auto [premise, conclusion] = links[s.a % links.size()];
  const std::string before = Dump(SubObj(conclusion, 0)), premiseBefore = Dump(SubObj(premise, 0));
  r.clickEmpty();
  r.did += "edit the right side of " + r.label(premise) + ", premise of " + r.label(conclusion) + ": ";
  r.layout();
  r.click(R::Centre(r.zoneOf(SubObj(SubObj(premise, 0), 1))), false);
  r.type(std::to_string(2 + s.b % 8));  // one key: one step of Undo
  // Marked to replay by the key; the replay may give the same result (a definition the
  // manipulation looked up but did not use).
  const bool marked = (StateOf(conclusion).flags & kConclusionPending) != 0;
  r.clickEmpty();
  r.settle();
  // The conclusion may have gone with an edit that turned its premise into something else.
  bool still = false;
  for (Obj** c : r.statements()) still = still || c == conclusion;
  if (!still || (*conclusion)->type != 'C' || FindConting(conclusion, premise) < 0) return "";
  if (Dump(SubObj(premise, 0)) == premiseBefore) return "";  // the digit typed over the same digit
  // A conclusion waits quietly on a premise that holds an empty box (a part a paste emptied).
  if (Dump(SubObj(premise, 0)).find('?') != std::string::npos) return "";
  if (StateOf(conclusion).flags & kConclusionPending) return "a conclusion of the edited premise is still waiting";
  if (!marked && StateOf(conclusion).errorNumber == 0 && Dump(SubObj(conclusion, 0)) == before)
    return "a conclusion of the edited premise did not replay";
  return "";
}

std::string SaveAndReopen(R& r, const Step&) {
  const std::string links = PremiseLinks(r.main, false), reopened = r.reopenedLinks();
  if (reopened != links) return "reopened, the links are " + reopened + " instead of " + links;
  return "";
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = {
      {"type", 12, [](R& r, const Step& s) {
         r.clickEmpty();
         r.type(Statement(s));
         r.clickEmpty();
         return std::string();
       }},
      {"declare", 2, [](R& r, const Step& s) {
         r.clickEmpty();
         r.command(0x6645);
         r.type(Name(s.a));
         r.clickEmpty();
         return std::string();
       }},
      {"click inside", 8, [](R& r, const Step& s) {
         if (Obj** p = r.pick(s.a)) r.clickInside(p, s.b, false);
         return std::string();
       }},
      {"click on an icon", 8, [](R& r, const Step& s) {
         if (Obj** p = r.pick(s.a)) r.clickIcon(p, false);
         return std::string();
       }},
      {"shift+click inside", 4, [](R& r, const Step& s) {
         if (Obj** p = r.pick(s.a)) r.clickInside(p, s.b, true);
         return std::string();
       }},
      {"shift+click on an icon", 4, [](R& r, const Step& s) {
         if (Obj** p = r.pick(s.a)) r.clickIcon(p, true);
         return std::string();
       }},
      {"escape", 2, [](R& r, const Step&) {
         r.type("{esc}");
         return std::string();
       }},
      {"click in empty space", 2, [](R& r, const Step&) {
         r.clickEmpty();
         return std::string();
       }},
      {"Simplify", 5, [](R& r, const Step&) { return Command_(r, 0x7001); }},
      {"Expand", 3, [](R& r, const Step&) { return Command_(r, 0x7002); }},
      {"New Case", 4, [](R& r, const Step&) { return Command_(r, 0x7505); }},
      {"Clear", 3, [](R& r, const Step&) { return Command_(r, 0x6116); }},
      {"Cut", 2, [](R& r, const Step&) { return Command_(r, 0x6113); }},
      {"Copy", 3, [](R& r, const Step&) { return CopyLeavesSomething(r, 0x6114); }},
      {"Copy as Text", 1, [](R& r, const Step&) { return CopyLeavesSomething(r, 0x6125); }},
      {"Paste", 4, [](R& r, const Step&) { return Command_(r, 0x6115); }},
      {"Move Left", 1, [](R& r, const Step&) { return Command_(r, 0x6631); }},
      {"Move Right", 2, [](R& r, const Step&) { return Command_(r, 0x6632); }},
      {"Ctrl-drag", 2, [](R& r, const Step& s) {
         Obj** a = r.pick(s.a);
         Obj** b = r.pick(s.b);
         if (a && b && a != b) r.ctrlDrag(a, b, s.b >> 16);
         return std::string();
       }},
      {"New Comment", 1, [](R& r, const Step&) {
         r.command(0x6642);
         r.type("note");
         r.clickEmpty();
         return std::string();
       }},
      {"New Curve", 1, [](R& r, const Step&) { return Command_(r, 0x7400); }},
      {"Undo", 6, [](R& r, const Step&) { return Command_(r, kUndo); }},
      {"Redo", 3, [](R& r, const Step&) { return Command_(r, kRedo); }},
      {"edit a premise", 3, EditPremise},
      {"save and reopen", 2, SaveAndReopen},
  };
  return table;
}

// ---- The generator ----

std::vector<Step> Generate(uint32_t seed, int count) {
  std::mt19937 random(seed);
  auto next = [&random] { return static_cast<uint32_t>(random()); };
  std::vector<int> weighted;
  for (size_t c = 0; c < Commands().size(); ++c)
    for (int w = 0; w < Commands()[c].weight; ++w) weighted.push_back(static_cast<int>(c));
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) steps.push_back({weighted[next() % weighted.size()], next(), next(), i});
  return steps;
}

// The steps' places in the seed's list, as ORVANTA_RANDOM_ONLY takes them.
std::string Describe(const std::vector<Step>& steps) {
  std::string out;
  for (const Step& s : steps) out += (out.empty() ? "" : ",") + std::to_string(s.number);
  return out;
}

// The steps of the seed's list at the places a list such as "3,17,40" names.
std::vector<Step> Chosen(const std::vector<Step>& steps, const std::string& places) {
  std::vector<Step> chosen;
  std::stringstream list(places);
  for (std::string s; std::getline(list, s, ',');)
    if (!s.empty() && std::stoul(s) < steps.size()) chosen.push_back(steps[std::stoul(s)]);
  return chosen;
}

// The steps of the seed's list that ORVANTA_RANDOM_ONLY names (all of them without it).
std::vector<Step> Only(std::vector<Step> steps) {
  const char* env = std::getenv("ORVANTA_RANDOM_ONLY");
  if (!env || !*env) return steps;
  return Chosen(steps, env);
}

// ---- The checker ----

// Runs the steps on the fixture's notebook; the first problem, or empty. Undo must give the text
// saved before the command that started the journal, Redo the text after its last step.
std::string RandomCommands::run(const std::vector<Step>& steps, size_t* failedAt) {
  std::string journalBefore, journalAfter;
  uint32_t generation = UndoGeneration();
  bool undone = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    *failedAt = i;
    const Command& c = Commands()[steps[i].command];
    const std::string before = NotebookText(nb);
    const bool canUndo = CanUndo(false), canRedo = CanUndo(true);
    std::string problem;
    did.clear();
    host.askedThisStep.clear();
    emit("\x03" + std::to_string(steps[i].number) + ": " + c.name);
    const short code = oCatchError([&] { problem = c.act(*this, steps[i]); });
    emit("\x04" + did);
    if (std::getenv("ORVANTA_RANDOM_LOG"))
      std::fprintf(stderr, "%zu %s: %s gen %u mods %d undo %d redo %d name %s\n%s\n", i, c.name, did.c_str(), UndoGeneration(), nmods,
                   CanUndo(false), CanUndo(true), UndoName().c_str(), NotebookText(nb).c_str());
    if (std::getenv("ORVANTA_RANDOM_LOG"))
      for (int k = 0; k < nmods; ++k)
        std::fprintf(stderr, "  entry %d: mode %d index %d of %c (count %d)\n", k, modmode[k], modindex[k], (*modparent[k])->type, (*modparent[k])->count);
    if (std::getenv("ORVANTA_RANDOM_LOG"))
      for (int k = 0; k < SelCount(TheSelection); ++k)
        std::fprintf(stderr, "  selected: %s at %x\n", Dump(TheSelection[k].object).c_str(), TheSelection[k].position);
    if (code) problem = "error " + std::to_string(code) + " escaped the command";
    const std::string unsettled = std::getenv("ORVANTA_RANDOM_LOG") ? NotebookText(nb) : "";
    settle();
    const std::string after = NotebookText(nb);
    if (std::getenv("ORVANTA_RANDOM_LOG")) {
      std::fprintf(stderr, "  links after idle work: %s\n", PremiseLinks(main, false).c_str());
      if (after != unsettled) std::fprintf(stderr, "  text after idle work:\n%s\n", after.c_str());
    }
    for (const std::string& f : NotebookIntegrity(main)) problem += (problem.empty() ? "" : "; ") + f;
    const bool isUndo = c.name == std::string("Undo"), isRedo = c.name == std::string("Redo");
    if (isUndo && canUndo && after != journalBefore)
      problem += "; Undo gave\n" + after + "\ninstead of\n" + journalBefore;
    if (isRedo && canRedo && undone && after != journalAfter)
      problem += "; Redo gave\n" + after + "\ninstead of\n" + journalAfter;
    if (!problem.empty()) return c.name + std::string(": ") + problem;
    if (isUndo || isRedo) {
      if (isUndo && canUndo) undone = true;
      if (isRedo && canRedo) undone = false;
      continue;
    }
    // A command that starts the journal sets both ends, even one that left the text as it was (a
    // manipulation in place that changed nothing): Redo then gives that text, not an older one.
    if (UndoGeneration() != generation) {
      generation = UndoGeneration();
      journalBefore = before;
      journalAfter = after;
      undone = false;
    }
    if (after != before) journalAfter = after;
  }
  return "";
}

// Runs the steps in a child process (a crash is a failure too); the child's problem, or empty, with
// the step it failed at and what the steps did.
std::string RunInChild(RandomCommands& t, const std::vector<Step>& steps, bool quiet, size_t* failedAt,
                       std::string* log = nullptr) {
  if (std::getenv("ORVANTA_RANDOM_IN_PROCESS")) return t.run(steps, failedAt);  // for a debugger
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (quiet) {
      if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), 2);
    }
    t.report = pipeEnds[1];
    size_t at = 0;
    const std::string problem = t.run(steps, &at);
    // Says what failed at once (a quiet child's stderr is closed): shrinking a long run can take hours.
    if (!problem.empty()) std::fprintf(stderr, "failed at step %zu: %s\n", at, problem.c_str());
    if (!problem.empty()) t.emit("\x02" + std::to_string(at) + " " + problem);
    _exit(problem.empty() ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::string lines, problem;
  size_t started = 0;
  for (size_t k = 0; k < message.size();) {
    const char mark = message[k];
    size_t end = message.find_first_of("\x02\x03\x04", k + 1);
    if (mark == '\x02') end = std::string::npos;
    const std::string text = message.substr(k + 1, end == std::string::npos ? std::string::npos : end - k - 1);
    if (mark == '\x03') {
      lines += (started++ ? "\n  " : "  ") + text;
    } else if (mark == '\x04' && !text.empty()) {
      lines += ": " + text;
    } else if (mark == '\x02') {
      *failedAt = std::stoul(text);
      problem = text.substr(text.find(' ') + 1);
    }
    k = end == std::string::npos ? message.size() : end;
  }
  if (log) *log = lines + "\n";
  if (!problem.empty()) return problem;
  *failedAt = started > 0 ? started - 1 : 0;
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "ended with status " + std::to_string(WEXITSTATUS(status));
  *failedAt = steps.size();
  return "";
}

// The shortest list found that still fails: ever smaller chunks removed while it does.
std::vector<Step> Shrink(RandomCommands& t, std::vector<Step> steps, size_t failedAt, std::string* problem) {
  steps.resize(std::min(steps.size(), failedAt + 1));
  int runs = 0;
  for (size_t chunk = steps.size() / 2; chunk >= 1 && runs < 400; chunk /= 2) {
    for (size_t from = 0; from + chunk <= steps.size() && runs < 400;) {
      std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<long>(from));
      fewer.insert(fewer.end(), steps.begin() + static_cast<long>(from + chunk), steps.end());
      size_t at = 0;
      ++runs;
      const std::string found = RunInChild(t, fewer, true, &at);
      if (found.empty()) {
        from += chunk;
        continue;
      }
      fewer.resize(std::min(fewer.size(), at + 1));
      steps = std::move(fewer);
      *problem = found;
    }
    if (chunk == 1) break;
  }
  return steps;
}

std::vector<uint32_t> Seeds() {
  std::vector<uint32_t> seeds;
  if (const char* env = std::getenv("ORVANTA_RANDOM_SEED")) {
    std::stringstream list(env);
    for (std::string s; std::getline(list, s, ',');)
      if (!s.empty()) seeds.push_back(static_cast<uint32_t>(std::stoul(s)));
  }
  if (seeds.empty()) seeds = {7, 11, 14, 16, 22};
  return seeds;
}

int StepCount() {
  const char* env = std::getenv("ORVANTA_RANDOM_STEPS");
  return env && *env ? std::atoi(env) : 150;
}

TEST_F(RandomCommands, EveryStepLeavesTheNotebookSound) {
  for (uint32_t seed : Seeds()) {
    const std::vector<Step> steps = Only(Generate(seed, StepCount()));
    size_t at = 0;
    std::string problem = RunInChild(*this, steps, false, &at);
    if (problem.empty()) continue;
    std::fprintf(stderr, "seed %u failed at step %zu: %s\nshrinking the steps...\n", seed, at, problem.c_str());
    const std::vector<Step> shortest = Shrink(*this, steps, at, &problem);
    std::string log;
    problem = RunInChild(*this, shortest, true, &at, &log);
    ADD_FAILURE() << "seed " << seed << ": " << problem << "\nshortest failing steps (ORVANTA_RANDOM_ONLY="
                  << Describe(shortest) << "):\n" << log;
  }
}

// Shortest step lists that longer runs once failed on, each run as it was found.
TEST_F(RandomCommands, FoundStepListsLeaveTheNotebookSound) {
  const struct {
    const char* what;
    uint32_t seed;
    int count;
    const char* places;
  } rows[] = {
      {"a name declared twice, x = b + 7 typed, New Case on a declaration: its references outside the case",
       14, 150, "119,120,127"},
      {"New Case over a declaration, then more commands", 16, 300, "34,37,44"},
      {"Cut of a declaration's name, Paste into an expression that asks for two declarations, Undo", 2,
       150, "28,29,50,51,52,54"},
      {"Paste over a declaration's name, then Undo", 1, 150, "16,22,24,25,27,28,29"},
      {"Cut of a conclusion's expression as Expand leaves it selected, then Undo", 30, 150,
       "101,118,119,120,121,123,124"},
      {"New Case on a declaration that a conclusion in another case lists among its premises", 18, 150,
       "73,75,76,77,86,88,90,91,92,98,100,101,102,103,104,106,107"},
      {"An edit of a definition that a conclusion looked up but did not use: it replays to the same result",
       7, 10000, "397,494,495,496,538"},
      {"New Curve of an equation by its icon, then Undo: the counter of constants goes back", 11, 10000,
       "531,547,583,584,586,592,593,659,660,662"},
      {"New Case on a named statement that asks for its declaration, then Undo", 22, 10000,
       "201,203,204,209,214,222,223,225,236,262,264,268,277,278,281,283,284"},
      {"Paste of a cut statement over a part of a premise, which it empties, then an edit of the premise", 16, 10000,
       "226,227,229,230,233,234,235,236,240,245,248,262,265,266,267,269,274,282,286"},
      {"Paste of a case over a declaration's name, then Undo: its references get the name back", 16, 10000,
       "302,306,308,316,327,330,337,339,340,341,342,345,347,348,349,351,352,353"},
      {"Paste with a caret in one statement and a case holding conclusions selected by its icon", 18, 150,
       "2,3,14,15,16,17,20,64,66,67,68,71,73,75,76,77,78,79,80,81,82,83,84,86,88,90,91,92,98,100,101,102,103,"
       "106,107,108,109"},
      {"New Curve that asks for two declarations, then Undo: each declaration goes from its own place", 22,
       10000, "201,203,204,222,223,225,236,262,264,272,277,278,285,286,289,291"},
      {"Simplify of two statements, one left unchanged and one that asks for a declaration, then Undo", 22,
       10000, "201,203,204,214,222,236,264,272,277,301,303,304,323,330,332,334,336,337,339,341"},
      {"New Comment with a caret in one statement and another selected by its icon, then Undo: one comment", 34,
       150, "77,78,89,90,92"},
      {"New Comment over two selected statements, then Undo", 52, 150, "63,65,120,124,125"},
      {"Paste into an empty case of a declaration already declared with a comment on its row", 7, 10000,
       "1034,1036,1039,1041,1044,1045,1046,1051,1052,1056,1057,1089,1095,1096,1098,1099,1104,1105,1147,1148,"
       "1149,1153,1154,1176,1178,1188,1235,1238,1239,1251,1253,1254,1255,1272,1276,1277,1283,1284,1289,1292,"
       "1293,1411,1413,1416,1418,1423,1424,1426,1428,1429,1430,1431"},
      {"New Curve, y = p + 7 typed with p undeclared, save and reopen", 20, 150, "59,73,75"},
      {"New Curve, y = p + 7, x declared twice, New Case, Clear: the graph's x a plain name again", 20, 150,
       "59,73,82,112,116,117"},
      {"New Curve, y = p + 7, x declared twice, New Case twice: the graph's x out of sight", 20, 150,
       "59,73,82,105,112,117"},
      {"Cut of a 2, Paste over the name of a declaration: a declaration named 2, save and reopen", 11, 10000,
       "12,211,212,213,214,216"},
      {"a graph drawing y through b and u, u = (u+1)^2 (which uses itself) typed before u = 2*v + 3*v, "
       "save and reopen", 11, 10000, "126,143,158,183,234,239,241"},
      {"An edit of a premise whose conclusion's replay marks a later equation as its variable's definition, "
       "then Undo",
       16, 10000, "226,227,230,233,234,235,236,267,316,321,322"},
      {"An equation typed under a graph that draws its variable: the graph's look-up marks it and the definition "
       "it names, then Undo",
       7, 10000, "27,262,263,304,441,455,457"},
      {"Clear of a declaration whose definition the graph drew, then Undo: the compile had taken the mark away",
       11, 10000, "404,407,411,412,413,414,421,423,425,426"},
      {"Cut inside parentheses, a statement typed below, then Undo: the parentheses left stay as they were",
       3, 10000, "409,410,411,414,449"},
      {"Paste into a conclusion, which keeps an assumption copy of it: the copy held the conclusion's list of "
       "premises",
       33, 10000, "1087,1088,1090,1091,1113,1115,1124,1126,1128"},
      {"Simplify of an assumption made by an edit inside a conclusion, twice: its shared list of premises was "
       "freed twice (internal check)",
       33, 10000,
       "1087,1088,1090,1091,1113,1115,1123,1124,1126,1128,1129,1130,1131,1134,1135,1138,1141,1144,1170,1179,1180,"
       "1181,1182,1188,1191,1192,1193,1194,1195,1206,1214,1218,1228,1235"},
      {"Paste over a name whose compile tidies a statement below the pasted one, then Undo (internal check "
       "TakeObj: the tidied statement was journalled before the insertion above it)",
       33, 10000, "815,820,836,837,846,849,853,856,861,882,891,892,893,895,898"},
      {"A graph's look-up marks a premise whose conclusion waits for its replay, then Undo: the journal swapped "
       "the statements themselves and the queue kept the one taken out (internal check QueueReCompute)",
       33, 10000, "648,649,650,678,689,711,712,713,723,746"},
      {"Paste of an expression over a declaration's name: the compile at idle raises 13202, an alert",
       35, 10000, "58,64,69,71,76,77,80,81,84,88,90,94,102,105,107,118,119,120"},
      {"Expand of (m+1)^2 with m undeclared, then m declared, a premise edit and Undo: declaring m did not "
       "replay the conclusion, so the edit's Undo gave it back in the new form",
       36, 10000, "210,213,214,220,230,232,266,268,269,270,271,272,273,277,278,279,283,286,287,289,290,291,292,632,633"},
      {"A graph in a case that declares r again, r = s + 2 typed three times outside it, then Undo of typing: the "
       "graph's look-up of its own r marked the outer equations one after another",
       7, 10000,
       "1187,1188,1199,1201,1202,1204,1206,1211,1214,1219,1222,1230,1254,1255,1256,1289,1292,1293,1472,1473,1474,"
       "1484,1485,1488,1492,1503,1506,1507,1508,1509,1512,1513,1514,1515,1516,1517,1520,1590,1603"},
      {"New Curve with an empty case selected by its icon, save and reopen: the graph is the case's first "
       "statement, at level 0",
       7, 10000, "995,999,1034,1036,1079,1087,1089,1098,1099,1104,1149,1153,1154,1204,1206,1211,1254,1255,1256,1284,"
       "1295,1296,1310"},
      {"New Curve, a = (x+1)^2, y = 2*s + 3*s and s = a + 10 typed, s declared, save and reopen: the graph's "
       "premises in the order a fresh drawing gives",
       7, 10000, "1514,1651,1770,1806,1980,1989"},
      {"New Curve of h = b + 3, Cut of h's declaration, Simplify of the graph declares h again, New Case, Undo: "
       "the graph drew h = b + 3 again when h was declared, not only after the Undo",
       7, 10000, "2887,2888,2889,2892,2893,2896,2899,2905,2914,2917,2918,2919,2921,2926,2932,2936,2937,2939"},
      {"New Curve with an empty case selected, save and reopen: the graph, the case's first statement, was one "
       "level deep, which the file cannot hold",
       11, 10000,
       "391,432,438,439,445,446,447,450,451,452,453,454,456,457,470,471,472,476,477,480,481,484,485,486,490,494,"
       "504,507,508,512,513,514,517,518,519,523,526,527,529,531,538,539,540,541,547,553,554,564,618,621,625,626,681"},
      {"Paste of statements over the name of a declaration (emptied) that a graph's conclusion and range use, "
       "save and reopen: the graph had drawn through the nameless variable, which the file holds as a placeholder",
       22, 10000,
       "218,222,235,236,244,249,251,252,253,259,262,268,272,274,275,277,278,285,287,298,301,304,306,307,310,311,"
       "313,316,318,321,322,323,324,325,344,345,356,368,369,370,372,376,380,381,389,396,397,401,403,404,406,410,"
       "414,420,423,424,427,428,429,460,461,472"},
      {"Clear of a declaration's name, New Curve of an equation using it, save and reopen: the graph drew through "
       "the nameless variable",
       11, 10000, "391,432,438,439,444,452,453,454,456,470,471,473,476,477,480,481,484,485,486,490,494,504,506,507,508,"
       "517,518,519,524,531,544"},
      {"Paste of a marked definition before a later definition of its variable, then Undo: the compile took the "
       "pasted one's mark, and Undo put that mark's statement back in place of another",
       22, 10000,
       "218,222,235,236,237,244,245,247,249,251,252,253,259,262,272,277,278,281,282,283,284,285,287,289,291,292,"
       "307,310,311,313,316,322,323,324,325,327,329,330,332,334,336,339,343,344,345,347,355,356,368,369,370,382,"
       "385,389,396,401,403,413,414,415,417,418,420,427,428,429,430,431,432"},
      {"Paste over the name of the declaration of a graph's horizontal variable, save and reopen: the graph was "
       "not drawn again and kept the links of its last drawing",
       22, 10000,
       "218,222,235,236,237,244,245,247,249,251,252,253,259,262,272,277,278,281,282,283,284,285,287,289,291,292,"
       "307,310,311,313,316,322,323,324,325,327,329,330,332,334,336,339,343,344,345,347,355,356,357,368,369,370,"
       "380,381,382,385,389,394,395,396,397,398,401,403,406,410,411,412,413,414,415,417,418,426,427,428,429,452,"
       "454,458,459,460,461,472"},
      {"An edit of a premise whose conclusion's replay lists a later definition of its variable among its premises, "
       "then Undo: the conclusion's premises as before",
       5, 10000, "423,425,426,427,428,430,433,451,452,473,478,480,481,683,686,687"},
      {"b declared twice, New Case putting one b in a case with a graph of b, New Case on the other b (b = z + 9 "
       "its definition, b = x + 6 further down), then Undo: the graph's look-up of its own b takes neither",
       5, 10000,
       "331,334,339,341,343,345,346,348,349,350,364,365,414,421,423,425,426,427,428,430,432,433,435,446,451,"
       "452,468,471,473,474,476,487,572,583,586,592,595,603,607,633,636,637,638,641,642,648,649,732,733,737,"
       "739,741,743,744,748,768,818,821,828,859"},
      {"New Case on a declaration, Clear of it, New Curve with the emptied case selected, save and reopen: the "
       "graph stands first in the case at level 0, as reading it back puts it",
       5, 10000, "626,633,636,637,638,643,691,694,696,699,702,706,709,711,712,741,744,748,781"},
      {"Copy of a case whose inner case holds a declaration with graphs under it, Paste, save and reopen: the pasted "
       "declaration, already declared, is dropped and the graph now first in its case stands at level 0",
       5, 10000,
       "341,343,345,346,348,349,350,364,365,414,421,423,425,426,428,430,432,433,435,446,473,583,584,585,586,"
       "595,603,607,613,617,626,633,636,637,638,641,647,649,732,733,739,741,744,747,778,781"},
      {"Clear of the declaration of a definition's variable, an equation typed, then Undo: the mark that the "
       "Clear had cost the definition came back",
       16, 10000, "2,10,11,24,26,34,44,46,51,61,74,77,216,218,220,221"},
      {"y declared twice, New Curve, y = (t+1)^2 typed, New Case on the declaration the graph names: the equation "
       "outside now names the other y, yet the graph kept it as its definition, save and reopen",
       16, 10000, "209,216,220,222,223,225,226,227,306,621,627,632,634,660,686,730,733,735,742"},
      {"New Curve, x declared twice, Cut and Clear of the declarations of x and y, Expand declares y again, "
       "y = u + 2 typed, save and reopen: the graph draws the new y",
       14, 10000, "83,85,86,94,95,115,119,120,138,139,140,143,238,239,251,267"},
      {"A graph's name cleared and declared again by a later command, then its definition typed, save and reopen",
       3, 10000, "376,378,381,386,388,389,391,392,397,398,401,414,456,460,464,467,468,472,676,678,681,684,685"},
      {"A graph waiting for y, y = u + 2 typed outside its case, Simplify declares y, Clear of that declaration, "
       "Undo: the graph found y = u + 2 only after Undo",
       14, 10000, "83,115,132,133,134,228,236,251,447,450,461,465,466,477,479"},
      {"New Curve with an empty case selected by its icon: the graph starts the case, save and reopen", 14, 10000,
       "86,94,95,115,119,120,132,133,144,224,238,246,248"},
      {"New Curve of b over x, whose x = b + 7 it takes for x's definition, then New Case over that x declared "
       "twice: x = b + 7 names the other x, save and reopen",
       14, 10000, "80,83,85,86,94,95,115,119,120,132,133,134,144,145,223,224,236,238,246,247,248"},
      {"a graph in a case that declares y again draws y, while the notebook holds y = x + 8 and y = 2*r + 3*r, "
       "then an equation typed and Undo: the graph's look-up had marked both as definitions of y",
       16, 10000,
       "613,621,622,624,632,634,647,651,653,658,762,763,764,767,768,796,797,798,808,809,810,811,813,827,927,928,"
       "936,937,946,951,959,1074,1075,1078,1079,1138,1141,1144,1146,1147,1148,1149,1150,1158,1159,1160,1162,1163,"
       "1166,1167,1174"},
      {"Expand of an equation, n = y + 9 and y = 2*w + 3*w typed, an edit of the premise, then Undo: the replay "
       "had added the two definitions to the conclusion's premises, and Undo left them there",
       16, 10000, "226,235,238,267,383,405,408"},
      {"y declared twice, New Curve, y = u + 2 typed (the graph's definition of y), New Case on the declaration the "
       "graph names, Undo, save and reopen: the New Case had bound y = u + 2 to the other y, and Undo left it there, "
       "so the graph lost its definition",
       14, 10000, "119,172,228,246,247,251,269,270,278"},
      {"Expand of an equation and a statement it leaves unchanged, whose look-up marks q = 2*t + 3*t as q's "
       "definition, then Undo: taking out the unchanged conclusion emptied the journal, and the mark stayed",
       14, 10000, "480,489,492,495,502,514,516,517,519,520,526,528,536,537,540,541,543,545,546"},
      {"Expand of p^2+2*p*p=4 with p undefined, p = v + 10 typed later, Cut of p's declaration, then Undo: the "
       "replay that followed the Undo found p = v + 10, marked it and listed it among the conclusion's premises",
       14, 10000,
       "469,471,473,475,477,479,480,489,492,495,496,502,504,516,517,518,519,520,526,528,536,537,540,541,547,551,556,"
       "558,559,560,561,562,563,564,572,575,576,589,605,606,610,613,616,618,619,620,623,646,647,650,651,653,655,657,"
       "661,663,675,677,691,694,696,699,701,702,703,707,708"},
      {"Copy as Text of a 2, b = (x+1)^2 typed, Paste of the 2 over b's declared name, then Undo: the paste's "
       "compile dropped the parentheses and kept the statement with b already a nameless reference, so Undo gave "
       "? = (x+1)^2",
       16, 10000,
       "189,193,197,201,213,216,220,222,223,226,227,229,230,233,234,235,236,240,248,262,265,266,267,269,270,276,"
       "278,279,281,282,290,291,306,341,342,351,352,408"},
      {"New Curve drawing y through its definition y = 2*w + 3*w, Clear of w's declared name, save and reopen: "
       "the curve's check for a straight line stopped at the nameless w before y's definition was read, so the "
       "live graph lost the link the reopened one keeps",
       16, 10000,
       "340,341,342,349,359,362,363,365,383,395,396,411,414,415,416,417,418,428,434,435,436,442,443,445,446,447,"
       "448,454"},
      {"Paste into a conclusion waiting for its replay, then Undo: the conclusion the paste left was taken out "
       "but stayed in the replay queue (internal check QueueReCompute)",
       16, 10000,
       "189,193,197,198,201,204,209,213,215,216,220,222,223,225,226,227,229,230,233,234,235,236,240,243,244,"
       "245,246,248,262,265,266,267,269,270,276,278,279,281,282,284,287,290,291,306,308,310,311,321,322,324,"
       "326,339,340,341,342,349,350,352,353,354,363,365,370,383,395,396,397,401,403,405,406,409,411,424,425,"
       "428,429,431,445,446,447,451,457,459,460,466,468,475,570,572"},
      {"t declared while a conclusion about t stands, an edit of its premise, then Undo: the replay that the "
       "declaration started found no element for t in the tables of the last full compile (13180) and left the "
       "conclusion in error, which the edit's Undo could not give back",
       5, 10000,
       "314,316,318,319,320,321,322,323,325,326,331,341,343,345,346,348,349,350,364,365,367,368,370,372,378,389,"
       "391,392,398,400,401,407,408,409,410,414,420,422,423,426,428,451,452,465,466,468,471,472,473,486,497,498,"
       "503,513,525,526,529,530,533,534,539,540,541,542,543,544,545,546,547,548,549,550,553,554,555,556,563,564,"
       "571,572,586,587,592,593,606,607,616,617,939,940,1219,1220,1229,1230"},
      {"New Curve moved right onto the row of the statement above, Copy and Paste of it, its y defined, save and "
       "reopen: the pasted graph, beside the first past the window's right edge, is drawn too",
       5, 10000, "572,618,728,734,737,747,749,972,1008"},
      {"A digit typed into a premise's real of 15 digits, then Undo: the journal kept the real's 14-digit editing "
       "text, so Undo gave back another value",
       9, 10000,
       "3,6,8,13,14,33,65,68,70,71,72,73,77,79,81,84,86,88,89,90,92,100,101,103,104,107,108,109,129,154,276,278,327,"
       "341,344,448,486,490,497,514,515,517"},
      {"Paste of a 2 over a declaration's name, Move Right, Undo, Undo: the first Undo's compile raised 13202 and left "
       "the journal standing for Undo, so the second Undo moved the declaration right again",
       6, 10000, "1343,1345,1346,1363,1364,1368,1370,1372"},
      {"New Curve of an equation whose left side names a declaration with its name cleared, then Undo: the equation "
       "came back with a placeholder there, not the nameless variable, and its conclusion waited for good",
       9, 10000,
       "3,4,5,6,8,13,14,17,23,24,25,30,43,44,46,47,49,56,59,60,63,70,71,72,76,88,89,98,101,109,110,111,119,123,"
       "125,141,142,146,147,150,162,163,164,166,169,170,171,173,174,175,181,182,183"},
      {"Copy as Text of a declaration whose name a Paste of the text \"unchanged\" made: the copy puts the very text "
       "that was on the clipboard",
       4, 10000,
       "558,559,565,566,568,569,575,579,581,582,585,589,594,597,599,600,606,608,610,611,622,629,631,639,640,641,"
       "642,643,650,652,656,667,691,696,698,699,705,706,707,721,764,765,766,780"},
      {"Simplify of q*9 + q, which declares q, Cut of that declaration, Paste of it twice (q declared twice), "
       "New Case over one, then Undo: the paste had bound q in the premise without replaying its conclusion",
       7, 10000,
       "4543,4544,4548,4549,4550,4551,4553,4558,4559,4560,4561,4562,4563,4567,4568,4570,4575,4577,4579,4580,4581,"
       "4587,4588,4589,4590,4592,4593,4600,4601,4603,4604,4605,4618,4620,4623,4625,4634,4636,4639,4641,4642,4644,"
       "4645,4668,4672,4673,4692,4693,4694,4695,4696"},
      {"New Curve with a caret in y = 2*b + 3*b, which a graph drew, declares b: the graph was not drawn again "
       "until New Case and its Undo, which then marked b = 2*a + 3*a as b's definition",
       3, 10000,
       "900,901,903,909,911,916,917,918,919,920,922,923,929,942,947,950,960,963,965,966,968,969,970,971,972,983,"
       "985,987,991,994,996,997,998,1000,1001,1006,1007,1008,1237,1241,1242,1247,1248,1249,1250,1251"},
      {"A 2 cut, then pasted at a caret in the name of pi's declaration, which a graph's animation range uses: "
       "the compile before the graph's drawing at idle raised 13202 and the graph was never drawn, keeping no "
       "premises, while the reopened notebook lists its definitions",
       11, 10000, "11,22,24,28,30,43,47,48,99,100,101,103,104,112,122,125,126,130,143,144,149,153,154,158,167,169,"
       "181,183,184,210,211,212,213,214,216"},
      {"A case Ctrl-dragged onto the row of another, then a case with a statement under it dragged after the block "
       "of that inline case, save and reopen: the statement under it went to outline level 249",
       22, 10000,
       "742,749,753,755,757,758,759,762,763,764,765,766,777,786,787,789,802,804,810,814,818,820,821,823,827,"
       "828,829,831,838,839,840,843,844,847,851,856,861,862,864,865,866,868,871,883,888,889,891,899,901,909,"
       "915,917,919,921,928,930,931,935,936,937,939,941,942,945,946,947,948,949,950,951,952,953,954,955,956,"
       "957,962,963,964,965,966,967,976,977,978,979,980,981,982,983,984,985,986,987,988,989,990,991,994,995,"
       "996,997,998,999,1021,1022,1023,1024,1025,1026,1029,1030,1035,1036,1041,1042,1043,1044,1047,1048,1049,"
       "1050,1077"},
      {"Simplify of a case that holds a declaration and a conclusion listing it among its premises, then Undo: the "
       "case put back, a copy, kept its conclusion's premise in the case taken out",
       14, 10000,
       "469,471,473,475,477,479,480,488,489,492,495,496,502,504,516,517,518,519,520,526,528,530,536,537,540,541,"
       "545,547,551,553,554,556,558,559,560,561,562,563,564,568,571,572,575,576,589,605,606,610,613,616,618,619,"
       "620,623,646,647,650,651,653,654,655,657,661,662,663,668,670,671,673,675,677,679,681,682,683,686,691,694,"
       "696,699,701,702,706,716,723,736,738,740,756,758,759,760,770,774,776,777,789,790,791,792,793,795,796,798,"
       "800,801,802,922"},
      {"A digit typed into a premise's real (left as its editing text), a declaration typed, then Undo: the full "
       "compile after Undo turned the editing text into the real, a number the notebook did not hold before",
       9, 10000,
       "6,8,13,14,17,23,25,28,30,33,35,36,59,60,84,86,108,109,129,130,154,196,198,200,327,341,344,346,396,448,486,"
       "490,497,891,893,894,987"},
      {"Digits typed into a premise until its number (17 digits) is kept as its editing text, New Case, then "
       "Undo: the compile New Case opens with read the text as a real before the command began its journal",
       9, 10000,
       "13,35,36,84,86,100,108,154,200,276,278,893,943,988,1017,1018,1124,1125,1135,1137,1139,1140,1145,1146"},
      {"x declared twice, a graph of y over x, New Case on the first declaration of x, Undo, q = 2*x + 3*x typed, "
       "save and reopen: the graph's references kept the second x, so the graph drew x = (m+1)^2 as a definition",
       16, 10000, "3579,3584,3585,3590,3666,3669,3673,3699,3749,3750,3757,3764"},
      {"Paste of a marked definition after another definition of its variable in the same case, then Undo: the "
       "paste's compile took the other one's mark before the paste recorded its insertions, and Undo left it off",
       3, 10000,
       "1941,1945,1947,1952,1954,1955,1956,1957,1958,1960,1961,1962,1965,1968,1969,1970,1972,1974,1975,1976,"
       "1977,1980,1981,1982,1986,1987,1998,2009,2010,2014,2016,2017,2019,2021,2022,2024,2025,2043,2044,2045,"
       "2047,2050,2056,2057,2065,2066,2067,2072,2090,2091,2092"},
      {"An empty assumption selected by its icon, Paste of an expression that asks for a declaration, then "
       "Undo: the paste filled the placeholder and the journal kept only the declaration",
       9, 10000,
       "3,6,8,13,14,20,23,25,30,37,39,43,48,49,59,60,63,65,68,72,73,74,75,76,79,81,88,89,90,92,112,114,122,"
       "123,125,146,159,160,173,174,175,184,196,197,231,235,237,238,239,243,245,264,267,269,270,274,275,277,"
       "867,868,876,877,878,879,880,881,882,889"},
      {"Copy of a marked definition z = 2*x + 3*x, Paste of it at the end of the notebook, then Undo: the "
       "paste's compile moved the mark to the copy before the paste recorded its insertions, and Undo left the "
       "original unmarked",
       5, 10000,
       "2461,2465,2467,2468,2479,2483,2484,2485,2510,2516,2517,2518,2520,2521,2522,2528,2529,2684,2685,2690,"
       "2712,2713,2721,2722,2738,2739,2741"},
      {"Digits typed into a premise whose left side names a declaration with its name cleared, New Case, then "
       "Undo: the image of the typed number the opening compile kept held a placeholder that the journal's reset "
       "forgot to bind again, so the conclusion waited for good",
       9, 10000,
       "3,4,5,6,8,13,14,20,23,25,30,33,35,36,37,39,43,47,48,49,59,60,63,70,71,72,73,74,75,76,79,81,84,86,88,89,"
       "90,92,112,114,120,122,123,129,131,140,141,146,150,154,166,169,173,174,175,184,200,203,212,213,215,216,"
       "222,231,235,237,239,243,245,256,257,258,259,260,261,264,267,269,274,275,276,277,278,857,867,869,877,878,"
       "879,880,882,891,893,913,915,916,919,933,934,936,940,943,944,945,947,953,957,958,959,966,969,974,976,978,"
       "980,988,998,1001,1002,1135,1137,1139,1140,1145,1146"},
      {"Digits typed into a premise until its number (17 digits) is kept as its editing text, New Case, then "
       "Undo: a graph drawn at idle after the Undo compiled the notebook in full and read the text as a real",
       9, 10000,
       "3,8,13,14,20,23,25,28,30,33,35,36,37,39,43,48,49,59,60,63,65,70,72,73,84,86,89,90,92,100,101,108,109,"
       "123,125,154,184,200,203,204,205,230,231,234,235,236,237,238,239,276,277,278,279,857,858,893,894,943,944,"
       "945,946,985,986,987,988,1017,1018,1130,1131,1134,1135,1136,1137,1138,1139,1140,1141,1144,1145,1146"},
      {"Expand of a conclusion the command's compile marked to replay (it declared names its premise uses), then "
       "an edit of a premise: the new conclusion kept the copied mark but left the queue, and waited for good",
       9, 10000, "3,6,8,13,14,20,23,25,30,33,35,36,37,39,49,60,63,70,76,88,89,123,131,140,893"},
      {"Paste, Undo, then Simplify of a case that holds only a declaration, which changes nothing but starts "
       "the journal, Undo and Redo: Redo gives the text Simplify left, not the one the undone Paste left",
       7, 10000,
       "332,336,338,341,346,352,357,358,478,479,480,481,482,487,494,543,597,599,600,607,608,610,611,612,613,619"},
      {"New Case that declares at the top a name two curves draw, whose definition they cannot draw: the curve "
       "drawn while the look-up was cold kept the premises of the look-up's trial, save and reopen",
       4, 2620,
       "0,1,3,5,9,10,17,19,31,36,37,40,41,43,44,45,46,47,48,49,50,57,66,71,72,86,87,91,102,105,106,108,113,"
       "119,125,126,127,128,130,131,132,134,142,143,144,145,148,154,163,165,166,168,169,173,174,178,179,180,"
       "181,183,184,186,187,188,190,192,193,195,197,198,200,207,212,215,216,218,220,221,230,232,233,235,236,"
       "240,242,244,245,246,247,266,267,288,296,297,302,309,313,332,334,341,343,344,356,363,368,372,373,405"},
  };
  for (const auto& row : rows) {
    size_t at = 0;
    const std::string problem = RunInChild(*this, Chosen(Generate(row.seed, row.count), row.places), true, &at);
    EXPECT_EQ(problem, "") << row.what << " (seed " << row.seed << ", step " << at << ")";
  }
}

// Names a command asks to declare (those of the statements it works on) are declared as part of the
// command, whether it then succeeds or refuses the selection: its Undo takes the declarations out
// with the rest and asks nothing, and Redo puts them back.
TEST_F(RandomCommands, NamesDeclaredAtACommandGoWithItsUndo) {
  const struct {
    const char* name;
    bool icon;  // the statement by its icon, else a caret inside its right side
  } rows[] = {{"Simplify of the statement", true}, {"Simplify refused for a caret", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    clickEmpty();
    ResetUndo();
    type("q=2*w+3*w");
    clickEmpty();
    Obj** s = lastStatement();
    const std::string before = NotebookText(nb);
    if (row.icon) clickIcon(s, false);
    else clickInside(s, 2, false);
    host.shown.clear();
    command(0x7001);  // Simplify
    settle();
    ASSERT_EQ(std::count(host.shown.begin(), host.shown.end(), 814), 2) << "asked to declare q and w";
    const std::string after = NotebookText(nb);
    ASSERT_NE(after.find("(w)"), std::string::npos) << after;
    host.shown.clear();
    command(kUndo);
    settle();
    EXPECT_EQ(NotebookText(nb), before);
    EXPECT_TRUE(host.shown.empty()) << "Undo asks nothing";
    EXPECT_TRUE(NotebookIntegrity(main).empty());
    command(kRedo);
    settle();
    EXPECT_EQ(NotebookText(nb), after);
    EXPECT_TRUE(NotebookIntegrity(main).empty());
    command(kUndo);
  }
}

// New Curve with nothing selected draws y of x; looking y up marks y = 2*m + 3*m as its definition.
// Undo takes the mark away with the graph, Redo gives both back.
TEST_F(RandomCommands, UndoOfNewCurveTakesAwayTheDefinitionItFound) {
  clickEmpty();
  type("y=2*m+3*m");
  clickEmpty();
  settle();
  const std::string before = NotebookText(nb);
  ASSERT_EQ(before.find("~d"), std::string::npos) << before;
  command(0x7400);  // New Curve
  settle();
  const std::string after = NotebookText(nb);
  ASSERT_NE(after.find("~d"), std::string::npos) << after;
  ExpectUndoAndRedoGive(before, after);
}

// Expand of n^2 + 2*n*n = 3 before n = y + 9 is typed; an edit of the premise replays the conclusion,
// whose look-up of n marks n = y + 9 as its definition. Undo gives the notebook back unmarked (the
// replay that follows it marks nothing), Redo gives the mark back.
TEST_F(RandomCommands, UndoOfAPremiseEditTakesAwayTheDefinitionItsReplayFound) {
  Obj** premise = concludeFrom("n^2+2*n*n=3", 0x7002);  // Expand
  clickEmpty();
  type("n=y+9");
  clickEmpty();
  settle();
  const std::string before = NotebookText(nb);
  ASSERT_EQ(before.find("~d"), std::string::npos) << before;
  layout();
  click(Centre(zoneOf(SubObj(SubObj(premise, 0), 1))), false);
  type("8");
  clickEmpty();
  settle();
  const std::string after = NotebookText(nb);
  ASSERT_NE(after.find("~d"), std::string::npos) << after;
  ExpectUndoAndRedoGive(before, after);
}

// Simplify of q = 1793827673^2 computes the square as a real. A digit typed into the base leaves it as
// its editing text until the next full compile; the replay works on the number all the same and
// computes the new square, as Simplify would afresh. (Left as the power, the conclusion came out
// another way after Undo, which gives the premise its number back.) A second edit after a full
// compile, then Undo and Redo, give the texts each left.
TEST_F(RandomCommands, AnEditOfAPremisesNumberReplaysOnTheNumberNotItsEditingText) {
  Obj** premise = concludeFrom("q=1793827673^2", 0x7001);  // Simplify
  for (const char* digit : {"3", "9"}) {
    const std::string before = NotebookText(nb);
    layout();
    click(Centre(zoneOf(SubObj(SubObj(SubObj(premise, 0), 1), 0))), false);
    type(digit);
    clickEmpty();
    settle();
    const std::string after = NotebookText(nb);
    for (Obj** c : statements()) {
      if ((*c)->type != 'C') continue;
      EXPECT_EQ(Dump(SubObj(c, 0)).find('^'), std::string::npos) << "the conclusion kept the power: " << Dump(c);
    }
    ExpectUndoAndRedoGive(before, after);
    clickEmpty();
    type("z=1");  // a full compile encodes the premise's number
    clickEmpty();
    settle();
  }
}

// Simplify of z*7 + z, selected by its icon, and of u, shift-clicked in u^2 + 2*u*u = 7: the
// conclusion about u changes nothing and goes, that about z*7 + z stays, and the question about u
// declares it. Undo takes out both the conclusion and the declaration, Redo puts both back.
TEST_F(RandomCommands, UndoOfASimplifyThatDroppedOneOfItsConclusionsTakesOutTheOther) {
  clickEmpty();
  type("z*7+z");
  clickEmpty();
  settle();
  Obj** sum = lastStatement();
  clickEmpty();
  type("u^2+2*u*u=7");
  clickEmpty();
  settle();
  Obj** equation = lastStatement();
  clickIcon(sum, false);
  layout();
  click(Centre(zoneOf(SubObj(SubObj(SubObj(equation, 0), 0), 0))), true);  // u of u^2
  const std::string before = NotebookText(nb);
  command(0x7001);  // Simplify
  settle();
  const std::string after = NotebookText(nb);
  ASSERT_NE(after.find("8*z"), std::string::npos) << after;
  ExpectUndoAndRedoGive(before, after);
}

// New Curve of an equation selected by its icon names constants of its own, which advances the
// notebook's counter of constants: Undo gives the counter back with the rest, Redo advances it again.
TEST_F(RandomCommands, UndoOfNewCurveGivesBackTheCounterOfConstants) {
  clickEmpty();
  type("z^2+2*z*z=3");
  clickEmpty();
  settle();
  clickIcon(lastStatement(), false);
  const std::string before = NotebookText(nb);
  command(0x7400);  // New Curve
  settle();
  const std::string after = NotebookText(nb);
  ASSERT_NE(after, before);
  command(kUndo);
  settle();
  EXPECT_EQ(NotebookText(nb), before);
  command(kRedo);
  settle();
  EXPECT_EQ(NotebookText(nb), after);
  EXPECT_TRUE(NotebookIntegrity(main).empty());
}

// A digit typed into the long integer of a premise leaves a number still being typed; Declare, the
// next command, asks for a compile that the idle work runs before it draws the curve, and that
// compile encodes the number. The rewrite goes with Declare's journal: its Undo gives the number
// back as the user left it.
TEST_F(RandomCommands, UndoGivesBackANumberTheIdleCompileAfterTheCommandEncoded) {
  clickEmpty();
  command(0x7400);  // New Curve
  settle();
  clickEmpty();
  type("y=2*x");
  clickEmpty();
  settle();
  clickEmpty();
  type("t*8+t=9*388765598474949*t");
  clickEmpty();
  Obj** premise = lastStatement();
  settle();
  clickIcon(premise, false);
  command(0x7001);  // Simplify
  settle();
  clickEmpty();
  layout();
  click(Centre(zoneOf(SubObj(SubObj(premise, 0), 1))), false);
  type("6");
  clickEmpty();
  settle();
  const std::string before = NotebookText(nb);
  command(0x6645);  // Declare
  type("t");
  clickEmpty();
  settle();
  ASSERT_NE(NotebookText(nb), before);
  command(kUndo);
  settle();
  EXPECT_EQ(NotebookText(nb), before);
  EXPECT_TRUE(NotebookIntegrity(main).empty());
}

// New Curve draws y of x; y = p + 7, typed after it, is the definition it draws. p is then declared
// (Notebook > Declare) and has no value, so evaluating y fails: the graph still follows y = p + 7
// (an edit of it is what can give y a value), in the notebook as built and read back from its file.
TEST_F(RandomCommands, AGraphFollowsItsDefinitionWhenANameInItHasNoValue) {
  clickEmpty();
  command(0x7400);  // New Curve
  clickEmpty();
  type("y=p+7");
  clickEmpty();
  Obj** definition = lastStatement();
  settle();
  command(0x6645);  // Declare
  type("p");
  clickEmpty();
  settle();
  ExpectTheGraphFollows(definition);
}

// New Curve draws y of x from y = 2*s + 3*s, whose s is a plain name; s = a + 10 and a = (x + 1)^2
// are typed around it. Declaring s binds the s of y's definition: the graph is drawn again from what
// it now says, so its premises, in their order, are those the notebook read back from its file gives.
TEST_F(RandomCommands, DeclaringANameOfAGraphsDefinitionDrawsTheGraphAgain) {
  clickEmpty();
  command(0x7400);  // New Curve
  for (const char* statement : {"a=(x+1)^2", "y=2*s+3*s", "s=a+10"}) {
    clickEmpty();
    type(statement);
    clickEmpty();
    settle();
  }
  command(0x6645);  // Declare
  type("s");
  clickEmpty();
  settle();
  EXPECT_EQ(reopenedLinks(), PremiseLinks(main, false));
}

// New Curve of h = b + 3 declares h; Cut of that declaration leaves h a plain name in the graph,
// drawn so. Simplify of the graph asks about h and declares it again, which binds the graph's h:
// the graph is drawn again and follows h = b + 3, as the notebook read back from its file does.
TEST_F(RandomCommands, DeclaringAPlainNameOfAGraphDrawsTheGraphAgain) {
  clickEmpty();
  type("h=b+3");
  clickEmpty();
  settle();
  clickIcon(lastStatement(), false);
  command(0x7400);  // New Curve, which declares h
  settle();
  Obj** h = nullptr;
  for (Obj** s : statements())
    if ((*s)->type == 'V' && Expression(s) && Dump(Expression(s)) == "h") h = s;
  ASSERT_TRUE(h);
  clickIcon(h, false);
  command(0x6113);  // Cut
  settle();
  Obj** graph = nullptr;
  for (Obj** s : statements()) graph = IsGraph(s) ? s : graph;
  ASSERT_TRUE(graph);
  ASSERT_EQ(ContingCount(graph), 0) << PremiseLinks(main, false);
  clickIcon(graph, false);
  command(0x7001);  // Simplify, which declares h
  settle();
  EXPECT_NE(ContingCount(graph), 0) << PremiseLinks(main, false);
  EXPECT_EQ(reopenedLinks(), PremiseLinks(main, false));
}

// New Curve draws y of x from y = 2*q + 3*q, whose q is a plain name; q = a + 5 is typed after it.
// A second New Curve, with a caret in y = 2*q + 3*q, asks to declare q: the first graph is drawn
// again from what its definition now says and follows q = a + 5, as the notebook read back from its
// file does.
TEST_F(RandomCommands, NewCurveThatDeclaresANameDrawsAgainTheGraphsDrawnFromItsStatement) {
  clickEmpty();
  command(0x7400);  // New Curve
  for (const char* statement : {"y=2*q+3*q", "q=a+5"}) {
    clickEmpty();
    type(statement);
    clickEmpty();
  }
  Obj** definition = SubObj(main, (*main)->count - 2);
  settle();
  const std::string drawn = PremiseLinks(main, false);
  clickInside(definition, 2, false);
  host.shown.clear();
  command(0x7400);  // New Curve, which declares q
  settle();
  ASSERT_EQ(std::count(host.shown.begin(), host.shown.end(), 814), 1) << "asked to declare q";
  EXPECT_NE(PremiseLinks(main, false), drawn);
  EXPECT_EQ(reopenedLinks(), PremiseLinks(main, false));
}

// Clear of the declaration of x, which New Curve's picture ranges over, or New Case over it (the
// graph can no longer see it), makes the graph's x a plain name again: the graph is drawn again
// from what it now says, so its premises are those the same notebook read back from its file gives.
void HideTheDeclarationOfX(R& r, int code) {
  r.clickEmpty();
  r.type("y=2*m+3*m");
  r.clickEmpty();
  r.command(0x7400);  // New Curve
  r.settle();
  Obj** x = r.declarationOf("x");
  ASSERT_TRUE(x);
  r.clickIcon(x, false);
  r.command(code);
  r.settle();
  EXPECT_TRUE(NotebookIntegrity(r.main).empty());
  EXPECT_EQ(r.reopenedLinks(), PremiseLinks(r.main, false));
}

// Clear of the declaration of y, which New Curve draws: the graph's y is a plain name and the graph
// is drawn so. Declared again (Expand of y*2 + y asks for it), y is bound in the graph, which is drawn
// again and follows y = 2*m + 3*m typed after, as the notebook read back from its file does.
TEST_F(RandomCommands, ANameOfAGraphDeclaredAgainDrawsTheGraphAgain) {
  clickEmpty();
  command(0x7400);  // New Curve
  settle();
  Obj** y = declarationOf("y");
  ASSERT_TRUE(y);
  clickIcon(y, false);
  command(0x6116);  // Clear
  settle();
  clickEmpty();
  type("y*2+y");
  clickEmpty();
  clickIcon(lastStatement(), false);
  command(0x7002);  // Expand, which asks to declare y
  settle();
  clickEmpty();
  type("y=2*m+3*m");
  clickEmpty();
  Obj** definition = lastStatement();
  settle();
  ExpectTheGraphFollows(definition);
}

// x declared twice: New Case takes the first declaration into a case, so the graph's x is bound to the
// second; Undo gives the first back, and the graph's x is bound to it again, as the notebook read back
// from its file binds it. So y = 2*x + 3*x typed after is drawn over the graph's own x, and x = (m+1)^2
// is no definition the graph looks up.
TEST_F(RandomCommands, UndoOfNewCaseOverTheFirstOfTwoDeclarationsBindsTheGraphToItAgain) {
  clickEmpty();
  type("x=(m+1)^2");
  clickEmpty();
  Obj** definition = lastStatement();
  command(0x7400);  // New Curve of y over x
  settle();
  command(0x6645);  // a declaration of x after the graph
  type("x");
  clickEmpty();
  settle();
  Obj** first = nullptr;
  for (Obj** s : statements())
    if (!first && (*s)->type == 'V' && Dump(Expression(s)) == "x") first = s;
  ASSERT_TRUE(first && first != declarationOf("x"));
  clickIcon(first, false);
  command(0x7505);  // New Case
  settle();
  command(kUndo);
  settle();
  clickEmpty();
  type("y=2*x+3*x");
  clickEmpty();
  settle();
  Obj** graph = nullptr;
  for (Obj** s : statements()) graph = IsGraph(s) ? s : graph;
  ASSERT_TRUE(graph);
  EXPECT_FALSE(DependsOn(graph, definition)) << PremiseLinks(main, false);
  EXPECT_EQ(reopenedLinks(), PremiseLinks(main, false));
}

TEST_F(RandomCommands, ClearOfADeclarationAGraphUsesDrawsTheGraphAgain) { HideTheDeclarationOfX(*this, 0x6116); }
TEST_F(RandomCommands, NewCaseOverADeclarationAGraphUsesDrawsTheGraphAgain) { HideTheDeclarationOfX(*this, 0x7505); }

// Typing with nothing selected fills the empty statement waiting at the notebook's end (here one
// pasted there); the run of keys is one step, whose Undo gives the empty statement back and whose
// Redo the typed one.
TEST_F(RandomCommands, TypingThatFillsAWaitingEmptyStatementIsOneUndoStep) {
  clickEmpty();
  command(0x7505);  // New Case: a case holding an empty statement
  command(0x6114);  // Copy: the caret New Case left in its empty statement
  command(kUndo);
  command(0x6115);  // Paste
  settle();
  const std::string before = NotebookText(nb);
  ASSERT_NE(before.find("~A(?)"), std::string::npos) << before;
  clickEmpty();
  type("v=u+10");
  clickEmpty();
  settle();
  const std::string after = NotebookText(nb);
  ASSERT_NE(after.find("~A(v=u+10)"), std::string::npos) << after;
  command(kUndo);
  settle();
  EXPECT_EQ(NotebookText(nb), before);
  EXPECT_TRUE(NotebookIntegrity(main).empty());
  command(kRedo);
  settle();
  EXPECT_EQ(NotebookText(nb), after);
  EXPECT_TRUE(NotebookIntegrity(main).empty());
}

// The check names each kind of damage it looks for, and nothing once the damage is mended.
TEST_F(RandomCommands, TheIntegrityCheckFindsEachKindOfDamage) {
  auto findings = [this] {
    std::string all;
    for (const std::string& f : NotebookIntegrity(main)) all += f + "\n";
    return all;
  };
  ASSERT_EQ(findings(), "");
  const int first = (*main)->count;
  auto append = [this](Obj** s) {
    AppendProp(s, main);
    return s;
  };
  auto hasFinding = [&](const char* words) { return findings().find(words) != std::string::npos; };

  // A conclusion of a statement outside the notebook, then of a statement freed.
  Obj** outside = NewAssumptionOf(NewSym("q"));
  Obj** conclusion = append(NewAssumptionOf(NewSym("r")));
  TxConclusion(conclusion, outside);
  EXPECT_TRUE(hasFinding("is not a statement of this notebook")) << findings();
  DisposeObj(outside);
  EXPECT_TRUE(hasFinding("is a freed statement")) << findings();
  DeContingentConclusion(conclusion);
  EXPECT_EQ(findings(), "");

  // A reference to a declaration inside a case that does not hold the reference.
  Obj** inner = append(NewTheory());
  Obj** decl = Declare("q", kKindVariable, inner);
  append(NewAssumptionOf(MakeVarRef(decl)));
  EXPECT_TRUE(hasFinding("which it cannot see")) << findings();
  DeleteObj(main, (*main)->count - 1, (*main)->count);
  EXPECT_EQ(findings(), "");

  // A case whose first statement continues a row.
  (*decl)->level = kInlineLevel;
  EXPECT_TRUE(hasFinding("inline, yet first")) << findings();
  (*decl)->level = 0;

  // One expression held by two statements.
  Obj** a = append(NewAssumptionOf(NewSym("s")));
  Obj** b = append(NewAssumptionOf(NewSym("t")));
  Obj** kept = SubObj(b, 0);
  SubObj(b, 0) = SubObj(a, 0);
  EXPECT_TRUE(hasFinding("held twice")) << findings();
  EXPECT_TRUE(hasFinding("parent or index names another slot")) << findings();
  SubObj(b, 0) = kept;
  EXPECT_EQ(findings(), "");
  DeleteObj(main, first, (*main)->count);
  EXPECT_EQ(findings(), "");
}

// A graph drawing m = (p+1)^2 over p, whose declaration's name is then emptied (Clear of the name,
// or statements pasted over it): the graph is drawn again at once and, p being no variable until a
// name is typed, lists what the notebook read back from its file lists.
TEST_F(RandomCommands, AGraphOverAVariableWhoseNameIsEmptiedIsDrawnAsItsFileReadsBack) {
  const struct {
    const char* what;
    int code;
  } rows[] = {{"Clear", 0x6116}, {"Cut", 0x6113}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    clickEmpty();
    type("m=(p+1)^2");
    clickEmpty();
    clickIcon(lastStatement(), false);
    command(0x7400);  // New Curve
    settle();
    Obj** declaration = NameLookup(main, "p");
    ASSERT_NE(declaration, nullptr);
    const std::string drawn = PremiseLinks(main, false);
    ZeroTheSel();
    Select(SubObj(declaration, 0), kSelWhole);
    command(row.code);
    settle();
    ASSERT_NE(NotebookText(nb).find("(m=(?+1)^2)"), std::string::npos) << NotebookText(nb);
    EXPECT_NE(PremiseLinks(main, false), drawn);
    EXPECT_EQ(PremiseLinks(main, false), reopenedLinks());
    command(kUndo);
    settle();
    EXPECT_EQ(PremiseLinks(main, false), drawn);
  }
}

// Simplify of q*9 + q declares q and concludes 10*q; Cut of the declaration leaves q a plain name and
// the conclusion replays without it. Pasting the declaration back binds q in the premise again: the
// conclusion replays to 10*q, and Undo of the paste gives back the notebook as it was before.
TEST_F(RandomCommands, PastingADeclarationBackReplaysWhatWasConcludedWithItsName) {
  clickEmpty();
  type("q*9+q");
  clickEmpty();
  clickIcon(lastStatement(), false);
  command(0x7001);  // Simplify, which declares q
  settle();
  Obj** conclusion = lastStatement();
  ASSERT_EQ(Dump(SubObj(conclusion, 0)), "=[+[*[q,9],q],*[10,q]]");
  clickIcon(declarationOf("q"), false);
  command(0x6113);  // Cut
  settle();
  ASSERT_NE(Dump(SubObj(conclusion, 0)), "=[+[*[q,9],q],*[10,q]]");
  const std::string before = NotebookText(nb);
  clickEmpty();
  command(0x6115);  // Paste
  settle();
  ASSERT_TRUE(declarationOf("q"));
  EXPECT_EQ(Dump(SubObj(conclusion, 0)), "=[+[*[q,9],q],*[10,q]]");
  ExpectUndoAndRedoGive(before, NotebookText(nb));
}

// Digits typed over the number 7 of the premise p = (m+7+1)^2, then idle work.
void TypeIntoTheNumber(RandomCommands& r, Obj** premise, const std::string& digits) {
  r.layout();
  r.click(R::Centre(r.zoneOf(SubObj(SubObj(SubObj(SubObj(premise, 0), 1), 0), 1))), false);
  r.type(digits);
  r.clickEmpty();
  r.settle();
}

// p = (m+7+1)^2 expanded, with p declared, then p's name cleared: the premise's p is the nameless
// variable. Digits typed into the 7 until the number stays its editing text; New Case's opening
// compile reads it as a real, and its Undo gives the premise back as typed, its p still the nameless
// variable (not a placeholder, on which the conclusion would wait for good, saved as waiting).
TEST_F(RandomCommands, UndoOfACommandGivesBackATypedNumberBesideANamelessVariable) {
  clickEmpty();
  type("p=(m+7+1)^2");
  clickEmpty();
  Obj** premise = lastStatement();
  clickIcon(premise, false);
  command(0x7002);  // Expand, which declares p and m
  settle();
  Obj** conclusion = lastStatement();
  ASSERT_EQ((*conclusion)->type, 'C');
  Obj** declaration = declarationOf("p");
  ASSERT_TRUE(declaration);
  ZeroTheSel();
  Select(SubObj(declaration, 0), kSelWhole);
  command(0x6116);  // Clear
  settle();
  TypeIntoTheNumber(*this, premise, "784264993875957");
  const std::string before = NotebookText(nb);
  ASSERT_NE(before.find("(?=(m+"), std::string::npos) << before;
  ASSERT_FALSE(StateOf(conclusion).flags & kConclusionPending);
  command(0x7505);  // New Case
  settle();
  ExpectUndoAndRedoGive(before, NotebookText(nb));
}

// A graph of y = 2*x + 3*x, a plain name q, and p = (m+7+1)^2 expanded; digits typed into the 7
// until the number stays its editing text. New Case over the graph's definition, whose opening
// compile reads the number as a real, then Undo: the graph is drawn again at idle after a compile
// that finds q undeclared, and that compile leaves the number as the Undo gave it back.
TEST_F(RandomCommands, TheDrawingAfterUndoLeavesATypedNumberAsItsText) {
  clickEmpty();
  type("q*9+q");
  clickEmpty();
  type("y=2*x+3*x");
  clickEmpty();
  Obj** definition = lastStatement();
  command(0x7400);  // New Curve
  settle();
  clickEmpty();
  type("p=(m+7+1)^2");
  clickEmpty();
  Obj** premise = lastStatement();
  clickIcon(premise, false);
  command(0x7002);  // Expand
  settle();
  TypeIntoTheNumber(*this, premise, "76957849938624837");
  const std::string before = NotebookText(nb);
  ASSERT_NE(before.find("(p=(m+76957849938624837+1)^2)"), std::string::npos) << before;
  clickIcon(definition, false);
  command(0x7505);  // New Case
  settle();
  ExpectUndoAndRedoGive(before, NotebookText(nb));
}

// Expand of a conclusion still waiting for its replay (a digit was just typed into its premise):
// the new conclusion, a copy of it, is no copy of its waiting, and the replays at idle leave no
// conclusion waiting.
TEST_F(RandomCommands, AConclusionMadeFromOneWaitingForItsReplayDoesNotWait) {
  clickEmpty();
  type("p=(m+3+1)^2");
  clickEmpty();
  Obj** premise = lastStatement();
  clickIcon(premise, false);
  command(0x7001);  // Simplify
  settle();
  Obj** first = lastStatement();
  ASSERT_EQ((*first)->type, 'C');
  layout();
  click(Centre(zoneOf(SubObj(SubObj(SubObj(SubObj(premise, 0), 1), 0), 1))), false);
  type("5");
  ASSERT_TRUE(StateOf(first).flags & kConclusionPending);
  clickIcon(first, false);
  command(0x7002);  // Expand
  Obj** second = lastStatement();
  ASSERT_NE(second, first);
  ASSERT_EQ((*second)->type, 'C');
  EXPECT_FALSE(StateOf(second).flags & kConclusionPending);
  settle();
  for (Obj** s : statements()) {
    if ((*s)->type != 'C') continue;
    EXPECT_FALSE(StateOf(s).flags & kConclusionPending) << label(s);
  }
  EXPECT_TRUE(NotebookIntegrity(main).empty());
}

}  // namespace
}  // namespace typingtest

