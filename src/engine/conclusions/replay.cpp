// Following recorded paths, replaying a conclusion's steps, and choosing what to replay next.
#include "engine/conclusions/replay.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/handle_index.h"
#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/modes.h"
#include "engine/conclusions/replay_steps.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

int32_t fuzziness = 0;
long gReplayVisits = 0;

namespace {

// Reads word i of the path; 13269 past its end.
int32_t Word(const int32_t* words, int n, int i, Obj** where) {
  if (i < 0 || i >= n) ErrorNObj(kErrPlaceNotFound, where);
  return words[i];
}

// The count byte of a shape word; 0 would make the rescaling divide by zero.
int32_t RecordedCount(int32_t shape, Obj** where) {
  const int32_t m = shape & 0xFF;
  if (m == 0) ErrorNObj(kErrPlaceNotFound, where);
  return m;
}

// Adds to the score in 64 bits and saturates, so that the huge indices of a malformed path can
// never wrap around into a small score.
void AddFuzziness(int64_t amount) {
  fuzziness = static_cast<int32_t>(std::clamp<int64_t>(fuzziness + amount, INT32_MIN, INT32_MAX));
}

// Rescales an operand range recorded among m operands to n.
uint32_t RescaleRange(Obj** cur, uint32_t position, int32_t m) {
  const int64_t n = (*cur)->count;
  int64_t start = position >> 16;
  int64_t end = position & 0x7FFF;
  if (m != n) {
    end = (m / 2 + end * n) / m;
    start = (m / 2 + start * n) / m;
    AddFuzziness((start * (n - start) + end * (n - end)) / 4 + 8);
  }
  if (start < 0 || start > n || end < 0 || end > n) ErrorNObj(kErrPlaceNotFound, cur);
  return SelRange(static_cast<int>(start), static_cast<int>(end));
}

bool HasUnknown(Obj** h) {
  if (!h) return false;
  if ((*h)->type == '?') return true;
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (HasUnknown(SubObj(h, i))) return true;
  return false;
}

// Puts what fn makes of the selected part (with the data words after the path) in its place.
template <class Fn>
void ReplayOnPart(Obj** conc, const int32_t* data, int n, Fn&& fn) {
  Sel place{};
  const int used = GetStepSelection(conc, data, n, &place);
  if (!place.object) ErrorNObj(kErrPlaceNotFound, conc);
  Obj** part = ExtrSel(place.object, place.position, false);
  if (!part) ErrorNObj(kErrPlaceNotFound, place.object);
  Obj** r = fn(part, data + used, n - used);
  if (!r) return;
  Obj** x = place.object;
  Obj** parent = (*x)->parent;
  const int index = (*x)->index;
  TakeMe(x);
  Obj** y = InsertSel(x, place.position, r);
  SetObj(parent, index, y);
  (*y)->flags |= kObjCollapseWhenLarge;
}

void ReplayWorkerStep(Obj** conc, ManipWorker worker, const int32_t* data, int n) {
  ReplayOnPart(conc, data, n, [&](Obj** part, const int32_t*, int) -> Obj** {
    if (worker) return worker(part);
    DisposeObj(part);
    return nullptr;
  });
}

void ReplayCopyStep(Obj** conc, const int32_t* data, int n, int32_t id) {
  Obj** s = GetStepContingent(conc, Word(data, n, 0, conc));
  Obj** e = SubObj(s, 0);
  if (id == kStepImplicit) {
    if (!e || (*e)->type != '=') ErrorNObj(kErrImplicitNotEquation, e ? e : s);
    Obj** own = SubObj(conc, 0);
    if (!own || (*own)->type != '=') ErrorNObj(kErrImplicitNotEquation, conc);
    SetObj(own, 1, nMinus(DupObj(SubObj(e, 0)), DupObj(SubObj(e, 1))));
    return;
  }
  // A conclusion that kept its premise whole (Take) is no relation and stays a copy.
  const bool whole = IsRelational(e) || (id == kStepCopy && SubObj(conc, 0) && !IsRelational(SubObj(conc, 0)));
  SetObj(conc, 0, whole ? DupObj(e) : nEqual(DupObj(e), DupObj(e)));
}

// Encodes the number texts in h as a full compile does. A premise being edited keeps the text as
// typed until its next full compile; a copy of it in a conclusion is encoded at once, so that the
// steps after the copy work on the number itself, as they did when the conclusion was made.
void EncodeNumberTexts(Obj** h) {
  if (!h) return;
  if ((*h)->type == 'n') {
    EncodeNum(h);
    return;
  }
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) EncodeNumberTexts(SubObj(h, i));
}

