// Measuring text on any port: widths, the metric and outline string zones, accents and carets.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/ports/font_engine.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Measures text by setting the shared mTextSettings and then asking the font engine, so mSetFontIX
// has to come before each request for a width or a zone. stringZone and getAccentLoc try the glyph
// outlines first and fall back on a zone estimated from font metrics when there are none or they
// are refused. Both kinds of zone count downwards from a top of 0. The caret functions work at
// screen scale, a byte at a time.
constexpr size_t kGlyphPiece = 20;

bool isSymbolFamily(int font) { return oFontTable.at(static_cast<size_t>(font)).id.family == SymbolID; }
uint8_t styleOf(int font) { return oFontTable.at(static_cast<size_t>(font)).id.style; }
// Rounds to the nearest unit: 9 points at scale 24 give (216 + 8) / 16 = 14.
int32_t deviceSize(int font, int32_t scale) {
  return (oFontTable.at(static_cast<size_t>(font)).id.size * scale + 8) / 16;
}

// Leaves mTextSettings at screen scale, so code that measures at another scale must set its font
// again afterwards.
int32_t widthAtScreenScale(const char* s, size_t n, int font) {
  mSetAnyPort();
  mSetFontIX(font, oScreenSixteenPoints);
  return gFontEngine->textWidth(mTextSettings, s, n);
}

}  // namespace

// The width comes from mTextSettings, which must already hold this font at this scale; the heights
// come from the font's metrics.
void oMetricStringZone(const char* s, int font, int32_t scale, bool measureOnly, oZone* z) {
  const oFontMetrics m = *oGetMetrics(font, scale);
  const bool symbol = isSymbolFamily(font);
  int32_t ascent = m.ascent;
  z->left = 0;
  z->top = 0;
  z->right = gFontEngine->textWidth(mTextSettings, s, std::strlen(s));
  z->bottom = m.ascent + m.descent;
  z->baseline = m.ascent;
  z->axis = m.ascent - m.quarterHeight;
  // A symbol font stands a quarter lower: at 12 points and scale 16 the baseline goes from 10 to 8
  // and the bottom from 13 to 10.
  if (symbol) {
    z->bottom -= z->bottom / 4;
    z->baseline -= z->baseline / 4;
    z->axis -= z->axis / 4;
    ascent -= ascent / 4;
  }
  bool anyAscender = false, anyDescender = false;
  for (const char* p = s; *p; ++p) {
    anyAscender |= oHasAscender(static_cast<unsigned char>(*p), symbol);
    anyDescender |= oHasDescender(static_cast<unsigned char>(*p), symbol);
  }
  // For "x" in an ordinary font with ascent 10 the drop is 50 / 16 = 3, so the baseline moves to
  // 7. An empty string is treated the same way.
  if (!anyAscender) {
    const int32_t drop = (ascent * 5) / 16;
    z->baseline -= drop;
    z->bottom -= drop;
    z->axis -= drop;
  }
  // This has to follow the drop, or the bottom would keep the old baseline.
  if (!anyDescender) z->bottom = z->baseline;
  if (styleOf(font) & kStyleItalic) {
    // The slant widens the zone by its height: with baseline 10 by 1 when only measuring, by 3
    // with a real italic face and by 4 without one.
    const int32_t b = z->baseline;
    if (measureOnly)
      z->right += (b + 4) / 8;
    else if (gFontEngine->hasItalicFace(oFontTable.at(static_cast<size_t>(font)).id.family))
      z->right += (b + 2) / 4;
    else
      z->right += (3 * b + 4) / 8;
  }
}

// When it returns false the zone is untouched, so the caller can fill it from the metrics instead.
bool oOutlineStringZone(const char* s, int32_t size, oZone* z) {
  double left = 0, right = 0, ascent = 0, descent = 0, pen = 0;
  const size_t n = std::strlen(s);
  oGlyphBox boxes[kGlyphPiece];
  for (size_t start = 0; start < n; start += kGlyphPiece) {
    const size_t count = std::min(kGlyphPiece, n - start);
    if (!gFontEngine->glyphBoxes(mTextSettings, s + start, count, boxes)) return false;
    for (size_t i = 0; i < count; ++i) {
      // Glyphs sit at rounded positions while pen keeps its fraction, so errors do not add up:
      // advances of 6.4 place them at 0, 6 and 13.
      const double x = std::round(pen);
      left = std::min(left, x + boxes[i].left);
      right = std::max(right, x + boxes[i].right);
      ascent = std::max(ascent, -boxes[i].top);
      descent = std::max(descent, boxes[i].bottom);
      pen += boxes[i].advance;
    }
  }
  const int32_t asc = static_cast<int32_t>(std::ceil(ascent));
  // Outlines taller than the size are refused.
  if (asc > size) return false;
  const int32_t desc = static_cast<int32_t>(std::ceil(descent));
  z->left = static_cast<int32_t>(std::floor(left));
  z->top = 0;
  // The advance counts as well as the ink, so a trailing blank still adds width.
  z->right = std::max(static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::lround(pen)));
  z->bottom = asc + desc;
  z->axis = asc - (size + 2) / 4;
  z->baseline = asc;
  return true;
}

