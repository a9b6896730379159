// Palette macros: a command code of group 0x50 tied to a template expression, shown on its
// button and inserted by the editor's insertion command for that code.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/nodes/expr.h"
#include "foundation/objects/zone.h"
#include "graphics/ports/pixel_map.h"

struct oMacro {
  oMacro* next = nullptr;
  int32_t code = 0;
  eOwned expression;
  std::unique_ptr<oPixMap> picture;  // 20 x 20, one bit
  unsigned char flag = 0;
  unsigned char fromExpression = 0;  // the button shows the expression, else the picture
};

// The macros, newest first, and the one made last.
extern oMacro* TheMacros;
extern oMacro* TheMacro;

// Makes a macro for the code with an empty picture and puts it first in the list.
oMacro* NewMacro(int32_t code, eExpr* tree, bool fromExpression);
oMacro* FindMacro(int32_t code);
// A copy of the code's expression for insertion; a code without a macro beeps and gives null (a
// notebook's key binding can name any 0x50nn code).
eExpr* FindMacroEquiv(int32_t code);
// Start-up: one macro from a built-in record (its expression in the text encoding, its saved
// picture when it has one).
void NewBuiltInMacro(long code, const unsigned char* picture, const char* expression);
// Deletes every macro.
void DisposeMacros();
// Draws a macro button (nothing when the code has no macro).
class oGraphPort;
void DrawMacroButton(oGraphPort* port, int32_t code, const oZone& zone);