void ReplayOneStep(Obj** conc, const ManipStep& step) {
  AutoSimplifyMode = step.simplify;
  AutoCasingMode = step.casing;
  StartAnswerReplay(step.bits);
  const int32_t* data = step.data.data();
  const int n = step.n();
  const ReplayStepRow* row = FindReplayStep(step.id);
  if (row && row->entry) {
    row->entry(conc, data, n);
    return;
  }
  // The conclusion and its theory are current while the worker runs, also when it fails.
  struct StepScope {
    TheoryScope theory;
    explicit StepScope(Obj** conc) {
      SetTheConclusion(conc);
      if (Obj** t = GetObjTheory(conc)) {
        if (KnowledgeOf(t)) SetTheory(t);
      }
    }
    ~StepScope() { SetTheConclusion(nullptr); }
  } scope(conc);
  if (row && row->part) {
    ReplayOnPart(conc, data, n, [&](Obj** p, const int32_t* rest, int m) { return row->part(p, rest, m, conc); });
    return;
  }
  ReplayWorkerStep(conc, row ? row->worker : nullptr, data, n);
}

void ReplayStep(Obj** conc, const ManipStep& step) {
  ReplayOneStep(conc, step);
  EncodeNumberTexts(SubObj(conc, 0));
}

void Finish(Obj** conc, short error, const Sel* saved) {
  RestoreSel(saved);
  StateOf(conc).errorNumber = static_cast<uint16_t>(error);
  StateOf(conc).flags &= static_cast<uint16_t>(~kConclusionPending);
  DeSizeObj(conc);
}

// The first conclusion of cur's list that is pending, or null.
Obj** PendingPremise(Obj** cur) {
  for (int k = 0; k < ContingCount(cur); ++k) {
    Obj** s = ContingAt(cur, k);
    if (s && IsPendingConclusion(s)) return s;
  }
  return nullptr;
}

void RemoveFromQueue(Obj** conc, const char* label) {
  if (!IsQueued(conc)) oAssertionFailure(label);
  DeQueueReManipulate(conc);
}

// Every conclusion of a cycle gets error 13273 and leaves the queue.
void MarkCircular(const std::vector<Obj**>& cycle) {
  for (Obj** c : cycle) {
    StateOf(c).errorNumber = kErrCircular;
    StateOf(c).flags &= static_cast<uint16_t>(~kConclusionPending);
    DeSizeObj(c);
    if (IsQueued(c)) DeQueueReManipulate(c);
  }
}

// Loads the conclusions next in line while the front one replays: the record of the one after next
// and its place in the queue's index, and the expression and premise list of the next (whose
// record was asked for a turn earlier).
void PrefetchQueued(const ReplayQueue& queue) {
  if (Obj** afterNext = queue.peek(2)) {
    PrefetchObj(afterNext);
    queue.prefetch(afterNext);
  }
  if (Obj** next = queue.peek(1)) {
    PrefetchObj(SubObj(next, 0));
    PrefetchObj(ContingsOf(next));
  }
}

// The first queued conclusion that is not among skip; null when there is none.
Obj** FirstQueuedOutside(const ReplayQueue& queue, const std::vector<Obj**>& skip) {
  for (int k = 0;; ++k) {
    Obj** conc = queue.peek(k);
    if (!conc || std::find(skip.begin(), skip.end(), conc) == skip.end()) return conc;
  }
}

}  // namespace

