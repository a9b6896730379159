// SingleManipulate and its parts: making and removing conclusions, one entry, InsideObj, and the
// confirmation question.
#include "engine/conclusions/manipulate.h"

#include <algorithm>
#include <vector>

#include "engine/commands/algebra_commands.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/decided_confirmation.h"
#include "engine/rules/equivalence.h"
#include "engine/install.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/declare_dialogs.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/undo.h"
#include "numeric/evaluator/evaluator.h"

uint8_t inplace = 0;
int32_t sNProps = 0;
Obj** sProps[kManipSlots];
Obj** sNewProps[kManipSlots];
uint8_t noDupToRHS[kManipSlots];
uint8_t sEliminate[kManipSlots];
int32_t sWhichProp[kManipSlots];
uint8_t NumOption = 0;

namespace {

bool CommandAndOptionHeld() { return gManipHostServices.CommandAndOption && gManipHostServices.CommandAndOption(); }

// The part of conclusion i that its worker changes: the whole expression, or the right side of
// the equation the framework wrapped around it.
Obj** ManipulatedPart(int i) {
  Obj** e = SubObj(sNewProps[i], 0);
  return noDupToRHS[i] ? e : SubObj(e, 1);
}

// Conclusion i is placed under its premise, or at the end of the outer theory t.
void PlaceConclusion(Obj** conc, Obj** src, Obj** t) {
  if (t == (*src)->parent) {
    InsertProp(conc, src);
    (*conc)->level = static_cast<uint8_t>(ClampOutlineLevel((*conc)->level + 1));
    Obj** row = StartOfRowProp(src);
    if (((*row)->flags & kObjCollapsed) && !((*row)->flags & kObjCollapseLocked)) {
      (*row)->flags &= static_cast<uint16_t>(~kObjCollapsed);
      (*conc)->flags &= static_cast<uint16_t>(~kObjCollapsed);
      DeDrawNotebook();
    }
  } else {
    InsertObj(t, (*t)->count, conc);
    (*conc)->level = 0;
  }
  UndoSavePropIns(conc);
}

// The first nonzero extra word among a statement's steps.
int32_t InheritedExtra(Obj** src) {
  if ((*src)->type != 'C') return 0;
  for (ManipStep* step = FirstStep(src); step; step = step->next)
    if (step->extra) return step->extra;
  return 0;
}

void MakeOneConclusion(int i, Obj** const* extra, int nExtra, bool keepWhole) {
  Obj** src = sProps[i];
  Obj** conc = DupObj(src);
  sNewProps[i] = conc;
  StateOf(conc).flags &= static_cast<uint16_t>(~kConclusionDefinition);
  noDupToRHS[i] = IsRelational(SubObj(src, 0)) || keepWhole;
  if (!noDupToRHS[i]) {
    Obj** e = TakeObj0(conc);
    SetObj0(conc, nEqual(e, DupObj(e)));
  }
  TxConclusion(conc, src);
  if (const int32_t inherited = InheritedExtra(src)) FirstStep(conc)->extra = inherited;
  Obj** t = (*src)->parent;
  for (int k = 0; k < nExtra; ++k) {
    AppendConting(conc, extra[k]);
    Obj** outer = LCTheory(t, (*GetObjProp(extra[k]))->parent);
    if (outer) t = outer;
  }
  PlaceConclusion(conc, src, t);
}

// Points an entry that lies in an unchanged conclusion back to the premise.
void PointBack(Sel* entry) {
  Obj** s = GetObjProp(entry->object);
  for (int i = 0; i < sNProps; ++i) {
    if (!sEliminate[i] || sNewProps[i] != s) continue;
    Obj** src = sProps[i];
    if (noDupToRHS[i]) {
      entry->object = InsideObj(sNewProps[i], entry->object, src);
    } else if (IsInside(entry->object, ManipulatedPart(i))) {
      entry->object = InsideObj(ManipulatedPart(i), entry->object, SubObj(src, 0));
    } else {
      *entry = {src, kSelWhole};
    }
    return;
  }
}

void RemoveMarkedConclusions(Sel* sel) {
  bool any = false;
  for (int i = 0; i < sNProps; ++i) any = any || (sEliminate[i] && sNewProps[i]);
  if (!any) return;
  // The journal's record of the insertions is void (a conclusion taken out moves those below it):
  // the conclusions kept are recorded again below. The rest of the step's journal stays: the
  // statements changed in place, the marks the look-ups made.
  std::vector<Obj**> made;
  for (int i = 0; i < sNProps; ++i)
    if (sNewProps[i]) made.push_back(sNewProps[i]);
  UndoForgetInsertions(made);
  for (int k = 0; k < SelCount(sel); ++k) PointBack(&sel[k]);
  for (int i = 0; i < sNProps; ++i) {
    if (!sEliminate[i] || !sNewProps[i]) continue;
    Obj** conc = sNewProps[i];
    sNewProps[i] = nullptr;
    ForgetApplyStatement(conc);
    Obj** parent = (*conc)->parent;
    const int index = (*conc)->index;
    DeleteObj(parent, index, index + 1);
    // The rows below move up; a conclusion that was last leaves its container shorter.
    DeSizeObj(index < (*parent)->count ? SubObj(parent, index) : parent);
  }
  std::vector<Obj**> kept;
  for (int i = 0; i < sNProps; ++i)
    if (sNewProps[i]) kept.push_back(sNewProps[i]);
  UndoSaveInsertions(std::move(kept));
}

// Keeps the conclusion and the current theory of one entry, and clears both afterwards.
class EntryScope {
 public:
  explicit EntryScope(Obj** statement) {
    SetTheConclusion(statement);
    Obj** theory = (*statement)->parent;
    if (theory && KnowledgeOf(theory)) SetTheory(theory);
  }
  ~EntryScope() {
    ResetTheory();
    SetTheConclusion(nullptr);
  }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
};

// Runs the worker on part, recording the step; the step data gathered is dropped on an error.
Obj** RunWorker(ManipWorker worker, Obj** part, Obj** statement, Obj** x, uint32_t position, int32_t id) {
  Obj** r = nullptr;
  const short code = oCatchError([&] {
    RememberStepSelection(statement, x, position);
    Obj** owned = part;
    part = nullptr;
    r = worker(owned);
    RememberStep(id, statement);
  });
  if (code) {
    DisposeObjSilently(part);
    DisposeObjSilently(r);
    ForgetAdditionalStepData();
    BigExpandAnswers = {};
    oError(code);
  }
  return r;
}

// Apply mode is resumed when the command succeeds and ended when it fails, so that it is never
// left paused.
class ApplyPause {
 public:
  ApplyPause() { InterruptApplying(); }
  ~ApplyPause() {
    if (succeeded_) {
      ResumeApplying();
    } else {
      StopApplying();
    }
  }
  void succeeded() { succeeded_ = true; }
  ApplyPause(const ApplyPause&) = delete;
  ApplyPause& operator=(const ApplyPause&) = delete;

