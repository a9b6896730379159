// The hooks of the Apple-event set-up: requests come from the command line and the window system
// here, so the hooks install nothing and the core-suite handlers decline every event.
#pragma once

#include <cstdint>

// The answer of a handler that did not handle its event.
constexpr int16_t kErrEventNotHandled = -1708;

// Hook for further event handlers after the required ones: installs none.
void mInitOtherAEs();
// The core-suite open and print handlers (event, reply, reference value): -1708, nothing else.
int16_t mCoreSuiteOpen(const void* event, void* reply, long refcon);
int16_t mCoreSuitePrint(const void* event, void* reply, long refcon);
