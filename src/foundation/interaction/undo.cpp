// The undo journal: recording, resetting, and Undo / Redo by exchanging each entry with the present.
#include "foundation/interaction/undo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/display_services.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "foundation/undo_journal_services.h"

Obj** modobj[kUndoEntries];
Obj** modparent[kUndoEntries];
int32_t modindex[kUndoEntries];
uint8_t modmode[kUndoEntries];
uint8_t modlevel[kUndoEntries];
int32_t nmods = 0;
uint8_t undoundo = 0;
Notebook* modnotebook = nullptr;
oUndoHooks gUndoHooks;

namespace {

// The statements of a container as an outline entry keeps them (its modindex numbers the entry's
// rows here, so that entries can be moved about).
struct OutlineRow {
  Obj** statement;
  uint8_t level;
  uint16_t bits;
};
constexpr uint16_t kOutlineBits = kObjCollapsed | kObjCollapseLocked;
std::vector<std::vector<OutlineRow>> gOutlines;

bool gOverflow = false;
int gSuspended = 0;          // slot saves are not recorded while above 0
bool gExchanging = false;    // an Undo or Redo is exchanging the entries with the present
// The slots UndoSaveFollowing recorded.
std::vector<std::pair<Obj**, int>> gFollowing;
// The last Undo stands: no step has recorded anything since.
bool gUndoStands = false;
Obj** gInserted = nullptr;   // the statement the first entry records as inserted
uint32_t gGeneration = 0;    // counts the resets
std::string gUndoName;
// The selection the step began with, when its command kept it.
KeptSelection gSelectionBefore;

// The active notebook's arbitrary-constant counter (the subscript of the next constant a command
// makes), as the step began: Undo and Redo exchange it with the present one, so that the saved
// notebook is the one before, and after, the step.
struct KeptCounter {
  Notebook* notebook = nullptr;
  int32_t value = 0;
};
KeptCounter gCounterAtCommand;  // when the outermost command scope began
KeptCounter gCounterBefore;     // when the present journal began

// The active notebook's constants settings, or null.
ArbitraryConstants* Constants() {
  return gNotebookServices.ArbitraryConstantPrefs ? gNotebookServices.ArbitraryConstantPrefs() : nullptr;
}

KeptCounter PresentCounter() {
  ArbitraryConstants* c = Constants();
  return c && ActiveNotebook ? KeptCounter{ActiveNotebook, c->counter} : KeptCounter{};
}

void ExchangeCounter() {
  ArbitraryConstants* c = Constants();
  if (!c || !gCounterBefore.notebook || gCounterBefore.notebook != ActiveNotebook) return;
  std::swap(c->counter, gCounterBefore.value);
}

// The references bound to a declaration whose slot a step saved, as they stood when it was saved
// (keyed by the slot). Undo and Redo hand them over to the declaration they put in its place, so
// that a name the step changed comes back in every reference; a reference the step itself bound
// to it is let go, a plain name again, which the compile that ends Undo binds anew.
std::map<std::pair<Obj**, int>, std::vector<Obj**>> gBoundBefore;

void CollectReferencesTo(Obj** h, Obj** decl, std::vector<Obj**>* out) {
  if (!h) return;
  if ((*h)->type == 'v') {
    if (ObjDecl(h) == decl) out->push_back(h);
    return;
  }
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) CollectReferencesTo(SubObj(h, i), decl, out);
}

bool IsDeclaration(Obj** h) { return h && (*h)->type == 'V' && IsProp(h); }

void KeepBoundReferences(Obj** parent, int i) {
  Obj** decl = SubObj(parent, i);
  if (!IsDeclaration(decl) || gBoundBefore.contains({parent, i})) return;
  std::vector<Obj**> refs;
  CollectReferencesTo(TreeRoot(parent), decl, &refs);
  gBoundBefore[{parent, i}] = std::move(refs);
}

// The kept references of the saved declaration slot whose occupant is decl, or null.
std::vector<Obj**>* BoundBeforeOf(Obj** decl) {
  for (auto& [slot, refs] : gBoundBefore)
    if (slot.second < (*slot.first)->count && SubObj(slot.first, slot.second) == decl) return &refs;
  return nullptr;
}

// Declarations that references inside the journal's own copies stay bound to. The journal keeps
// them while it stands (each one's slot is saved); one freed otherwise ends the journal.
std::vector<Obj**> gBoundInCopies;

void HandOverReferences(Obj** parent, int i, Obj** from, Obj** to) {
  const auto kept = gBoundBefore.find({parent, i});
  if (kept == gBoundBefore.end() || !IsDeclaration(from) || !IsDeclaration(to)) return;
  std::vector<Obj**> refs;
  CollectReferencesTo(TreeRoot(parent), from, &refs);
  for (Obj** r : refs) {
    if (std::find(kept->second.begin(), kept->second.end(), r) != kept->second.end()) ObjDecl(r) = to;
    else DecodeVar(r);
  }
}

