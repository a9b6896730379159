// Marking and queueing dependants after edits and deletions; Make Independent, Make Dependents
// Independent and Divert Cascade.
#include "engine/conclusions/propagation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/handle_index.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/replay_queue.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"

namespace {

constexpr intptr_t kGraphAnimated = intptr_t{1} << 27;

void RequestRecompileAndChange() {
  RequestReCompile();
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
}

void DeQualifyGraph(Obj** graph) {
  if (gManipHostServices.DeQualifyGraph) gManipHostServices.DeQualifyGraph(graph, 0);
}

// Calls f on every reference to decl inside h.
template <class F>
void ForEachReferenceTo(Obj** h, Obj** decl, const F& f) {
  if (!h) return;
  if ((*h)->type == 'v') {
    if (ObjDecl(h) == decl) f(h);
    return;
  }
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) ForEachReferenceTo(SubObj(h, i), decl, f);
}

// Every reference to decl inside h becomes a symbol again. A graph holding one is drawn again: what
// it draws now names that symbol, and its picture and premises must be those its drawing gives.
void DecodeRefsTo(Obj** h, Obj** decl) {
  ForEachReferenceTo(h, decl, [](Obj** r) {
    DecodeVar(r);
    if (Obj** graph = EnclosingGraph(r)) DeQualifyGraph(graph);
    // The statement now says something else (a variable became a plain name): what was concluded
    // from it replays, as it did when the name was bound.
    if (Obj** s = GetObjProp(r); s && s != r && (*s)->parent) DQScan((*s)->parent, s, false);
  });
}

// A graph naming decl is drawn again after the declaration changed: with its name emptied, the
// variable is none until a new name is typed.
void RedrawGraphsNaming(Obj** decl) {
  ForEachReferenceTo(TreeRoot(decl), decl, [](Obj** r) {
    if (Obj** graph = EnclosingGraph(r)) DeQualifyGraph(graph);
  });
}

// The distinct statements of the selected objects, in order.
std::vector<Obj**> SelectedStatements() {
  std::vector<Obj**> statements;
  for (int k = 0; k < SelCount(TheSelection); ++k) {
    Obj** s = GetSelProp(&TheSelection[k]);
    if (s && std::find(statements.begin(), statements.end(), s) == statements.end()) statements.push_back(s);
  }
  return statements;
}

void Exchange(Obj** a, Obj** b) {
  NoteContingencyChange();
  ManipStep* steps = FirstStep(a);
  SetFirstStep(a, FirstStep(b));
  SetFirstStep(b, steps);
  std::swap(Slot(a, kConclusionContingSlot).obj, Slot(b, kConclusionContingSlot).obj);
  Obj** ea = TakeObj0(a);
  Obj** eb = TakeObj0(b);
  SetObj0(a, eb);
  SetObj0(b, ea);
  constexpr uint16_t kSwapped = kConclusionPending | kConclusionDefinition;
  ConclusionState& sa = StateOf(a);
  ConclusionState& sb = StateOf(b);
  std::swap(sa.errorNumber, sb.errorNumber);
  const uint16_t fa = sa.flags, fb = sb.flags;
  sa.flags = static_cast<uint16_t>((fa & ~kSwapped) | (fb & kSwapped));
  sb.flags = static_cast<uint16_t>((fb & ~kSwapped) | (fa & kSwapped));
}

// After the exchange: a statement left without steps is an assumption again; each is laid out,
// its dependants are marked and it is selected. A statement that now carries an error number
// stays (it shows the error): the undo journal was cleared, so deleting it would lose it for good.
void CleanUpDiverted(Obj** s) {
  if (IsConclusion(s) && !FirstStep(s) && StateOf(s).errorNumber == 0) DeContingentConclusion(s);
  DeSizeObj(s);
  DQScan((*s)->parent, s, false);
  Select(s, kSelWhole);
}

}  // namespace

long gPropagationVisits = 0;

