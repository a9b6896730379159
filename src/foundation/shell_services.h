// What the foundation asks of the application shell and the dialogs above it, as installable hooks.
//
// The foundation sits at the bottom of the layers, so the services it needs from the shell (the
// cooperative yield, the beep, alerts, the lifeboat quit) are function pointers that the shell
// fills in at start-up. The defaults work headless: no yield, no beep, alerts on stderr.
#pragma once

#include <cstdint>

class oGraphPort;
struct oZone;

struct oShellHooks {
  // The cooperative yield of long computations; may raise 13091 when the user aborts.
  void (*takeABreath)() = nullptr;
  void (*beep)(int duration) = nullptr;
  // Runs alert dialog 803 (error) or 804 (information) with the message in item 2 and the
  // auxiliary display in user item 4; returns the item that closed it.
  int (*alert)(int dialogId, const char* message) = nullptr;
  // Shows the fatal assertion alert (dialog 803 with the given title) and waits for item 1.
  void (*assertionAlert)(const char* title, const char* message) = nullptr;
  // Quits in lifeboat mode: saves every open notebook under a recovery name without asking.
  void (*lifeboatQuit)() = nullptr;
  // Ends the process. The default calls std::_Exit(70).
  void (*endProcess)() = nullptr;
};

extern oShellHooks gShellHooks;

// The cooperative yield (see the hook). Never yields while no shell is installed.
void oTakeABreath();
void oBeep(int duration = 10);