int gCommandDepth = 0;       // UndoCommandScopes alive
std::vector<Obj**> gCarried; // insertions recorded since the outermost scope began, until its first reset
bool gCollecting = false;    // no reset since the outermost scope began
std::vector<Obj**> gRecordedInsertions;  // the statements the present journal records as inserted

// A slot the compile at the start of a command rewrote before the command began its journal (a
// number still being typed read as a real), with its content before: the command's journal records
// it first, so that its Undo gives the statement back as the user left it. The image's placeholders
// of references to nameless declarations are kept with it, since the reset that begins the journal
// forgets the journal's own.
struct LeadingSave {
  Obj** parent;
  int slot;
  Obj** image;
  std::map<Obj**, Obj**> nameless;  // placeholder in the image -> its declaration
};
std::vector<LeadingSave> gLeading;
int gLeadingEntries = 0;  // the entries at the start of the present journal that record them

void DropLeadingIf(const std::function<bool(Obj**)>& gone) {
  std::vector<LeadingSave> dropped;
  std::erase_if(gLeading, [&](const LeadingSave& d) {
    if (!gone(d.parent)) return false;
    dropped.push_back(d);
    return true;
  });
  for (const LeadingSave& d : dropped) DisposeObjSilently(d.image);
}

// Saves UndoSaveFollowing and UndoSaveMarkFollowing took while an UndoFollowingDeferred stands: the
// statement and its image, or (no image) the statement's definition mark as it was.
struct DeferredSave {
  Obj** statement;
  Obj** image;
  bool mark = false;
};
int gDeferDepth = 0;
std::vector<DeferredSave> gDeferred;

void DropDeferredIf(const std::function<bool(Obj**)>& gone) {
  std::erase_if(gDeferred, [&](const DeferredSave& d) {
    if (!gone(d.statement)) return false;
    if (d.image) DisposeObjSilently(d.image);
    return true;
  });
}

// A reference in what the journal keeps becomes a plain name, but one to a declaration whose slot
// the step saved stays bound and joins that slot's kept references: its name may be the step's
// change (statements pasted over it), which a plain name would lose, and Undo and Redo hand it to
// the declaration they put in the slot as they do the references in the notebook.
void DecodeRefs(Obj** h) {
  if ((*h)->type != 'v') return;
  Obj** decl = ObjDecl(h);
  std::vector<Obj**>* kept = decl ? BoundBeforeOf(decl) : nullptr;
  if (!kept) return DecodeVar(h);
  if (std::find(kept->begin(), kept->end(), h) == kept->end()) kept->push_back(h);
  if (std::find(gBoundInCopies.begin(), gBoundInCopies.end(), decl) == gBoundInCopies.end())
    gBoundInCopies.push_back(decl);
}

// References to a declaration whose name is empty: decoded they are placeholders, which no name
// binds again, so the journal keeps the declaration each stood for and binds it again once both are
// back in the notebook.
std::map<Obj**, Obj**> gNameless;  // placeholder in a kept tree -> its declaration

bool Nameless(Obj** decl) { return (*VarDefName(decl))->type != '\''; }

void KeepNameless(Obj** x) {
  if ((*x)->type == 'v' && Nameless(GetVarDef(x))) gNameless[x] = GetVarDef(x);
  if (IsLeaf(x)) return;
  for (int i = FirstSubObj(x); i < (*x)->count; ++i)
    if (SubObj(x, i)) KeepNameless(SubObj(x, i));
}

// decodeobj for a tree the journal keeps.
void DecodeKept(Obj** x) {
  KeepNameless(x);
  decodeobj(x);
}

void BindNamelessAgain() {
  for (auto it = gNameless.begin(); it != gNameless.end();) {
    const auto [h, decl] = *it;
    const bool back = MainTheory && (*h)->type == '?' && IsInside(h, MainTheory) && IsInside(decl, MainTheory);
    if (!back) {
      ++it;
      continue;
    }
    if (Nameless(decl)) {
      _ResizeObjHandle(h, kObjHeaderSize + static_cast<long>(sizeof(Obj**)), 0);
      (*h)->type = 'v';
      ObjDecl(h) = decl;
    }
    it = gNameless.erase(it);
  }
}

Obj** DecodedCopy(Obj** x) {
  if (!x) return nullptr;
  Obj** copy = DupObj(x);
  DecodeKept(copy);
  return copy;
}

// Frees what an entry of the kind keeps: a copied tree, or a copied list of premises (a moved
// statement is the notebook's).
int gDisposingKept = 0;  // the journal is freeing what it keeps

void DisposeKept(uint8_t kind, Obj** saved) {
  if (kind == kUndoMoved || !saved) return;
  ++gDisposingKept;
  struct Done {
    ~Done() { --gDisposingKept; }
  } const done;
  if (kind == kUndoPremises) _DisposeObjHandle(saved);
  else DisposeObjSilently(saved);
}

// Appends an entry when there is room (room = entries kept below `limit`); else notes the overflow
// and frees what the entry would have kept.
void Record(Obj** saved, Obj** parent, int index, uint8_t kind, int limit, uint8_t level = 0) {
  if (nmods >= limit) {
    DisposeKept(kind, saved);
    gOverflow = true;
    return;
  }
  gUndoStands = false;
  modobj[nmods] = saved;
  modparent[nmods] = parent;
  modindex[nmods] = index;
  modmode[nmods] = kind;
  modlevel[nmods] = level;
  ++nmods;
}

