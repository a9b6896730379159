// What the foundation needs of the display: laying out, drawing and scrolling to statements.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;
class oGraphPort;
struct oZone;

// The display of statements: layout, drawing, highlighting, scrolling and the names palette, filled
// by the display layer.
// An empty entry does nothing (nothing is laid out, drawn or highlighted), unless its comment names
// another fallback.
struct oDisplayServices {
  // Draws the object of an error message centred in zone: copies it, lays it out, draws and
  // disposes of the copy (null: the message shows no expression).
  // Filled by InstallDisplay with DrawErrorObj (display/statements/statement_icons.cpp).
  void (*DrawErrorObj)(Obj** h, oGraphPort* port, oZone* zone) = nullptr;
  // Filled by InstallDisplay with LayoutNamesInPalette (display/commands/names_palette.cpp).
  void (*LayoutNamesInPalette)() = nullptr;
  // Drops the cached layout of h up to its statement (LiteDeSize / DeSizeObj).
  // Filled by InstallDisplay (display/install.cpp).
  void (*LiteDeSize)(Obj** h) = nullptr;
  // Filled by InstallDisplay with ShowHilite (display/window/notebook_view.cpp).
  void (*HiliteSel)(bool on) = nullptr;
  // Lays out one statement; its zone then holds its width and height. Outside a layout under way
  // it is laid out in its notebook's view.
  // Filled by InstallDisplay with SizeStatement (display/statements/invalidation.cpp).
  void (*SizeObj)(Obj** statement) = nullptr;
  // Filled by InstallDisplay (display/install.cpp).
  void (*DrawObj)(Obj** statement) = nullptr;
  // Measures a declaration's name at a display size level (0, 1, 2) into height, width and axis.
  // Filled by InstallDisplay (display/install.cpp).
  void (*MeasureName)(Obj** name, int level, int* height, int* width, int* axis) = nullptr;
  // The display's main text size, its descent and the tiny text size (null: 12, 3 and 9).
  // Filled by InstallDisplay (display/install.cpp).
  void (*TextSizes)(int32_t* mainSize, int32_t* mainDescent, int32_t* tinySize) = nullptr;
  // Characters allowed in names (null: letters, digits and bytes above 127).
  // Filled by InstallDisplay with IsSymbolicCharacter (display/input/keys.cpp).
  bool (*IsSymbolicChar)(unsigned char c) = nullptr;
  // The apostrophe-escape letter of a math-font character, and back; 0 when none (null: none).
  // Filled by InstallDisplay with VandToApostropheChar (display/input/keys.cpp).
  char (*VandToApostrophe)(unsigned char c) = nullptr;
  // Filled by InstallDisplay with ApostropheToVandChar (display/input/keys.cpp).
  unsigned char (*ApostropheToVand)(char letter) = nullptr;
  // True while either icon-display preference is on.
  // Filled by InstallDisplay (display/install.cpp).
  bool (*ShowsIcons)() = nullptr;
  // Width of the statement icon strip.
  // Filled by InstallDisplay (display/install.cpp).
  int32_t (*IconSize)() = nullptr;
  // Erases area of the drawing port except the given statement zones (relative to the container
  // being drawn; the display moves them by its drawing origin).
  // Filled by InstallDisplay (display/install.cpp).
  void (*EraseAreaExcept)(const oZone& area, const std::vector<oZone>& statements) = nullptr;
  // Invalidates the drawing of h's statement only.
  // Filled by InstallDisplay (display/install.cpp).
  void (*DeDrawObj)(Obj** h) = nullptr;
  // Called as a modal dialog opens: when an edit of the running command left the active notebook's
  // layout stale, lays it out again and repaints its windows, so the dialog opens over what the
  // notebook holds now.
  // Filled by InstallDisplay with RefreshBeforeDialog (display/window/notebook_view.cpp).
  void (*RefreshBeforeDialog)() = nullptr;
};

extern oDisplayServices gDisplayServices;
