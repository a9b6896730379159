// The faces of font families through fontconfig: file and PostScript name, for PostScript output.
#include "platform/font_faces.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "graphics/fonts/fonts.h"

namespace {

struct Substitute {
  const char* family;
  const char* installed;
};

// The families the screen draws the standard ones with.
constexpr Substitute kSubstitutes[] = {{"Times", "Liberation Serif"},
                                       {"Helvetica", "Liberation Sans"},
                                       {"Courier", "Liberation Mono"},
                                       {"Tessark", "DejaVu Sans"}};

std::string installedName(const std::string& family) {
  for (const auto& s : kSubstitutes)
    if (family == s.family) return s.installed;
  return family;
}

bool sameFamily(FcPattern* match, const std::string& wanted) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), wanted.c_str()) == 0) return true;
  return false;
}

std::string text(FcPattern* p, const char* key) {
  FcChar8* value = nullptr;
  return FcPatternGetString(p, key, 0, &value) == FcResultMatch
             ? reinterpret_cast<const char*>(value)
             : "";
}

}  // namespace

oFontFace mFindFontFace(const std::string& family, bool bold, bool italic) {
  oFontFace face;
  if (oSymbolFace(family, &face)) return face;
  const std::string wanted = installedName(family);
  if (wanted.empty() || !FcInit()) return face;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return face;
  if (sameFamily(match, wanted)) {
    const std::string format = text(match, FC_FONTFORMAT);
    // Only TrueType and Type 1 files can be embedded; other faces are named only.
    if (format == "TrueType" || format == "Type 1") face.path = text(match, FC_FILE);
    face.psName = text(match, FC_POSTSCRIPT_NAME);
    int weight = 0, slant = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    face.exact = (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic;
  }
  FcPatternDestroy(match);
  return face;
}
