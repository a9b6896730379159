// The per-notebook replay queues.
#include "engine/conclusions/replay_queue.h"

#include <map>

#include "foundation/objects/tree.h"

namespace {

std::map<Notebook*, ReplayQueue>& Queues() {
  static std::map<Notebook*, ReplayQueue> queues;
  return queues;
}

}  // namespace

void ReplayQueue::pushFront(Obj** conc) {
  if (contains(conc)) return;
  order_.push_front(conc);
  where_[conc] = order_.begin();
}

void ReplayQueue::moveToFront(Obj** conc) {
  auto it = where_.find(conc);
  if (it == where_.end()) return pushFront(conc);
  order_.splice(order_.begin(), order_, it->second);
}

void ReplayQueue::remove(Obj** conc) {
  auto it = where_.find(conc);
  if (it == where_.end()) return;
  order_.erase(it->second);
  where_.erase(it);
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

void QueueReManipulateFirst(Obj** conc) { QueueOfConclusion(conc).moveToFront(conc); }

void DeQueueReManipulate(Obj** conc) {
  // A detached conclusion (one being disposed of) no longer knows its notebook: look everywhere,
  // so that no queue keeps a handle that is about to be freed.
  Notebook* notebook = GetObjNotebook(conc);
  for (auto& [owner, queue] : Queues())
    if (!notebook || owner == notebook) queue.remove(conc);
}

bool IsQueued(Obj** conc) {
  Notebook* notebook = GetObjNotebook(conc);
  if (!notebook) return false;
  auto it = Queues().find(notebook);
  return it != Queues().end() && it->second.contains(conc);
}