// True for an entry UndoSaveFollowing or UndoSavePremisesFollowing recorded.
bool IsFollowing(int k) {
  if (modmode[k] == kUndoMark) return true;
  if (modmode[k] == kUndoPremises) return true;
  const std::pair<Obj**, int> slot{modparent[k], modindex[k]};
  return modmode[k] == kUndoSlot && std::find(gFollowing.begin(), gFollowing.end(), slot) != gFollowing.end();
}

// The first entry the present journal's own steps recorded, after those of the leading saves.
int FirstOwnEntry() {
  int k = 0;
  while (k < nmods && k < gLeadingEntries && IsFollowing(k)) ++k;
  return k;
}

// True for the entries whose object the journal owns (a saved slot or a deleted statement); a moved
// statement belongs to the notebook.
bool Owns(int k) { return modmode[k] != kUndoMoved && modmode[k] != kUndoMark; }

// Keeps, in order, the entries `dropped` turns down (it sees each entry once, first to last, and
// frees what a dropped one keeps) and clears the slots freed at the end.
template <typename Dropped>
void KeepEntriesExcept(Dropped dropped) {
  int kept = 0;
  for (int k = 0; k < nmods; ++k) {
    if (dropped(k)) continue;
    modobj[kept] = modobj[k];
    modparent[kept] = modparent[k];
    modindex[kept] = modindex[k];
    modmode[kept] = modmode[k];
    modlevel[kept] = modlevel[k];
    ++kept;
  }
  for (int k = kept; k < nmods; ++k) modobj[k] = nullptr;
  nmods = kept;
}

// Entries of the journal belong to one notebook: a save for another one starts afresh.
void ClaimForActiveNotebook() {
  if (nmods > 0 && modnotebook && modnotebook != ActiveNotebook) ResetUndo();
  modnotebook = ActiveNotebook;
}

bool IsConclusionStatement(Obj** h) {
  Obj** s = GetObjProp(h);
  return s && (*s)->type == 'C';
}

void ReportChange(Obj** h) {
  if (gUndoHooks.DeSizeObj) gUndoHooks.DeSizeObj(h);
  if (!IsConclusionStatement(h) && gUndoHooks.ChangeObj) gUndoHooks.ChangeObj(h);
  if (gUndoHooks.ScrollToObj) gUndoHooks.ScrollToObj(h);
}

// Statement i of parent, taken out and its slot closed.
Obj** TakeOut(Obj** parent, int i) {
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(parent);
  Obj** s = RemoveObj(parent, i);
  return s;
}

std::vector<OutlineRow> OutlineOf(Obj** container) {
  std::vector<OutlineRow> rows;
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    rows.push_back({s, (*s)->level, static_cast<uint16_t>((*s)->flags & kOutlineBits)});
  }
  return rows;
}

bool SameStatements(std::vector<OutlineRow> a, std::vector<OutlineRow> b) {
  const auto order = [](const OutlineRow& x, const OutlineRow& y) { return x.statement < y.statement; };
  std::sort(a.begin(), a.end(), order);
  std::sort(b.begin(), b.end(), order);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const OutlineRow& x, const OutlineRow& y) { return x.statement == y.statement; });
}

// Puts the container's statements in the recorded order with their recorded levels and bits, and
// keeps the present ones for the way back. The same statements stay: nothing is copied or freed.
void ExchangeOutline(Obj** container, std::vector<OutlineRow>* saved) {
  std::vector<OutlineRow> present = OutlineOf(container);
  if (!SameStatements(present, *saved)) oAssertionFailure("ExchangeOutline");
  const int first = FirstProp(container);
  for (size_t j = 0; j < present.size(); ++j) TakeObj(container, first + static_cast<int>(j));
  for (size_t j = 0; j < saved->size(); ++j) {
    const OutlineRow& row = (*saved)[j];
    SetObj(container, first + static_cast<int>(j), row.statement);
    (*row.statement)->level = row.level;
    (*row.statement)->flags = static_cast<uint16_t>(((*row.statement)->flags & ~kOutlineBits) | row.bits);
  }
  *saved = std::move(present);
  if (gUndoHooks.DeSizeObj) gUndoHooks.DeSizeObj(container);
}

