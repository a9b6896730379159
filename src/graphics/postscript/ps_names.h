// Names that go into PostScript text and into the font cache, made safe.
#pragma once

#include <string>

// A PostScript name token: only the bytes 33..126 that are no delimiters ( ) < > [ ] { } / %.
std::string oPSNameToken(const std::string& name);
// A cache file name: only [A-Za-z0-9._-], without leading dots; "" when nothing is left.
std::string oCacheFileName(const std::string& name);