namespace {

// What a scan needs of a statement besides its state: its kind and its container, read when the
// index is built, so that a scan the index vouches for touches only each dependant's state word.
enum class Kind : uint8_t { kOther, kConclusion, kGraph };

Kind KindOf(Obj** h) {
  if (IsConclusion(h)) return Kind::kConclusion;
  return IsGraph(h) ? Kind::kGraph : Kind::kOther;
}

// Starts loading the line of h's state word (h's master pointer is read, its block is not).
void PrefetchState(Obj** h) { __builtin_prefetch(&StateOf(h)); }

struct Visited {
  Obj** statement;
  Obj** container;  // the statement's parent
  Kind kind;
  int32_t listed;  // the statement's number among the listed statements; -1 when none lists it
};

// Who lists whom, in the order a scan of a container meets them. Built once for the outermost scan
// of an edit, so that the dependants of each marked statement are found without scanning every
// statement again: an edit costs the size of the container plus its dependants, not their product.
// The lists lie one after the other in one array, each statement's in the order of its visits.
class DependantIndex {
 public:
  explicit DependantIndex(Obj** container) : generation_(ContingencyGeneration()) {
    Scan(container);
    Gather();
  }

  // True while no list of premises has changed since the index read them: a statement among the
  // dependants of changed then lists changed, and need not be asked again.
  bool Vouches() const { return ContingencyGeneration() == generation_; }

  // The visits within the scan of container of the statements that list changed: positions
  // [from, to) of the list of visit numbers of one listed statement.
  struct Range {
    int32_t listed = -1;
    size_t from = 0, to = 0;
  };
  Range Dependants(Obj** container, Obj** changed) { return Dependants(container, changed, kNotLooked); }
  // The same for the statement of a visit, whose number the index noted.
  Range Dependants(Obj** container, const Visited& v) { return Dependants(container, v.statement, v.listed); }

  // The visit at position k of a range's list.
  const Visited& Visit(const Range& r, size_t k) const {
    return visits_[static_cast<size_t>(List(r.listed)[k])];
  }

 private:
  static constexpr int32_t kNotLooked = -2;

  // listed: changed's number when the caller knows it, else kNotLooked.
  Range Dependants(Obj** container, Obj** changed, int32_t listed) {
    auto scan = scans_.find(container);
    if (scan == scans_.end()) {
      // A container met only now (not reached as a theory from the first one): scanned as a
      // scan goes through it, its visits numbered after all others, so they go at the ends of the
      // lists and the positions handed out before stay good.
      Scan(container);
      Gather();
      scan = scans_.find(container);
      listed = kNotLooked;  // the new scan may have listed changed
    }
    if (listed == kNotLooked) listed = listedNumber_.find(changed);
    if (listed < 0) return {};
    const auto list = List(listed);
    const auto from = std::lower_bound(list.begin(), list.end(), scan->second.first);
    const auto to = std::lower_bound(from, list.end(), scan->second.second);
    return {listed, static_cast<size_t>(from - list.begin()), static_cast<size_t>(to - list.begin())};
  }
  std::span<const int> List(int32_t listed) const {
    const size_t at = static_cast<size_t>(listed);
    return std::span<const int>(lists_).subspan(starts_[at], starts_[at + 1] - starts_[at]);
  }
  void Add(Obj** h) {
    const int k = static_cast<int>(visits_.size());
    visits_.push_back({h, (*h)->parent, KindOf(h), -1});
    if (!HasContings(h)) return;
    for (int i = 0; i < ContingCount(h); ++i) {
      Obj** premise = ContingAt(h, i);
      int32_t listed = listedNumber_.find(premise);
      if (listed < 0) {
        listed = static_cast<int32_t>(lastVisit_.size());
        listedNumber_.set(premise, listed);
        lastVisit_.push_back(-1);
      }
      // A statement that lists the same premise twice is one visit.
      if (lastVisit_[static_cast<size_t>(listed)] == k) continue;
      lastVisit_[static_cast<size_t>(listed)] = k;
      pairs_.push_back({listed, k});
    }
  }
  // The container, then each statement in it, a nested theory followed by its own scan.
  void Scan(Obj** container) {
    const int head = static_cast<int>(visits_.size());
    Add(container);
    for (int i = FirstProp(container); i < (*container)->count; ++i) {
      if (i + kPrefetchAhead < (*container)->count) PrefetchObj(SubObj(container, i + kPrefetchAhead));
      Obj** s = SubObj(container, i);
      if (!s) continue;
      Add(s);
      if (IsTheory(s)) Scan(s);
    }
    scans_[container] = {head, static_cast<int>(visits_.size())};
  }
  // Lays the pairs out as one list per listed statement (a counting sort, keeping visit order).
  void Gather() {
    starts_.assign(lastVisit_.size() + 1, 0);
    for (const auto& [listed, visit] : pairs_) ++starts_[static_cast<size_t>(listed) + 1];
    for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    lists_.resize(pairs_.size());
    std::vector<size_t> fill(starts_.begin(), starts_.end() - 1);
    for (const auto& [listed, visit] : pairs_) lists_[fill[static_cast<size_t>(listed)]++] = visit;
    // Each visit's number, so that marking a statement needs no search for its dependants.
    for (Visited& v : visits_) v.listed = listedNumber_.find(v.statement);
  }

