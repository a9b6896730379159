// Pixel blocks: layout, single bits, and the text and hexadecimal forms of one-bit rows.
#include "graphics/ports/pixel_block.h"

#include <cstdio>
#include <cstring>

#include "foundation/objects/errors.h"

namespace {
// Lays out pixel blocks and converts one-bit rows to text and hexadecimal. allocate writes the
// header from which rowBytes and row later find each line, so it has to run before any pixel is
// touched. oBitsToText and oTextToBits share charsPerRow and mirror each other, padding pixels
// included.
constexpr int kPixelsPerChar = 6;
int32_t charsPerRow(int32_t width) {
  // Whole bytes are coded, so width 10 counts as 16 pixels and takes 3 characters.
  const int32_t w8 = (width + 7) / 8 * 8;
  return (w8 + kPixelsPerChar - 1) / kPixelsPerChar;
}
}  // namespace

void oPixelBlock::allocate(int32_t w, int32_t h, int32_t bpp, bool colour) {
  width = w;
  height = h;
  bitsPerPixel = bpp;
  const int32_t rb = oRowBytes(w, bpp);
  bytes.assign(4 + size_t(rb) * size_t(h), 0);
  // Row bytes must fit in 15 bits, or they would run into the colour flag.
  const uint16_t word = static_cast<uint16_t>(rb | (colour ? 0x8000 : 0));
  bytes[0] = static_cast<uint8_t>(word >> 8);
  bytes[1] = static_cast<uint8_t>(word);
}

void oPixelBlock::setBit(int32_t x, int32_t y, bool black) {
  uint8_t& b = row(y)[x / 8];
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  b = black ? (b | mask) : (b & ~mask);
}

std::string oBitsToText(const oPixelBlock& block) {
  const int32_t w8 = (block.width + 7) / 8 * 8;
  std::string text;
  text.reserve(size_t(block.height) * size_t(charsPerRow(block.width)));
  for (int32_t y = 0; y < block.height; ++y) {
    for (int32_t x = 0; x < w8; x += kPixelsPerChar) {
      int value = 0;
      // The leftmost pixel is the lowest bit: pixels 1, 0, 0, 0, 0, 1 give 33, stored as character
      // 65. Values 0 to 63 keep the text within 32 to 95.
      for (int k = 0; k < kPixelsPerChar && x + k < w8; ++k)
        value |= block.bit(x + k, y) << k;
      text.push_back(static_cast<char>(32 + value));
    }
  }
  return text;
}

void oTextToBits(oPixelBlock& block, const char* text) {
  const int32_t perRow = charsPerRow(block.width);
  const size_t expected = size_t(block.height) * size_t(perRow);
  // The text comes from files and the clipboard: check its size and characters before writing.
  if (std::strlen(text) != expected) oError(kErrBadInput);
  for (size_t i = 0; i < expected; ++i)
    if (text[i] < 32 || text[i] > 95) oError(kErrBadInput);
  const int32_t w8 = (block.width + 7) / 8 * 8;
  for (int32_t y = 0; y < block.height; ++y) {
    const char* line = text + size_t(y) * size_t(perRow);
    for (int32_t x = 0; x < w8; ++x) {
      if (x % 8 == 0) block.row(y)[x / 8] = 0;
      const int value = line[x / kPixelsPerChar] - 32;
      block.setBit(x, y, (value >> (x % kPixelsPerChar)) & 1);
    }
  }
}

std::string oBitsToHex(oPixelBlock& block, bool invert) {
  std::string out;
  const int32_t used = (block.width + 7) / 8;
  for (int32_t y = 0; y < block.height; ++y) {
    if (block.rowBytesWord() & 0x8000) break;
    uint8_t* r = block.row(y);
    // For width 10, 0xFF00 >> 2 ends in 0xC0, so only the two leftmost bits of the last byte stay.
    // With invert the cleared bits come out as ones.
    if (block.width % 8) r[used - 1] &= static_cast<uint8_t>((0xFF00 >> (block.width % 8)) & 0xFF);
    char digits[3];
    for (int32_t i = 0; i < used; ++i) {
      std::snprintf(digits, sizeof digits, "%02x", invert ? 255 - r[i] : r[i]);
      out += digits;
    }
  }
  return out;
}
