// The headless font engine and the platform's current text settings.
#include "graphics/font_engine.h"

namespace {
oHeadlessFontEngine gHeadlessEngine;
}  // namespace

oFontEngine* gFontEngine = &gHeadlessEngine;
oTextSettings mTextSettings;

bool oHeadlessFontEngine::hasFamily(const std::string& name) {
  return name == "Times" || name == "Helvetica" || name == "Courier" || name == "Symbol" ||
         name == "Tessark";
}

int32_t oHeadlessFontEngine::textWidth(const oTextSettings& text, const char*, size_t n) {
  return static_cast<int32_t>(n) * (text.size / 2);
}
