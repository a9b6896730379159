// The memory of one-bit and screen-depth pixel maps, with its text and hexadecimal forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Row bytes for a width: rows padded to a multiple of 16 bits.
constexpr int32_t oRowBytes(int32_t width, int32_t bitsPerPixel) {
  return ((width * bitsPerPixel + 15) / 16) * 2;
}

// A 4-byte header (row-bytes word, 0x8000 set for colour rows; two reserved bytes) and the rows,
// top row first; in a one-bit row bit 7 of the first byte is the leftmost pixel (1 = black).
struct oPixelBlock {
  int32_t width = 0, height = 0, bitsPerPixel = 1;
  std::vector<uint8_t> bytes;

  void allocate(int32_t w, int32_t h, int32_t bpp, bool colour);
  uint16_t rowBytesWord() const { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }
  int32_t rowBytes() const { return rowBytesWord() & 0x7FFF; }
  uint8_t* row(int32_t y) { return bytes.data() + 4 + size_t(y) * size_t(rowBytes()); }
  const uint8_t* row(int32_t y) const {
    return bytes.data() + 4 + size_t(y) * size_t(rowBytes());
  }
  bool bit(int32_t x, int32_t y) const { return (row(y)[x / 8] >> (7 - x % 8)) & 1; }
  void setBit(int32_t x, int32_t y, bool black);
};

// The six-pixels-per-character text form of one-bit rows.
std::string oBitsToText(const oPixelBlock& block);
// Reads that form back; text that does not fit the block's size exactly raises 13136.
void oTextToBits(oPixelBlock& block, const char* text);
// Hexadecimal rows for PostScript images; masks the bits beyond the width in the block itself;
// nothing for colour rows.
std::string oBitsToHex(oPixelBlock& block, bool invert);
