// The per-notebook replay queues.
#include "engine/replay_queue.h"

#include <algorithm>
#include <map>

#include "foundation/tree.h"

namespace {

std::map<Notebook*, ReplayQueue>& Queues() {
  static std::map<Notebook*, ReplayQueue> queues;
  return queues;
}

}  // namespace

ReplayQueue& ReplayQueueOf(Notebook* notebook) { return Queues()[notebook]; }

void ForgetReplayQueue(Notebook* notebook) { Queues().erase(notebook); }

void QueueReManipulate(Obj** conc) {
  Notebook* notebook = GetObjNotebook(conc);
  if (!notebook) oAssertionFailure("QueueReCompute");
  ReplayQueue& queue = ReplayQueueOf(notebook);
  if (std::find(queue.begin(), queue.end(), conc) == queue.end()) queue.push_front(conc);
}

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
  return it != Queues().end() && std::find(it->second.begin(), it->second.end(), conc) != it->second.end();
}
