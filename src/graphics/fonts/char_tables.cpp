// Character tables of the text code: classes, accent shifts, ascender and descender sets.
#include <bitset>
#include <initializer_list>
#include <string_view>

#include "graphics/fonts/fonts.h"

namespace {

using CharSet = std::bitset<256>;

// Answers questions about single bytes for the measuring and caret code. Sets of 256 bits, filled
// at start-up by makeSet, tell whether a byte reaches up or down in an ordinary or a symbol font,
// and typetab sorts the lower 128 codes into four classes. oCharInfo uses two short lists instead.
struct Range {
  int first, last;
};

// Both ends of a range are included, so {0x60, 0x60} adds a single code.
CharSet makeSet(std::string_view members, std::initializer_list<Range> ranges) {
  CharSet set;
  // As unsigned char a member above 0x7F would index 128 to 255, not a negative position.
  for (unsigned char c : members) set.set(c);
  for (const Range& r : ranges)
    for (int c = r.first; c <= r.last; ++c) set.set(static_cast<size_t>(c));
  return set;
}

// Ordinary fonts, then the symbol family.
const CharSet kDescenders = makeSet("(),;Q[]_gjpqy{|}", {{0x00, 0x1F}, {0x80, 0xFF}});
const CharSet kAscenders = makeSet("!\"#$%&'()*/?[\\]^bdfhijklt{|}",
                                   {{0x00, 0x1F}, {'0', '9'}, {'@', 'Z'}, {0x60, 0x60},
                                    {0x7F, 0xFF}});
const CharSet kSymbolDescenders = makeSet(
    "(),;V[]_bcfghjmrxyz{|}", {{0x00, 0x1F}, {0x80, 0xA0}, {0xA6, 0xA6}, {0xAD, 0xAD},
                               {0xBC, 0xBD}, {0xC3, 0xC3}, {0xCA, 0xCA}, {0xCD, 0xCD},
                               {0xD5, 0xD5}, {0xE1, 0xE1}, {0xE5, 0xEA}, {0xEC, 0xEF},
                               {0xF1, 0xF1}, {0xF3, 0xF4}, {0xF6, 0xFA}, {0xFC, 0xFD}});
const CharSet kSymbolAscenders = makeSet(
    "!\"#$%&()/?[]^bdflqvxz{|}",
    {{0x00, 0x1F}, {'0', '9'}, {'A', 'U'}, {'W', 'Z'}, {0x60, 0x60}, {0x7F, 0xA2},
     {0xA4, 0xA4}, {0xA6, 0xA6}, {0xAD, 0xAD}, {0xAF, 0xB2}, {0xB6, 0xB6}, {0xBD, 0xBD},
     {0xBF, 0xC2}, {0xC4, 0xC6}, {0xD0, 0xD6}, {0xDD, 0xDD}, {0xDF, 0xFF}});

// The order matters only for the last result: 2 is whatever no earlier test took, such as '\r' or
// '+'.
constexpr unsigned char classOf(int c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 0;
  if ((c >= '0' && c <= '9') || c == '@' || c == '`') return 1;
  if (c == '\t' || c == ' ') return 3;
  return 2;
}


}  // namespace

// Valid indices are 0 to 127; oGetCharType tests for the upper half before it looks here.
const unsigned char typetab[128] = {
#define T(c) classOf(c)
#define ROW(b) T(b), T(b + 1), T(b + 2), T(b + 3), T(b + 4), T(b + 5), T(b + 6), T(b + 7)
    ROW(0),  ROW(8),  ROW(16), ROW(24), ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
#undef ROW
#undef T
};

// oMeasurePort::getAccentLoc takes 1 off this result to get a signed factor: 'A' gives -1, 'e' 0
// and 'f' +1.
unsigned char oCharInfo(unsigned char c) {
  static constexpr std::string_view kNoShift = "ALbhk_\x7F";
  static constexpr std::string_view kBigShift = "FPTVWYfvw";
  if (kNoShift.find(static_cast<char>(c)) != std::string_view::npos) return 0;
  if (kBigShift.find(static_cast<char>(c)) != std::string_view::npos) return 2;
  return 1;
}

bool oHasAscender(unsigned char c, bool symbolFamily) {
  return (symbolFamily ? kSymbolAscenders : kAscenders).test(c);
}

bool oHasDescender(unsigned char c, bool symbolFamily) {
  return (symbolFamily ? kSymbolDescenders : kDescenders).test(c);
}
