// TrueType fonts as PostScript Type 42 fonts, and the PostScript name of a TrueType file.
#pragma once

#include <string>

// The 258 standard Macintosh glyph names of TrueType 'post' tables.
extern const char* const macGlyphEncoding[258];

struct oType42Result {
  bool ok = false;        // the font could be read; false for a damaged font
  std::string psName;     // name id 6, Latin-1 only; empty when absent
  std::string program;    // the Type 42 font text (empty in name-only mode or when damaged)
};

// Converts the bytes of a TrueType file. fontName names the font (empty: its PostScript name,
// else "Unknown"). Every offset and length is checked; missing tables are skipped.
oType42Result oConvertTTBytes(const std::string& font, const std::string& fontName, bool nameOnly);

// Reads fontPath; unless nameOnly writes the Type 42 font to outPath through a temporary file
// (a damaged font writes nothing and is logged). Returns 1 when the font has a PostScript name,
// which is copied into nameBuffer (255 bytes and a NUL) in name-only mode.
int oConvertTTtoPS(const char* fontPath, const char* outPath, char* nameBuffer, bool nameOnly);

// Reads a whole file; false when it cannot be read.
bool oReadWholeFile(const std::string& path, std::string* out);
// Writes a whole file through a temporary file renamed over it; false on failure (nothing left).
bool oWriteFileAtomically(const std::string& path, const std::string& bytes);
