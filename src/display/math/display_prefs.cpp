// Current display preferences: font triples per size level, icon switches, the editor's styles.
#include "display/math/display_prefs.h"

#include <cstdio>
#include <cstring>

#include "editor/layout/paragraph.h"
#include "editor/nodes/type_style.h"
#include "foundation/objects/numbers.h"
#include "graphics/fonts/fonts.h"

namespace {

// The pointers below start out at these arrays, so they are valid before SetUpdatePrefs is first
// called, even though UpdatePrefs is still null.
oDisplayPrefs gDefaults;
int tessarkFonts[3] = {-1, -1, -1};

template <size_t N>
void CopyName(char (&dst)[N], const char* src) {
  // Cuts a long name to N - 1 characters and always terminates it. Going through %s keeps a
  // percent sign in the name from being read as a format.
  std::snprintf(dst, N, "%s", src);
}

int MakeFont(const char* family, int32_t size, bool italic, bool bold) {
  oFontSpec spec{};
  CopyName(spec.name, family);
  spec.size = size;
  spec.italic = italic;
  spec.bold = bold;
  return oCreateFont(&spec);
}

}  // namespace

oDisplayPrefs* UpdatePrefs = nullptr;
const int32_t* UpdateSize = gDefaults.fontSize;
const int* dPlain = gDefaults.plain;
const int* dItalic = gDefaults.italic;
const int* dWild = gDefaults.wild;
const int* dSymbol = gDefaults.symbol;
int dMainFont = -1, dSmallFont = -1, dTinyFont = -1;
bool dShowIcons = true, gShowIcons = true;
// MetricSystem is kept by the editor (comment rulers and tab stops use it).

oDisplayPrefs* DefaultDisplayPrefs() { return &gDefaults; }

void PrecalcDisplayFonts(oDisplayPrefs* prefs) {
  // Records which font table the handles belong to, so that DisplayFontsMade can tell when they
  // are stale.
  prefs->fontGeneration = oFontTableGeneration();
  for (int k = 0; k < 3; ++k) {
    const int32_t size = prefs->fontSize[k];
    prefs->plain[k] = MakeFont(prefs->family, size, false, false);
    prefs->italic[k] = MakeFont(prefs->family, size, prefs->italicVariables != 0, false);
    prefs->wild[k] = MakeFont("Helvetica", size, false, true);
    prefs->symbol[k] = MakeFont("Symbol", size, false, false);
  }
}

bool DisplayFontsMade(const oDisplayPrefs* prefs) {
  // The first plain font stands for the whole set, since PrecalcDisplayFonts makes all of them
  // together.
  return prefs->plain[0] >= 0 && prefs->fontGeneration == oFontTableGeneration();
}

void SetUpdatePrefs(oDisplayPrefs* prefs) {
  if (!prefs) return;
  if (!DisplayFontsMade(prefs)) PrecalcDisplayFonts(prefs);
  UpdatePrefs = prefs;
  UpdateSize = prefs->fontSize;
  dPlain = prefs->plain;
  dItalic = prefs->italic;
  dWild = prefs->wild;
  // These three are copies, unlike the pointers above, so fonts remade elsewhere reach them only
  // through another call here.
  dMainFont = prefs->plain[0];
  dSmallFont = prefs->plain[1];
  dTinyFont = prefs->plain[2];
  if (oUseTessark) {
    // Replaces the Symbol fonts in prefs as well, so both arrays hold the same handles.
    for (int k = 0; k < 3; ++k) tessarkFonts[k] = prefs->symbol[k] = MakeFont("Tessark", prefs->fontSize[k], false, false);
    dSymbol = tessarkFonts;
  } else {
    dSymbol = prefs->symbol;
  }
  const int32_t mode = prefs->iconMode;
  // Mode 2 turns on only dShowIcons, 3 both, 4 and above only gShowIcons, and below 2 neither.
  dShowIcons = mode == 2 || mode == 3;
  gShowIcons = mode >= 3;
  tsts& plain = TheTypeStyles[0];
  CopyName(plain.family, prefs->family);
  plain.size = prefs->fontSize[0];
  tsts& lettered = TheTypeStyles[11];
  CopyName(lettered.family, prefs->family);
  const char first = prefs->family[0];
  // "Times" gives 'T'; a family that is empty or starts with a lowercase letter gives 'F'.
  lettered.letter = static_cast<unsigned char>(first >= 'A' && first <= 'Z' ? first : 'F');
  MetricSystem = prefs->metricUnits;
  // Reals are written with the precision of the notebook being laid out or drawn.
  if (prefs->digits > 0) gDisplayPrecision = prefs->digits;
}
