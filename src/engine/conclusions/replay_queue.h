// The replay queues: per notebook, the conclusions waiting to be replayed, most recent first.
//
// The queues are kept here by notebook until the notebook document takes them over as a field of
// its own; the notebook layer calls ForgetReplayQueue when a notebook closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/conclusions/handle_index.h"
#include "foundation/objects/obj.h"

class Notebook;

// A notebook's queue: most recent first, each conclusion at most once, found by its handle at once.
// The order is a list linked by positions in one array (a removed entry's place is used again), so
// queueing a whole notebook's conclusions allocates nothing per conclusion.
class ReplayQueue {
 public:
  bool empty() const { return head_ < 0; }
  size_t size() const { return where_.size(); }
  Obj** front() const { return nodes_[static_cast<size_t>(head_)].conc; }
  // The conclusion k places behind the front, or null when the queue is shorter.
  Obj** peek(int k) const {
    int32_t at = head_;
    for (; at >= 0 && k > 0; --k) at = nodes_[static_cast<size_t>(at)].next;
    return at >= 0 ? nodes_[static_cast<size_t>(at)].conc : nullptr;
  }
  bool contains(Obj** conc) const { return where_.contains(conc); }
  // Starts loading what finding conc in the queue reads, ahead of the search.
  [[gnu::always_inline]] void prefetch(Obj** conc) const { where_.prefetch(conc); }
  // Puts conc first unless it is queued.
  void pushFront(Obj** conc);
  // Puts conc first, queued or not.
  void moveToFront(Obj** conc);
  void remove(Obj** conc);
  // Set when a replay left the queue holding conclusions: the notebook is redrawn once none is
  // left to replay.
  bool redrawOwed = false;
  // Room for n conclusions in all, so that queueing that many grows nothing.
  void reserve(size_t n) {
    nodes_.reserve(n);
    where_.reserve(n);
  }

 private:
  struct Node {
    Obj** conc;
    int32_t previous;  // -1 at the front
    int32_t next;      // -1 at the back; on the list of free places, the next free place
  };
  Node& at(int32_t k) { return nodes_[static_cast<size_t>(k)]; }
  void linkFront(int32_t k);
  void unlink(int32_t k);

  std::vector<Node> nodes_;
  int32_t head_ = -1;
  int32_t free_ = -1;  // the first free place in nodes_
  HandleIndex where_;   // each queued conclusion's place in nodes_
};

// The queue of a notebook (made empty on first use).
ReplayQueue& ReplayQueueOf(Notebook* notebook);
void ForgetReplayQueue(Notebook* notebook);
// Puts conc at the front of its notebook's queue unless it is there; fatal "QueueReCompute" for a
// conclusion outside any notebook.
void QueueReManipulate(Obj** conc);
// QueueReManipulate for each of concs, last first, so that concs[0] ends at the front; all of them
// lie in one notebook, which is looked up once.
void QueueReManipulateFrontInOrder(const std::vector<Obj**>& concs);
// Puts conc at the front of its notebook's queue, queued or not (same fatal error).
void QueueReManipulateFirst(Obj** conc);
// Removes every occurrence of conc (from every queue when it is detached from its notebook).
void DeQueueReManipulate(Obj** conc);
bool IsQueued(Obj** conc);
