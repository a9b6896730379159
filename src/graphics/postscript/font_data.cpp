// Font data for PostScript output: names by both name methods, kinds, and programs from Type 1
// outline files or TrueType files converted to Type 42 in the font cache.
#include "graphics/postscript/font_data.h"

#include <sys/stat.h>

#include <cctype>

#include "graphics/fonts/fonts.h"
#include "graphics/postscript/ps_names.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/ps_services.h"
#include "graphics/postscript/type42.h"

// Answers three requests about a document font through oGetPSName: its name, the length of its
// program and the program itself. The name comes first, because it also names the cached Type 42
// file that the other two use. For TrueType the length request must precede the data request,
// since it does the conversion and the data request just reads the cache. Type 1 files are read
// afresh and turned into text each time.
unsigned char macFontMagicByPass = 0;

namespace {

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool isType1(const std::string& path) { return endsWith(path, ".pfb") || endsWith(path, ".pfa"); }

std::string familyOf(int font) {
  if (font < 0 || size_t(font) >= oFontTable.size()) return "";
  return mFamilyName(oFontTable[size_t(font)].id.family);
}

// A file that cannot be examined gives -1, which the cache test below treats like one that is too
// small.
int64_t fileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

std::string type1Text(const std::string& path) {
  std::string bytes;
  if (!oReadWholeFile(path, &bytes)) return "";
  return endsWith(path, ".pfb") ? read_lwfn2(bytes) : bytes;
}

// The search of the font files: kind, sub-kind and the name (N1); clears the imitated styles when
// the family has the requested face.
std::string searchFontFiles(oDocFont* e, const oFontFace& face, unsigned char* bold,
                            unsigned char* italic) {
  // Set before the early return, so a face without a file still leaves a definite kind.
  e->kind = e->subKind = kFontNoData;
  e->resource = -1;
  if (face.path.empty()) return "";
  std::string name;
  if (isType1(face.path)) {
    // The kind stays kFontNoData here, so Type 1 files are recognised by the sub-kind.
    e->subKind = kFontOutlineFile;
    name = oFontNameInType1(type1Text(face.path));
  } else {
    e->kind = e->subKind = kFontPlainFile;
    char buffer[256] = {};
    if (oConvertTTtoPS(face.path.c_str(), nullptr, buffer, true)) name = buffer;
  }
  if (face.exact) *bold = *italic = 0;
  return name;
}

void nameRequest(oDocFont* e, unsigned char* bold, unsigned char* italic) {
  // A name of more than two characters counts as settled, and the styles are left as passed in.
  if (e->psName.size() > 2) return;
  const oFontFace face = gPSServices.findFace(familyOf(e->font), *bold, *italic);
  unsigned char b1 = *bold, i1 = *italic;
  // Fonts are found by the same lookup whatever the method, so the kind is always known.
  const std::string n1 = searchFontFiles(e, face, &b1, &i1);
  // The search returns before clearing the styles when the face has no path, so an exact face
  // clears them here as well.
  if (face.exact) b1 = i1 = 0;
  std::string n2;
  if (!macFontMagicByPass && face.psName.size() > 2) n2 = face.psName;
  std::string name;
  // Method 1 prefers the name read from the font file; otherwise the lookup's own name wins and
  // the file's name is the fallback, where two characters are enough.
  if (FontNameMethod == 1 && n1.size() > 2) {
    name = n1;
  } else if (!n2.empty()) {
    name = n2;
  } else if (n1.size() > 1) {
    name = n1;
  }
  // Either name names the face the lookup found: imitate only what that face lacks.
  if (!name.empty()) {
    *bold = b1;
    *italic = i1;
  }
  // A name made from the family says nothing about the face, so the requested styles stay marked
  // for imitation.
  if (name.size() < 2) name = oGetPSNameViaFilename(e->font);
  if (name.size() > 1) e->psName = oPSNameToken(name);
}

}  // namespace

void oGetPSName(oDocFont* e, oPSRequest request, std::string* data, int32_t* length,
                int* fromOutlineFile, unsigned char* bold, unsigned char* italic) {
  const std::string family = familyOf(e->font);
  e->letter = GetFontMapping(e->font >= 0 && size_t(e->font) < oFontTable.size()
                                 ? oFontTable[size_t(e->font)].id.family
                                 : 0);
  if (request == kPSNameRequest) {
    nameRequest(e, bold, italic);
    return;
  }
  *length = 0;
  const oFontFace face = gPSServices.findFace(family, *bold, *italic);
  // Works on copies of the styles, because length and data requests must not change the caller's
  // flags.
  if (FontNameMethod == 1 || e->kind <= 0) {
    unsigned char b = *bold, i = *italic;
    searchFontFiles(e, face, &b, &i);
  }
  bool outlineText = false;
  if (e->kind == kFontPlainFile && !face.path.empty()) {
    *length = oGetPSNameViaTTF(face.path, e->psName, request == kPSDataRequest, data);
  } else if (e->subKind == kFontOutlineFile && FontNameMethod == 1 && !face.path.empty()) {
    const std::string text = type1Text(face.path);
    *length = int32_t(text.size());
    if (request == kPSDataRequest && data) *data = text;
    outlineText = true;
    if (fromOutlineFile) *fromOutlineFile = 1;
  }
  // With EmbedFonts at 1 just Type 1 outline text may be embedded; a zero length makes the header
  // skip the font.
  if (EmbedFonts == 1 && !outlineText) {
    *length = 0;
    if (data) data->clear();
  }
}

