// Forwarders from the foundation to the shell's hooks, with headless defaults.
#include "foundation/shell_services.h"

oShellHooks gShellHooks;

void oTakeABreath() {
  if (gShellHooks.takeABreath) gShellHooks.takeABreath();
}

void oBeep(int duration) {
  if (gShellHooks.beep) gShellHooks.beep(duration);
}
