// The program's event queue and the qualifiers of the current event.
#include "shell/loop/events.h"

#include <cstdlib>
#include <deque>

mEvent mTheEvent;
unsigned char mShiftModifier = 0, mOptionModifier = 0, mCommandModifier = 0, mControlModifier = 0;
unsigned char oDoubleClick = 0;
long mDoubleClickTime = 20;
// Far-off starting values keep the first click from counting as a double click: its time
// difference is at least 10000 ticks.
long mLastMouseH = -10000, mLastMouseV = -10000, mLastMouseTime = -10000;
unsigned short mLastMouseModifiers = 0;

namespace {

std::deque<mEvent> gQueue;
// Modifiers of the last event whose modifiers could be relied on; the four flags are derived from
// these.
unsigned short gRememberedModifiers = 0;

}  // namespace

void mPostEvent(const mEvent& e) { gQueue.push_back(e); }

bool mTakeEvent(short mask, mEvent* e) {
  // Kinds of 16 and above pass every mask, so a fetch for updates alone can also return a wheel
  // event.
  return mTakeMatching([mask](const mEvent& x) { return mMaskHas(mask, x.what); }, e);
}

bool mTakeMatching(const std::function<bool(const mEvent&)>& test, mEvent* e) {
  for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
    if (!test(*it)) continue;
    *e = *it;
    gQueue.erase(it);
    return true;
  }
  return false;
}

// The pointer leads into the queue itself, so use it before anything is removed.
const mEvent* mFindEvent(const std::function<bool(const mEvent&)>& test) {
  for (const mEvent& e : gQueue)
    if (test(e)) return &e;
  return nullptr;
}

int mRemoveEvents(const std::function<bool(const mEvent&)>& test) {
  int removed = 0;
  for (auto it = gQueue.begin(); it != gQueue.end();) {
    if (test(*it)) {
      it = gQueue.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

int mEventCount() { return static_cast<int>(gQueue.size()); }

void mFlushEvents() { gQueue.clear(); }

void mQualifyClick(const mEvent* e) {
  long dh = std::labs(e->where.x - mLastMouseH);
  long dv = std::labs(e->where.y - mLastMouseV);
  long dt = static_cast<long>(e->when) - mLastMouseTime;
  // A click at (104, 97) at tick 515 after one at (100, 100) at tick 500 is double: 4 and 3
  // pixels, 15 ticks. A quick third click counts too, as each click is remembered.
  oDoubleClick = dh <= 6 && dv <= 6 && dt >= 0 && dt <= mDoubleClickTime;
  // Reads mTheEvent, not e, so e should be the current event.
  mQualifyModifiers();
  mLastMouseH = e->where.x;
  mLastMouseV = e->where.y;
  mLastMouseTime = static_cast<long>(e->when);
  mLastMouseModifiers = e->modifiers;
}

namespace {

void qualifyFromRemembered() {
  mShiftModifier = (gRememberedModifiers & kShiftKey) != 0;
  mOptionModifier = (gRememberedModifiers & kOptionKey) != 0;
  mCommandModifier = (gRememberedModifiers & kCommandKey) != 0;
  mControlModifier = (gRememberedModifiers & kControlKey) != 0;
}

}  // namespace

void mQualifyModifiers() {
  bool untrusted = mTheEvent.what == kOSEvent && ((mTheEvent.message >> 24) & 0xFF) != kMouseMovedMessage;
  if (!untrusted) gRememberedModifiers = mTheEvent.modifiers;
  qualifyFromRemembered();
}

void mQualifyChoiceModifiers(unsigned short modifiers) {
  constexpr unsigned short kKeys = kShiftKey | kOptionKey | kCommandKey | kControlKey;
  // Only the four key bits are replaced; others, such as caps lock, stay. The next trusted event
  // overwrites them all.
  gRememberedModifiers = static_cast<unsigned short>((gRememberedModifiers & ~kKeys) | (modifiers & kKeys));
  qualifyFromRemembered();
}
