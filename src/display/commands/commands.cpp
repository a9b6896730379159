// The command dispatchers: tUserCommand (apply mode, file commands, the notebook's own codes, the
// comment editor, rewriting) and NotebookChar (clipboard, manipulations, the key handlers).
#include "display/commands/commands.h"
#include "display/commands/pref_fields.h"
#include "engine/conclusions/manipulate.h"

#include <cstdlib>
#include <map>
#include <string>

#include "display/statements/invalidation.h"
#include "display/input/char_maps.h"
#include "display/statements/comment_view.h"
#include "display/input/typing.h"
#include "display/input/keys.h"
#include "display/window/notebook_view.h"
#include "display/commands/undo_steps.h"
#include "engine/commands/command_serial.h"
#include "engine/commands/apply_mode.h"
#include "engine/commands/calculate.h"
#include "engine/algebra/collect.h"
#include "engine/commands/commute.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/commands/integration_techniques.h"
#include "engine/commands/isolate.h"
#include "engine/commands/multi_step.h"
#include "engine/conclusions/notebook_integrity.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/commands/simplify_commands.h"
#include "engine/commands/substitute.h"
#include "engine/commands/taylor.h"
#include "engine/commands/transform.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/interaction/selection.h"
#include "foundation/service_call.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/undo.h"
#include "notebook/comments/comments.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/notebook_commands.h"
#include "notebook/outline/outline.h"
#include "notebook/service_calls.h"
#include "numeric/commands/numeric_commands.h"
#include "shell/loop/main_loop.h"
#include "shell/palette/palette.h"
#include "shell/files/starters_download.h"
#include "shell/files/web_help.h"

int thechar = 0;
bool FromKeyboard = false, FromFile = false, WasMultiSelection = false, Fortranish = false;

