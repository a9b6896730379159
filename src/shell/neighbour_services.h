// Services of the layers that start and serve the shell but are built later (the engine's start
// and end, the notebook display's snooping and random seeds, the about boxes, the menu commands,
// documents at launch). Each is a hook its owner installs; an empty hook does nothing.
#pragma once

#include <cstdint>
#include <string>

class oGraphPort;
class oWindow;
struct oColor;
struct oZone;

struct oShellNeighbours {
  // Engine: the manipulation tables, numeric stack and predefined functions; freed at the end.
  // Filled by InstallApplication with InitManips (engine/conclusions/manipulate.cpp).
  void (*InitManips)() = nullptr;
  // Filled by InstallApplication with ExitManips (engine/conclusions/manipulate.cpp).
  void (*ExitManips)() = nullptr;
  // Notebook display: every fetched mouse position and every key stirs the random pool.
  // Filled by InstallDisplay with oSnoopMouse (display/input/edit_bookkeeping.cpp).
  void (*oSnoopMouse)(long h, long v) = nullptr;
  // Filled by InstallDisplay with oSnoopKeystrokes (display/input/edit_bookkeeping.cpp).
  void (*oSnoopKeystrokes)(int message) = nullptr;
  // Filled by InstallDisplay with InitRandomSeed (display/input/edit_bookkeeping.cpp).
  void (*InitRandomSeed)() = nullptr;
  // The rest of the portable start, in the order oStart calls them.
  // Filled by InstallShell (shell/install.cpp).
  void (*kInitFonts)() = nullptr;
  // Filled by InstallDisplay with MassageKeystrokePrefs (display/input/keys.cpp).
  void (*MassagePrefs)() = nullptr;
  // Filled by InstallDisplay with PrecalcNotebookPrinting (display/window/print_notebook.cpp).
  void (*PrecalcPrinting)() = nullptr;
  // Filled by InstallApplication with eInitTextCatalogue (editor/encoding/text_catalogue.cpp).
  void (*InitComments)() = nullptr;
  // Filled by InstallApplication with ResetUndo (foundation/interaction/undo.cpp).
  void (*ResetUndo)() = nullptr;
  // Notebooks: keeps each changed notebook's text as a pass of the main loop begins, for the
  // lifeboat after an internal fault (null: the lifeboat writes the notebooks as they stand).
  // Filled by InstallNotebookServices with KeepRescueTexts (notebook/outline/lifeboat.cpp).
  void (*KeepRescueTexts)() = nullptr;
  // Tool palette: its metrics, the working copy of the built-in design with default icons on
  // every button (and on the pop-up palettes' buttons), its zone; redrawing it.
  // Filled by InstallShell (shell/install.cpp).
  void (*StartPalette)() = nullptr;
  // Filled by InstallShell (shell/install.cpp).
  void (*InvalidatePalette)() = nullptr;
  // The palette's way to the command dispatcher (tUserCommand) (null: a button issues nothing).
  // Filled by InstallApplication with tUserCommand (display/commands/commands.cpp).
  void (*userCommand)(int code, int source) = nullptr;
  // The active notebook's palette preference (0 none, 1, 2), null without an active notebook.
  // Filled by InstallApplication with activePaletteNumber (app/install.cpp).
  int32_t* (*ActivePaletteNumber)() = nullptr;
  // The state of a toggle button's mode: 3 the ruler, 8 automatic simplification, 9 automatic
  // casing (null: every toggle shows off).
  // Filled by InstallApplication with toggleModeState (app/install.cpp).
  unsigned char (*ToggleModeState)(int entry) = nullptr;
  // The names palette's faces: a name button (its key) and a wildcard letter, centred in the zone
  // (null: the button shows its blank face).
  // Filled by InstallDisplay with DrawVarRefBox (display/commands/names_palette.cpp).
  void (*DrawVarRefBox)(oGraphPort* port, const oZone* zone, const oColor* colour, int key) = nullptr;
  // Filled by InstallDisplay with DrawWildcardButton (display/commands/names_palette.cpp).
  void (*DrawWildcardButton)(oGraphPort* port, const oZone* zone, const oColor* colour, int letter) = nullptr;
  // Palette macros: decodes the expression, makes the macro for the command code, puts it first
  // in the list of macros and restores its icon from the saved pixels.
  // Filled by InstallShell (shell/install.cpp).
  void (*NewBuiltInMacro)(long code, const unsigned char* picture, const char* expression) = nullptr;
  // Notebooks: for every open notebook, drops the cached images of its graphs and comments and
  // the pixel caches of its tables (through every theory of its main theory).
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*DropNotebookImages)() = nullptr;
  // The end: the default text catalogue is deleted before the engine's end.
  // Filled by InstallApplication with eExitTextCatalogue (editor/encoding/text_catalogue.cpp).
  void (*DeleteDefaultCatalogue)() = nullptr;
  // Dialogs: the about box (1 closed, 2 the acknowledgements asked for) and the acknowledgements.
  // Filled by InstallDialogs (dialogs/install.cpp).
  long (*DoAboutDialog)() = nullptr;
  // Filled by InstallDialogs (dialogs/install.cpp).
  long (*DoAckDialog)() = nullptr;
  // Menus: items enabled by what they can act on now (the selection, a running animation), just
  // before a menu opens (null: the items stay as they stand).
  // Filled by InstallDisplay with AdjustMenusToSelection (display/commands/menu_state.cpp).
  void (*AdjustMenus)() = nullptr;
  // Menus: the one route of a chosen item.
  // Filled by InstallApplication with genMenu (display/commands/menu_commands.cpp).
  long (*genMenu)(short menu, short item) = nullptr;
  // Documents at start: open (untitled for type 'N'), print, or the default files.
  // Filled by InstallApplication with openNotebook (app/install.cpp).
  void (*oOpenFile)(const std::string& path, char type) = nullptr;
  // Filled by InstallApplication with printNotebook (app/install.cpp).
  void (*oPrintFile)(const std::string& path, char type) = nullptr;
  // Filled by InstallApplication with OpenDefaultFiles (notebook/outline/notebook_commands.cpp).
  void (*OpenDefaultFiles)() = nullptr;
};

extern oShellNeighbours gNeighbours;
