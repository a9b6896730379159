// PICT version 2: the opcodes our recorder writes and our player reads, and the big-endian words.
#pragma once

#include <cstdint>
#include <vector>

enum : uint16_t {
  kPictNop = 0x0000,
  kPictClipRgn = 0x0001,
  kPictBkPat = 0x0002,
  kPictTxFont = 0x0003,
  kPictTxFace = 0x0004,
  kPictTxMode = 0x0005,
  kPictPnSize = 0x0007,
  kPictPnMode = 0x0008,
  kPictPnPat = 0x0009,
  kPictFillPat = 0x000A,
  kPictOvSize = 0x000B,
  kPictOrigin = 0x000C,
  kPictTxSize = 0x000D,
  kPictFgColor = 0x000E,
  kPictBkColor = 0x000F,
  kPictVersion = 0x0011,
  kPictBkPixPat = 0x0012,
  kPictPnPixPat = 0x0013,
  kPictFillPixPat = 0x0014,
  kPictRGBFgCol = 0x001A,
  kPictRGBBkCol = 0x001B,
  kPictLine = 0x0020,
  kPictLineFrom = 0x0021,
  kPictShortLine = 0x0022,
  kPictShortLineFrom = 0x0023,
  kPictLongText = 0x0028,
  kPictDHText = 0x0029,
  kPictDVText = 0x002A,
  kPictDHDVText = 0x002B,
  kPictFontName = 0x002C,
  kPictPaintRect = 0x0031,
  kPictPaintOval = 0x0051,
  kPictPaintPoly = 0x0071,
  kPictPaintRgn = 0x0081,
  kPictBitsRect = 0x0090,
  kPictBitsRgn = 0x0091,
  kPictPackBitsRect = 0x0098,
  kPictPackBitsRgn = 0x0099,
  kPictDirectBitsRect = 0x009A,
  kPictDirectBitsRgn = 0x009B,
  kPictShortComment = 0x00A0,
  kPictLongComment = 0x00A1,
  kPictEnd = 0x00FF,
  kPictVersion2 = 0x02FF,
  kPictHeader = 0x0C00,
};

// Transfer modes: pattern modes of fills and lines, source modes of text and bitmaps.
enum : uint16_t { kSrcCopy = 0, kSrcOr = 1, kPatCopy = 8, kPatOr = 9, kBlendMode = 32, kSubPinMode = 35 };

// Comment kinds: our 30-byte data comment and the baseline comment of expression pictures.
constexpr uint16_t kPictDataComment = 0x5745;
constexpr uint16_t kPictBaselineComment = 100;
// PostScript carried inside a picture: a begin, the text in pieces, an end.
constexpr uint16_t kPictPostScriptBegin = 190, kPictPostScriptEnd = 191, kPictPostScriptHandle = 192;
// The most PostScript text one handle comment carries.
constexpr size_t kPictPostScriptChunk = 1024;
// The signature that opens the baseline comment's data ('∑kvn' in the program's character set).
constexpr uint8_t kBaselineTag[4] = {0xB7, 'k', 'v', 'n'};

inline void oPutWord(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(uint8_t((v >> 8) & 0xFF));
  out.push_back(uint8_t(v & 0xFF));
}
inline void oPutLong(std::vector<uint8_t>& out, int64_t v) {
  oPutWord(out, int32_t((v >> 16) & 0xFFFF));
  oPutWord(out, int32_t(v & 0xFFFF));
}
inline int16_t oWordAt(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

// PackBits: runs of 2..128 equal bytes as (1 - n, byte), others as (n - 1, bytes).
std::vector<uint8_t> oPackBits(const uint8_t* row, size_t n);
