// Apply to both sides: beginning, recording typed codes, pausing, ending, and the replay with its
// check of an inequality's direction.
#include "engine/commands/apply_mode.h"

#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/conclusions/conclusions.h"
#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/replay_queue.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"

bool ApplyMode = false;
bool ReApplyingMode = false;
bool ApplyModeInterrupted = false;
Obj** ApplyProp = nullptr;
Obj** OrigEq = nullptr;

namespace {

// The words of the open step: the start word, its paths, then the recorded codes.
std::vector<int32_t> stepWords;

unsigned char Type(Obj** h) { return (*h)->type; }

bool IsApplyRelation(unsigned char t) { return t == '=' || t == '<' || t == '>' || t == '[' || t == ']'; }
bool IsInequality(Obj** h) { return h && IsApplyRelation(Type(h)) && Type(h) != '='; }

Obj** Box() { return NewUn('(', NewUnk()); }

// The box inside a parenthesised box operand (possibly under a negation or a reciprocal).
Obj** BoxIn(Obj** h) {
  while (h && Type(h) != '?') h = IsLeaf(h) ? nullptr : SubObj(h, (*h)->count - 1);
  return h;
}

// A sum or product gets two cancelling operands: (box) and -(box), or (box) and 1/(box).
void AppendBoxes(Obj** node) {
  const bool product = Type(node) == '*';
  const int n = (*node)->count;
  InsertObj(node, n, Box());
  InsertObj(node, n + 1, product ? nDiv(NewInt(1), Box()) : nNegate(Box()));
  Select(BoxIn(SubObj(node, n)), kSelWhole);
  Select(BoxIn(SubObj(node, n + 1)), kSelWhole);
}

// Closes the open step on ApplyProp.
void CloseStep() {
  stepWords.push_back(0);
  if (ApplyProp && IsConclusion(ApplyProp)) {
    RememberAdditionalStepData(stepWords.data(), static_cast<int>(stepWords.size()));
    RememberStep(13, ApplyProp);
    DeSizeObj(ApplyProp);
  }
  stepWords.clear();
}

void OpenStep(int32_t start, const Sel* entries, int n) {
  ForgetAdditionalStepData();
  RememberAdditionalStepData(&start, 1);
  for (int k = 0; k < n && entries[k].object; ++k)
    RememberStepSelection(ApplyProp, entries[k].object, entries[k].position);
  SaveRemember(&stepWords);
}

// A factor applied to an inequality that turned out negative mirrors it.
void SignCheck(Obj** conc, Obj** oldLeft) {
  Obj** relation = SubObj(conc, 0);
  if (!IsInequality(relation) || !oldLeft) return;
  const short err = oCatchError([&] {
    Obj** q = SimpOne(nDiv(DupObj(SubObj(relation, 0)), DupObj(oldLeft)));
    struct Free {
      Obj** h;
      ~Free() { DisposeObjSilently(h); }
    } owned{q};
    if (!IsKnowable(q) && !IsConstant(q, nullptr)) return;
    const cx v = CalcToComplex(q);
    if (v.re < 0 && v.im == 0) {
      const unsigned char t = Type(relation);
      (*relation)->type = t == '<' ? '>' : t == '>' ? '<' : t == '[' ? ']' : '[';
    }
  });
  if (err) ResetErrorNObj();
}

}  // namespace

// Replay of step 13: the start word and its paths, then the recorded codes up to 0.
void ReApply(Obj** conc, const int32_t* data, int n) {
  if (n < 2) ErrorNObj(kErrApplyStepShort, conc);
  struct Modes {
    ~Modes() {
      ReApplyingMode = false;
      ApplyModeInterrupted = false;
      ApplyMode = false;
      ApplyProp = nullptr;
      ZeroTheSel();
    }
  } modes;
  int k = 0;
  ZeroTheSel();
  if (data[0] == kApplyResumed) {
    k = 1;
    for (int e = 0; e < 2; ++e) {
      Sel place{};
      k += GetStepSelection(conc, data + k, n - k, &place);
      if (e == 0 || place.object != TheSelection[0].object) Select(place.object, place.position);
    }
    ApplyMode = true;
  } else {
    k = data[0] == kApplyBegun ? 1 : 0;
    Sel place{};
    k += GetStepSelection(conc, data + k, n - k, &place);
    BeginApply(place.object);
  }
  Obj** relation = SubObj(conc, 0);
  Obj** oldLeft = relation && !IsLeaf(relation) && (*relation)->count > 0 ? DupObj(SubObj(relation, 0)) : nullptr;
  struct Free {
    Obj** h;
    ~Free() { DisposeObjSilently(h); }
  } owned{oldLeft};
  ApplyProp = conc;
  ReApplyingMode = true;
  bool check = false;
  // The codes come from a file: only typing and editing codes may run.
  for (int j = k; j < n && data[j] != 0; ++j)
    if (!IsApplyTypingCode(data[j])) ErrorNObj(kErrPlaceNotFound, relation);
  if (!gManipHostServices.tUserCommand) ErrorNObj(kErrNotAvailable, relation);
  for (; k < n && data[k] != 0; ++k) {
    gManipHostServices.tUserCommand(data[k], 0);
    const int op = gManipHostServices.CurrentOperator ? gManipHostServices.CurrentOperator() : '*';
    if (IsInequality(SubObj(conc, 0)) && (op == '*' || op == '/' || op == '^' || op == '%' || op == '$')) check = true;
  }
  if (check) SignCheck(conc, oldLeft);
}