void UndoEntry(int k) {
  Obj** parent = modparent[k];
  const int i = modindex[k];
  switch (modmode[k]) {
    case kUndoSlot: {
      Obj** present = TakeObj(parent, i);
      SetObj(parent, i, modobj[k]);
      HandOverReferences(parent, i, present, modobj[k]);
      if (present && modobj[k] && IsProp(present) && gUndoHooks.StatementReplaced)
        gUndoHooks.StatementReplaced(present, modobj[k]);
      if (modobj[k]) ReportChange(modobj[k]);
      if (present) DecodeKept(present);
      modobj[k] = present;
      break;
    }
    case kUndoDeleted: {
      Obj** s = modobj[k];
      InsertObj(parent, i, s);
      modobj[k] = nullptr;
      modmode[k] = kUndoInserted;
      ReportChange(s);
      if (gUndoHooks.StatementRestored) gUndoHooks.StatementRestored(s);
      break;
    }
    case kUndoInserted: {
      Obj** s = SubObj(parent, i);
      // What outside depends on s or on a statement inside it is cut loose; the links inside stay.
      if (gUndoHooks.PropFuneral) gUndoHooks.PropFuneral(s);
      if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(s);
      Obj** taken = TakeOut(parent, i);
      DecodeKept(taken);
      modobj[k] = taken;
      modmode[k] = kUndoDeleted;
      break;
    }
    case kUndoOutline: ExchangeOutline(parent, &gOutlines.at(static_cast<size_t>(i))); break;
    case kUndoMark: {
      const bool now = HasDefinitionBit(parent);
      SetDefinitionBit(parent, modlevel[k] != 0);
      modlevel[k] = now ? 1 : 0;
      break;
    }
    case kUndoPremises:
      std::swap(Slot(parent, i).obj, modobj[k]);
      if (gUndoHooks.PremisesExchanged) gUndoHooks.PremisesExchanged(parent);
      break;
    case kUndoMoved: {
      // The same statement goes back where it stood; the entry then holds where it was.
      Obj** s = modobj[k];
      Obj** from = (*s)->parent;
      const int at = (*s)->index;
      const uint8_t level = (*s)->level;
      TakeOut(from, at);
      InsertObj(parent, i, s);
      (*s)->level = modlevel[k];
      modparent[k] = from;
      modindex[k] = at;
      modlevel[k] = level;
      ReportChange(s);
      break;
    }
    default: oAssertionFailure("DoUndo");
  }
}

// The slots the command's opening compile rewrote, recorded first: Undo gives them back last, once
// the command's own changes inside them are undone, and Redo rewrites them first. A statement no
// longer in the active notebook, or inside one of the carried insertions, is left out.
void CarryLeadingSaves(const std::vector<Obj**>& carried) {
  std::vector<LeadingSave> saves = std::move(gLeading);
  gLeading.clear();
  for (const LeadingSave& d : saves) {
    const bool inNotebook = !IsDisposedHandle(d.parent) && MainTheory && IsInside(d.parent, MainTheory) &&
                            d.slot < (*d.parent)->count;
    const bool inserted = std::any_of(carried.begin(), carried.end(), [&](Obj** s) { return IsInside(d.parent, s); });
    if (!inNotebook || inserted || nmods >= kUndoEntries) {
      DisposeObjSilently(d.image);
      continue;
    }
    modnotebook = ActiveNotebook;
    Record(d.image, d.parent, d.slot, kUndoSlot, kUndoEntries);
    gFollowing.emplace_back(d.parent, d.slot);
    gNameless.insert(d.nameless.begin(), d.nameless.end());
  }
  gLeadingEntries = nmods;
}

// A save of a slot whose content holds a statement a leading entry records: the copy takes the
// slot as the command found it from that entry, which is then dropped. Undo puts the copy back in
// place of the statement, so the entry would give nothing back; Redo puts the statement back as
// the command left it.
void FoldLeadingInto(Obj** content, Obj** copy) {
  const int leading = FirstOwnEntry();
  KeepEntriesExcept([&](int k) {
    const bool covered = k < leading && modmode[k] == kUndoSlot && IsInside(modparent[k], content);
    Obj** node = covered ? (modparent[k] == content ? copy : FollowWay(copy, WayDown(modparent[k], content))) : nullptr;
    if (!node || modindex[k] >= (*node)->count) return false;
    Obj** present = TakeObj(node, modindex[k]);
    SetObj(node, modindex[k], modobj[k]);
    DisposeObjSilently(present);
    std::erase(gFollowing, std::pair<Obj**, int>{modparent[k], modindex[k]});
    --gLeadingEntries;
    return true;
  });
}

// A new journal of a running command starts with the insertions the command recorded before it, of
// statements still in the active notebook.
void CarryInsertions() {
  if (gCommandDepth == 0 || !ActiveNotebook) return;
  // What the command inserts into its own journal is its own to take out or forget.
  gCollecting = false;
  std::vector<Obj**> kept;
  for (Obj** s : gCarried)
    if ((*s)->parent && GetObjNotebook(s) == ActiveNotebook && std::find(kept.begin(), kept.end(), s) == kept.end())
      kept.push_back(s);
  // Recorded as they stand now, lowest place first: Undo takes the highest out first, so that each
  // place is still right when its turn comes, and Redo puts them back lowest first.
  std::sort(kept.begin(), kept.end(), [](Obj** a, Obj** b) { return (*a)->index < (*b)->index; });
  CarryLeadingSaves(kept);
  for (Obj** s : kept) {
    modnotebook = ActiveNotebook;
    gRecordedInsertions.push_back(s);
    Record(nullptr, (*s)->parent, (*s)->index, kUndoInserted, kUndoEntries);
  }
}

}  // namespace