// The first part keeps five characters and each later capital starts a part of three:
// "Helvetica-BoldOblique" gives "HelveBolObl".
std::string create_lwfn_name(const std::string& psName) {
  std::string out;
  int partLimit = 5, inPart = 0;
  for (unsigned char c : psName) {
    if (!std::isalnum(c) && c != '_') continue;
    if (std::isupper(c) && !out.empty()) {
      partLimit = 3;
      inPart = 0;
    }
    if (inPart < partLimit) {
      out += char(c);
      ++inPart;
    }
  }
  return out;
}

std::string oGetPSNameViaFilename(int font) {
  const int16_t family =
      font >= 0 && size_t(font) < oFontTable.size() ? oFontTable[size_t(font)].id.family : 0;
  // The number keeps the names of different unmapped fonts apart, as in "Unknown12".
  if (GetFontMapping(family) == 'f') return "Unknown" + std::to_string(font);
  std::string name = mFamilyName(family);
  if (name.size() < 2) return "Unknown";
  for (char& c : name)
    if (c == ' ') c = '-';
  return name;
}

std::string read_lwfn2(const std::string& pfb) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  size_t p = 0;
  // Segments: 0x80, type (1 text, 2 binary, 3 end), 32-bit little-endian length, the bytes.
  while (p + 6 <= pfb.size() && uint8_t(pfb[p]) == 0x80) {
    const int type = uint8_t(pfb[p + 1]);
    if (type == 3) break;
    const size_t n = size_t(uint8_t(pfb[p + 2])) | size_t(uint8_t(pfb[p + 3])) << 8 |
                     size_t(uint8_t(pfb[p + 4])) << 16 | size_t(uint8_t(pfb[p + 5])) << 24;
    p += 6;
    // A segment claiming more bytes than remain ends the reading, and the text gathered so far is
    // returned.
    if (n > pfb.size() - p) break;
    if (type != 2) {
      out.append(pfb, p, n);
    } else {
      // Positions count from 1 over the segment with its 2-byte header, as a resource held it.
      const size_t total = n + 2;
      for (size_t i = 0; i < n; ++i) {
        const auto c = uint8_t(pfb[p + i]);
        out += kHex[c >> 4];
        out += kHex[c & 15];
        // The first line therefore holds 62 bytes and the next ones 64, while a short remainder
        // joins the last line: 200 bytes break into 62, 64 and 74.
        const size_t position = i + 3;
        if (position % 64 == 0 && position + 64 <= total) out += '\n';
      }
    }
    p += n;
  }
  return out;
}

std::string oFontNameInType1(const std::string& text) {
  const size_t at = text.find("/FontName ");
  if (at == std::string::npos) return "";
  // Ten is the length of "/FontName "; the slash of the name itself is skipped next, so "/FontName
  // /Foo def" gives "Foo".
  size_t p = at + 10;
  while (p < text.size() && (text[p] == '/' || text[p] == ' ')) ++p;
  size_t end = p;
  while (end < text.size() && !std::isspace(uint8_t(text[end]))) ++end;
  std::string name = text.substr(p, end - p);
  return name.size() >= 2 ? name : "";
}

int32_t oGetPSNameViaTTF(const std::string& ttfPath, const std::string& baseName, bool wantData,
                         std::string* data) {
  const std::string base = oCacheFileName(baseName);
  // Without a base name there is no cache file to read or write.
  if (base.empty()) return 0;
  const std::string pfa = oFontCacheFolder() + base + ".pfa";
  // The converter takes a writable buffer, so it gets a copy and baseName stays as it was.
  std::string name = baseName;
  auto convert = [&] {
    oConvertTTtoPS(ttfPath.c_str(), pfa.c_str(), name.data(), false);
    return fileSize(pfa);
  };
  int64_t size = fileSize(pfa);
  // A cached file of 9001 bytes is reused, one of 8500 is converted once, and a result of 5000 is
  // converted a second time. A conversion that leaves no file (-1) is not repeated.
  if (!wantData && size <= kCachedMinimum) {
    size = convert();
    if (size >= 0 && size <= kReconvertMaximum) size = convert();
  }
  if (wantData) {
    std::string bytes;
    // No conversion happens on this path, so a cache file not yet made yields 0.
    if (!oReadWholeFile(pfa, &bytes)) return 0;
    if (data) *data = bytes;
    return int32_t(bytes.size());
  }
  return size > 0 ? int32_t(size) : 0;
}