  uint64_t generation_;
  std::vector<Visited> visits_;
  std::unordered_map<Obj**, std::pair<int, int>> scans_;
  HandleIndex listedNumber_;          // each listed statement's number
  std::vector<int> lastVisit_;        // by listed number: the last visit that listed it
  std::vector<std::pair<int32_t, int>> pairs_;  // (listed number, visit), in visit order
  std::vector<size_t> starts_;        // by listed number: where its list starts in lists_
  std::vector<int> lists_;
};

// The index of the scan in progress; null between edits.
DependantIndex* gIndex = nullptr;
// The conclusions the scan in progress has marked for replay, in the order marked.
std::vector<Obj**>* gMarked = nullptr;

// Queues a marked conclusion for replay. During a scan the queueing waits for its end, where the
// conclusions go to the front of the queue last-marked first: the first marked (the nearest to the
// edit) is then at the front, and replay starts where it can, without first walking up the queue
// to find a conclusion whose premises are all current.
void QueueMarked(Obj** h) {
  if (!AutoQueueingOn()) return;
  if (gMarked) gMarked->push_back(h);
  else QueueReManipulate(h);
}

// What CheckInfluence does to h (of the given kind) itself; returns h when the statements
// depending on it must be scanned in turn. listed: the caller knows that h's list holds changed,
// so the list is not read.
Obj** Influence(Obj** h, Kind kind, Obj** changed, bool strong, bool listed) {
  ++gPropagationVisits;
  if (kind == Kind::kOther || (!listed && FindConting(h, changed) < 0)) return nullptr;
  if (strong) {
    ZeroContings(h);
    if (kind == Kind::kConclusion) {
      DeContingentConclusion(h);
      DeSizeObj(h);
      return h;  // what depended on the cut-loose statement is marked in turn
    }
  }
  if (kind == Kind::kConclusion) {
    if (StateOf(h).flags & kConclusionPending) return nullptr;  // already marked: this ends cycles
    StateOf(h).flags |= kConclusionPending;
    DeDrawObj(h);
    QueueMarked(h);
    return h;
  }
  if (kind == Kind::kGraph) DeQualifyGraph(h);
  return nullptr;
}

// The scan of container for what depends on changed, and of what those mark in turn, depth first
// in the order of the tree (as nested scans would go) with a stack of its own, so that a long
// chain of dependants needs no deep recursion. A frame whose last dependant is being visited goes
// before that dependant's own frame comes, so a chain keeps the stack one frame deep.
void ScanWith(DependantIndex& index, Obj** container, Obj** changed, bool strong) {
  struct Frame {
    DependantIndex::Range range;
    Obj** changed;
    bool strong;
  };
  std::vector<Frame> frames{{index.Dependants(container, changed), changed, strong}};
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.range.from == f.range.to) {
      frames.pop_back();
      continue;
    }
    if (f.range.from + kPrefetchAhead < f.range.to) PrefetchState(index.Visit(f.range, f.range.from + kPrefetchAhead).statement);
    // A copy: finding dependants may scan another container, which moves the visits.
    const Visited v = index.Visit(f.range, f.range.from++);
    // While no list changed since the index was built, the kind and container it noted hold.
    const bool vouched = index.Vouches();
    Obj** h = v.statement;
    Obj** container = vouched ? v.container : nullptr;
    Obj** marked = Influence(h, vouched ? v.kind : KindOf(h), f.changed, f.strong, vouched);
    if (f.range.from == f.range.to) frames.pop_back();
    if (marked && !vouched) container = (*marked)->parent;
    // What Influence marks is the visit's own statement.
    if (marked && container) frames.push_back({index.Dependants(container, v), marked, false});
  }
}

}  // namespace