bool IsApplyTypingCode(int code) {
  if (code > 0 && code <= 0xFF) return true;
  switch (code & 0xFF00) {
    case 0x0F00:  // keystroke table characters
    case 0x1200:  // Symbol-font characters
    case 0x4000: case 0x4100: case 0x4200: case 0x4300: case 0x4400: case 0x4500: case 0x4600: case 0x4700:
    case 0x4800: case 0x4900: case 0x4A00: case 0x4B00: case 0x4C00: case 0x4D00: case 0x4E00: case 0x4F00:
    case 0xC200:  // palette operators and templates
    case 0x5300: case 0x5400:  // palette specials and cell indexes
    case 0x6300:  // selection moves
      return true;
    default: return false;
  }
}

void BeginApply(Obj** obj) {
  ZeroTheSel();
  const unsigned char t = Type(obj);
  if (IsApplyRelation(t)) {
    Select(SubObj(obj, 0), kSelWhole);
    Select(SubObj(obj, 1), kSelWhole);
  } else if (t == '/') {
    for (int k = 0; k < 2; ++k) {
      Obj** box = NewUnk();
      SetObj(obj, k, nTimes(box, TakeObj(obj, k)));
      Select(box, kSelWhole);
    }
  } else if (t == '+' || t == '*') {
    AppendBoxes(obj);
  } else if (t == '-') {
    Obj** parent = (*obj)->parent;
    if (parent && Type(parent) == '+') {
      AppendBoxes(parent);
    } else {
      const int index = (*obj)->index;
      Obj** neg = TakeObj(parent, index);
      Obj** sum = NewNary('+', 1);
      SetObj(sum, 0, neg);
      SetObj(parent, index, sum);
      AppendBoxes(sum);
    }
  } else {
    oError(kErrApplyNothing);
  }
  DeSizeObj(obj);
  ApplyMode = true;
}

void DoApply() {
  if (!ActiveNotebook) return;
  inplace = gManipHostServices.CommandAndOption && gManipHostServices.CommandAndOption();
  if (SelCount(TheSelection) == 0) oError(kErrApplyNothing);
  if (ApplyMode) {
    StopApplying();
    return;
  }
  if (SelCount(TheSelection) != 1) oError(kErrApplyNothing);
  Obj** obj = TheSelection[0].object;
  const unsigned char t = Type(obj);
  if (!(IsApplyRelation(t) || t == '+' || t == '-' || t == '*' || t == '/')) oError(kErrApplyNothing);
  if (IsApplyRelation(t)) {
    Obj** s = (*obj)->parent;
    if (!s || (Type(s) != 'A' && Type(s) != 'C') || (*obj)->index != 0) oError(kErrApplyNothing);
  }
  OrigEq = obj;
  HiliteSel(false);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  saved[0].position = kSelWhole;
  MakeConclusions(saved, nullptr, 0, false);
  obj = saved[0].object;
  ApplyProp = GetObjProp(obj);
  OpenStep(kApplyBegun, saved, 1);
  BeginApply(obj);
  HiliteSel(true);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

void StopApplying() {
  if (ApplyMode && !ReApplyingMode && !ReManipulating) {
    ApplyMode = false;
    CloseStep();
    oBeep();
    if (ApplyProp && IsConclusion(ApplyProp) && IsInequality(SubObj(ApplyProp, 0))) {
      StateOf(ApplyProp).flags |= kConclusionPending;
      QueueReManipulate(ApplyProp);
    }
  }
  // A paused mode keeps its conclusion for ResumeApplying; an ended one lets go of it.
  if (!ApplyMode) {
    ApplyProp = nullptr;
    OrigEq = nullptr;
  }
  ApplyModeInterrupted = false;
}

void ForgetApplyStatement(Obj** s) {
  if (!s) return;
  // OrigEq is never read and may have gone with an edit of its premise: it is not followed.
  bool inside = false;
  for (Obj** p = ApplyProp; p && !inside; p = (*p)->parent) inside = p == s;
  if (!inside) return;
  ApplyMode = false;
  ApplyModeInterrupted = false;
  ApplyProp = nullptr;
  OrigEq = nullptr;
  stepWords.clear();
}

void InterruptApplying() {
  if (!ApplyMode || ReApplyingMode || ReManipulating) return;
  ApplyMode = false;
  CloseStep();
  ApplyModeInterrupted = true;
}

void ResumeApplying() {
  const bool resume = ApplyModeInterrupted && !ReApplyingMode && !ReManipulating;
  ApplyModeInterrupted = false;
  if (!resume || !TheSelection[0].object) return;
  Obj** s = GetObjProp(TheSelection[0].object);
  // A manipulation made in place leaves no conclusion to record into: the mode simply ends.
  if (!s || !IsConclusion(s)) return;
  ApplyProp = s;
  // Both paths lie in the conclusion; a second place elsewhere is recorded as the first again.
  Sel places[3] = {TheSelection[0], TheSelection[1], {nullptr, 0}};
  if (!places[1].object || GetObjProp(places[1].object) != s) places[1] = places[0];
  OpenStep(kApplyResumed, places, 2);
  ApplyMode = true;
}

void ApplyCommand(int code) {
  if (!ApplyMode || ReApplyingMode || ReManipulating) return;
  switch (code & 0xFF00) {
    case 0x6600: case 0x6100: case 0x7400: case 0x7500:
      StopApplying();
      return;
    case 0x7000: return;
    default: break;
  }
  // Only what changes both places is recorded; other codes (preference toggles) pass.
  if (IsApplyTypingCode(code)) stepWords.push_back(code);
}

