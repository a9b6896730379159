// What the foundation asks of the application shell and the dialogs above it, as installable hooks.
//
// The foundation sits at the bottom of the layers, so the services it needs from the shell (the
// cooperative yield, the beep, alerts, the lifeboat quit) are function pointers that the shell
// fills in at start-up. The defaults work headless: no yield, no beep, alerts on stderr.
#pragma once

#include <cstdint>
#include <string>

class oGraphPort;
struct oZone;

// An empty entry works headless: no yield, no beep, no repaint to stop, alerts on stderr, no
// highlight; the fallbacks of the others are noted at them.
struct oShellHooks {
  // The cooperative yield of long computations; may raise 13091 when the user aborts.
  // Filled by mInstallShellHooks with mTakeABreath (shell/loop/yield.cpp).
  void (*takeABreath)() = nullptr;
  // Filled by mInstallShellHooks with mBeep (shell/loop/main_loop.cpp).
  void (*beep)(int duration) = nullptr;
  // Stops other windows repainting from inside a dialog while the error alert runs.
  // Filled by InstallShell with mSetDialogRepaintInhibited (shell/windows/dialog_filter.cpp).
  void (*inhibitDialogRepaint)(bool on) = nullptr;
  // Quits in lifeboat mode: saves every open notebook under a recovery name without asking.
  // Filled by mInstallShellHooks with mLifeboatQuit (shell/loop/main_loop.cpp).
  void (*lifeboatQuit)() = nullptr;
  // Highlights the Edit menu's title while text goes to the clipboard (false: removes it).
  // Filled by InstallShell with mFlashEditMenu (shell/windows/dialog_filter.cpp).
  void (*flashEditMenu)(bool on) = nullptr;
  // Draws the auxiliary text of an error message in zone (null: the message shows no such text).
  // Filled by mInstallDialogItemServices with oDrawCentredText (shell/menus/dialog_items.cpp).
  void (*drawErrorText)(const char* text, oGraphPort* port, oZone* zone) = nullptr;
  // The title of a menu item, code = menu << 8 | item (null: an empty title).
  // Filled by mInstallShellHooks with oGetMenuTitle (shell/menus/menus.cpp).
  std::string (*menuTitle)(long code) = nullptr;
};

extern oShellHooks gShellHooks;

// The cooperative yield (see the hook). Never yields while no shell is installed.
void oTakeABreath();
void oBeep(int duration = 10);
