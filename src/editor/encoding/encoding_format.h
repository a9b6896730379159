// The expression encoding's shared vocabulary: markers, version, node and record characters, the
// byte escape of words, the style word, the family table and the limits both directions hold to.
//
// An encoding is printable text: "]|Expr|[", '#' int(version), the background record, the root
// node, the cohort links, "]|[". int(x) is a compact integer (oOStream::putInt / getInt).
#pragma once

#include <cstdint>
#include <string>

#include "editor/nodes/type_style.h"

// ---- Frame ----
inline constexpr char kEncStartMarker[] = "]|Expr|[";
inline constexpr char kEncEndMarker[] = "]|[";
constexpr char kEncVersionMark = '#';
constexpr int32_t kEncVersion = 32;
constexpr int32_t kEncNewestReadable = 49;  // a version above it is read after information 13157

// ---- Node productions, by leading character ----
constexpr char kEncEmptyRow = '_';
constexpr char kEncOneChildRow = '^';
constexpr char kEncRow = '(';
constexpr char kEncParagraph = ')';
constexpr char kEncTemplate = '<';
constexpr char kEncScriptBlock = '$';  // base, subscript, superscript; no closing character
constexpr char kEncMatrix = '[';
constexpr char kEncColumn = '{';      // read only
constexpr char kEncListEnd = '}';     // ends a list and every record
constexpr char kEncTwoByteWord = '~';
constexpr char kEncBigEndian = 'B';     // ends the units of a two-byte word as written
constexpr char kEncLittleEndian = 'L';  // read only: each unit's bytes swapped
constexpr char kEncSpace = ' ';
constexpr char kEncThinSpace = '!';
constexpr char kEncPseudo = '\'';  // followed by int(code)
constexpr char kEncOldTemplateEnd = '>';  // old grammar
constexpr char kEncOldMatrixEnd = ']';    // old grammar
constexpr int kEncScriptBlockCode = 0x5003;
constexpr char kEncPseudoSpace = 's', kEncPseudoThinSpace = 't';
// Matrix kinds after rows and columns.
constexpr int32_t kEncPlainMatrix = 0, kEncDisplayMatrix = 1;

// ---- State prefixes ----
constexpr char kEncTweak = '@';        // int(horizontal) int(vertical)
constexpr char kEncFamilyDef = '"';    // int(id) name terminator
constexpr char kEncFamilyUse = ':';    // int(id)
constexpr char kEncSize = ';';         // int(size)
constexpr char kEncStyleWord = '&';    // int(word), layout below
constexpr char kEncOldStyleWord = '=';  // read only
constexpr char kEncNameEscape = '{';   // inside a family name: '{' int(code) for one character
constexpr char kEncLineBreak = '|';    // a reader skips from one '|' to the next

// ---- Records: 96, a letter, ..., '}'. Readers skip a record of an unknown letter up to '}'. ----
constexpr char kEncRecord = 96;
constexpr char kEncBackground = 'b';  // int(r) int(g) int(b); int(-1) three times: transparent
constexpr char kEncColour = 'f';      // int(colour byte)
constexpr char kEncEmbedded = 'g';    // the embedded-object text form (oWriteUFO)
constexpr char kEncCohort = 'c';      // path int(-9) path int(-9): two rows of one cohort ring
constexpr char kEncFence17 = 'h';     // read only
// int(variant >> 8): the bits from 8 up of the variant of the template that the next '<' makes
// (tensors and tree diagrams, whose template code keeps only the low 8 bits). Written right
// before the '<', after the node's prefixes; a reader ORs them in (bits << 8).
constexpr char kEncVariantHigh = 'v';
constexpr int32_t kEncPathEnd = -9;
constexpr int32_t kEncTransparent = -1;

// ---- Line breaks ----
constexpr int32_t kEncLineWidth = 72;
constexpr int32_t kEncNodeReserve = 12;
constexpr int32_t kEncParagraphEndReserve = 35;

