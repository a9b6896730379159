// The interpreter of the guided examples' scripts, and the step dialogs they run.
#include "dialogs/guided_examples.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "dialogs/prepared_notebooks.h"
#include "dialogs/wait.h"
#include "display/commands/commands.h"
#include "engine/commands/apply_mode.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/user_rules.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "graphs/example_services.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/file/statements.h"
#include "shell/menus/menus.h"
#include "shell/windows/window.h"

namespace {

enum class Op { Step, Pause, Code, Type, Call, Remember, Select, Add, AddGraph, Clear, Shows, Clarify, Restore,
                RulePopup, Wildcards, Details, LastPlot, Red };

struct Word {
  Op op;
  long a = 0, b = 0;  // Step: dialog id; Code: the code; Call: the arguments
  std::string text;   // Type: the characters; Call: the command; others: the name of the object
};

Word Make(Op op, long a = 0, std::string text = {}) { return Word{op, a, 0, std::move(text)}; }

// The words that take no argument, and those that name an object after a colon.
const std::map<std::string, Op> kPlain = {{".", Op::Pause},         {"addgraph", Op::AddGraph}, {"clear", Op::Clear},
                                          {"clarify", Op::Clarify}, {"restore", Op::Restore},   {"details", Op::Details},
                                          {"rulepopup", Op::RulePopup}};
const std::map<std::string, Op> kNamed = {{"remember", Op::Remember}, {"select", Op::Select},       {"add", Op::Add},
                                          {"shows", Op::Shows},       {"rulepopup", Op::RulePopup}, {"wildcards", Op::Wildcards},
                                          {"lastplot", Op::LastPlot}, {"red", Op::Red}};

// Reads a script into words; fault := the first word that is not understood.
std::vector<Word> Parse(const ExampleScript& ex, std::string* fault) {
  std::vector<Word> words;
  int steps = 0;
  const std::string s = ex.script;
  auto bad = [&](const std::string& w) {
    if (fault->empty()) *fault = std::string(ex.name) + ": " + w;
  };
  for (size_t i = 0; i < s.size();) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) { ++i; continue; }
    if (s[i] == '"') {
      Word w = Make(Op::Type);
      for (++i; i < s.size() && s[i] != '"'; ++i) w.text += s[i] == '\\' && i + 1 < s.size() ? s[++i] : s[i];
      if (i++ >= s.size()) bad("unterminated text");
      words.push_back(w);
      continue;
    }
    size_t end = i;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    const std::string w = s.substr(i, end - i);
    i = end;
    const size_t colon = w.find(':');
    if (kPlain.count(w)) {
      words.push_back(Make(kPlain.at(w)));
    } else if (w == "Tab") {
      words.push_back(Make(Op::Type, 0, "\t"));
    } else if (w.size() > 2 && w.front() == '[' && w.back() == ']') {
      // Each step dialog of the example once, in order.
      const short id = StepDialogId(ex, w.substr(1, w.size() - 2));
      if (id != ex.firstDialog + steps++) bad(w);
      words.push_back(Make(Op::Step, id));
    } else if (w.rfind("0x", 0) == 0) {
      words.push_back(Make(Op::Code, std::strtol(w.c_str(), nullptr, 16)));
    } else if (colon != std::string::npos && kNamed.count(w.substr(0, colon))) {
      const Op op = kNamed.at(w.substr(0, colon));
      if (op == Op::Shows && !IsPreparedNotebook(w.substr(colon + 1))) bad(w);
      words.push_back(Make(op, 0, w.substr(colon + 1)));
    } else if (w.rfind("Do", 0) == 0 || w == "StopApplying") {
      Word c = Make(Op::Call);
      const size_t open = w.find('(');
      c.text = w.substr(0, open);
      if (open != std::string::npos) {
        char* next = nullptr;
        c.a = std::strtol(w.c_str() + open + 1, &next, 0);
        c.b = *next == ',' ? std::strtol(next + 1, &next, 0) : 0;
        if (*next != ')') bad(w);
      }
      words.push_back(c);
    } else {
      bad(w);
    }
  }
  if (steps != ex.steps) bad("not every step dialog");
  return words;
}

// Whether h is still one of the objects of the active notebook (searched downwards, so a handle
// that went away is never read).
bool InNotebook(Obj** tree, Obj** h) {
  if (!tree) return false;
  if (tree == h) return true;
  if (IsLeaf(tree)) return false;
  for (int i = FirstSubObj(tree); i < (*tree)->count; ++i)
    if (InNotebook(SubObj(tree, i), h)) return true;
  return false;
}

