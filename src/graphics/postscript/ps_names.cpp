// Names that go into PostScript text and into the font cache, made safe.
#include "graphics/postscript/ps_names.h"

#include <cstring>

std::string oPSNameToken(const std::string& name) {
  std::string out;
  for (unsigned char c : name)
    if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%", c)) out += char(c);
  return out;
}

std::string oCacheFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '_' || c == '-')
      if (!(out.empty() && c == '.')) out += char(c);
  return out;
}
