// Table values as text: one value per line, TAB between real and imaginary parts, "?" undefined,
// the glyph 0xB0 for infinity; read back leniently, with an optional column of abscissas.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/obj.h"

class oOStream;
class oIStream;

constexpr short kErrTableThreeColumns = 13294;  // three columns read into a real table
constexpr short kErrTableTooManyColumns = 13295;
constexpr short kErrTableInconsistentLine = 13296;
constexpr short kErrTableUnevenAbscissas = 13297;  // shown, not raised

// Writes every value of the table, one line each.
void WriteOutTable(Obj** table, oOStream* out);
std::string TableAsText(Obj** table);
// Replaces the table's values by those read from in. wanted >= 0 reads that many values of a
// notebook file (an inconsistent line there is damage, 13136); wanted < 0 reads to the end.
void ReadInTable(Obj** table, oIStream* in, int32_t wanted);
// A new table (start 0, step 1) read from text: real when the text reads as real, else complex.
// Nothing is left behind when neither reads.
Obj** TableFromText(const std::string& text);
// The detail line of an inconsistent line: the token quoted, cut to 15 characters.
std::string InconsistentDetail(const std::string& token);