// An example plays in the active notebook; with none open it opens a new one first.
void EnsureNotebook() {
  if (ActiveNotebook) return;
  RunCommandAction("DoNewNotebook");
  // The new window becomes active when the window system says so; the example needs it now.
  if (!ActiveNotebook && FileViewList) FileViewList->activate();
  if (!ActiveNotebook) oError(kErrNotAvailable);
}

// Brings the display up to date; the step goes on with what it had selected, so a selection the
// display let go of comes back, entry by entry while its objects are still in the notebook.
void ClarifyKeepingTheSelection() {
  std::vector<Sel> selected(TheSelection, TheSelection + SelCount(TheSelection));
  ClarifyNotebook();
  if (!ActiveNotebook || SelCount(TheSelection) > 0) return;
  for (const Sel& s : selected)
    if (InNotebook(MainTheory, s.object)) Select(s.object, s.position);
}

void SetRuleToSimplify(Obj** h) {
  if (h && (*h)->type == 'H') oInitPopup(&RulePopup(h), kRuleKindMenu, (kRuleKindMenu << 8) | kRuleSimplify);
}

// One run of a script: the objects it keeps by name, and its modes.
class Player {
 public:
  explicit Player(ExampleSwitches switches) : modes_(switches) {}
  ~Player() { ShowPreparedNotebook(nullptr); }
  // False when a step dialog was stopped.
  bool play(const Word& w);

 private:
  Obj** kept(const std::string& name) {
    auto it = kept_.find(name);
    return it != kept_.end() && InNotebook(MainTheory, it->second) ? it->second : nullptr;
  }
  void add(Obj** h) {
    if (h) Select(h, kSelWhole);
  }
  Obj** newGraph() { return TheNewGraph(); }

  ExampleModes modes_;
  std::map<std::string, Obj**> kept_;
};

bool Player::play(const Word& w) {
  switch (w.op) {
    case Op::Step: return RunStepDialog(static_cast<short>(w.a)) != 0;
    case Op::Pause: DoWait(); break;
    case Op::Code: tUserCommand(static_cast<int>(w.a), 0); break;
    case Op::Type:
      for (unsigned char c : w.text) tUserCommand(0x0F00 | c, 0);
      break;
    case Op::Call:
      if (w.text == "StopApplying") StopApplying();
      else RunCommandAction(w.text.c_str(), w.a, w.b);
      break;
    case Op::Remember: kept_[w.text] = TheSelection[0].object; break;
    case Op::Select: ZeroTheSel(); add(kept(w.text)); break;
    case Op::Add: add(kept(w.text)); break;
    case Op::AddGraph: add(newGraph()); break;
    case Op::Clear: ZeroTheSel(); break;
    case Op::Shows: ShowPreparedNotebook(NewPreparedNotebook(w.text)); break;
    case Op::Clarify: ClarifyKeepingTheSelection(); break;
    case Op::Restore: modes_.restore(); break;
    case Op::RulePopup: SetRuleToSimplify(w.text.empty() ? TheSelection[0].object : kept(w.text)); break;
    case Op::Wildcards:
      if (Obj** d = kept(w.text)) {
        Obj** x = NewSym("x");
        Obj** wild = NewWild('x');
        SubstAll(d, x, wild);
        DisposeObj(x);
        DisposeObj(wild);
      }
      break;
    case Op::Details:
      if (Obj** g = newGraph()) ShowGraphDetails(g);
      break;
    case Op::LastPlot:
      if (Obj** g = newGraph(); g && (*g)->count > FirstSubObj(g)) kept_[w.text] = SubObj(g, (*g)->count - 1);
      break;
    case Op::Red:
      if (Obj** p = kept(w.text)) SetPlotColor(p, 0xFF0000);
      break;
  }
  return true;
}

// While an example plays, the questions its commands ask are answered as the script means
// (typed names declared, proposed names taken, large results gone ahead with, its graphs'
// variables as proposed) instead of waiting on the user; the answers are not remembered. Every
// other dialog (an alert, above all) goes to the host that was installed.
class ExampleAnswers : public oDialogHost {
 public:
  ExampleAnswers() : outer_(oGetDialogHost()) { oSetDialogHost(this); }
  ~ExampleAnswers() override { oSetDialogHost(outer_); }
  ExampleAnswers(const ExampleAnswers&) = delete;
  ExampleAnswers& operator=(const ExampleAnswers&) = delete;

