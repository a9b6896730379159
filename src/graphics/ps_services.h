// What PostScript output asks of layers above and of the platform: preferences, the preferences
// folder and the faces of font families. Filled at start-up; the defaults serve tests.
#pragma once

#include <string>

struct oFontFace {
  std::string path;    // the face's font file; empty when none was found
  std::string psName;  // its PostScript name as the platform knows it; may be empty
  bool exact = false;  // the file is the requested bold/italic face itself
};

// The printing preferences' font embedding (pop-up 223) and font naming (pop-up 224) values.
enum : int { kEmbedNoFonts = 0, kEmbedAllFonts = 1, kEmbedOutlineFontsOnly = 2 };
enum : int { kNamesFromSystem = 0, kNamesFromFontFiles = 1 };

struct oPSServices {
  // The preferences folder, ending in "/". Default: a folder under the temporary directory.
  // Filled by InstallApplication with prefsFolder (app/install.cpp).
  std::string (*prefsFolder)() = nullptr;
  // The active notebook's font-embedding preference, or -1 when no notebook is active.
  // Filled by InstallDisplay with PrintFontEmbeddingPref (display/commands/menu_state.cpp).
  int (*fontEmbedding)() = nullptr;
  // The active notebook's PostScript font-name method, or -1 when no notebook is active.
  // Filled by InstallDisplay with PrintFontNamingPref (display/commands/menu_state.cpp).
  int (*fontNameMethod)() = nullptr;
  // The face of a family in a style; a face of another family counts as not found.
  // Default: the standard families in the Liberation and DejaVu files of Debian.
  // Filled by mInstallGraphicsServices with mFindFontFace (platform/font_faces.cpp).
  oFontFace (*findFace)(const std::string& family, bool bold, bool italic) = nullptr;
};

extern oPSServices gPSServices;

// The Symbol family's face: every PostScript interpreter has the Symbol font, in the encoding our
// Symbol bytes use, so it is named and never embedded. False for any other family.
bool oSymbolFace(const std::string& family, oFontFace* face);

// The cache folder of converted fonts ("Orvanta_Fonts/" in the preferences folder), made when missing.
std::string oFontCacheFolder();