// ---- Limits ----
constexpr int kEncMaxFamilies = 50;
constexpr int kEncMaxLetterRun = 32;
constexpr int kEncMaxDigitRun = 95;
constexpr int kEncMaxFamilyName = kFamilyNameMax;  // 35
constexpr int kEncMaxTwoByteUnits = 127;
constexpr int32_t kEncMaxRowChildren = 32000;

// ---- Errors ----
constexpr short kEncErrMalformed = 13136;
constexpr short kEncErrTooManyFamilies = 13160;
constexpr short kEncInfoNewerVersion = 13157;

// ---- Words: letters and digits stand for themselves, any other byte is two characters ----
inline bool EncIsPlainWordByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}
// The two characters of an escaped byte: (byte >> 6) + ',' then (byte & 63) + 32.
inline void EncEscapeByte(unsigned char byte, char out[2]) {
  out[0] = static_cast<char>(',' + (byte >> 6));
  out[1] = static_cast<char>(32 + (byte & 63));
}
// Whether ch leads an escaped byte (',' '-' '.' '/').
inline bool EncIsEscapeLead(char ch) { return ch >= ',' && ch <= '/'; }
inline unsigned char EncUnescapeByte(char lead, char ch) {
  return static_cast<unsigned char>(((lead & 3) << 6) | ((ch - 32) & 63));
}

// ---- Family names: codes 32 to 122 other than '^' as themselves, else '{' int(code) ----
inline bool EncIsPlainNameChar(unsigned char ch) { return ch >= 32 && ch <= 122 && ch != '^'; }
// The terminator of a family definition for a font-mapping letter, and back.
inline char EncNameTerminator(char mapping) {
  return mapping == 'm' ? '~' : mapping == 'i' ? '|' : '^';
}
inline bool EncIsNameTerminator(char ch) { return ch == '^' || ch == '|' || ch == '~'; }
inline char EncMappingOfTerminator(char terminator) {
  return terminator == '~' ? 'm' : terminator == '|' ? 'i' : '?';
}

// ---- The style word: bits 0-1 bold, 2-4 variation, then two bits each for underline,
// outline, shadow, condense and extend (bits 5-14), 15-17 the ink-box field. Italic is not
// carried: it follows from the variation. ----
inline int32_t EncStyleWord(const tsts& t) {
  uint32_t word = (t.bold & 3u) | ((t.variation() & 7u) << 2);
  const unsigned char flags[] = {t.underline, t.outline, t.shadow, t.condense, t.extend};
  for (int i = 0; i < 5; ++i) word |= uint32_t(flags[i] & 3u) << (5 + 2 * i);
  return static_cast<int32_t>(word | ((t.inkBox() & 7u) << 15));
}
// Sets bold, variation, the five further flags and the ink-box field from a style word (italic
// is left to the caller).
inline void EncApplyStyleWord(tsts* t, int32_t word) {
  const uint32_t w = static_cast<uint32_t>(word);
  t->bold = static_cast<unsigned char>(w & 3);
  t->setVariation((w >> 2) & 7);
  unsigned char* flags[] = {&t->underline, &t->outline, &t->shadow, &t->condense, &t->extend};
  for (int i = 0; i < 5; ++i) *flags[i] = static_cast<unsigned char>((w >> (5 + 2 * i)) & 3);
  t->setInkBox((w >> 15) & 7);
}

// ---- The family table of the encoding being written or read (one module-wide table; ids are
// given in order of registration from 0). Both WriteEncoding and the reader empty it first. ----
struct eEncFamily {
  char mapping;      // font-mapping letter ('?', 'i', 'm', ...)
  std::string name;  // "*" stands for the unspecified family
};
void ResetFamilyTable();
// Adds a family and returns its id; a 51st raises 13160 and stores nothing.
int registerFamID(const char* name, char mapping);
int FamilyCount();
// Entry id, or null when id is outside the table.
const eEncFamily* FamilyEntry(int id);
// The id of the first entry of that name, or -1.
int FindFamilyID(const char* name);
