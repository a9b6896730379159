// Type styles: the full style record, its packed per-character form, the style algebra and the size ladder.
//
// A style field may be unspecified (inherited from the style around it) or mixed (a selection
// whose characters differ). Flags are tri-states: 0 off, 1 on, 2 unspecified, 5 mixed. A style
// carries no colour. Characters store the packed form `eStyle`, whose family is an offset into one
// append-only pool of family names, so an offset once handed out stays valid.
#pragma once

#include <cstdint>
#include <vector>

enum : unsigned char { kFlagOff = 0, kFlagOn = 1, kFlagUnspec = 2, kFlagMixed = 5 };

constexpr int32_t kSizeUnspec = -1000;  // -1000 + k: k ladder steps larger (k > 0) or smaller
constexpr int32_t kSizeMixed = -2000;
constexpr int kFamilyNameMax = 35;

// Variations of the italic flag.
enum : unsigned char {
  kVariationUpright = 0,
  kVariationItalic = 1,
  kVariationLettersItalic = 3,
  kVariationNonFunctionLettersItalic = 4,
};

struct tsts {
  char family[36];  // "*" unspecified, "?" mixed
  int32_t size;
  unsigned char bold, italic, underline, outline, shadow, condense, extend;
  unsigned char spare;  // not part of comparisons
  uint32_t styleWord;   // bits 31-28 variation, 27-25 ink-box field, 24 kept as it is
  unsigned char letter;
  unsigned char slippery;

  unsigned variation() const { return styleWord >> 28; }
  unsigned inkBox() const { return (styleWord >> 25) & 7; }
  void setVariation(unsigned v) { styleWord = (styleWord & 0x0FFFFFFFu) | (uint32_t(v & 15) << 28); }
  void setInkBox(unsigned v) { styleWord = (styleWord & ~(7u << 25)) | (uint32_t(v & 7) << 25); }
};

// The packed form kept in every character node.
struct eStyle {
  int32_t family;  // offset in the family pool
  int32_t size;
  uint32_t packed;  // flag pairs in bits 31-20, the style word's top byte in bits 15-8
};

// The family pool: NUL-terminated names, appended to and never moved or shortened.
extern std::vector<char> familytab;
const char* eFamilyName(int32_t offset);

constexpr int kStandardStyles = 64;
extern tsts TheTypeStyles[kStandardStyles];
extern const tsts TheZeroTypeStyle;
extern const tsts TheAmbigTypeStyle;

// The size ladder: four sizes per octave from the default size, and the ladder built from them.
extern int32_t LargerSizes[4];
extern std::vector<int32_t> SizesTable;
// Script code of the interface language (0 Roman, 1 Japanese, 3 Korean, 7 Cyrillic, 21 Thai).
extern int32_t oCurrentTextEncoding;

// Restores the standard style table, the family pool and the ladder to their start-up state.
void InitTypeStyles();

void ZeroTypeStyle(tsts* t);  // all unspecified, letter a space
void ImposeTypeStyle(tsts* dst, const tsts* src);
void ImposeSize(tsts* dst, const tsts* src);
void ImposeStyle(tsts* dst, const tsts* src);
bool SectTypeStyle(tsts* a, const tsts* b);  // true when the families differed
bool SameTypeStyle(const tsts* a, const tsts* b);
bool IncludesTypeStyle(const tsts* a, const tsts* b);
bool CertifyTypeStyle(tsts* t);  // true when the family was mixed
void DiffStyle(tsts* a, const tsts* b);
void PackTypeStyle(const tsts* t, eStyle* packed);
void UnpackTypeStyle(tsts* t, const eStyle* packed);

int32_t eGetLargerSize(int32_t size);
int32_t eGetSmallerSize(int32_t size);
// Ladder steps from b up to a (a above b); -1 when either is off the ladder.
int32_t SizeDiff(int32_t a, int32_t b);
// Rebuilds the ladder from LargerSizes (the first taken from standard style 0) and sets the
// text encoding from the interface language (general string 584).
void RecalcFontSizes();

// Reads a style record of a text catalogue: compact integers for the letter, slippery flag,
// ink-box field, three dropped values, bold, variation, underline, outline, shadow, condense,
// extend and size, then the family name up to the end of the line. `nextInt` reads one compact
// integer and `nextLine` the rest of the line (at most `capacity` - 1 characters).
struct eStyleRecordReader {
  int32_t (*nextInt)(void* stream);
  void (*nextLine)(void* stream, char* text, int capacity);
  void* stream;
};
void ReadATypeStyle(const eStyleRecordReader& in, tsts* t);
