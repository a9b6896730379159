// Text catalogues: 19 bands of 256 strings that say how an editor tree is written as plain text,
// and the catalogue file that fills them.
//
// Band 0 holds one string per template form; band 1 the characters of families no catalogue style
// names; band 2 + k the characters of the family of catalogue style k. A catalogue file is read
// into a fresh copy of the catalogue in use, which takes its place only when the whole file was
// sound, so a damaged file never leaves a half-loaded catalogue behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/nodes/expr.h"
#include "editor/nodes/type_style.h"

class oIStream;

constexpr int kCatBands = 19;
constexpr int kCatStrings = 256;
constexpr int kCatStyles = 40;
// The used length, the allocated size and 257 offsets, in 32-bit words.
constexpr int32_t kBandHeader = 2 * 4 + (kCatStrings + 1) * 4;
// The room a "Cb" record adds to the size it declares.
constexpr int32_t kBandSlack = 518;

// One band: a block of 256 NUL-terminated strings back to back after the header. Offsets count
// from the block's start; offset 256 is the end of the last string.
struct Band {
  int32_t used = kBandHeader;       // the end of the last string
  int32_t allocated = kBandHeader;  // the block's size: header and string room
  int32_t offsets[kCatStrings + 1] = {};
  std::vector<char> area;  // the string area (the block after the header)

  const char* string(int index) const { return area.data() + (offsets[index] - kBandHeader); }
  // Appends one string (its NUL added) at the end of the area; 13136 when it does not fit.
  void append(const char* text, int32_t length);
};

// Recomputes the offsets and the used length by walking 256 strings from the start of the area;
// 13136 when the area holds fewer.
void CalcBand(Band* band);
// A string with every byte outside 32..126 written as '?' and its code in three digits; out has
// room for four bytes per byte of in and the NUL.
void CATRectify(char* out, const char* in);

class CatDescription {
 public:
  // The default catalogue: characters written as themselves, the tree as its text followed by
  // its encoding, the pattern a one-row matrix of two placeholders. Styles name no family.
  CatDescription();
  ~CatDescription();
  CatDescription(const CatDescription&) = delete;
  CatDescription& operator=(const CatDescription&) = delete;

  Band bands[kCatBands];
  tsts styles[kCatStyles];
  eOwned pattern;

 private:
  struct Blank {};
  // Bands and styles of `from`, no pattern: the starting point of a load.
  CatDescription(const CatDescription& from, Blank);
  friend void loadCATFile(oIStream* stream);
};

extern CatDescription* DefaultCAT;
extern CatDescription* CurrentCAT;

// Makes DefaultCAT (= CurrentCAT) at start-up; deletes it at shut-down.
void eInitTextCatalogue();
void eExitTextCatalogue();

// Reads a catalogue file into CurrentCAT and closes the stream. Bands the file does not define keep
// their strings. A damaged file raises 13136 and leaves CurrentCAT as it was.
void loadCATFile(oIStream* stream);
