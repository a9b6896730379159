// Named colours and the conversions between the colour forms.
#include "graphics/ports/colors.h"

// Holds the shared colour constants and converts a colour record to and from a packed long, which
// keeps the unset state, and a colour byte, which keeps only a few levels of each component.
const oColor oBlack{0, 0, 0, 0xFF};
const oColor oDkGray{0x40, 0x40, 0x40, 0xFF};
const oColor oGray{0x7F, 0x7F, 0x7F, 0xFF};
const oColor oLtGray{0xBF, 0xBF, 0xBF, 0xFF};
const oColor oOSXGray{0xDC, 0xDC, 0xDC, 0xFF};
const oColor oWhite{0xFF, 0xFF, 0xFF, 0xFF};
const oColor oRed{0xFF, 0, 0, 0xFF};
const oColor oGreen{0, 0xFF, 0, 0xFF};
const oColor oBlue{0, 0, 0xFF, 0xFF};
const oColor oYellow{0xFF, 0xFF, 0, 0xFF};
const oColor oCyan{0, 0xFF, 0xFF, 0xFF};
const oColor oMagenta{0xFF, 0, 0xFF, 0xFF};
const oColor oDarkRed{0x7C, 0x2F, 0x1A, 0xFF};
const oColor oDarkBlue{0x64, 0x76, 0x83, 0xFF};
const oColor oMauve{0xAB, 0xAD, 0x6F, 0xFF};
const oColor oOutsideButton{0x66, 0x66, 0x66, 0xFF};

namespace {
// Every entry's top three bits (top two in kLevel2) equal its index, so a byte put through
// ByteToColor and ColorToByte comes back unchanged: 0xAB gives B6 49 FF and then 0xAB again.
constexpr uint8_t kLevel3[8] = {0x00, 0x24, 0x49, 0x6D, 0x91, 0xB6, 0xDA, 0xFF};
constexpr uint8_t kLevel2[4] = {0x00, 0x49, 0xB6, 0xFF};
}  // namespace

int32_t oPackColor(const oColor* c) {
  if (c->set == 0) return -1;
  return (int32_t(c->r) << 16) | (int32_t(c->g) << 8) | int32_t(c->b);
}

void oUnpackColor(oColor* c, int32_t v) {
  c->r = uint8_t(v >> 16);
  c->g = uint8_t(v >> 8);
  c->b = uint8_t(v);
  // Only -1 means unset; white packs to 0x00FFFFFF and stays distinct from it.
  c->set = v == -1 ? 0 : 0xFF;
}

void ByteToColor(unsigned char b, oColor* c) {
  c->r = kLevel3[b >> 5];
  c->g = kLevel3[(b >> 2) & 7];
  c->b = kLevel2[b & 3];
}

void ColorToByte(unsigned char* b, const oColor* c) {
  *b = static_cast<unsigned char>((c->r & 0xE0) | ((c->g >> 3) & 0x1C) | (c->b >> 6));
}