  void opened(oOpenDialog& d) override {
    if (!answer(d) && outer_) outer_->opened(d);
  }
  short nextItemHit(oOpenDialog& d) override {
    if (const short item = answer(d)) return item;
    if (outer_) return outer_->nextItemHit(d);
    return d.cancelItem > 0 ? d.cancelItem : d.okItem > 0 ? d.okItem : 1;
  }
  short pendingItemHit(oOpenDialog& d) override { return !answer(d) && outer_ ? outer_->pendingItemHit(d) : 0; }
  void itemChanged(oOpenDialog& d, short item) override {
    if (!answer(d) && outer_) outer_->itemChanged(d, item);
  }
  void flashItem(oOpenDialog& d, short item) override {
    if (!answer(d) && outer_) outer_->flashItem(d, item);
  }
  void closed(oOpenDialog& d) override {
    if (!answer(d) && outer_) outer_->closed(d);
  }

 private:
  // The item the example answers dialog d with, 0 when the dialog is not its to answer.
  static short answer(const oOpenDialog& d) {
    struct Answer {
      short first, last, item;
    };
    static constexpr Answer kAnswers[] = {
        {814, 814, 1},  // Declare a new name: Declare
        {815, 817, 1},  // Declare, or use a predefined function: the (first) predefined one
        {818, 818, 1},  // Predefined Name: Use This Name
        {820, 820, 1},  // Large Result: Go Ahead
        {852, 855, 1},  // Graph Variables: OK
    };
    for (const Answer& a : kAnswers)
      if (d.id() >= a.first && d.id() <= a.last) return a.item;
    return 0;
  }
  oDialogHost* outer_;
};

// The active document window's title says that an example plays, from its start to its end.
class RunningTitle {
 public:
  explicit RunningTitle(const char* name) : window_(ActiveWindowOfNotebook()) {
    if (!window_) return;
    window_->getTitle(&title_);
    window_->setTitle(title_ + " \xD0 Example " + name + " running (Escape stops it)");
  }
  ~RunningTitle() {
    if (window_ && FileViewList && ActiveWindowOfNotebook() == window_) window_->setTitle(title_);
  }
  RunningTitle(const RunningTitle&) = delete;
  RunningTitle& operator=(const RunningTitle&) = delete;

 private:
  static oWindow* ActiveWindowOfNotebook() {
    for (FileView* v = FileViewList; v; v = v->next)
      if (v->notebook == ActiveNotebook) return dynamic_cast<oWindow*>(v->parent);
    return nullptr;
  }
  oWindow* window_;
  std::string title_;
};

// An example writes its statements in one place: a selection of several parts (the cases a
// quadratic's Isolate leaves, say) is narrowed to its last, or each of the example's new
// statements would be made once per part.
void StartAtOnePlace() {
  const int n = SelCount(TheSelection);
  if (n <= 1) return;
  const Sel last = TheSelection[n - 1];
  ZeroTheSel();
  Select(last.object, last.position);
}

const ExampleScript* FindExample(const std::string& name) {
  for (int i = 0; i < kExampleCount; ++i)
    if (name == kExampleScripts[i].name) return &kExampleScripts[i];
  return nullptr;
}

}  // namespace

short StepDialogId(const ExampleScript& ex, const std::string& step) {
  const std::string name = ex.name;
  if (step.size() <= name.size() || step.compare(0, name.size(), name) != 0) return -1;
  const int n = std::atoi(step.c_str() + name.size());
  return n >= 1 && n <= ex.steps ? static_cast<short>(ex.firstDialog + n - 1) : -1;
}

long RunStepDialog(short id) {
  const oDriverRow* row = oFindDriverRow(id);
  if (!row) oError(kErrNotAvailable);
  // A step dialog's answers hold at most the widget of its drawn item.
  static_assert(sizeof(C21Answers) <= 2 * sizeof(void*) && sizeof(A11Answers) <= 2 * sizeof(void*));
  static std::map<short, oPoint> positions;
  void* answers[2] = {nullptr, nullptr};
  // The drawn item shows the example's prepared notebook, never what another dialog left there.
  DialogWidgetObj = PreparedNotebookShown();
  return oRunDriver(*row, answers, &positions[id]);
}

std::string CheckExampleScript(const ExampleScript& example) {
  std::string fault;
  Parse(example, &fault);
  return fault;
}

long RunExample(const std::string& name) {
  const ExampleScript* ex = FindExample(name);
  std::string fault;
  const std::vector<Word> words = ex ? Parse(*ex, &fault) : std::vector<Word>{};
  if (!ex || !fault.empty()) oAssertionFailure("RunExample");
  EnsureNotebook();
  StartAtOnePlace();
  QuietUnchangedCommands quiet;
  ExampleAnswers answers;
  RunningTitle running(ex->name);
  Player player(ex->modes);
  for (const Word& w : words)
    if (!player.play(w)) return 0;
  return 1;
}
