// The per-notebook replay queues.
#include "engine/conclusions/replay_queue.h"

#include <cstddef>
#include <map>

#include "foundation/objects/tree.h"

namespace {

// Map entries don't move when others are added, so a ReplayQueue reference stays valid until its
// own notebook is erased.
std::map<Notebook*, ReplayQueue>& Queues() {
  static std::map<Notebook*, ReplayQueue> queues;
  return queues;
}

}  // namespace

// Slot k must be off the list already, since its old neighbours are not patched here.
void ReplayQueue::linkFront(int32_t k) {
  at(k).previous = -1;
  at(k).next = head_;
  if (head_ >= 0) at(head_).previous = k;
  head_ = k;
}

// Leaves k's own links stale, so the caller must relink or overwrite the slot.
void ReplayQueue::unlink(int32_t k) {
  const Node n = at(k);
  if (n.previous >= 0) at(n.previous).next = n.next;
  else head_ = n.next;
  if (n.next >= 0) at(n.next).previous = n.previous;
}

// A conclusion already queued keeps its place; only moveToFront reorders.
void ReplayQueue::pushFront(Obj** conc) {
  if (contains(conc)) return;
  int32_t k = free_;
  if (k >= 0) {
    free_ = at(k).next;
    at(k).conc = conc;
  } else {
    k = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({conc, -1, -1});
  }
  where_.set(conc, k);
  linkFront(k);
}

void ReplayQueue::moveToFront(Obj** conc) {
  const int32_t k = where_.find(conc);
  if (k < 0) return pushFront(conc);
  if (k == head_) return;
  unlink(k);
  linkFront(k);
}

void ReplayQueue::remove(Obj** conc) {
  const int32_t k = where_.find(conc);
  if (k < 0) return;
  unlink(k);
  where_.erase(conc);
  // Free slots are chained through next: removing slot 2, then 5, from a longer queue makes the
  // next push reuse 5, then 2.
  at(k) = {nullptr, -1, free_};
  free_ = k;
  // With no head, every slot is on the free chain, so clearing loses no queued conclusion.
  if (head_ < 0) {
    // Empty again: the places start over from the first, in order.
    nodes_.clear();
    free_ = -1;
  }
}

ReplayQueue& ReplayQueueOf(Notebook* notebook) { return Queues()[notebook]; }

void ForgetReplayQueue(Notebook* notebook) { Queues().erase(notebook); }

namespace {

ReplayQueue& QueueOfConclusion(Obj** conc) {
  Notebook* notebook = GetObjNotebook(conc);
  if (!notebook) oAssertionFailure("QueueReCompute");
  return ReplayQueueOf(notebook);
}

}  // namespace

void QueueReManipulate(Obj** conc) { QueueOfConclusion(conc).pushFront(conc); }

// Pushes from the back so that the first ends up in front: A, B, C onto a queue holding D gives A,
// B, C, D. The first conclusion's notebook decides the queue for all.
void QueueReManipulateFrontInOrder(const std::vector<Obj**>& concs) {
  if (concs.empty()) return;
  ReplayQueue& queue = QueueOfConclusion(concs.front());
  queue.reserve(queue.size() + concs.size());
  constexpr std::ptrdiff_t kAhead = 32;
  for (auto it = concs.rbegin(); it != concs.rend(); ++it) {
    if (concs.rend() - it > kAhead) queue.prefetch(*(it + kAhead));
    queue.pushFront(*it);
  }
}

void QueueReManipulateFirst(Obj** conc) { QueueOfConclusion(conc).moveToFront(conc); }

void DeQueueReManipulate(Obj** conc) {
  // A detached conclusion (one being disposed of) no longer knows its notebook: look everywhere,
  // so that no queue keeps a handle that is about to be freed.
  Notebook* notebook = GetObjNotebook(conc);
  for (auto& [owner, queue] : Queues())
    if (!notebook || owner == notebook) queue.remove(conc);
}

// Looks up with find, because ReplayQueueOf would create an empty queue just for asking.
bool IsQueued(Obj** conc) {
  Notebook* notebook = GetObjNotebook(conc);
  if (!notebook) return false;
  auto it = Queues().find(notebook);
  return it != Queues().end() && it->second.contains(conc);
}