void ResetUndo() {
  const int n = nmods;
  nmods = 0;  // first, so that disposing of the saved copies finds no entries to check
  for (int k = 0; k < n; ++k) {
    Obj** saved = modobj[k];
    modobj[k] = nullptr;
    DisposeKept(modmode[k], saved);
  }
  gOutlines.clear();
  gRecordedInsertions.clear();
  gBoundBefore.clear();
  gBoundInCopies.clear();
  gNameless.clear();
  undoundo = 0;
  modnotebook = nullptr;
  gOverflow = false;
  gFollowing.clear();
  gUndoStands = false;
  gInserted = nullptr;
  gLeadingEntries = 0;
  gUndoName.clear();
  gSelectionBefore.entries.clear();
  DropDeferredIf([](Obj**) { return true; });
  // A command's first journal starts from the counter the command found.
  gCounterBefore = gCommandDepth > 0 && gCollecting ? gCounterAtCommand : PresentCounter();
  ++gGeneration;
  if (gUndoHooks.eResetUndo) gUndoHooks.eResetUndo();
  CarryInsertions();
}

void UndoSave(Obj** parent, int i) {
  if (gSuspended) return;
  const short code = oCatchError([&] {
    ClaimForActiveNotebook();
    if (nmods >= kUndoEntries) {
      gOverflow = true;
      return;
    }
    KeepBoundReferences(parent, i);
    Obj** copy = DecodedCopy(SubObj(parent, i));
    if (copy && gLeadingEntries > 0) FoldLeadingInto(SubObj(parent, i), copy);
    Record(copy, parent, i, kUndoSlot, kUndoEntries);
  });
  if (code) ResetUndo();
}

void SingleUndoSave(Obj** x) {
  ResetUndo();
  UndoSave((*x)->parent, (*x)->index);
}

void UndoSavePropIns(Obj** s) {
  if (gCommandDepth > 0 && gCollecting) gCarried.push_back(s);
  ClaimForActiveNotebook();
  if (nmods == FirstOwnEntry()) gInserted = s;
  gRecordedInsertions.push_back(s);
  Record(nullptr, (*s)->parent, (*s)->index, kUndoInserted, kUndoEntries);
}

void UndoSaveInsertions(std::vector<Obj**> statements) {
  std::erase_if(statements, [](Obj** s) { return !(*s)->parent; });
  std::ranges::sort(statements, [](Obj** a, Obj** b) { return (*a)->index < (*b)->index; });
  for (Obj** s : statements) UndoSavePropIns(s);
}

void UndoSaveFilledStatement(Obj** s) {
  if (gSuspended) return;
  if (nmods == FirstOwnEntry()) gInserted = s;
  UndoSave(s, 0);
}

bool UndoRecordsInsertion(Obj** s) {
  return std::find(gRecordedInsertions.begin(), gRecordedInsertions.end(), s) != gRecordedInsertions.end();
}

namespace {

// Where the statement that entry k records as inserted stands now: a later insertion into the same
// container at or above it moved it one place down, a later deletion above it one place up.
int InsertedNowAt(int k) {
  int at = modindex[k];
  for (int j = k + 1; j < nmods; ++j) {
    if (modparent[j] != modparent[k]) continue;
    if (modmode[j] == kUndoInserted && modindex[j] <= at) ++at;
    else if (modmode[j] == kUndoDeleted && modindex[j] < at) --at;
  }
  return at;
}

}  // namespace

void UndoForgetInsertions(const std::vector<Obj**>& statements) {
  const auto listed = [&](Obj** h) { return std::find(statements.begin(), statements.end(), h) != statements.end(); };
  const auto inside = [&](Obj** h) {
    return std::any_of(statements.begin(), statements.end(), [h](Obj** s) { return IsInside(h, s); });
  };
  const auto insertion = [&](int k) {
    if (modmode[k] != kUndoInserted) return false;
    const int at = InsertedNowAt(k);
    return at >= 0 && at < (*modparent[k])->count && listed(SubObj(modparent[k], at));
  };
  std::vector<bool> forget(static_cast<size_t>(nmods));
  for (int k = 0; k < nmods; ++k)
    forget[static_cast<size_t>(k)] = insertion(k) || inside(modparent[k]) || (!Owns(k) && inside(modobj[k]));
  KeepEntriesExcept([&](int k) {
    if (!forget[static_cast<size_t>(k)]) return false;
    DisposeKept(modmode[k], modobj[k]);
    return true;
  });
  for (Obj** s : statements) {
    std::erase(gCarried, s);
    std::erase(gRecordedInsertions, s);
    if (gInserted == s) gInserted = nullptr;
  }
}

void UndoForgetInsertion(Obj** s) { UndoForgetInsertions({s}); }

void UndoSavePropDel(Obj** s) {
  Obj** parent = (*s)->parent;
  if (!parent) return;
  const int i = (*s)->index;
  ClaimForActiveNotebook();
  Obj** taken = TakeOut(parent, i);
  // The journal never points at a declaration: the compile that ends Undo binds the names again.
  DecodeKept(taken);
  Record(taken, parent, i, kUndoDeleted, kUndoEntries);
}

