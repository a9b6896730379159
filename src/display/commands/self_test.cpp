// Self-test mode: the access code typed in a notebook, the numbered tests it unlocks and the
// test-script runner.
#include "display/commands/self_test.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "display/commands/commands.h"
#include "display/statements/comment_view.h"
#include "display/graph_display_services.h"
#include "display/statements/invalidation.h"
#include "display/input/keys.h"
#include "display/commands/menu_state.h"
#include "display/commands/pref_fields.h"
#include "display/commands/quick_ref_card.h"
#include "editor/nodes/expr.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/word.h"
#include "engine/rules/equivalence.h"
#include "engine/simplify/simplify.h"
#include "engine/commands/take.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/alert_dialogs.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "shell/files/file_names.h"

// Watches the keys typed for an access code and, once it is complete, turns two ranges of key
// codes into numbered tests. The tests put random objects in place of the selection, report
// memory, change display settings, print the key card or run the notebook as a script. A script
// run goes from TestTheory, which walks the statements, to RunCase, which selects operands, runs a
// command and compares its result with the statement after the case. Comments in the script set
// the manipulation and graph names, and these stay in force for later cases until another
// directive changes them.
unsigned char testmode = 0;

namespace {

constexpr const char* kDefaultCode = "quorbenix";
// A fixed start makes the random objects the same in every session, so a result can be reproduced.
constexpr double kFirstSeed = 0.234567374;

std::string gCode;
// The number of code characters matched so far, used as an index into gCode. It has to go back to
// 0 whenever the code is read again, since a shorter code would leave it past the end.
size_t gMatched = 0;
bool gCodeRead = false;

// The setting: the environment first, else the first line of the preferences file, else the default.
std::string ReadAccessCode() {
  // A variable that is set but empty still counts and yields an empty code, which switches the
  // mode off.
  if (const char* set = std::getenv("ORVANTA_SELF_TEST_CODE")) return set;
  oFilename prefs;
  oGetPrefsFilename(&prefs, "Orvanta_Prefs");
  std::ifstream in(std::filesystem::path(prefs.path()) / "SelfTestCode");
  if (!in) return kDefaultCode;
  std::string line;
  // An empty file also gives an empty code, unlike a missing one, which gives the default.
  // Carriage returns and blanks at the end are dropped, so a file with Windows line ends still
  // matches.
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

const std::string& AccessCode() {
  if (!gCodeRead) {
    gCode = ReadAccessCode();
    gCodeRead = true;
  }
  return gCode;
}

double gSeed = kFirstSeed;
std::string gManipName, gGraphName;
long gLastTotal = 0;
// Test 5's blocks: held for the session, freed when the program ends.
std::vector<std::unique_ptr<char[]>> gHeldBlocks;

// ---- Random objects ----

int RandomBit() { return RandomZ() & 1; }

// Builds the number bit by bit, going on about three times in four, so small values are common. A
// start of 1 followed by bits 0 and 1 gives 2, then 5. Stopping at 2^29 keeps the result below
// 2^30, so doubling cannot overflow.
Obj** NuInt() {
  int32_t v = RandomBit();
  while ((RandomZ() & 3) != 0 && v < (1 << 29)) v = 2 * v + RandomBit();
  if (RandomBit()) v = -v;
  return NewInt(v);
}

Obj** NuReal() {
  // The draws go into named variables one after the other, which fixes their order; inside a
  // single expression the compiler could swap them and change the sequence.
  const double a = RandomZ(), b = RandomZ();
  double v = a / std::sqrt(std::fabs(b));
  // About seven rounds in eight go on, each multiplying by another random ratio, which spreads the
  // values over many magnitudes.
  while ((RandomZ() & 7) != 0) {
    const double c = RandomZ(), d = RandomZ();
    v = v * c / d;
  }
  return NewReal(v);
}

Obj** NuRat() {
  Obj** n = NuInt();
  if (RandomBit()) {
    // The divisor is drawn again until it is not zero.
    Obj** d = NuInt();
    while (IsZero(d)) {
      // A rejected zero belongs to no tree, so it is disposed of here.
      DisposeObj(d);
      d = NuInt();
    }
    n = NewBin('/', n, d);
  }
  return Simplify(n);
}

Obj** NuPoly() {
  Obj** p = NuRat();
  // Each round adds a term one degree higher: two rounds give a constant, an x^1 term and an x^2
  // term, with coefficients from NuRat that may be zero.
  for (int k = 1; (RandomZ() & 3) != 0; ++k) p = NewBin('+', p, NewBin('*', NuRat(), NewBin('^', NewSym("x"), NewInt(k))));
  return Simplify(p);
}

// Replaces every selected object by a new one and selects the new ones.
void InsertIt(Obj** (*make)()) {
  if (!MainTheory) return;
  SetTheory(MainTheory);
  // Runs on every exit from here on, so the theory is reset and the selection highlighted again
  // even if making an object throws.
  struct Reset {
    ~Reset() {
      ResetTheory();
      HiliteSel(true);
    }
  } reset;
  HiliteSel(false);
  // Select fills the same selection this loop would read, so the old one is copied out and cleared
  // first.
  Sel saved[kSelArraySize];
  SaveSel(saved);
  ZeroTheSel();
  for (int i = 0; i < kSelArraySize && saved[i].object; ++i) {
    Obj** old = saved[i].object;
    // An object without a parent has no place in which to be replaced, so it is passed over.
    if (!(*old)->parent) continue;
    Obj** fresh = make();
    SetMe(old, fresh);
    DisplayDeSizeObj(fresh);
    Select(fresh, kSelWhole);
  }
}

// Reads a Linux proc file word by word up to key, which must include its colon, and turns the
// kilobyte figure after it into bytes: "VmRSS: 2048 kB" gives 2097152. An unreadable file or an
// absent key gives 0.
long ProcFigure(const char* file, const char* key) {
  std::ifstream in(file);
  std::string word;
  while (in >> word)
    if (word == key) {
      long kb = 0;
      in >> kb;
      return kb * 1024;
    }
  return 0;
}

void CountTree(Obj** h, long* count, long* bytes) {
  if (!IsLeaf(h))
    for (int i = FirstSubObj(h); i < (*h)->count; ++i)
      if (Obj** child = SubObj(h, i)) CountTree(child, count, bytes);
  // Each object counts the same fixed size, so the total depends only on how many there are.
  ++*count;
  *bytes += static_cast<long>(sizeof(Obj)) + 8;
}

void ShowMemoryStatistics() {
  std::string text;
  for (const std::string& line : MemoryStatistics()) text += line + "\n";
  mRunAlert(804, text.c_str());
}

// Test 8: the screen scale goes 16, 22, 67 and back; every notebook is laid out again.
void CycleResolution() {
  oScreenSixteenPoints = oScreenSixteenPoints == 16 ? 22 : oScreenSixteenPoints == 22 ? 67 : 16;
  // Rounds to the nearest whole point, but never below 1: 16 and 22 give 1, 67 gives 4.
  oScreenOnePoint = std::max(1, (oScreenSixteenPoints + 8) / 16);
  for (Notebook* nb = NotebookList; nb; nb = nb->next) {
    DeSizeNotebook(nb);
    DePixNotebook(nb);
  }
}

// ---- Test scripts ----

struct ManipRow {
  // The name is what a script writes after '#', matched exactly; the action is what
  // RunCommandAction receives.
  const char* name;
  const char* action;
};
// "Expand" runs DoSuperExpand here, while the plain DoExpand goes by "MiniExpand".
constexpr ManipRow kManipulations[] = {
    {"Simplify", "DoSimplify"},       {"Calculate", "DoCalculate"},
    {"Expand", "DoSuperExpand"},      {"Collect", "DoCollect"},
    {"Factor", "DoFactor"},           {"FactorNice", "DoFactorNice"},
    {"Isolate", "DoIsolate"},         {"Apply", "DoApply"},
    {"Transform", "DoTransform"},     {"UnCalculate", "DoUnCalculate"},
    {"MiniExpand", "DoExpand"},       {"Substitute", "DoSubstitute"},
    {"Taylor", "DoTaylor"},           {"IntegrateByParts", "DoIntegrateByParts"},
    {"IntegrateByUSub", "DoIntegrateByUSub"}, {"Commute", "DoCommute"},
    {"MoveOver", "DoMoveOver"},
};

// A comment's first paragraph: several paragraphs stand in a one-column matrix in the root's.
eExpr* FirstParagraph(eExpr* e) {
  while (e->count > 0) {
    eExpr* first = e->get(0);
    // Anything other than a comment string or a matrix ends the descent, so the walk stops at the
    // level that holds the words themselves.
    if (!first || !(first->isDxString() || dynamic_cast<eMatrix*>(first))) break;
    e = first;
  }
  return e;
}

// The words of a comment's first paragraph, in order (none without the comment layout).
std::vector<std::string> CommentWords(Obj** comment) {
  // The traversal callback captures nothing, so this static pointer is how it reaches the vector;
  // it is set only while the traversal runs.
  static std::vector<std::string>* collecting = nullptr;
  std::vector<std::string> words;
  eExpr* root = CommentTextOf(comment);
  if (!root) return words;
  collecting = &words;
  FirstParagraph(root)->traverseExpr(0, 1, nullptr, [](eChar* c) {
    if (auto* w = dynamic_cast<eWord*>(c)) collecting->push_back(w->text());
  });
  collecting = nullptr;
  return words;
}

}  // namespace

void TestDirective(const std::vector<std::string>& w) {
  // A comment of more than two words is taken as prose and changes nothing.
  if (w.empty() || w.size() > 2 || w[0].empty()) return;
  const char directive = w[0][0];
  // "#Factor" and "# Factor" both give "Factor". A lone "#" gives an empty name, which is how a
  // script drops the manipulation before it turns to graphs.
  const std::string argument = w.size() == 1 ? w[0].substr(1) : w[1];
  switch (directive) {
    case '#': gManipName = argument; break;
    case '@': gGraphName = argument; break;
    case '(': case ')':
      if (!ThePrefs) return;
      pref::autoSimplify(*ThePrefs) = directive == ')' ? 1 : 0;
      ChangeNotebook();
      ActualizePrefs();
      break;
    default: break;
  }
}

namespace {

void Directive(Obj** comment) { TestDirective(CommentWords(comment)); }

bool IsCaseStatement(Obj** s) { return ((*s)->type == 'A' || (*s)->type == 'C') && (*s)->count > 0 && SubObj(s, 0); }

// What a script compares of a statement: an equation's expression, any other statement whole.
Obj** Compared(Obj** s) { return IsCaseStatement(s) ? SubObj(s, 0) : s; }

// Selects the first part of tree that is the same thing as target and not selected yet.
bool SelectMe(Obj** tree, Obj** target) {
  if (IsSameThing(tree, target)) {
    bool selected = false;
    // Parts already selected are passed over, so two equal targets pick two different occurrences:
    // for a + b + a, the targets a and a select the first and then the last term.
    for (int i = 0; TheSelection[i].object; ++i) selected |= TheSelection[i].object == tree;
    if (!selected) {
      Select(tree, kSelWhole);
      return true;
    }
  }
  if (IsLeaf(tree)) return false;
  for (int i = FirstSubObj(tree); i < (*tree)->count; ++i)
    if (Obj** child = SubObj(tree, i); child && SelectMe(child, target)) return true;
  return false;
}

// A copy of a script's graph, at index of theory at an outline level: the command works on it and
// the script's own graph is left as written.
Obj** CopyGraphTo(Obj** theory, int index, Obj** graph, uint8_t level) {
  Obj** copy = DupObj(graph);
  InsertObj(theory, index, copy);
  (*copy)->level = level;
  DisplayDeSizeObj(copy);
  ChangeNotebook();
  return copy;
}

[[noreturn]] void Fail(Obj** at) {
  // The repaint and scroll come first because the error call does not come back, and the failing
  // place should be in view when it is reported.
  if (ActiveNotebook) DePixNotebook(ActiveNotebook);
  ScrollToCurrentSel();
  ErrorNObj(kErrTestFailed, at);
}

void RunCommandOf() {
  QuietUnchangedCommands quiet;
  // A manipulation name wins over a graph name when both are set.
  if (!gManipName.empty()) {
    for (const ManipRow& m : kManipulations)
      if (gManipName == m.name) return RunCommandAction(m.action);
    oError(kErrUnknownManipulation);
  }
  int major = 0, minor = 0;
  if (!oCallService(gGraphDisplay.GraphCommandNamed, gGraphName.c_str(), &major, &minor)) oError(kErrUnknownGraphKind);
  RunCommandAction("DoNewGraphStuff", major, minor);
}

// One test case at position i; the position to go on from.
int RunCase(Obj** theory, int i) {
  Obj** a = SubObj(theory, i);
  // From i up to e stand the assumption and the statements that belong with it; the expected
  // statement follows at e.
  const int e = PropAndInlaws(theory, i);
  // Before any directive has named a command there is nothing to test, so the case is stepped
  // over.
  if (gManipName.empty() && gGraphName.empty()) return PropAndKids(theory, i);
  ZeroTheSel();
  if (e == i + 1) {
    Select(IsCaseStatement(a) ? SubObj(a, 0) : a, kSelWhole);
  } else if (!gGraphName.empty()) {
    for (int k = i; k < e; ++k) {
      Obj** s = SubObj(theory, k);
      // The copy goes in at e, behind the statements still to be visited, so the indexes of this
      // loop stay right.
      if (IsCaseStatement(s)) Select(SubObj(s, 0), kSelWhole);
      else if ((*s)->type == 'N' && (*s)->count > 0 && SubObj(s, 0)) Select(SubObj(s, 0), kSelWhole);
      else if (IsGraph(s)) Select(CopyGraphTo(theory, e, s, (*a)->level), kSelWhole);
      else Fail(a);
    }
  } else {
    for (int k = i + 1; k < e; ++k) {
      Obj** s = SubObj(theory, k);
      // A companion's expression is looked for inside the assumption and selected there; if it is
      // not found, the companion's own expression is selected instead.
      if (IsCaseStatement(s) && IsCaseStatement(a) && !SelectMe(SubObj(a, 0), SubObj(s, 0))) Select(SubObj(s, 0), kSelWhole);
    }
  }
  // Checked before the command runs: a case with nothing written after it has no expected result.
  if (e >= (*theory)->count) Fail(a);
  RunCommandOf();
  // The command should have put its result at e and pushed the expected statement to e + 1. For a
  // lone assumption at 4, the expected one moves from 5 to 6; if nothing was added at the end of
  // the theory, this check fails the case.
  if (e + 1 >= (*theory)->count) Fail(a);
  Obj** made = SubObj(theory, e);
  Obj** expected = SubObj(theory, e + 1);
  if (!IsSameThing(Compared(made), Compared(expected))) Fail(a);
  // The expected statement is removed once it matches, so a passing run changes the notebook and
  // leaves the command's result in its place.
  DeleteObj(theory, e + 1, e + 2);
  ZeroTheSel();
  // Counted afresh, since the command and the deletion have changed the theory.
  return PropAndKids(theory, i);
}

}  // namespace

int RandomZ() {
  gSeed = gSeed * (gSeed * 987.6541 + 76.59876) + 3456.782145;
  // Keeps only the fraction, so the seed stays from 0 up to 1. A seed of 0.25 then gives 16383.75
  // - 32768, cut to -16384.
  gSeed -= std::floor(gSeed);
  return static_cast<int>(gSeed * 65535.0 - 32768.0);
}

void SeedRandomZ(double seed) { gSeed = seed; }

std::vector<std::string> MemoryStatistics() {
  const long total = ProcFigure("/proc/self/status", "VmRSS:");
  const long free = ProcFigure("/proc/meminfo", "MemAvailable:");
  // The first call has no earlier total and reports no growth; each later one measures from the
  // call before it.
  const long leaked = gLastTotal ? total - gLastTotal : 0;
  gLastTotal = total;
  std::vector<std::string> lines;
  lines.push_back(std::to_string(free) + " free by, " + std::to_string(total) + " in use by this program (grown " +
                  std::to_string(leaked) + " since last time).");
  lines.push_back(std::to_string(ProcFigure("/proc/self/status", "VmSize:")) + " address space; " +
                  std::to_string(ProcFigure("/proc/self/status", "VmStk:")) + " stack.");
  if (ActiveNotebook && ActiveNotebook->mainTheory) {
    long count = 0, bytes = 0;
    CountTree(ActiveNotebook->mainTheory, &count, &bytes);
    lines.push_back("Top notebook: " + std::to_string(count) + " objects, totalling " + std::to_string(bytes) +
                    " bytes (" + std::to_string(count ? bytes / count : 0) + " avg each).");
  }
  return lines;
}

void TestTheory(Obj** theory) {
  int i = FirstProp(theory);
  // The count is read again on every round because cases insert and delete statements.
  while (i < (*theory)->count) {
    oTakeABreath();
    Obj** s = SubObj(theory, i);
    if (!s) break;
    const bool collapsed = ((*s)->flags & kObjCollapsed) != 0;
    // A collapsed statement is stepped over together with what lies under it, while an open one
    // leads on to its children.
    const int next = collapsed ? PropAndKids(theory, i) : PropAndInlaws(theory, i);
    switch ((*s)->type) {
      case 'Q': Directive(s); i = next; break;
      // Directives met inside a nested theory remain in force after it ends.
      case 'T': TestTheory(s); i = next; break;
      case 'A': i = RunCase(theory, i); break;
      default: i = next; break;
    }
  }
}

void ResetTestMode() {
  testmode = 0;
  gMatched = 0;
  gCodeRead = false;
}

void RunTest(int n) {
  switch (n) {
    case -5: {
      // In a folder of its own under the temporary folder, never where the program was started.
      const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvanta-self-test";
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      std::ofstream(folder / "this file name is much longer than 32 chars");
      break;
    }
    case -3: case 7: case 12:
      if (!MainTheory || !ThePrefs) return;
      // Names left by an earlier run would otherwise apply to cases that stand before the first
      // directive.
      gManipName.clear();
      gGraphName.clear();
      // Restarting from the same count lets repeated runs number their constants alike.
      pref::arbConstantCounter(*ThePrefs) = 100;
      TestTheory(MainTheory);
      if (ActiveNotebook) DePixNotebook(ActiveNotebook);
      break;
    case -2: case 11: ShowMemoryStatistics(); break;
    case -1:
      if (!ThePrefs) return;
      pref::paletteNumber(*ThePrefs) = 1;
      ActualizePrefs();
      if (ActiveNotebook) DeSizeNotebook(ActiveNotebook);
      ChangeNotebook();
      break;
    case 1: InsertIt(NuInt); break;
    case 2: InsertIt(NuReal); break;
    case 3: InsertIt(NuRat); break;
    case 4: InsertIt(NuPoly); break;
    // The array is filled with zeros, so its memory is really in use and shows up in the
    // statistics; each run adds another block.
    case 5: gHeldBlocks.push_back(std::make_unique<char[]>(100000)); break;
    case 6: sCanTake = 1; break;
    case 8: CycleResolution(); break;
    case 10: PrintQuickRefCard(KeystrokeCommands); break;
    default: break;
  }
}

bool TestKeystrokeFilter(int key) {
  // Codes 0x160 to 0x17F run tests -16 to 15, so 0x16D is test -3 and 0x177 is test 7. The next
  // range, from 0x180, counts from 0, so 0x187 is test 7 as well.
  if (testmode && (key & 0xFE0) == 0x160) {
    RunTest(key - 0x170);
    return true;
  }
  if (testmode && (key & 0xFE0) == 0x180) {
    RunTest(key - 0x180);
    return true;
  }
  const std::string& code = AccessCode();
  // Also protects the index below, which needs at least one character.
  if (code.empty()) return false;
  // The cast keeps characters above 127 positive, as key codes are.
  if (key != static_cast<unsigned char>(code[gMatched])) {
    gMatched = 0;
    return false;
  }
  if (++gMatched == code.size()) {
    gMatched = 0;
    oBeep();
    oBeep();
    testmode = 1;
  }
  // Keys of the code are not used up, not even the last one, so they still reach the notebook as
  // ordinary typing.
  return false;
}