void CheckInfluence(Obj** h, Obj** changed, bool strong) {
  if (Obj** marked = Influence(h, KindOf(h), changed, strong, false)) DQScan((*marked)->parent, marked, false);
}

namespace {

using Counterparts = std::unordered_map<Obj**, Obj**>;

// from, and the statements inside it as far as to has the same shape (the same number of
// statements, each of the same kind), each with the statement at its place in to.
void PairStatements(Obj** from, Obj** to, Counterparts* pairs) {
  (*pairs)[from] = to;
  if (!IsTheory(from) || !IsTheory(to) || (*from)->count != (*to)->count) return;
  for (int i = FirstProp(from); i < (*from)->count; ++i) {
    Obj** a = SubObj(from, i);
    Obj** b = SubObj(to, i);
    if (a && b && (*a)->type == (*b)->type) PairStatements(a, b, pairs);
  }
}

// Each premise in the list that has a counterpart names the counterpart instead.
bool MapPremises(Obj*** items, int count, const Counterparts& pairs) {
  bool changed = false;
  for (int k = 0; k < count; ++k)
    if (const auto found = pairs.find(items[k]); found != pairs.end()) {
      items[k] = found->second;
      changed = true;
    }
  return changed;
}

void RedirectPairsIn(Obj** tree, const Counterparts& pairs) {
  if (ContingCount(tree) > 0 && MapPremises(ContingBody(ContingsOf(tree))->items, ContingCount(tree), pairs))
    NoteContingencyChange();
  if (!IsTheory(tree)) return;
  for (int i = FirstProp(tree); i < (*tree)->count; ++i)
    if (Obj** s = SubObj(tree, i)) RedirectPairsIn(s, pairs);
}

Counterparts PairsOf(Obj** from, Obj** to) {
  Counterparts pairs;
  PairStatements(from, to, &pairs);
  return pairs;
}

}  // namespace

void RedirectDependantsIn(Obj** tree, Obj** from, Obj** to) { RedirectPairsIn(tree, {{from, to}}); }

void RedirectDependants(Obj** from, Obj** to) { RedirectPairsIn(TreeRoot(to), PairsOf(from, to)); }

void RedirectKeptPremises(Obj** from, Obj** to) {
  const Counterparts pairs = PairsOf(from, to);
  for (int k = 0; k < nmods; ++k) {
    if (modmode[k] != kUndoPremises || !modobj[k]) continue;
    ContingList* list = ContingBody(modobj[k]);
    MapPremises(list->items, list->count, pairs);
  }
}