 private:
  bool succeeded_ = false;
};

}  // namespace

void InitManips() {
  InstallEngineServices();
  InitNumeric();
  InitSimplifier();
  InitAlgebraCommands();
  InitPredefTable();
  sNProps = 0;
}

void ExitManips() {
  ExitNumeric();
  FreePredefTable();
  sNProps = 0;
}

ManipulationTally gManipulationTally;

namespace {

// The first empty box in h, or null.
Obj** EmptyBoxIn(Obj** h) {
  if (!h || IsUnk(h)) return h;
  if (IsLeaf(h)) return nullptr;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Obj** box = EmptyBoxIn(SubObj(h, i))) return box;
  return nullptr;
}

// The first empty box in the part of an entry a manipulation works on: a whole statement's
// expression, the operands of an operand range, else the whole object.
Obj** EmptyBoxIn(const Sel& entry) {
  Obj** x = entry.object;
  if (IsProp(x)) return IsEquation(x) ? EmptyBoxIn(SubObj(x, 0)) : nullptr;
  if (IsSpecialPosition(entry.position) || IsLeaf(x) || (*x)->type == 'm') return EmptyBoxIn(x);
  const int n = (*x)->count;
  for (int i = std::max(GetSelStart(&entry, n), 0); i < std::min(GetSelEnd(&entry, n), n); ++i)
    if (Obj** box = EmptyBoxIn(SubObj(x, i))) return box;
  return nullptr;
}