namespace {

constexpr short kInfoNothingChanged = 13435;
constexpr int kNewCommentCode = 0x6642;

struct CodeRow {
  int code;
  oCodeStage stage;
  const char* action;
  long a, b;
};

using S = oCodeStage;
// Every code a dispatcher runs itself; codes not listed go to the key handlers of the selection.
constexpr CodeRow kCodes[] = {
    // File commands: they work without a notebook.
    {0x7560, S::kFile, "DoNewNotebook", 0, 0},
    {0x7561, S::kFile, "DoOpenNotebook", 0, 0},
    {0x7565, S::kFile, "oDoQuit", 0, 0},
    {0x7566, S::kFile, "DoStarterNotebook", 0, 0},
    // Edit, modes and new statements.
    {0x6111, S::kOwned, "DoUndo", 0, 0},
    {0x6112, S::kOwned, "DoRedo", 0, 0},
    {0x6208, S::kOwned, "ToggleAutoSimplify", 0, 0},
    {0x6209, S::kOwned, "ToggleAutoCasing", 0, 0},
    {0x6643, S::kOwned, "DoNewIndepDecl", 0, 0},
    {0x6644, S::kOwned, "DoNewRule", 0, 0},
    {0x6645, S::kOwned, "DoNewVarDef", 0, 0},
    // New graphs and plots.
    {0x7400, S::kOwned, "DoNewGraphStuff", 2, 0x81},
    {0x7401, S::kOwned, "DoNewGraphStuff", 2, 0xD9},
    {0x7402, S::kOwned, "DoNewGraphStuff", 2, 0xA1},
    {0x7403, S::kOwned, "DoNewGraphStuff", 2, 0x16},
    {0x7404, S::kOwned, "DoNewGraphStuff", 2, 0xC4},
    {0x7406, S::kOwned, "DoNewGraphStuff", 2, 0x45A},
    {0x7407, S::kOwned, "DoNewGraphStuff", 2, 0x45B},
    {0x7408, S::kOwned, "DoNewGraphStuff", 2, 0xB1},
    {0x7409, S::kOwned, "DoNewGraphStuff", 2, 0xF2},
    {0x740A, S::kOwned, "DoNewGraphStuff", 2, 0xB4},
    {0x740B, S::kOwned, "DoNewGraphStuff", 2, 0x9C},
    {0x740D, S::kOwned, "DoNewGraphStuff", 2, 0x485},
    {0x740E, S::kOwned, "DoNewGraphStuff", 2, 0xE6},
    {0x740F, S::kOwned, "DoNewGraphStuff", 2, 0x72},
    {0x7410, S::kOwned, "DoNewGraphStuff", 2, 0x4A5},
    {0x7441, S::kOwned, "DoNewGraphStuff", 3, 0},
    {0x7442, S::kOwned, "DoNewGraphStuff", 4, 0},
    {0x7443, S::kOwned, "DoNewGraphStuff", 5, 0},
    {0x7444, S::kOwned, "DoNewGraphStuff", 0x5F, 0},
    {0x7445, S::kOwned, "DoNewGraphStuff", 6, 0},
    {0x7446, S::kOwned, "DoNewGraphStuff", 9, 0},
    {0x7447, S::kOwned, "DoNewGraphStuff", 7, 0},
    {0x7448, S::kOwned, "DoNewGraphStuff", 8, 0},
    {0x7449, S::kOwned, "DoNewGraphStuff", 10, 0},
    {0x7461, S::kOwned, "DoStartAnimation", 0, 0},
    {0x7462, S::kOwned, "DoStopAnimation", 0, 0},
    {0x7481, S::kOwned, "DoReDrawAll", 0, 0},
    // Notebook and file commands.
    {0x7502, S::kOwned, "DoClarify", 0, 0},
    {0x7503, S::kOwned, "TogglePalette", 0, 0},
    {0x7504, S::kOwned, "DoNewPageBreak", 0, 0},
    {0x7505, S::kOwned, "DoNewCase", 0, 0},
    {0x7506, S::kOwned, "DoMakeDefinition", 0, 0},
    {0x7507, S::kOwned, "DoGetInfo", 0, 0},
    {0x7508, S::kOwned, "DoNotebookFontPrefs", 0, 0},
    {0x750A, S::kOwned, "DoCollapse", 0, 0},
    {0x750B, S::kOwned, "DoCollapse", 1, 0},
    {0x750D, S::kOwned, "DoMakeDefinition", 1, 0},
    {0x750E, S::kOwned, "DoLockCollapsar", 0, 0},
    {0x7520, S::kOwned, "DoNewTable", 0, 0},
    {0x7521, S::kOwned, "DoODE", 0, 0},
    {0x7522, S::kOwned, "DoReManipulateAll", 0, 0},
    {0x7562, S::kOwned, "DoCloseNotebook", 0, 0},
    {0x7563, S::kOwned, "DoSaveNotebook", 0, 0},
    {0x7564, S::kOwned, "PrintNotebook", 0, 0},
    {0x7567, S::kOwned, "DoRevert", 0, 0},
    {0x7568, S::kOwned, "DoSaveAsNotebook", 0, 0},
    {0x7569, S::kOwned, "DoSaveAsHTML", 0, 0},
    // Clipboard and ruler (NotebookChar).
    {0x6114, S::kClipboard, "CopySel", 0, 0},
    {0x6115, S::kClipboard, "PasteSel", 0, 0},
    {0x6124, S::kClipboard, "CopySelAsPict", 0, 0},
    {0x6125, S::kClipboard, "CopySelAsExpr", 0, 0},
    {0x6203, S::kClipboard, "FlipRulerMode", 0, 0},
    // Manipulations (NotebookChar).
    {0x7001, S::kManipulation, "DoSimplify", 0, 0},
    {0x7002, S::kManipulation, "DoSuperExpand", 0, 0},
    {0x7003, S::kManipulation, "DoTransform", 0, 0},
    {0x7004, S::kManipulation, "DoCalculate", 0, 0},
    {0x7005, S::kManipulation, "DoExpand", 0, 0},
    {0x7006, S::kManipulation, "DoCollect", 0, 0},
    {0x7007, S::kManipulation, "DoFactor", 0, 0},
    {0x7009, S::kManipulation, "DoIsolate", 0, 0},
    {0x700A, S::kManipulation, "DoMoveOver", 0, 0},
    {0x700B, S::kManipulation, "DoCommute", 0, 0},
    {0x700C, S::kManipulation, "DoTaylor", 0, 0},
    {0x700D, S::kManipulation, "DoApply", 0, 0},
    {0x700E, S::kManipulation, "DoUnCalculate", 0, 0},
    {0x700F, S::kManipulation, "DoIntegrateByParts", 0, 0},
    {0x7010, S::kManipulation, "DoSubstitute", 0, 0},
    {0x7011, S::kManipulation, "DoIntegrateByParts", 0, 0},
    {0x702E, S::kManipulation, "DoIntegrateByUSub", 0, 0},
};

const CodeRow* FindCode(int code) {
  for (const CodeRow& row : kCodes)
    if (row.code == code) return &row;
  return nullptr;
}

std::map<std::string, oCommandAction>& Actions() {
  static std::map<std::string, oCommandAction> actions;
  return actions;
}

// The characters of the palette's special buttons 0x5321 .. 0x5327.
constexpr unsigned char kSpecialChars[] = {0xEE, 0x80, 0x82, 0xDB, 0x85, 0xB4, 0x40};

bool IsCommentText(int code) { return (code & 0xFF00) == 0x6000 || (code & 0xFF00) == 0x6700 || code == 0x6400; }

bool IsDeletion(int code) { return code == 0x6116 || code == 0x6602 || code == 0x6113; }

// Runs body in an error frame; an error is shown, apply mode ends, and the error is dropped.
template <class Body>
void Guarded(Body&& body) {
  const short code = oCatchError(body);
  if (!code) return;
  StopApplying();
  oErrorDialog(code);
}

void RunRow(const CodeRow& row) { RunCommandAction(row.action, row.a, row.b); }

// Step 7 of the rewriting: palette operators and template codes that are plain characters.
int RewriteFirst(int code) {
  if ((code & 0xFF00) == 0x4700) return 0x0F00 | (code & 0xFF);
  switch (code) {
    case 0x4203: case 0xC203: return '_';
    case 0x4202: case 0xC202: return '^';
    case 0x4004: return '|';
    case 0x4001: return '(';
    case 0x4807: return '-';
    case 0x5330: return 'e';
    default: return code;
  }
}

// Step 9: typed characters of the keystroke table, palette specials and Symbol-font characters.
int RewriteLast(int code) {
  if ((code & 0xFF00) == 0x0F00) return code & 0xFF;
  if (code >= 0x5321 && code <= 0x5327) return kSpecialChars[code - 0x5321];
  if ((code & 0xFF00) == 0x1200) {
    const int mapped = SymbolToVand(static_cast<unsigned char>(code & 0xFF));
    if (mapped) return mapped;
  }
  return code;
}

// Select All with nothing selected: every statement of the notebook, each whole.
void SelectEveryStatement() {
  Obj** main = ActiveNotebook ? MainTheory : nullptr;
  if (!main) return;
  for (int i = FirstProp(main); i < (*main)->count; ++i)
    if (SubObj(main, i)) Select(SubObj(main, i), kSelWhole);
}

bool NothingToStartWith(int code) {
  switch (code) {
    case 0x6113: case 0x6602: case 0x6116: case 0x6114: case 0x6124: case 0x6125: case 0x6631: case 0x6632:
      return true;
    default: return false;
  }
}

// A character typed, or a template, name or matrix inserted from the palette, with nothing
// selected starts a statement at the end of the notebook; other codes that nobody takes are
// ignored rather than leaving an empty assumption behind.
bool StartsStatement(int code) { return (code > 0 && code <= 0xFF) || (code >= 0x4000 && code < 0x5700); }

bool ReturnMakesText() { return ThePrefs && ThePrefs->keyBindings[0] == kNewCommentCode; }

// Set by NotebookChar when its command went on typing in the statement the journal inserted.
bool gTypedOn = false;

}  // namespace

