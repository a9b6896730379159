// Mac Roman and Symbol-encoding bytes to Unicode, for drawing and measuring at the platform boundary,
// and text of the system's (UTF-8) to the program's Mac Roman.
#pragma once

#include <string>

// Unicode of a Mac Roman byte (the lower half is ASCII).
char16_t oMacRomanToUnicode(unsigned char c);
// Unicode of a Symbol-encoded byte; 0 for the codes the encoding leaves undefined.
char16_t oSymbolToUnicode(unsigned char c);
// The Mac Roman byte of a Unicode character; 0 when Mac Roman has none.
unsigned char oUnicodeToMacRoman(char32_t u);
// UTF-8 text (a file name as the system spells it) in Mac Roman, each character Mac Roman lacks
// as "?"; text that is not UTF-8 is taken as Mac Roman already.
std::string oUtf8ToMacRoman(const std::string& utf8);
