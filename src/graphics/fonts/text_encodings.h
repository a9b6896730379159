// Mac Roman and Symbol-encoding bytes to Unicode, for drawing and measuring at the platform boundary.
#pragma once

// Unicode of a Mac Roman byte (the lower half is ASCII).
char16_t oMacRomanToUnicode(unsigned char c);
// Unicode of a Symbol-encoded byte; 0 for the codes the encoding leaves undefined.
char16_t oSymbolToUnicode(unsigned char c);
