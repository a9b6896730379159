// The faces of font families through fontconfig: file and PostScript name, for PostScript output.
#pragma once

#include <string>

#include "graphics/ps_services.h"

// The face of a family in a style; a match of another family counts as not found. The standard
// families are looked up under the names the screen draws them with.
oFontFace mFindFontFace(const std::string& family, bool bold, bool italic);
