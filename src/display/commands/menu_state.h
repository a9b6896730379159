// Menu state and preference application: the notebook menus, the ticks that mirror a notebook's
// preferences, the globals and key bindings copied from them, and the small preference commands.
#pragma once

#include "shell/menus/menus.h"

struct Prefs;

// Whether a menu item acts on the selection: greyed, and refused with 13241, when nothing is
// selected.
bool MenuItemNeedsSelection(short menu, short item);
// Enables or disables the notebook menus and their items; ticks the notebook's Window-menu entry
// (the item added with callback and data) when callback is given.
void NBMenuEnable(bool enable, oAdHocCallback callback, void* data);
// Greys what cannot act now, just before a menu opens: with nothing selected the items that act
// on the selection (Cut, Copy, Clear, the manipulations), Stop Animation with no animation, and
// Paste with nothing on the clipboard it takes (asked without reading it, so never an alert).
void AdjustMenusToSelection();
// Ticks and enables the menu items from the active notebook's preferences and copies them into the
// globals and the key table.
void ActualizePrefs();
// Applies the active notebook's preferences to modes, fonts, layout and menus.
void PrefsChanged();
// A notebook window became active: ActualizePrefs and the palette's mode buttons, without the
// re-layout and redrawing of PrefsChanged.
void ActivatePrefs();
// PrefsChanged for a change the user made: the notebook is marked changed as well.
void PrefsEdited();

// Rebuilds the active notebook's derived state: graphs, caches, compiled knowledge, layout; the
// undo journal is emptied.
void DoClarify();
void DoSetPrecision(int digits);
void DoShowSteps();
void DoShowIcons(int mode);
void FlipRulerMode();

// The command a notebook binds to Return, Enter, Shift-Return or Shift-Enter (slot 0 to 3): its own
// when the Enter-key menu offers it, else the default. A file cannot bind other commands to keys.
int BoundKeyCommand(const Prefs& prefs, int slot);
// Puts the four key bindings of prefs into the keystroke table.
void ApplyKeyBindings(const Prefs& prefs);

// Registers the actions of these commands and the preference toggles, and fills the slots.
void InstallMenuState();
// NBMenuEnable for the whole menu bar.
void EnableNotebookMenus(bool on);
// The active notebook's preferences (no notebook: automatic re-manipulation and live updating on,
// the print preferences -1): re-manipulation, live updating, and the print preferences as menus
// 223 (0 never, 1 always, 2 ask) and 224 give them.
bool AutoReManipulatePref();
bool LiveUpdatingPref();
int PrintFontEmbeddingPref();
int PrintFontNamingPref();