// A command on an expression with an empty box says so, showing the part the box stands in.
void RefuseEmptyBoxes(const Sel* sel) {
  for (int k = 0; sel[k].object; ++k)
    if (Obj** box = EmptyBoxIn(sel[k])) {
      Obj** around = (*box)->parent;
      ErrorNObj(kErrEmptyBoxInSelection, around && !IsProp(around) ? around : box);
    }
}

// Whether the manipulation just made kept a conclusion or changed a statement in place.
bool KeptAChange(int entries) {
  for (int i = 0; i < sNProps; ++i)
    if (sNewProps[i] && !sEliminate[i]) return true;
  for (int k = 0; k < entries; ++k)
    if (sWhichProp[k] < 0) return true;
  return false;
}

}  // namespace

void SingleManipulate(ManipWorker worker, int32_t id) {
  if (!ActiveNotebook) return;
  inplace = CommandAndOptionHeld();
  ApplyPause pause;
  const int n = SelCount(TheSelection);
  if (n == 0) oError(kErrEmptySelection);
  if (n == 1 && IsUnk(TheSelection[0].object)) oError(kErrOnlyEmptyBox);
  RefuseEmptyBoxes(TheSelection);
  HiliteSel(false);
  CheckReCompile();
  Sel copy[kSelArraySize];
  SaveSel(copy);
  const short made = oCatchError([&] { MakeConclusions(copy, nullptr, 0, false); });
  if (made) {
    RestoreSel(copy);
    HiliteSel(true);
    oError(made);
  }
  int done = 0;
  const short code = oCatchError([&] {
    for (; done < n && copy[done].object; ++done) do1manip(worker, &copy[done], id);
    ElimConclusions(TheSelection);
  });
  if (code) {
    // The entries already manipulated were replaced by their results (now selected); the failing
    // entry and those after it still stand. Both kinds are pointed back out of the conclusions
    // that are removed, and together they are the selection after the error.
    Sel remaining[kSelArraySize];
    std::copy(TheSelection, TheSelection + kSelArraySize, remaining);
    int k = SelCount(remaining);
    for (int j = done; j < n && k < kMaxSel; ++j) remaining[k++] = copy[j];
    remaining[k] = {nullptr, 0};
    ElimConclusions(remaining);
    RestoreSel(remaining);
    HiliteSel(true);
    oError(code);
  }
  pause.succeeded();
  TallyManipulation(n);
  if (sNProps > 1) DeDrawNotebook();
  HiliteSel(true);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

void TallyManipulation(int entries) {
  ++gManipulationTally.run;
  if (KeptAChange(entries)) ++gManipulationTally.changed;
}

void MakeConclusions(Sel* sel, Obj** const* extra, int nExtra, bool keepWhole) {
  ResetUndo();
  sNProps = 0;
  std::vector<Obj**> savedInPlace;
  const int n = SelCount(sel);
  for (int k = 0; k < n; ++k) {
    Obj** s = GetSelProp(&sel[k]);
    if (!s) oError(kErrCannotExtract);
    if ((*s)->type == 'N' || (*s)->type == 'V') oError(kErrNotManipulable);
    if (inplace || !IsEquation(s)) {
      sWhichProp[k] = -1;
      if (std::find(savedInPlace.begin(), savedInPlace.end(), s) == savedInPlace.end()) {
        savedInPlace.push_back(s);
        UndoSave((*s)->parent, (*s)->index);
      }
      continue;
    }
    auto found = std::find(sProps, sProps + sNProps, s);
    if (found == sProps + sNProps) sProps[sNProps++] = s;
    sWhichProp[k] = static_cast<int32_t>(std::find(sProps, sProps + sNProps, s) - sProps);
  }
  for (int i = 0; i < sNProps; ++i) {
    sNewProps[i] = nullptr;
    sEliminate[i] = 0;
  }
  for (int i = 0; i < sNProps; ++i) MakeOneConclusion(i, extra, nExtra, keepWhole);
  for (int k = 0; k < n; ++k) {
    const int w = sWhichProp[k];
    if (w < 0) continue;
    Obj** src = sProps[w];
    if (noDupToRHS[w]) {
      sel[k].object = InsideObj(src, sel[k].object, sNewProps[w]);
    } else if (sel[k].object == src) {
      sel[k].object = ManipulatedPart(w);
    } else {
      sel[k].object = InsideObj(SubObj(src, 0), sel[k].object, ManipulatedPart(w));
    }
  }
}

void ElimConclusions(Sel* sel) {
  for (int i = 0; i < sNProps; ++i)
    sEliminate[i] = sNewProps[i] && IsSameThing(SubObj(sProps[i], 0), ManipulatedPart(i));
  RemoveMarkedConclusions(sel);
}

void ElimAllConclusions(Sel* sel) {
  for (int i = 0; i < sNProps; ++i) sEliminate[i] = 1;
  RemoveMarkedConclusions(sel);
}

Obj** InsideObj(Obj** from, Obj** x, Obj** to) {
  std::vector<int> path;
  for (Obj** p = x; p != from; p = (*p)->parent) {
    if (!p) oAssertionFailure("InsideObj");
    path.push_back((*p)->index);
  }
  Obj** h = to;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (*it < 0 || *it >= (*h)->count) oAssertionFailure("InsideObj");
    h = SubObj(h, *it);
  }
  return h;
}

