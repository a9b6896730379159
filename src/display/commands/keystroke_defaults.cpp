// Keystroke defaults: outside a Roman interface every printable character types itself.
#include "display/commands/keystroke_defaults.h"

void MassageKeystrokes(int32_t* commands, char category) {
  if (category == 'r' || !commands) return;
  for (int code = 32; code <= 255; ++code) commands[code] = 0xF00 | code;
}
