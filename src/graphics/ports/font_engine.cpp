// The headless font engine and the platform's current text settings.
#include "graphics/ports/font_engine.h"

#include <algorithm>
#include <limits>

namespace {
oHeadlessFontEngine gHeadlessEngine;

// A width summed in 64 bits, kept within what the 32-bit callers hold.
int32_t ClampWidth(int64_t width) {
  return static_cast<int32_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

oFontEngine* gFontEngine = &gHeadlessEngine;
oTextSettings mTextSettings;

bool oHeadlessFontEngine::hasFamily(const std::string& name) {
  return name == "Times" || name == "Helvetica" || name == "Courier" || name == "Symbol" ||
         name == "Tessark";
}

int32_t oFontEngine::twoByteWidth(const oTextSettings& text, const unsigned short* codes, size_t n) {
  int64_t width = 0;
  for (size_t i = 0; i < n; ++i) width += codes[i] > 0xFF ? text.size : text.size / 2;
  return ClampWidth(width);
}

int32_t oHeadlessFontEngine::textWidth(const oTextSettings& text, const char*, size_t n) {
  return ClampWidth(static_cast<int64_t>(n) * (text.size / 2));
}
