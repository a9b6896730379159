// The PostScript port's strings: font selection with imitated styles, and MacRoman text written as
// runs, Symbol-font characters and glyphs shown by name through a re-encoded copy of the font.
#include "graphics/postscript/ps_port.h"

#include <array>
#include <cmath>
#include <cstring>

#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "graphics/fonts/fonts.h"
#include "graphics/postscript/ps_names.h"
#include "graphics/postscript/type42.h"

namespace {

constexpr int32_t kSymbolBit = 0x100;
constexpr int32_t kNamed = 512;  // kNamed + index into macGlyphEncoding

// The glyph of a MacRoman byte 0x80..0xFF among the standard Macintosh glyph names.
int32_t macGlyph(unsigned char b) { return kNamed + 98 + (b - 0x80); }

struct CodePair {
  unsigned char mac, code;
};

// MacRoman bytes whose glyph the standard encoding has, with its code there.
constexpr CodePair kStandard[] = {
    {0xA0, 0xB2}, {0xA2, 0xA2}, {0xA3, 0xA3}, {0xA4, 0xA7}, {0xA5, 0xB7}, {0xA6, 0xB6},
    {0xA7, 0xFB}, {0xAB, 0xC2}, {0xAC, 0xC8}, {0xAE, 0xE1}, {0xAF, 0xE9}, {0xB4, 0xA5},
    {0xBB, 0xE3}, {0xBC, 0xEB}, {0xBE, 0xF1}, {0xBF, 0xF9}, {0xC0, 0xBF}, {0xC1, 0xA1},
    {0xC4, 0xA6}, {0xC7, 0xAB}, {0xC8, 0xBB}, {0xCA, 0x20}, {0xCE, 0xEA}, {0xCF, 0xFA},
    {0xD0, 0xB1}, {0xD1, 0xD0}, {0xD2, 0xAA}, {0xD3, 0xBA}, {0xD4, 0x60}, {0xD5, 0x27},
    {0xDB, 0xA8}, {0xDC, 0xAC}, {0xDD, 0xAD}, {0xDE, 0xAE}, {0xDF, 0xAF}, {0xE0, 0xB3},
    {0xE1, 0xB4}, {0xE2, 0xB8}, {0xE3, 0xB9}, {0xE4, 0xBD}, {0xF5, 0xF5}, {0xF6, 0xC3},
    {0xF7, 0xC4}, {0xF8, 0xC5}, {0xF9, 0xC6}, {0xFA, 0xC7}, {0xFB, 0xCA}, {0xFC, 0xCB},
    {0xFD, 0xCD}, {0xFE, 0xCE}, {0xFF, 0xCF}};

// MacRoman bytes drawn from the Symbol font, with their code there.
constexpr CodePair kSymbol[] = {
    {0xA1, 0xB0}, {0xA8, 0xD2}, {0xA9, 0xD3}, {0xAA, 0xD4}, {0xAD, 0xB9}, {0xB0, 0xA5},
    {0xB1, 0xB1}, {0xB2, 0xA3}, {0xB3, 0xB3}, {0xB5, 0x6D}, {0xB6, 0xB6}, {0xB7, 0xE5},
    {0xB8, 0xD5}, {0xB9, 0x70}, {0xBA, 0xF2}, {0xBD, 0x57}, {0xC2, 0xD8}, {0xC3, 0xD6},
    {0xC5, 0xBB}, {0xC6, 0x44}, {0xC9, 0xBC}, {0xD6, 0xB8}, {0xD7, 0xE0}, {0xDA, 0xA4},
    {0xF0, 0xF0}};

std::array<int32_t, 128> makePost128() {
  std::array<int32_t, 128> t{};
  for (int b = 0x80; b <= 0xFF; ++b) t[size_t(b - 0x80)] = macGlyph(static_cast<unsigned char>(b));
  for (const auto& p : kStandard) t[size_t(p.mac - 0x80)] = p.code;
  for (const auto& p : kSymbol) t[size_t(p.mac - 0x80)] = kSymbolBit | p.code;
  return t;
}

}  // namespace

// MacRoman 0x80..0xFF: a code of the standard encoding, a Symbol code (0x100 set), or a glyph name
// (512 and above).
const std::array<int32_t, 128> post128chars = makePost128();

namespace {

// The font the illustration dialect's text is in, to switch back after a Symbol character.
std::string gTextFont;
int gTextSize = 0;

}  // namespace

void oPostScriptPort::putPSChar(unsigned char c) {
  if (c >= 32 && c <= 126) {
    if (c == '(' || c == ')' || c == '\\') stream->putChar('\\');
    stream->putChar(char(c));
  } else {
    putF("\\%03o", c);
  }
}

void oPostScriptPort::closeRun(bool* open) {
  if (!*open) return;
  if (PSOutputType == 1)
    putLine(") Tx");
  else
    putF(") tz ");
  *open = false;
}