namespace {

void CollectDependantsOn(Obj** container, Obj** s, std::vector<Obj**>* out) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** x = SubObj(container, i);
    if (!x) continue;
    if (HasContings(x) && FindConting(x, s) >= 0) out->push_back(x);
    if (IsTheory(x)) CollectDependantsOn(x, s, out);
  }
}

}  // namespace

void RequeueIfPending(Obj** s) {
  if (IsTheory(s))
    for (int i = FirstProp(s); i < (*s)->count; ++i) RequeueIfPending(SubObj(s, i));
  else if (IsPendingConclusion(s) && AutoQueueingOn()) QueueReManipulate(s);
}

void DeQueueTakenOut(Obj** s) {
  DeQueueReManipulate(s);
  if (IsTheory(s))
    for (Obj** x : StatementsWithin(s)) DeQueueReManipulate(x);
}

std::vector<Obj**> StatementsDependingOn(Obj** s) {
  Obj** root = TreeRoot(s);
  std::vector<Obj**> found;
  if (IsTheory(root)) CollectDependantsOn(root, s, &found);
  return found;
}

namespace {

// The index of who depends on whom in theory, kept from one edit to the next while no statement
// list and no list of premises has changed: editing the head of a long chain again and again then
// reads only the statements that depend on it, not every statement each time.
DependantIndex& IndexOf(Obj** theory) {
  struct Kept {
    std::unique_ptr<DependantIndex> index;
    Obj** theory = nullptr;
    uint64_t statements = 0;
    uint64_t contingencies = 0;
  };
  static Kept kept;
  if (!kept.index || kept.theory != theory || kept.statements != StatementListGeneration() ||
      kept.contingencies != ContingencyGeneration()) {
    kept.index.reset();  // the old one's memory goes before the new one's is taken
    kept.index = std::make_unique<DependantIndex>(theory);
    kept.theory = theory;
    kept.statements = StatementListGeneration();
    kept.contingencies = ContingencyGeneration();
  }
  return *kept.index;
}

}  // namespace

void DQScan(Obj** theory, Obj** changed, bool strong) {
  if (!theory) return;
  if (gIndex) return ScanWith(*gIndex, theory, changed, strong);
  // What gets marked lies inside theory, and so do the containers scanned for it in turn.
  DependantIndex& index = IndexOf(theory);
  std::vector<Obj**> marked;
  struct Current {
    Current(DependantIndex* i, std::vector<Obj**>* m) {
      gIndex = i;
      gMarked = m;
    }
    ~Current() {
      gIndex = nullptr;
      std::vector<Obj**>* m = gMarked;
      gMarked = nullptr;
      QueueReManipulateFrontInOrder(*m);
    }
  } current(&index, &marked);
  ScanWith(index, theory, changed, strong);
}

void ChangeObj(Obj** h) {
  RequestRecompileAndChange();
  Obj** s = GetObjProp(h);
  if (!ApplyMode && s) {
    if (IsConclusion(s)) {
      // Editing commands move an edited conclusion's expression into a new assumption first. An
      // edit that forgot to leaves a conclusion whose steps no longer describe it: it becomes an
      // independent assumption instead of stopping the program.
      std::fprintf(stderr, "Orvanta: a conclusion was edited in place; it is now an assumption.\n");
      DeContingentConclusion(s);
      DeSizeObj(s);
    }
    if (std::string_view("AVNH").find(static_cast<char>((*s)->type)) != std::string_view::npos)
      DQScan((*s)->parent, s, false);
    if ((*s)->type == 'V') RedrawGraphsNaming(s);
    if (gManipHostServices.RedrawWaitingGraphs) {
      gManipHostServices.RedrawWaitingGraphs(TreeRoot(s));
    }
    if (Obj** graph = EnclosingGraph(s)) {
      const bool keyboard = gManipHostServices.EditFromKeyboard && gManipHostServices.EditFromKeyboard();
      if ((SlotWord(graph, kGraphDisplayFlagsSlot) & kGraphAnimated) && keyboard && gManipHostServices.FixAniParms)
        gManipHostServices.FixAniParms(graph, h);
      DeQualifyGraph(graph);
    }
  }
  Obj** parent = (*h)->parent;
  if ((*h)->type == 'n' && parent && (*parent)->type == 'N' && gManipHostServices.MarkTableNumberLinked)
    gManipHostServices.MarkTableNumberLinked(parent);
}