// The empty statement (an assumption holding only a placeholder) at the end of the notebook, which
// a character typed with nothing selected fills instead of leaving it behind above a new one.
Obj** WaitingEmptyStatement() {
  if (!MainTheory || (*MainTheory)->count <= FirstProp(MainTheory)) return nullptr;
  Obj** last = SubObj(MainTheory, (*MainTheory)->count - 1);
  if (!last || (*last)->type != 'A' || ((*last)->flags & kObjHidden)) return nullptr;
  Obj** expr = (*last)->count > 0 ? SubObj(last, 0) : nullptr;
  return expr && (*expr)->type == '?' ? expr : nullptr;
}

void SetCommandAction(const char* name, oCommandAction action) {
  if (action) Actions()[name] = action;
  else Actions().erase(name);
}

oCommandAction GetCommandAction(const char* name) {
  auto it = Actions().find(name);
  return it == Actions().end() ? nullptr : it->second;
}

namespace {
int gQuietUnchanged = 0;
}  // namespace

QuietUnchangedCommands::QuietUnchangedCommands() { ++gQuietUnchanged; }
QuietUnchangedCommands::~QuietUnchangedCommands() { --gQuietUnchanged; }

void RunCommandAction(const char* name, long a, long b) {
  // A command whose manipulations all came out as they went in says so, unless it already said
  // something (a question, a note): no command ends in silence. Actions run by an action count
  // as part of it.
  static int depth = 0;
  if (depth > 0 || gQuietUnchanged > 0) return oCallService(GetCommandAction(name), a, b);
  struct Outermost {
    Outermost() { ++depth; }
    ~Outermost() { --depth; }
  } outermost;
  StartCommand();
  gManipulationTally = {};
  const long dialogs = oDialogsOpened();
  oCallService(GetCommandAction(name), a, b);
  if (gManipulationTally.run > 0 && gManipulationTally.changed == 0 && oDialogsOpened() == dialogs)
    oInfoDialog(kInfoNothingChanged);
}

