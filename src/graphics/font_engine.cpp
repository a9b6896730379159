// The headless font engine and the platform's current text settings.
#include "graphics/font_engine.h"

namespace {
// Serves as the text engine until gFontEngine is pointed elsewhere: it knows five family names and
// measures text from the size alone.
oHeadlessFontEngine gHeadlessEngine;
}  // namespace

oFontEngine* gFontEngine = &gHeadlessEngine;
oTextSettings mTextSettings;

bool oHeadlessFontEngine::hasFamily(const std::string& name) {
  return name == "Times" || name == "Helvetica" || name == "Courier" || name == "Symbol" ||
         name == "Tessark";
}

int32_t oFontEngine::twoByteWidth(const oTextSettings& text, const unsigned short* codes, size_t n) {
  int32_t width = 0;
  // At size 12 a code above 0xFF adds 12 and a smaller one 6; at size 13 the half is still 6.
  for (size_t i = 0; i < n; ++i) width += codes[i] > 0xFF ? text.size : text.size / 2;
  return width;
}

int32_t oHeadlessFontEngine::textWidth(const oTextSettings& text, const char*, size_t n) {
  return static_cast<int32_t>(n) * (text.size / 2);
}