void do1manip(ManipWorker worker, Sel* entry, int32_t id) {
  Obj** x = entry->object;
  const uint32_t p = entry->position;
  Obj** statement = GetObjProp(x);
  EntryScope scope(statement);
  if (x == statement) {
    if (!IsEquation(x)) {
      Select(x, kSelWhole);
      return;
    }
    Obj** expression = SubObj(x, 0);
    Obj** r = RunWorker(worker, DupObj(expression), x, expression, kSelWhole, id);
    SetObj0(x, r);
    Select(r, kSelWhole);
    DeSizeNDraw(x);
    return;
  }
  Obj** part = ExtrSel(x, p, true);
  if (!part) oError(kErrCannotExtract);
  Obj** r = RunWorker(worker, part, statement, x, p, id);
  Obj** parent = (*x)->parent;
  const int index = (*x)->index;
  const bool matrix = (*x)->type == 'm';
  TakeMe(x);
  Obj** y = InsertSel(x, p, r);
  SetObj(parent, index, y);
  Select(matrix ? y : r, matrix ? p : kSelWhole);
  DeSizeObj(y);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  DeSizeNDraw(statement);
}

// ---- Confirmation ----

void InitBigExpandDialog() { oEnableDItem(3, NumOption); }

namespace {
// The answer of the innermost DecidedConfirmation, or -1 outside every one.
int gDecidedAnswer = -1;
}  // namespace

DecidedConfirmation::DecidedConfirmation(int answer) : previous_(gDecidedAnswer) { gDecidedAnswer = answer; }
DecidedConfirmation::~DecidedConfirmation() { gDecidedAnswer = previous_; }
int DecidedConfirmation::Current() { return gDecidedAnswer; }

int NeedConfirmation(const uint8_t* remembered) {
  if (ReManipulating || gDecidedAnswer >= 0) return 0;
  return *remembered == 0 ? 1 : 0;
}

int AskConfirmation(Obj** shown, uint8_t* remembered, bool thirdChoice) {
  if (gDecidedAnswer >= 0) return gDecidedAnswer;
  if (ReManipulating) return NextReplayedAnswer();
  int answer = *remembered;
  if (answer == 0) {
    oBeep();
    NumOption = thirdChoice ? 1 : 0;
    DialogWidgetObj = shown;
    struct BigExpandAnswers dialog{};
    answer = static_cast<int>(DoBigExpandDialog(&dialog));
    if (dialog.check6) *remembered = static_cast<uint8_t>(answer);
  }
  RecordAnswer(answer);
  return answer;
}