oCodeStage CodeStage(int code) {
  if ((code & 0xFFF0) == 0x7540) return oCodeStage::kOwned;
  const CodeRow* row = FindCode(code);
  return row ? row->stage : oCodeStage::kKey;
}

const char* CodeAction(int code, long* a, long* b) {
  if ((code & 0xFFF0) == 0x7540) {
    *a = code & 0xF;
    *b = 0;
    return "DoSetPrecision";
  }
  const CodeRow* row = FindCode(code);
  if (!row) return nullptr;
  *a = row->a;
  *b = row->b;
  return row->action;
}

int RewriteCode(int code) { return RewriteLast(RewriteFirst(code)); }

void NotebookChar(int code) {
  if (IsCommentText(code)) {
    RunCommandAction("SetWholeCommentText", code);
    return;
  }
  ChangeThisTime = true;
  if (code == 0) return;
  if (code == 0x6306 && !TheSelection[0].object) return SelectEveryStatement();
  // Cut, Copy in its flavours and Clear act on the selection: with none they say so.
  if (NothingToStartWith(code) && code != 0x6602 && code != 0x6631 && code != 0x6632 && !TheSelection[0].object)
    oError(kErrEmptySelection);
  if (const CodeRow* row = FindCode(code);
      row && (row->stage == oCodeStage::kClipboard || row->stage == oCodeStage::kManipulation)) {
    RunRow(*row);
    return;
  }
  if (code == 0x6113) RunCommandAction("CopySel");
  if (code == 0x5401 && !PrepCellIndex()) return;
  // Typing on in the statement the journal inserted stays one undo step; anything else starts one.
  const bool typingRun = FromKeyboard && ContinuesTypingRun(code);
  gTypedOn = typingRun;
  if (FromKeyboard && !typingRun) ResetUndo();
  UndoSuspension unrecorded(typingRun);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  for (int i = 0; i < kSelArraySize && saved[i].object; ++i) {
    RefuseBrokenHexEscape(&saved[i], code);
    thechar = code;
    KeyEntry(&saved[i]);
    oTakeABreath();
    // A command of the whole notebook ran at the first place: the others would run it again.
    if (IsNotebookCommandKey(code)) break;
  }
  if (saved[0].object) return;
  if (DoControlChar(code, nullptr, 0)) return;
  if (NothingToStartWith(code) || !StartsStatement(code)) return;
  if (ReturnMakesText()) {
    RunCommandAction("DoNewComment");
    KeyComment(code);
    return;
  }
  if (Obj** waiting = WaitingEmptyStatement()) {
    if (FromKeyboard && !FromFile) UndoSaveFilledStatement((*waiting)->parent);
    Select(waiting, kSelWhole);
  } else {
    RunCommandAction("InsAssume");
  }
  Sel fresh[kSelArraySize];
  SaveSel(fresh);
  thechar = code;
  if (fresh[0].object) KeyEntry(&fresh[0]);
}

