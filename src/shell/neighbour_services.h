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
  void (*InitManips)() = nullptr;
  void (*ExitManips)() = nullptr;
  // Notebook display: every fetched mouse position and every key stirs the random pool.
  void (*oSnoopMouse)(long h, long v) = nullptr;
  void (*oSnoopKeystrokes)(int message) = nullptr;
  void (*InitRandomSeed)() = nullptr;
  // The rest of the portable start, in the order oStart calls them.
  void (*kInitFonts)() = nullptr;
  void (*MassagePrefs)() = nullptr;
  void (*PrecalcPrinting)() = nullptr;
  void (*InitComments)() = nullptr;
  void (*ResetUndo)() = nullptr;
  // Tool palette: its metrics, the working copy of the built-in design with default icons on
  // every button (and on the pop-up palettes' buttons), its zone; redrawing it.
  void (*StartPalette)() = nullptr;
  void (*InvalidatePalette)() = nullptr;
  // The palette's way to the command dispatcher (tUserCommand) (null: a button issues nothing).
  void (*userCommand)(int code, int source) = nullptr;
  // The active notebook's palette preference (0 none, 1, 2), null without an active notebook.
  int32_t* (*ActivePaletteNumber)() = nullptr;
  // The state of a toggle button's mode: 3 the ruler, 8 automatic simplification, 9 automatic
  // casing (null: every toggle shows off).
  unsigned char (*ToggleModeState)(int entry) = nullptr;
  // The names palette's faces: a name button (its key) and a wildcard letter, centred in the zone
  // (null: the button shows its blank face).
  void (*DrawVarRefBox)(oGraphPort* port, const oZone* zone, const oColor* colour, int key) = nullptr;
  void (*DrawWildcardButton)(oGraphPort* port, const oZone* zone, const oColor* colour, int letter) = nullptr;
  // Palette macros: decodes the expression, makes the macro for the command code, puts it first
  // in the list of macros and restores its icon from the saved pixels.
  void (*NewBuiltInMacro)(long code, const unsigned char* picture, const char* expression) = nullptr;
  // Notebooks: for every open notebook, drops the cached images of its graphs and comments and
  // the pixel caches of its tables (through every theory of its main theory).
  void (*DropNotebookImages)() = nullptr;
  // The end: the default text catalogue is deleted before the engine's end.
  void (*DeleteDefaultCatalogue)() = nullptr;
  // Dialogs: the about box (1 closed, 2 the acknowledgements asked for) and the acknowledgements.
  long (*DoAboutDialog)() = nullptr;
  long (*DoAckDialog)() = nullptr;
  // Menus: the one route of a chosen item.
  long (*genMenu)(short menu, short item) = nullptr;
  // Documents at start: open (untitled for type 'N'), print, or the default files.
  void (*oOpenFile)(const std::string& path, char type) = nullptr;
  void (*oPrintFile)(const std::string& path, char type) = nullptr;
  void (*OpenDefaultFiles)() = nullptr;
};

extern oShellNeighbours gNeighbours;
