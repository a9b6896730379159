// The replay queues: per notebook, the conclusions waiting to be replayed, most recent first.
//
// The queues are kept here by notebook until the notebook document takes them over as a field of
// its own; the notebook layer calls ForgetReplayQueue when a notebook closes.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

#include "foundation/objects/obj.h"

class Notebook;

// A notebook's queue: most recent first, each conclusion at most once, found by its handle at once.
class ReplayQueue {
 public:
  bool empty() const { return order_.empty(); }
  size_t size() const { return order_.size(); }
  Obj** front() const { return order_.front(); }
  bool contains(Obj** conc) const { return where_.count(conc) != 0; }
  // Puts conc first unless it is queued.
  void pushFront(Obj** conc);
  // Puts conc first, queued or not.
  void moveToFront(Obj** conc);
  void remove(Obj** conc);

 private:
  std::list<Obj**> order_;
  std::unordered_map<Obj**, std::list<Obj**>::iterator> where_;
};

// The queue of a notebook (made empty on first use).
ReplayQueue& ReplayQueueOf(Notebook* notebook);
void ForgetReplayQueue(Notebook* notebook);
// Puts conc at the front of its notebook's queue unless it is there; fatal "QueueReCompute" for a
// conclusion outside any notebook.
void QueueReManipulate(Obj** conc);
// Puts conc at the front of its notebook's queue, queued or not (same fatal error).
void QueueReManipulateFirst(Obj** conc);
// Removes every occurrence of conc (from every queue when it is detached from its notebook).
void DeQueueReManipulate(Obj** conc);
bool IsQueued(Obj** conc);
