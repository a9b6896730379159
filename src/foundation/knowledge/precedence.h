// Operator precedence: where parentheses are needed when an expression is shown, typed or written.
#pragma once

#include <array>

// Tables of 96 entries indexed by type character - 32; larger binds more tightly, 255 for every
// character that is not an operator, 0 for character 127.
extern const std::array<unsigned char, 96> precedtabcurrent;
// The table of notebooks written by version 1.50 or earlier (cross and dot products bind tighter).
extern const std::array<unsigned char, 96> precedtab150;
// The active table.
extern const std::array<unsigned char, 96>* precedtab;

// The active table's entry; 255 for bytes outside 32..127.
unsigned char GetPreced(unsigned char type);
// old true selects the version 1.50 table, false the current one.
void RetroGradePrecedence(unsigned char old);