void tUserCommand(int code, int source) {
  (void)source;
#ifndef NDEBUG
  // A debug build run with ORVANTA_CHECK_NOTEBOOK set checks the notebook whole after every command.
  struct CheckAfter {
    ~CheckAfter() {
      if (ActiveNotebook && std::getenv("ORVANTA_CHECK_NOTEBOOK")) PrintNotebookIntegrity(ActiveNotebook->mainTheory);
    }
  } checkAfter;
#endif
  const UndoCommandScope oneStep;
  const int original = code;
  const uint32_t generation = UndoGeneration();
  gTypedOn = false;
  // A comment of a notebook no longer in front takes no more keys.
  if (CommentBeingEdited() && !CommentEditedIn(ActiveNotebook ? ActiveNotebook->mainTheory : nullptr)) LeaveComment();
  HiliteSel(false);
  Guarded([&] {
    ApplyCommand(code);
  });
  if (const CodeRow* row = FindCode(code); row && row->stage == oCodeStage::kFile) {
    Guarded([&] { RunRow(*row); });
    // The active notebook may have changed; whichever is active now shows its highlight.
    if (ActiveNotebook) HiliteSel(true);
    return;
  }
  if (!ActiveNotebook) return;
  // Questions about new names are put for the statements this command works on, not the others.
  const AskNamesOnlyIn workedOn(SelectedStatements());
  bool owned = false;
  Guarded([&] {
    long a = 0, b = 0;
    if (CodeStage(code) != oCodeStage::kOwned) return;
    owned = true;
    const char* action = CodeAction(code, &a, &b);
    RunCommandAction(action, a, b);
  });
  if (!owned) {
    if (CommentBeingEdited()) {
      FromFile = false;
      FromKeyboard = true;
      Guarded([&] { KeyComment(code); });
      NameCommentStep(original, generation);
      return;
    }
    ChangeThisTime = false;
    code = RewriteFirst(code);
    Guarded([&] {
      if (IsDeletion(code)) DeleteGuard();
      code = RewriteLast(code);
      Fortranish = ThePrefs && pref::linearNotation(*ThePrefs) != 0;
      WasMultiSelection = TheSelection[0].object && TheSelection[1].object;
      FromFile = false;
      // Many entries are laid out once at the end; the command stays one undoable step.
      const bool many = SelCount(TheSelection) >= 4;
      FromKeyboard = true;
      NotebookChar(code);
      if (many && ActiveNotebook) {
        DeSizeNotebook(ActiveNotebook);
        DePixNotebook(ActiveNotebook);
      }
    });
  }
  // The command ends with the compile that a repaint would run: what it changes (the mark of a
  // definition whose variable lost its declaration) goes with this step, shown or not.
  Guarded([] { CheckReMiniCompile(); });
  HiliteSel(true);
  if (original == 0x6111 || original == kRedoCode) ShowUndoInMenu();
  else NameUndoStep(original, generation, gTypedOn);
  if (ChangeThisTime && code != 0x6116 && TheSelection[0].object && ActiveNotebook)
    ResizeToBirddog(TheSelection[0].object, TheSelection[0].position, nullptr);
}

void DisplayMoveSelection(SelectionMove move) {
  // The codes of Select In, Out, All, First, Next and Whole Relation, in SelectionMove's order.
  static constexpr int kCodes[] = {0x6300, 0x6301, 0x6302, 0x6303, 0x6304, 0x6306};
  tUserCommand(kCodes[static_cast<int>(move)], 0);
}

void DisplayNewtonSetUp() { tUserCommand(0x8007, 0); }

void DisplayMakeDefinition() { tUserCommand(0x750D, 0); }

namespace {

template <void (*F)()>
void Call(long, long) {
  F();
}

// A command that is a typing code: round, round up and down, real and imaginary part, conjugate
// wrap each selected part in their predefined function as a new statement and calculate it.
template <int C>
void Code(long, long) {
  tUserCommand(C, 0);
}

void ToggleByte(uint8_t Prefs::*flag) {
  if (!ThePrefs) return;
  ThePrefs->*flag = ThePrefs->*flag ? 0 : 1;
  NotebookPrefsChanged();
}

void SaveNotebook(long, long) { DoSaveNotebook(); }
void SaveAsNotebook(long, long) { DoSaveAsNotebook(); }
void CloseNotebook(long, long) { DoCloseNotebook(); }
void Quit(long, long) { oDoQuit(0); }
void Isolate(long, long) { IsolateCommand(true); }
void MoveOver(long, long) { IsolateCommand(false); }
void MakeDefinition(long on, long) { DoMakeDefinition(on != 0); }
void Collapse(long on, long) { DoCollapse(on != 0); }
void CollapseAll(long on, long) { DoCollapseAll(on != 0); }
void ToggleAutoSimplify(long, long) { ToggleByte(&Prefs::autoSimplify); }
void ToggleAutoCasing(long, long) { ToggleByte(&Prefs::autoCasing); }

}  // namespace

