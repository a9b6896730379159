// Colours in their three forms: the four-byte record, the packed long and the 3-3-2 colour byte.
#pragma once

#include <cstdint>

struct oColor {
  uint8_t r, g, b;
  uint8_t set;  // 0xFF a real colour, 0 no colour at all
};

extern const oColor oBlack, oDkGray, oGray, oLtGray, oOSXGray, oWhite, oRed, oGreen, oBlue,
    oYellow, oCyan, oMagenta, oDarkRed, oDarkBlue, oMauve, oOutsideButton;

// 0x00RRGGBB, or -1 for an unset colour.
int32_t oPackColor(const oColor* c);
void oUnpackColor(oColor* c, int32_t v);
// Colour byte: bits 7-5 red level, 4-2 green level, 1-0 blue level. The set byte is not written.
void ByteToColor(unsigned char b, oColor* c);
void ColorToByte(unsigned char* b, const oColor* c);

inline bool oSameColor(const oColor& a, const oColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}