void UndoSaveMove(Obj** s) {
  if (!(*s)->parent) return;
  ClaimForActiveNotebook();
  Record(s, (*s)->parent, (*s)->index, kUndoMoved, kUndoEntries, (*s)->level);
}

void UndoSaveOutline(Obj** container) {
  if (gSuspended || !container) return;
  ClaimForActiveNotebook();
  // A move right after the last one of the same container: the entry already holds the order
  // the command started from.
  if (nmods > 0 && modmode[nmods - 1] == kUndoOutline && modparent[nmods - 1] == container) return;
  gOutlines.push_back(OutlineOf(container));
  Record(nullptr, container, static_cast<int>(gOutlines.size() - 1), kUndoOutline, kUndoEntries);
}

KeptSelection KeepSelection() {
  KeptSelection kept;
  if (!MainTheory) return kept;
  for (int k = 0; k < SelCount(TheSelection); ++k)
    if (std::vector<int> way = WayDown(TheSelection[k].object, MainTheory); !way.empty())
      kept.entries.push_back({std::move(way), TheSelection[k].position});
  return kept;
}

void UndoKeepSelection(KeptSelection kept) { gSelectionBefore = std::move(kept); }

void ElevateUndo(Obj** node) {
  for (int k = 0; k < nmods; ++k) {
    if (modmode[k] != kUndoSlot || modparent[k] != node) continue;
    Obj** copy = DecodedCopy(node);
    SetObj(copy, modindex[k], modobj[k]);
    modobj[k] = copy;
    modparent[k] = (*node)->parent;
    modindex[k] = (*node)->index;
    return;
  }
}

void decodeobj(Obj** x) {
  if (!x) return;
  if (IsLeaf(x)) {
    DecodeRefs(x);
    return;
  }
  for (int i = FirstSubObj(x); i < (*x)->count; ++i)
    if (SubObj(x, i)) decodeobj(SubObj(x, i));
}

bool UndoOverflowed() { return gOverflow; }

namespace {

// The journal's Undo or Redo, after the comment being edited had no step of its own.
void UndoJournal(bool redo) {
  if (!ActiveNotebook || modnotebook != ActiveNotebook) return;
  if (redo != (undoundo != 0)) return;  // nothing stands that way
  if (gOverflow) {
    // Some changes of the last command were not recorded: undoing the rest would leave a
    // half-undone notebook, so nothing is done.
    oErrorDialog(kErrUndoFull);
    return;
  }
  if (gUndoHooks.DeDrawNotebook) gUndoHooks.DeDrawNotebook();
  if (nmods == 0) return;
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(false);
  if (gNotebookServices.SelectOnly) gNotebookServices.SelectOnly(nullptr);
  ExchangeCounter();
  struct Exchanging {
    Exchanging() { gExchanging = true; }
    ~Exchanging() { gExchanging = false; }
  } const exchanging;
  if (undoundo == 0) {
    for (int k = nmods - 1; k >= 0; --k) UndoEntry(k);
    for (const KeptSelection::Entry& s : gSelectionBefore.entries)
      if (Obj** h = MainTheory ? FollowWay(MainTheory, s.way) : nullptr) Select(h, s.position);
  } else {
    for (int k = 0; k < nmods; ++k) UndoEntry(k);
  }
  BindNamelessAgain();
  short code = 0;
  if (MainTheory) {
    // Undo and Redo give a notebook back as it was: a name whose declaration they took out stays a
    // plain name, unasked, until a command works on its statement again.
    const AskNamesOnlyIn askNothing({});
    const KeepParenthesesScope keep;
    code = oCatchError([] { Compile(MainTheory); });
  }
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(true);
  // The entries are exchanged whatever the compile found (a declaration whose name is no name):
  // the journal now stands the other way, and the fault is told after.
  undoundo = static_cast<uint8_t>(1 - undoundo);
  gUndoStands = undoundo != 0;
  oCheck(code);
}

// Way 0 Undo, 1 Redo, 2 whichever the comment being edited stands for.
bool CommentTookUndo(int way) {
  if (gGraphServices.StopMovingGraphs) gGraphServices.StopMovingGraphs();
  return gUndoHooks.DoCommentUndo && gUndoHooks.DoCommentUndo(way);
}

}  // namespace

void DoUndo() {
  if (!CommentTookUndo(2)) UndoJournal(undoundo != 0);
}

void DoUndoOrRedo(bool redo) {
  if (!CommentTookUndo(redo ? 1 : 0)) UndoJournal(redo);
}

void UndoNoticeDisposal(Obj** tree) {
  std::erase_if(gCarried, [tree](Obj** s) { return IsInside(s, tree); });
  DropDeferredIf([tree](Obj** s) { return IsInside(s, tree); });
  DropLeadingIf([tree](Obj** s) { return IsInside(s, tree); });
  for (Obj** decl : gBoundInCopies) {
    if (gDisposingKept == 0 && IsInside(decl, tree)) {
      ResetUndo();
      return;
    }
  }
  const auto inTree = [tree](const auto& e) { return IsInside(e.first, tree) || IsInside(e.second, tree); };
  std::erase_if(gNameless, inTree);
  for (LeadingSave& d : gLeading) std::erase_if(d.nameless, inTree);
  for (int k = 0; k < nmods; ++k) {
    if (IsInside(modparent[k], tree) || (!Owns(k) && IsInside(modobj[k], tree))) {
      ResetUndo();
      return;
    }
  }
}

