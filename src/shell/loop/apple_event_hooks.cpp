// The Apple-event hooks: nothing installed, every core-suite event declined.
#include "shell/loop/apple_event_hooks.h"

void mInitOtherAEs() {}

int16_t mCoreSuiteOpen(const void*, void*, long) { return kErrEventNotHandled; }

int16_t mCoreSuitePrint(const void*, void*, long) { return kErrEventNotHandled; }
