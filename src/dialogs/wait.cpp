// The pause between example steps, on the monotonic clock.
#include "dialogs/wait.h"

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "shell/loop/events.h"
#include "shell/loop/yield.h"

namespace {

constexpr long kTicksPerSecond = 60;
constexpr long kPauseSeconds = 2;

bool isPress(const mEvent& e) { return e.what == kMouseDown || e.what == kKeyDown; }

// A key or click ends the pause and is used up by it, so that the next pause starts afresh; an
// abort key stops the example instead.
bool userActed() {
  if (mAbortKeyWaiting()) oError(kErrUserAbort);
  if (!oUserAnxious()) return false;
  mRemoveEvents(isPress);
  mUserAnxious = 0;
  return true;
}

}  // namespace

WaitClock gWaitClock{oGetTicks, userActed, oTakeABreath};

void DoWait() {
  const long start = gWaitClock.ticks() / kTicksPerSecond;
  mUserAnxious = 0;
  while (!gWaitClock.userActed()) {
    if (gWaitClock.ticks() / kTicksPerSecond > start + kPauseSeconds) return;
    gWaitClock.breathe();
  }
}