void ReImplicit(Obj** conc, const int32_t* data, int n) { ReplayCopyStep(conc, data, n, kStepImplicit); }
void ReCopyWrapped(Obj** conc, const int32_t* data, int n) { ReplayCopyStep(conc, data, n, kStepCopyWrapped); }
void ReCopy(Obj** conc, const int32_t* data, int n) { ReplayCopyStep(conc, data, n, kStepCopy); }

int GetStepSelection(Obj** conc, const int32_t* words, int n, Sel* out) {
  fuzziness = 0;
  Obj** cur = SubObj(conc, 0);
  if (!cur) ErrorNObj(kErrPlaceNotFound, conc);
  int p = 0;
  for (;;) {
    const int32_t w = Word(words, n, p, cur);
    // 64 bits: an index read from a file may be huge, and must not wrap in the arithmetic below.
    int64_t idx = Word(words, n, p + 1, cur);
    const unsigned char t = static_cast<unsigned char>((w >> 8) & 0xFF);
    const int32_t m = w & 0xFF;
    if ((*cur)->type != t) {
      int j = -1;
      if (!IsLeaf(cur))
        for (int k = FirstSubObj(cur); k < (*cur)->count && j < 0; ++k)
          if (SubObj(cur, k) && (*SubObj(cur, k))->type == t) j = k;
      if (j >= 0) {
        AddFuzziness(2 * j + 2);
        cur = SubObj(cur, j);
      } else if (idx < 0) {
        AddFuzziness(15);
        break;
      } else {
        AddFuzziness(4 * idx + 4);
        p += 2;
        continue;
      }
    }
    if (idx < 0) break;
    const int64_t count = IsLeaf(cur) ? 0 : (*cur)->count;
    if (count <= 199 && m != count) {
      const unsigned char type = (*cur)->type;
      bool adjusted = false;
      if ((count == m + 1 || count == m - 1) && (type == '*' || type == '+') && count > 0) {
        int64_t j = type == '*' ? idx + count - m : idx;
        j = std::clamp<int64_t>(j, 0, count);
        Obj** reference = type == '*' ? SubObj(cur, 0) : SubObj(cur, static_cast<int>(count - 1));
        const bool coefficient = reference && IsCoefficient(reference);
        if (count == m + 1 && coefficient) {
          idx = j;
          AddFuzziness(2);
          adjusted = true;
        } else if (count == m - 1 && !coefficient) {
          idx = j;
          AddFuzziness(8);
          adjusted = true;
        }
      }
      if (!adjusted) {
        const int32_t recorded = RecordedCount(w, cur);
        idx = (idx * count + recorded / 2) / recorded;
        AddFuzziness(idx * (count - idx) / 4 + 4);
      }
    }
    if (idx >= count) ErrorNObj(kErrPlaceNotFound, cur);
    cur = SubObj(cur, static_cast<int>(idx));
    if (!cur) ErrorNObj(kErrPlaceNotFound, conc);
    p += 2;
  }
  const int32_t shape = Word(words, n, p, cur);
  uint32_t position = static_cast<uint32_t>(Word(words, n, p + 2, cur)) << 16 | static_cast<uint32_t>(Word(words, n, p + 3, cur) & 0xFFFF);
  if (!IsSpecialPosition(position)) {
    if ((*cur)->type == 'm') {
      int rows, cols;
      GetDimensions(cur, &rows, &cols);
      const int left = (position >> 16) & 0xFF, right = position & 0xFF;
      const int top = (position >> 24) & 0xFF, bottom = (position >> 8) & 0xFF;
      if (left > cols || right > cols || top > rows || bottom > rows) ErrorNObj(kErrPlaceNotFound, cur);
    } else if (IsNary(cur)) {
      position = RescaleRange(cur, position, RecordedCount(shape, cur));
    }
  }
  if (fuzziness > kMaxFuzziness) ErrorNObj(kErrPlaceNotFound, cur);
  *out = {cur, position};
  return p + 4;
}