bool CanUndo(bool redo) {
  return ActiveNotebook && modnotebook == ActiveNotebook && nmods > 0 && !gOverflow && redo == (undoundo != 0);
}

const std::string& UndoName() { return gUndoName; }
void SetUndoName(const std::string& name) { gUndoName = name; }
uint32_t UndoGeneration() { return gGeneration; }

UndoSuspension::UndoSuspension(bool on) : on_(on) {
  if (on_) ++gSuspended;
}
UndoSuspension::~UndoSuspension() {
  if (on_) --gSuspended;
}

UndoCommandScope::UndoCommandScope() {
  if (gCommandDepth++ > 0) return;
  gCarried.clear();
  gCollecting = true;
  gCounterAtCommand = PresentCounter();
}
UndoCommandScope::~UndoCommandScope() {
  if (--gCommandDepth > 0) return;
  gCarried.clear();
  gCollecting = false;
  // The command began no journal: its opening compile stays with the step before, if that took it.
  DropLeadingIf([](Obj**) { return true; });
  // A journal that holds nothing but the opening compile's rewrites: the command changed nothing
  // itself and there is no step of it to undo.
  if (nmods > 0 && FirstOwnEntry() == nmods && !undoundo) ResetUndo();
}

namespace {

// True when the journal is a typing run: its first entry inserted gInserted, or saved its expression
// when typing began to fill it, and every later entry saves a slot inside it or a mark that followed.
bool TypingRun() {
  const int f = FirstOwnEntry();
  if (!gInserted || undoundo || gOverflow || nmods <= f || modnotebook != ActiveNotebook) return false;
  const bool inserted = modmode[f] == kUndoInserted && modindex[f] < (*modparent[f])->count &&
                        SubObj(modparent[f], modindex[f]) == gInserted;
  Obj** holder = (*gInserted)->parent;
  const bool filled = modmode[f] == kUndoSlot && modparent[f] == gInserted && modindex[f] == 0 && holder &&
                      (*gInserted)->index < (*holder)->count && SubObj(holder, (*gInserted)->index) == gInserted;
  if (!inserted && !filled) return false;
  for (int k = f + 1; k < nmods; ++k)
    if (!IsFollowing(k) && (modmode[k] != kUndoSlot || !IsInside(modparent[k], gInserted))) return false;
  return true;
}

}  // namespace

Obj** JournalInsertedStatement() {
  if (!TypingRun()) return nullptr;
  // Taking the statement out undoes every change inside it: those entries are not needed. The
  // marks and lists of premises that followed are kept, and the leading saves before it.
  int kept = FirstOwnEntry() + 1;
  for (int k = kept; k < nmods; ++k) {
    if (IsFollowing(k)) {
      // The entry dropped from kept goes to k with its kind, which says how to free what it keeps.
      std::swap(modobj[kept], modobj[k]);
      std::swap(modmode[kept], modmode[k]);
      modparent[kept] = modparent[k];
      modindex[kept] = modindex[k];
      modlevel[kept] = modlevel[k];
      ++kept;
    }
  }
  for (int k = nmods - 1; k >= kept; --k) {
    Obj** saved = modobj[k];
    modobj[k] = nullptr;
    nmods = k;
    DisposeKept(modmode[k], saved);
  }
  return gInserted;
}

bool UndoStands() { return gUndoStands && ActiveNotebook && modnotebook == ActiveNotebook; }

namespace {

// True when h is inside the statement the step inserted and came in with it: a statement the step
// moved into it (New Case's new case) goes back with its Undo as it is, so what changes in it counts.
bool CameInWithInsertion(Obj** h) {
  if (!gInserted || !IsInside(h, gInserted)) return false;
  for (int k = 0; k < nmods; ++k)
    if (modmode[k] == kUndoMoved && IsInside(h, modobj[k])) return false;
  return true;
}

// A change that follows a step goes into its journal: one begun, standing undoable for the active
// notebook, no Undo or Redo running, and the change outside what the step inserted.
bool TakesFollowing(Obj** h) {
  if (!h || gExchanging || undoundo || nmods == 0 || !ActiveNotebook || modnotebook != ActiveNotebook) return false;
  if (GetObjNotebook(h) != ActiveNotebook) return false;
  return !CameInWithInsertion(h);
}

// A rewrite before the running command began its journal: the slot's content is kept for that
// journal (once, as the command found it), whatever the journal before holds.
void KeepLeading(Obj** parent, int i) {
  if (gCommandDepth == 0 || !gCollecting || gExchanging || !ActiveNotebook) return;
  if (GetObjNotebook(parent) != ActiveNotebook) return;
  for (const LeadingSave& d : gLeading)
    if (d.parent == parent && d.slot == i) return;
  // Every reference a plain name: the kept references of the journal before end with it. The
  // placeholders of nameless declarations go with the image, not into the journal before.
  std::map<std::pair<Obj**, int>, std::vector<Obj**>> bound;
  std::map<Obj**, Obj**> nameless;
  std::swap(bound, gBoundBefore);
  std::swap(nameless, gNameless);
  Obj** image = DecodedCopy(SubObj(parent, i));
  std::swap(bound, gBoundBefore);
  std::swap(nameless, gNameless);
  gLeading.push_back({parent, i, image, std::move(nameless)});
}

}  // namespace