void InstallCommandActions() {
  Actions().clear();
  struct Row {
    const char* name;
    oCommandAction action;
  };
  static constexpr Row kOwn[] = {
      {"DoNewNotebook", Call<DoNewNotebook>},
      {"DoOpenNotebook", Call<DoOpenNotebook>},
      {"DoSaveNotebook", SaveNotebook},
      {"DoSaveAsNotebook", SaveAsNotebook},
      {"DoCloseNotebook", CloseNotebook},
      {"DoRevert", Call<DoRevert>},
      {"DoAutoSave", Call<DoAutoSave>},
      {"oDoQuit", Quit},
      {"DoUndo", [](long, long) { DoUndoOrRedo(false); }},
      {"DoRedo", [](long, long) { DoUndoOrRedo(true); }},
      {"ToggleAutoSimplify", ToggleAutoSimplify},
      {"ToggleAutoCasing", ToggleAutoCasing},
      {"DoNewIndepDecl", Call<DoNewIndepDecl>},
      {"DoNewVarDef", Call<DoNewVarDef>},
      {"DoNewCase", Call<DoNewCase>},
      {"DoMakeDefinition", MakeDefinition},
      {"DoCollapse", Collapse},
      {"DoCollapseAll", CollapseAll},
      {"DoLockCollapsar", Call<DoLockCollapsar>},
      {"DoReManipulateAll", Call<DoReManipulateAll>},
      {"DoDeContingent", Call<DoDeContingent>},
      {"DoDeDependent", Call<DoDeDependent>},
      {"DoDivertCascade", Call<DoDivertCascade>},
      {"DoSimplify", Call<DoSimplify>},
      {"DoSuperExpand", Call<DoSuperExpand>},
      {"DoCalculate", Call<DoCalculate>},
      {"DoExpand", Call<DoExpand>},
      {"DoCollect", Call<DoCollect>},
      {"DoFactor", Call<DoFactor>},
      {"DoFactorNice", Call<DoFactorNice>},
      {"DoFactorOverReal", Call<DoFactorOverReal>},
      {"DoUnCalculate", Call<DoUnCalculate>},
      {"DoTransform", Call<DoTransform>},
      {"DoNewRule", Call<DoNewRule>},
      {"DoIsolate", Isolate},
      {"DoMoveOver", MoveOver},
      {"DoCommute", Call<DoCommute>},
      {"DoApply", Call<DoApply>},
      {"DoSubstitute", Call<DoSubstitute>},
      {"DoTaylor", Call<DoTaylor>},
      {"DoIntegrateByParts", Call<DoIntegrateByParts>},
      {"DoIntegrateByUSub", Call<DoIntegrateByUSub>},
      {"DoRationalizeDenominator", Call<DoRationalizeDenominator>},
      {"DoRoundIt", Code<0x8001>},
      {"DoRoundItUp", Code<0x8002>},
      {"DoRoundItDown", Code<0x8003>},
      {"DoGetRealPart", Code<0x8004>},
      {"DoGetImagPart", Code<0x8005>},
      {"DoGetComplexConjugate", Code<0x8006>},
      {"DoFFT", Call<DoFFT>},
      {"DoInverseFFT", Call<DoInverseFFT>},
      {"DoODE", Call<DoODE>},
      {"DoFindRoot", Call<DoFindRoot>},
      {"DoReduceRoot", Call<DoReduceRoot>},
      {"DoCompleteSquare", Call<DoCompleteSquare>},
      {"DoSolveByFactoring", Call<DoSolveByFactoring>},
      {"DoSolveByNewton", Call<DoSolveByNewton>},
      {"DoFactorPairs", Call<DoFactorPairs>},
      {"DoSimpleLimitViaFactor", Call<DoSimpleLimitViaFactor>},
      {"DoLimitViaFactor", Call<DoLimitViaFactor>},
      {"DoLimitViaLHopital", Call<DoLimitViaLHopital>},
      {"DoUnionList", Call<DoUnionList>},
      {"DoSortList", Call<DoSortList>},
      {"DoConvertTableToList", Call<DoConvertTableToList>},
      {"DoGraph2DIntersection", Call<DoGraph2DIntersection>},
      {"DoGraph1DInequality", Call<DoGraph1DInequality>},
      {"DoGraph2DInequality", Call<DoGraph2DInequality>},
      {"DoGraphDouble2DInequality", Call<DoGraphDouble2DInequality>},
      {"SetActivePalette", [](long n, long) { SetActivePalette(static_cast<int>(n)); NotebookPrefsChanged(); }},
      {"TogglePalette", [](long, long) { TogglePalette(); NotebookPrefsChanged(); }},
      {"oSurfOrvanta", [](long key, long) { oSurfOrvanta(reinterpret_cast<const char*>(key)); }},
      {"DoDownloadStarters", Call<oStartDownloadDialog>},
  };
  for (const Row& r : kOwn) SetCommandAction(r.name, r.action);
}