namespace {

bool ListsInside(Obj** x, Obj** s) {
  if (!HasContings(x)) return false;
  for (int p = 0; p < ContingCount(x); ++p)
    if (IsInside(ContingAt(x, p), s)) return true;
  return false;
}

void CollectDependantsOutside(Obj** container, Obj** s, std::vector<Obj**>* out) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** x = SubObj(container, i);
    if (!x || x == s) continue;
    if (ListsInside(x, s)) out->push_back(x);
    if (IsTheory(x)) CollectDependantsOutside(x, s, out);
  }
}

}  // namespace

std::vector<Obj**> DependantsOutside(Obj** s) {
  if (!IsTheory(s)) return StatementsDependingOn(s);
  std::vector<Obj**> found;
  Obj** root = TreeRoot(s);
  if (root != s && IsTheory(root)) CollectDependantsOutside(root, s, &found);
  return found;
}

void PropFuneral(Obj** s) {
  RequestRecompileAndChange();
  Obj** theory = (*s)->parent;
  if (!IsTheory(s)) {
    DQScan(theory, s, true);
  } else {
    for (Obj** d : DependantsOutside(s)) {
      for (int p = 0; p < ContingCount(d); ++p)
        if (Obj** premise = ContingAt(d, p); IsInside(premise, s)) {
          CheckInfluence(d, premise, true);
          break;
        }
    }
  }
  std::vector<Obj**> leaving{s};
  if (IsTheory(s)) std::ranges::copy(StatementsWithin(s), std::back_inserter(leaving));
  Obj** root = TreeRoot(s);
  for (Obj** x : leaving) {
    // A reference may stand outside the declaration's scope (the declaration was moved into a case).
    if ((*x)->type == 'V' && root != x) DecodeRefsTo(root, x);
    if (Obj** graph = EnclosingGraph(x)) DeQualifyGraph(graph);
    DeQueueReManipulate(x);
    ForgetApplyStatement(x);
  }
}

void DoDeContingent() {
  if (SelCount(TheSelection) == 0) oError(kErrNotAConclusion);
  for (Obj** s : SelectedStatements()) {
    if (IsConclusion(s)) {
      DeContingentConclusion(s);
      DeSizeObj(s);
    } else {
      SetErrorNObj(SubObj(s, 0) && IsEquation(s) ? SubObj(s, 0) : s);
      oErrorDialog(kErrNotAConclusion);
    }
  }
}

void DoDeDependent() {
  for (Obj** s : SelectedStatements()) DQScan(MainTheory, s, true);
}

void DoDivertCascade() {
  if (SelCount(TheSelection) != 2) oError(kErrDivertNeedsTwo);
  Obj** a = GetSelProp(&TheSelection[0]);
  Obj** b = GetSelProp(&TheSelection[1]);
  if (!a || !IsEquation(a)) ErrorNObj(kErrDivertNeedsTwo, a);
  if (!b || !IsEquation(b) || a == b || (*a)->parent != (*b)->parent) ErrorNObj(kErrDivertNeedsTwo, b);
  if ((IsConclusion(b) && DependsOn(b, a)) || (IsConclusion(a) && DependsOn(a, b))) oError(kErrDivertDependent);
  ResetUndo();
  if (!IsConclusion(a)) TxConclusion(a, nullptr);
  if (!IsConclusion(b)) TxConclusion(b, nullptr);
  Exchange(a, b);
  ZeroTheSel();
  CleanUpDiverted(a);
  CleanUpDiverted(b);
  ScrollToObj(b);
}
