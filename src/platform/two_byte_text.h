// Two-byte text at the platform boundary: input methods give Unicode, the editor keeps the
// two-byte encoding of the script RecalcFontSizes chose (1 Japanese: Shift_JIS, 3 Korean: EUC-KR),
// converted with iconv both ways.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The iconv name of a script's two-byte encoding, null for a script without one.
const char* mTwoByteEncoding(int32_t script);
// The characters of text in the script's encoding: two-byte characters as high << 8 | low, single
// bytes as themselves; characters the encoding lacks are left out. Empty without an encoding.
std::vector<unsigned short> mUnicodeToTwoByte(const std::u16string& text, int32_t script);
// The Unicode text of zero-terminated two-byte codes; an undecodable code becomes U+FFFD.
std::u16string mTwoByteToUnicode(const unsigned short* codes, int32_t script);
// n codes of the interface script (oCurrentTextEncoding) in Unicode, for drawing and measuring.
std::u16string mInterfaceTwoByteText(const unsigned short* codes, size_t n);