namespace {

// Keeps statement's image, once, for the journal an UndoFollowingDeferred records when it ends.
void DeferImage(Obj** statement) {
  const bool taken = std::any_of(gDeferred.begin(), gDeferred.end(), [statement](const DeferredSave& d) { return d.image && d.statement == statement; });
  if (!taken) gDeferred.push_back({statement, DecodedCopy(statement)});
}

// Whether the present journal already holds a change inside statement s: its own entries give s
// back, and an image of s taken now, later in the journal, would give back the changed s instead.
bool JournalChangedInside(Obj** s) {
  for (int k = 0; k < nmods; ++k)
    if (modparent[k] && !IsDisposedHandle(modparent[k]) && IsInside(modparent[k], s)) return true;
  return false;
}

}  // namespace

void UndoSaveLeading(Obj** parent, int i) {
  if (gCommandDepth > 0 && gCollecting) return KeepLeading(parent, i);
  // After the journal began: the rewrite goes with it, as a change that follows from the step (the
  // compile at idle that a Declare asked for, or the one inside Paste), unless the step changed the
  // statement itself (a typing run in it).
  if (gExchanging || undoundo || !ActiveNotebook || GetObjNotebook(parent) != ActiveNotebook) return;
  if (JournalChangedInside(parent)) return;
  if (gCommandDepth > 0 && gDeferDepth == 0 && nmods == 0) return UndoSave(parent, i);
  if (gCommandDepth > 0 && gDeferDepth > 0) return DeferImage(SubObj(parent, i));
  UndoSaveFollowing(parent, i);
}

void UndoSaveMarkFollowing(Obj** s) {
  if (gSuspended) return;
  // A paste's compile changes marks before the paste records its insertions: kept until then.
  if (gDeferDepth > 0 && !gExchanging && !undoundo && ActiveNotebook && GetObjNotebook(s) == ActiveNotebook) {
    const bool taken = std::any_of(gDeferred.begin(), gDeferred.end(), [s](const DeferredSave& d) { return !d.image && d.statement == s; });
    if (!taken) gDeferred.push_back({s, nullptr, HasDefinitionBit(s)});
    return;
  }
  if (!TakesFollowing(s)) return;
  Record(nullptr, s, 0, kUndoMark, kUndoEntries, HasDefinitionBit(s) ? 1 : 0);
}

void UndoSaveFollowing(Obj** parent, int i) {
  KeepLeading(parent, i);
  if (!TakesFollowing(parent)) return;
  // A statement the step inserted is taken out whole by its Undo.
  if (CameInWithInsertion(SubObj(parent, i))) return;
  if (gDeferDepth > 0) return DeferImage(SubObj(parent, i));
  const int32_t n = nmods;
  UndoSave(parent, i);
  if (nmods > n) gFollowing.emplace_back(parent, i);
}

UndoFollowingDeferred::UndoFollowingDeferred() { ++gDeferDepth; }

UndoFollowingDeferred::~UndoFollowingDeferred() {
  if (--gDeferDepth > 0) return;
  std::vector<DeferredSave> saves = std::move(gDeferred);
  gDeferred.clear();
  for (const DeferredSave& d : saves) {
    Obj** parent = (*d.statement)->parent;
    // A statement taken out, or inside one the step inserted, goes back whole with its own entry.
    const bool inserted = std::any_of(gRecordedInsertions.begin(), gRecordedInsertions.end(),
                                      [&](Obj** s) { return IsInside(d.statement, s); });
    if (!parent || inserted || nmods == 0 || modnotebook != ActiveNotebook) {
      if (d.image) DisposeObjSilently(d.image);
      continue;
    }
    if (!d.image) {
      Record(nullptr, d.statement, 0, kUndoMark, kUndoEntries, d.mark ? 1 : 0);
      continue;
    }
    Record(d.image, parent, (*d.statement)->index, kUndoSlot, kUndoEntries);
    gFollowing.emplace_back(parent, (*d.statement)->index);
  }
}

void UndoSavePremisesFollowing(Obj** s, int slot) {
  if (!TakesFollowing(s) || !(*s)->parent || !Slot(s, slot).obj) return;
  for (Obj** inserted : gRecordedInsertions)
    if (IsInside(s, inserted)) return;
  for (int k = 0; k < nmods; ++k)
    if (modmode[k] == kUndoPremises && modparent[k] == s) return;  // the list as the step found it is kept
  Obj** list = Slot(s, slot).obj;
  _ObjHandleCopy(&list);
  Record(list, s, slot, kUndoPremises, kUndoEntries);
}