Obj** GetStepContingent(Obj** conc, int k) {
  if (k < 0 || k >= ContingCount(conc)) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
  Obj** s = ContingAt(conc, k);
  if (!s) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
  if (IsConclusion(s) && StateOf(s).errorNumber != 0) ErrorNObj(kErrPremiseInError, SubObj(s, 0));
  return s;
}

int ReManipulateInstant(Obj** conc) {
  if (!IsPendingConclusion(conc)) return 0;
  if (MainTheory) CheckReMiniCompile();
  HiliteSel(false);
  SelectWholeIfInside(conc);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  ResetErrorNObj();
  const short err = oCatchError([&] {
    for (const ManipStep* step = FirstStep(conc); step; step = step->next) ReplayStep(conc, *step);
  });
  Finish(conc, err, saved);
  if (err) {
    oDropError();
    ResetErrorNObj();
  } else {
    HiliteSel(true);
  }
  return 1;
}

int ReManipSomething(Obj** conc, ReplayQueue* queue) {
  (void)queue;
  if (!IsPendingConclusion(conc)) {
    DeQueueReManipulate(conc);
    return 0;
  }
  QueueReManipulate(conc);
  Obj** cur = conc;
  int depth = 0;
  std::vector<Obj**> visited;
  HandleIndex seen;
  ++gReplayVisits;
  while (Obj** src = PendingPremise(cur)) {
    ++depth;
    ++gReplayVisits;
    // Each premise on the way goes first in the queue: the next pass starts where this one left
    // the path, instead of walking it again from its top.
    QueueReManipulateFirst(src);
    if (depth > kMaxReplayDepth) {
      if (seen.contains(src)) {
        MarkCircular(visited);
        return 1;
      }
      seen.set(src, 0);
      visited.push_back(src);
    }
    cur = src;
  }
  const int n = ContingCount(cur);
  if ((StateOf(cur).flags & kConclusionManipulated) && n > 0) {
    Obj** last = ContingAt(cur, n - 1);
    if (last && (*last)->type == 'A' && HasUnknown(SubObj(last, 0))) return kReplayWaits;
  }
  const uint8_t simplify = AutoSimplifyMode;
  const uint8_t casing = AutoCasingMode;
  ReManipulating = 1;
  const short err = oCatchError([&] {
    ReManipulateInstant(cur);
    RemoveFromQueue(cur, "couldn't remove conc");
  });
  HiliteSel(true);
  AutoSimplifyMode = simplify;
  AutoCasingMode = casing;
  ReManipulating = 0;
  oCheck(err);
  return 1;
}

int bgmanips(Notebook* notebook) {
  ReplayQueue& queue = ReplayQueueOf(notebook);
  // Conclusions held back in this pass: the user is still filling in a premise. They stay queued
  // but are no idle work, so the notebook's other idle tasks (graphs, auto-save) get their turn
  // and the loop can sleep.
  std::vector<Obj**> waiting;
  bool replayed = false;
  while (!replayed) {
    Obj** next = FirstQueuedOutside(queue, waiting);
    if (!next) break;
    if (next == queue.front()) PrefetchQueued(queue);
    const int r = ReManipSomething(next, &queue);
    if (r == kReplayWaits) waiting.push_back(next);
    else replayed = r != 0;
  }
  if (!replayed) {
    // The last replays left only waiting conclusions: the redraw the emptied queue would have
    // made is owed.
    if (queue.redrawOwed) DeDrawNotebook();
    queue.redrawOwed = false;
    return 0;
  }
  queue.redrawOwed = !queue.empty();
  if (queue.redrawOwed) return 1;
  DeDrawNotebook();
  return 1;
}

void rma(Obj** theory) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if (IsPendingConclusion(s)) QueueReManipulate(s);
    // Sections and graphs alike: a graph's implicit plot function is a conclusion inside it.
    if (IsTheory(s)) rma(s);
  }
}

void DoReManipulateAll() {
  if (MainTheory) rma(MainTheory);
}
