// Defaults of the PostScript service record: a temporary preferences folder, no preferences, and
// the standard families found among the Debian font files.
#include "graphics/ps_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "graphics/postscript/type42.h"

namespace {

// Gives PostScript output working defaults until other functions are put into gPSServices.
// oFontCacheFolder asks that record for the preferences folder on each call, so the cache follows
// whichever function is installed. standardFace lets oSymbolFace claim its family first, then
// looks for a readable font file through the table of standard families.
std::string defaultPrefsFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/Orvanta_Prefs-" +
                       std::to_string(static_cast<long>(getuid())) + "/";
  mkdir(folder.c_str(), 0700);
  return folder;
}

// Stands for both preferences, since -1 is what each reports when no notebook is active.
int noPreference() { return -1; }

struct StandardFace {
  const char* family;
  const char* files[4];  // regular, bold, italic, bold italic
};

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

const StandardFace kStandardFaces[] = {
    {"Times", {"LiberationSerif-Regular", "LiberationSerif-Bold", "LiberationSerif-Italic",
               "LiberationSerif-BoldItalic"}},
    {"Helvetica", {"LiberationSans-Regular", "LiberationSans-Bold", "LiberationSans-Italic",
                   "LiberationSans-BoldItalic"}},
    {"Courier", {"LiberationMono-Regular", "LiberationMono-Bold", "LiberationMono-Italic",
                 "LiberationMono-BoldItalic"}},
    {"Tessark", {"DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif-BoldItalic"}},
};

oFontFace standardFace(const std::string& family, bool bold, bool italic) {
  oFontFace face;
  if (oSymbolFace(family, &face)) return face;
  for (const auto& f : kStandardFaces) {
    if (family != f.family) continue;
    const bool dejavu = family == "Tessark";
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    // Style follows the order of files, so bold italic is 1 + 2 = 3. When that file cannot be read
    // the regular one at 0 is tried, and exact then stays false.
    for (int s : {style, 0}) {
      std::string path = std::string(dejavu ? kDejaVu : kLiberation) + f.files[s] + ".ttf";
      if (access(path.c_str(), R_OK) != 0) continue;
      face.path = path;
      face.exact = s == style;
      char name[256] = {};
      // The face is returned even when no PostScript name can be had; psName is then empty.
      if (oConvertTTtoPS(path.c_str(), nullptr, name, true)) face.psName = name;
      return face;
    }
  }
  return face;
}

}  // namespace

oPSServices gPSServices{defaultPrefsFolder, noPreference, noPreference, standardFace};

bool oSymbolFace(const std::string& family, oFontFace* face) {
  if (family != "Symbol") return false;
  face->path.clear();
  face->psName = "Symbol";
  face->exact = true;
  return true;
}

std::string oFontCacheFolder() {
  std::string folder = gPSServices.prefsFolder() + "Orvanta_Fonts/";
  // mkdir makes just the last level, so prefsFolder must already have made its own folder.
  mkdir(folder.c_str(), 0700);
  return folder;
}
