// Assumption and conclusion records, contingency lists, and TheConclusion.
#include "engine/conclusions/conclusions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/conclusions/replay_queue.h"
#include "engine/conclusions/steps.h"
#include "foundation/interaction/undo.h"

// Keeps a statement's premise list and recorded steps consistent while it turns from assumption to
// conclusion and back, is copied, or gains premises. The list lives in a handle whose slot depends
// on the statement's type, so conclusions and graphs share the same look-ups. A statement owns its
// list but only refers to the premises in it. Functions here that change a list also advance one
// shared counter, so an index of dependencies can tell by comparing two numbers whether it is
// stale.
Obj** TheConclusion = nullptr;

namespace {

uint64_t gContingencyGeneration = 0;

long ListBytes(int n) {
  // Never sized below one entry, so an empty list still has an items[0] that may be written. With
  // 8-byte pointers, n = 0 and n = 1 both give 8 + 8 = 16 bytes, and n = 3 gives 32.
  return static_cast<long>(offsetof(ContingList, items)) + std::max(n, 1) * static_cast<long>(sizeof(Obj**));
}

int ListSlot(Obj** s) {
  if ((*s)->type == 'A' || (*s)->type == 'C') return kConclusionContingSlot;
  if (IsGraph(s)) return kGraphContingSlot;
  return -1;
}

void FreeList(Obj** s) {
  NoteContingencyChange();
  const int k = ListSlot(s);
  if (k < 0) return;
  Obj** list = Slot(s, k).obj;
  Slot(s, k).obj = nullptr;
  if (list) _DisposeObjHandle(list);
}

}  // namespace

Obj** NewAssum(Obj** e) {
  Obj** a = NewObj('A', kConclusionSlots * kObjSlotSize);
  (*a)->count = 1;
  for (int i = 0; i < kConclusionSlots; ++i) Slot(a, i).ptr = nullptr;
  SetObj0(a, e);
  return a;
}

void TxConclusion(Obj** s, Obj** source) {
  switch ((*s)->type) {
    case 'A':
      (*s)->type = 'C';
      SetFirstStep(s, nullptr);
      break;
    case 'C': DeFrockConclusion(s); break;
    default: oAssertionFailure("txconc");
  }
  // A new conclusion: a copy of one waiting for its replay or in error (taken out of the queue
  // above) waits for nothing and failed in nothing of its own.
  StateOf(s).flags = static_cast<uint16_t>((StateOf(s).flags & ~kConclusionPending) | kConclusionManipulated);
  StateOf(s).errorNumber = 0;
  FreeList(s);
  NoteContingencyChange();
  Obj** list = NewContings(source ? 1 : 0);
  // Without a source this writes null into the spare entry of a list whose count is 0.
  ContingBody(list)->items[0] = source;
  Slot(s, kConclusionContingSlot).obj = list;
  if (!source) return;
  RememberStepContingent(s, source);
  // Tests source, not s: MakeOneConclusion has by now wrapped a non-relational expression as e = e
  // inside s, so s no longer shows which step applies.
  RememberStep(IsRelational(SubObj(source, 0)) ? kStepCopy : kStepCopyWrapped, s);
}

void DeFrockConclusion(Obj** conc) {
  DeQueueReManipulate(conc);
  FreeSteps(FirstStep(conc));
  SetFirstStep(conc, nullptr);
}

void DeContingentConclusion(Obj** conc) {
  DeFrockConclusion(conc);
  FreeList(conc);
  (*conc)->type = 'A';
}

void DupConclusion(Obj** copy, Obj** source) {
  NoteContingencyChange();
  Obj** list = ContingsOf(source);
  if (list) {
    // Replaces the local handle by a copy; with a shared one, FreeList on either statement would
    // dispose the other's list.
    _ObjHandleCopy(&list);
    Slot(copy, kConclusionContingSlot).obj = list;
  }
  SetFirstStep(copy, CopySteps(FirstStep(source)));
}

// ---- Contingency lists ----

Obj** NewContings(int n) {
  Obj** list = AllocObjHandle(ListBytes(n));
  std::memset(*list, 0, static_cast<size_t>(ListBytes(n)));
  ContingBody(list)->count = n;
  return list;
}

Obj** ContingsOf(Obj** s) {
  const int k = ListSlot(s);
  return k < 0 ? nullptr : Slot(s, k).obj;
}

ContingList* ContingBody(Obj** list) { return reinterpret_cast<ContingList*>(*list); }

int ContingCount(Obj** s) {
  Obj** list = ContingsOf(s);
  return list ? ContingBody(list)->count : 0;
}

Obj** ContingAt(Obj** s, int k) { return ContingBody(ContingsOf(s))->items[k]; }

int FindConting(Obj** s, Obj** m) {
  const int n = ContingCount(s);
  for (int k = 0; k < n; ++k)
    if (ContingAt(s, k) == m) return k;
  return -1;
}

void ZeroContings(Obj** h) {
  Obj** list = ContingsOf(h);
  if (!list) oAssertionFailure("ZeroContings");
  NoteContingencyChange();
  // The block keeps its size and old entries; the next append overwrites from items[0].
  ContingBody(list)->count = 0;
}

void AppendConting(Obj** conc, Obj** x) {
  if (!conc) conc = TheConclusion;
  if (!conc || !x || !HasContings(conc)) return;
  Obj** list = ContingsOf(conc);
  if (!list) return;
  Obj** m = GetObjProp(x);
  // A statement is never added as its own premise, and several references into one definition
  // leave a single entry.
  if (!m || m == conc || FindConting(conc, m) >= 0) return;
  // A premise that a conclusion's replay adds after a step (a look-up found a definition) goes with
  // that step's journal. A graph's list is not kept: each drawing makes it anew.
  if ((*conc)->type == 'C') UndoSavePremisesFollowing(conc, kConclusionContingSlot);
  NoteContingencyChange();
  const int n = ContingBody(list)->count;
  _ResizeObjHandle(list, ListBytes(n + 1), ListBytes(4));
  // The body is fetched again because resizing may have moved the block.
  ContingBody(list)->items[n] = m;
  ContingBody(list)->count = n + 1;
}

uint64_t ContingencyGeneration() { return gContingencyGeneration; }
void NoteContingencyChange() { ++gContingencyGeneration; }

bool DependsOn(Obj** s, Obj** m) { return HasContings(s) && FindConting(s, m) >= 0; }

void SetTheConclusion(Obj** conc) { TheConclusion = conc; }

void ImplicitIzeStep(Obj** conc) {
  if (ManipStep* first = FirstStep(conc)) first->id = kStepImplicit;
}
