// The start-up adjustment of the keystroke table for interface languages that type their
// characters directly.
#pragma once

#include <cstdint>

#include "shell/menus/language.h"

// Unless category is 'r', every character code 32..255 of commands (256 entries) types itself
// (0xF00 | code).
void MassageKeystrokes(int32_t* commands, char category);