void oPostScriptPort::putPSSymbol(unsigned char c) {
  if (PSOutputType == 1) {
    // The illustration dialect switches to the symbol font and back.
    putFLine("/_%s %d Tf", oUseTessark ? "Tessark" : "Symbol", gTextSize);
    putF("(");
    putPSChar(c);
    putLine(") Tx");
    putFLine("/_%s %d Tf", gTextFont.c_str(), gTextSize);
    return;
  }
  defMacro(&gPSMacros.TSdef,
           oUseTessark
               ? "/ts {currentfont exch /Tessark findfont fmat makefont setfont show setfont} bind def"
               : "/ts {currentfont exch /Symbol findfont fmat makefont setfont show setfont} bind def");
  putF("(");
  putPSChar(c);
  putLine(") ts");
}

void oPostScriptPort::putPSUnencoded(const char* glyph) {
  putLine("currentfont dup length dict /over_fdic exch def");
  putLine("{1 index /FID ne {over_fdic 3 1 roll put} {pop pop} ifelse } forall");
  putLine("/over_enc 256 array def over_fdic /Encoding get over_enc copy");
  putFLine("200 /%s put", glyph);
  putLine("over_fdic /Encoding over_enc put /over_font over_fdic definefont");
  putLine("currentfont exch setfont (\\310) show setfont");
}

void oPostScriptPort::putPSString(const char* s) {
  bool open = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    const unsigned char b = *p;
    int32_t entry = b;
    if (b == 39)
      entry = kNamed + 10;  // quotesingle
    else if (b == 0xD0 || b == 0xD1)
      entry = macGlyph(b);  // endash, emdash by name
    else if (b >= 0x80)
      entry = post128chars[size_t(b - 0x80)];
    const bool symbol = entry < kNamed && (entry & kSymbolBit);
    const bool named = entry >= kNamed;
    // The illustration dialect's fonts carry the Mac vector: named glyphs are the byte itself.
    if (!symbol && !(named && PSOutputType != 1)) {
      if (!open) putF("(");
      open = true;
      putPSChar(named ? b : static_cast<unsigned char>(entry & 0xFF));
      continue;
    }
    closeRun(&open);
    if (symbol)
      putPSSymbol(static_cast<unsigned char>(entry & 0xFF));
    else
      putPSUnencoded(macGlyphEncoding[entry - kNamed]);
  }
  closeRun(&open);
}

void oPostScriptPort::drawDeluxeString(const char* s, int font, int32_t x, int32_t y,
                                       const oColor* c, unsigned char) {
  const bool ai = PSOutputType == 1;
  putColor(c ? c : &fore);
  if (!ai && !gPSMacros.Tdef) {
    gPSMacros.Tdef = true;
    putLine("/Tz {/fsize exch def /funder exch 0 ne def /fital exch fsize mul 4 div def /fbold "
            "exch 0 ne def");
    putF("/fmat [ fsize 0 fital fsize ");
    if (!flip) putF("neg ");
    putLine("0 0 ] def findfont fmat makefont setfont moveto} bind def");
    putLine("/tz {funder {currentpoint 0 fsize 12 div rmoveto 2 index stringwidth rlineto fsize "
            "24 div setlinewidth stroke moveto} if");
    putLine("fbold {currentpoint fsize 24 div 0 rmoveto 2 index show moveto} if show} bind def");
  }
  oDocFont* entry = nullptr;
  for (auto& e : AllTheDocFonts)
    if (e.font == font) entry = &e;
  const uint8_t style = font >= 0 && size_t(font) < oFontTable.size() ? oFontTable[size_t(font)].id.style : 0;
  if (!entry) opsAddToAllDocFonts(font, style, &entry);
  const int underline = (style >> 2) & 1;
  const int32_t size = (entry->size * scale + 8) / 16;
  if (ai) {
    putLine("0 To");
    putLine("1.000 0.000 0.000 1.000");
    PSForwardFudge = -8.0 * lineWidth / scale;
    putCoord(x);
    PSForwardFudge = -8.0 * lineWidth / scale;
    putCoord(height - y);
    PSForwardFudge = 0;
    putLine("0 Tp");
    putLine("TP");
    putLine("0 Tr");
    putLine("0 O");
    putColor(c ? c : &fore);
    gTextFont = entry->psName;
    gTextSize = int(std::trunc(double(size) * 16 / scale + 1));
    putFLine("/_%s %d Tf", gTextFont.c_str(), gTextSize);
  } else {
    putPoint(x, y);
    putFLine("/%s %d %d %d %d Tz", entry->psName.c_str(), entry->synthBold, entry->synthItalic,
             underline, size);
  }
  if (entry->letter == 'm') {
    putPSString(s);
  } else {
    putF("(");
    for (const char* p = s; *p; ++p) putPSChar(static_cast<unsigned char>(*p));
    putLine(ai ? ") Tx" : ") tz");
  }
  if (ai) putLine("TO");
  oTakeABreath();
}