int32_t oMeasurePort::stringWidth(const char* s, int font) {
  mSetAPortLikeThis(this);
  mSetFontIX(font, scale);
  return gFontEngine->textWidth(mTextSettings, s, std::strlen(s));
}

int32_t oMeasurePort::asianStringWidth(const unsigned short* s, int font) {
  mSetAPortLikeThis(this);
  mSetFontIX(font, scale);
  size_t n = 0;
  while (s[n]) ++n;
  return gFontEngine->twoByteWidth(mTextSettings, s, n);
}

void oMeasurePort::stringZone(const char* s, int font, oZone* z) {
  mSetAPortLikeThis(this);
  mSetFontIX(font, scale);
  if (mHasOutlineFonts && oOutlineStringZone(s, deviceSize(font, scale), z)) return;
  oMetricStringZone(s, font, scale, measureOnly, z);
}

void oMeasurePort::getAccentLoc(const char* s, int font, int32_t* left, int32_t* right,
                                int32_t* shift) {
  mSetAPortLikeThis(this);
  mSetFontIX(font, scale);
  const bool italic = styleOf(font) & kStyleItalic;
  oZone z{};
  if (mHasOutlineFonts && oOutlineStringZone(s, deviceSize(font, scale), &z)) {
    const size_t n = std::strlen(s);
    // The last character decides the shift, and an empty string gets none. With baseline 40, 'A'
    // gives (-40 + 4) / 8 = -4 and 'f' (40 + 4) / 8 = 5.
    const int info = n ? oCharInfo(static_cast<unsigned char>(s[n - 1])) : 1;
    *left = z.left;
    *right = z.right;
    *shift = ((info - 1) * z.baseline + 4) / 8;
    if (italic) {
      // With baseline 40, italic text moves the left edge by 10 and the shift by 2.
      const int32_t d = (z.baseline + 2) / 4;
      *left += d;
      *shift += d / 4;
    }
    return;
  }
  oMetricStringZone(s, font, scale, measureOnly, &z);
  *left = italic ? (z.baseline + 2) / 4 : 0;
  *right = z.right;
  *shift = 0;
}

bool oFirstAsianByte(char) { return false; }  // text is Mac Roman: no two-byte script

int oGetCharType(char c, const char* familyName) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 128) return typetab[u];
  if (oFirstAsianByte(c)) return kCharLetter;
  const int16_t family = static_cast<int16_t>(GetFontNum(familyName));
  const int type = gFontEngine->charClass(family, u);
  // Letters of the symbol family are reported as kCharOther.
  return type == kCharLetter && family == SymbolID ? kCharOther : type;
}

int oGetCharOffset(const char* word, int font, int32_t x) {
  const size_t n = std::strlen(word);
  // A lone punctuation mark puts the caret after it, wherever x is.
  if (n == 1 && std::strchr(".!,?", word[0])) return 1;
  int32_t before = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t w = widthAtScreenScale(word + i, 1, font);
    if (i + 1 < n) {
      // A byte before the last is passed only when x reaches its right edge.
      if (before + w > x) return static_cast<int>(i);
    } else {
      // On the last byte the caret goes behind it from three tenths of its width: with before 20
      // and w 10, from x = 23.
      return 10 * x >= 10 * before + 3 * w ? static_cast<int>(n) : static_cast<int>(n - 1);
    }
    before += w;
  }
  return 0;
}

int32_t oGetCharPosition(const char* word, int offset, int font) {
  // An offset past the end of the word is the caret after its last byte.
  const size_t n = std::min(static_cast<size_t>(std::max(offset, 0)), std::strlen(word));
  return widthAtScreenScale(word, n, font);
}
