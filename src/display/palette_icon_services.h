// What the quick-reference card needs of the tool palette: its icons and keystroke table.
#pragma once

#include <cstdint>

class oGraphPort;
struct oZone;

struct oPaletteIconServices {
  // Draws a command's icon in a zone (null: the card shows no icons).
  void (*drawIcon)(oGraphPort* port, const oZone* zone, int32_t command) = nullptr;
  // The keystroke table in force (2048 command codes), filled by the keyboard's owner (null: the
  // built-in defaults).
  const int32_t* (*currentKeystrokeTable)() = nullptr;
};

extern oPaletteIconServices gPaletteIcons;
