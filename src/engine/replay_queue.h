// The replay queues: per notebook, the conclusions waiting to be replayed, most recent first.
//
// The queues are kept here by notebook until the notebook document takes them over as a field of
// its own; the notebook layer calls ForgetReplayQueue when a notebook closes.
#pragma once

#include <list>

#include "foundation/obj.h"

class Notebook;

using ReplayQueue = std::list<Obj**>;

// The queue of a notebook (made empty on first use).
ReplayQueue& ReplayQueueOf(Notebook* notebook);
void ForgetReplayQueue(Notebook* notebook);
// Puts conc at the front of its notebook's queue unless it is there; fatal "QueueReCompute" for a
// conclusion outside any notebook.
void QueueReManipulate(Obj** conc);
// Removes every occurrence of conc (from every queue when it is detached from its notebook).
void DeQueueReManipulate(Obj** conc);
bool IsQueued(Obj** conc);
