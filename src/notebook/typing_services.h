// The display's typing interpreter as the notebook uses it for text read from files and pasted. Until
// the display fills it (an empty entry), typed text goes to the plain typing stand-in.
#pragma once

#include <cstdint>
#include <string>

struct Obj;

// The notebook's typing interpreter: text read from files and pasted is typed through it.
struct oTypingServices {
  // Puts typing into text mode before a read and back after it.
  // Filled by InstallDisplay with BeginTextTyping (display/input/keys.cpp).
  void (*BeginTextTyping)() = nullptr;
  // Filled by InstallDisplay with EndTextTyping (display/input/keys.cpp).
  void (*EndTextTyping)() = nullptr;
  // Types one character at every selection entry.
  // Filled by InstallDisplay with TypeNotebookCharacter (display/input/keys.cpp).
  void (*NotebookChar)(int ch) = nullptr;
  // The extra parenthesis rule of typed text (null: precedence alone decides).
  // Filled by InstallDisplay with NeedsParens (display/math/size_draw.cpp).
  bool (*NeedsParens)(Obj** parent, Obj** obj) = nullptr;
  // The Symbol-font character of a name character, 0 when none (null: none).
  // Filled by InstallDisplay with VandToSymbol (display/input/char_maps.cpp).
  unsigned char (*VandToSymbol)(unsigned char ch) = nullptr;
};

extern oTypingServices gTypingServices;
