// Family mapping, cached QFonts and measurements for the font engine.
#include "platform/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>
#include <unordered_map>

#include "graphics/fonts/fonts.h"
#include "graphics/fonts/text_encodings.h"
#include "platform/two_byte_text.h"

namespace {

// The one engine instance, stateless itself; what it measures is kept in the cache below.
// mInstallQtFonts hands out its address.
mQtFontEngine gQtEngine;

// Both mToUnicode and charClass choose their table by this test, so the text drawn and the class
// of a byte agree.
bool isSymbolEncoded(int16_t family) { return family == kSymbolFamily || family == kTessarkFamily; }

QString qtFamily(int16_t family) {
  switch (family) {
    case kTimesFamily: return "Liberation Serif";
    case kHelveticaFamily: return "Liberation Sans";
    case kCourierFamily: return "Liberation Mono";
    case kSymbolFamily: return "DejaVu Serif";
    case kTessarkFamily: return "DejaVu Sans";
    default: return QString::fromStdString(mFamilyName(family));
  }
}

// Entries are never removed, and an unordered_map keeps references to its elements valid when it
// grows, so the references mQFont and metricsOf return stay good.
struct FontCache {
  std::unordered_map<uint64_t, QFont> fonts;
  std::unordered_map<uint64_t, QFontMetricsF> metrics;
};
FontCache& cache() {
  static FontCache c;
  return c;
}

// Packs antialiasing into bit 0, style from bit 1, size from bit 9 and family from bit 40. Size 12
// with style 1, antialiased, gives 6144 + 2 + 1 = 6147 below the family. The unsigned casts keep a
// negative family from spreading its sign over the other fields.
uint64_t keyOf(const oTextSettings& t, bool aa) {
  return (uint64_t(uint16_t(t.family)) << 40) | (uint64_t(uint32_t(t.size)) << 9) |
         (uint64_t(t.style) << 1) | (aa ? 1 : 0);
}

// Measures with the antialiased font only, so a text has the same width on one-bit surfaces as on
// others.
const QFontMetricsF& metricsOf(const oTextSettings& text) {
  const uint64_t key = keyOf(text, true);
  auto it = cache().metrics.find(key);
  if (it == cache().metrics.end()) it = cache().metrics.emplace(key, QFontMetricsF(mQFont(text))).first;
  return it->second;
}

}  // namespace

const QFont& mQFont(const oTextSettings& text, bool antialiased) {
  const uint64_t key = keyOf(text, antialiased);
  auto it = cache().fonts.find(key);
  if (it != cache().fonts.end()) return it->second;
  QFont font(qtFamily(text.family));
  // Qt refuses a pixel size of zero or less, so such sizes become 1.
  font.setPixelSize(std::max(1, int(text.size)));
  // Style is a bit set: 3 gives bold italic. When both 32 and 64 are set, the later call wins and
  // the font is expanded.
  font.setBold(text.style & 1);
  font.setItalic(text.style & 2);
  font.setUnderline(text.style & 4);
  if (text.style & 32) font.setStretch(QFont::Condensed);
  if (text.style & 64) font.setStretch(QFont::Expanded);
  font.setKerning(false);  // widths add up character by character, as carets expect
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(antialiased ? QFont::PreferDefault : QFont::NoAntialias);
  return cache().fonts.emplace(key, font).first->second;
}

QString mToUnicode(int16_t family, const char* s, size_t n) {
  QString out;
  out.reserve(int(n));
  const bool symbol = isSymbolEncoded(family);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const char16_t u = symbol ? oSymbolToUnicode(c) : oMacRomanToUnicode(c);
    // A byte without a mapping still yields one character, so the result has n characters and
    // glyphBoxes can index it by byte.
    out.append(QChar(u ? u : char16_t(0xFFFD)));
  }
  return out;
}

void mInstallQtFonts() { gFontEngine = &gQtEngine; }

bool mQtFontEngine::hasFamily(const std::string& name) {
  // These names are drawn from substitute families, so they count as present without asking Qt.
  if (name == "Times" || name == "Helvetica" || name == "Courier" || name == "Symbol" ||
      name == "Tessark")
    return true;
  return QFontDatabase::hasFamily(QString::fromStdString(name));
}

int32_t mQtFontEngine::textWidth(const oTextSettings& text, const char* s, size_t n) {
  if (n == 0) return 0;
  // Rounds once, over the whole run: three characters of 5.4 give 16, where rounding each would
  // give 15.
  return static_cast<int32_t>(
      std::lround(metricsOf(text).horizontalAdvance(mToUnicode(text.family, s, n))));
}

int32_t mQtFontEngine::twoByteWidth(const oTextSettings& text, const unsigned short* codes, size_t n) {
  if (n == 0) return 0;
  const std::u16string u = mInterfaceTwoByteText(codes, n);
  return static_cast<int32_t>(std::lround(metricsOf(text).horizontalAdvance(
      QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size())))));
}

// The caller provides room for n boxes. Each box is relative to its own character's origin on the
// baseline, and its advance is left unrounded.
bool mQtFontEngine::glyphBoxes(const oTextSettings& text, const char* s, size_t n,
                               oGlyphBox* out) {
  const QFontMetricsF& fm = metricsOf(text);
  const QString u = mToUnicode(text.family, s, n);
  for (int i = 0; i < u.size(); ++i) {
    const QRectF ink = fm.boundingRect(u[i]);
    out[i] = {ink.left(), ink.top(), ink.right(), ink.bottom(), fm.horizontalAdvance(u[i])};
  }
  return true;
}

bool mQtFontEngine::hasItalicFace(int16_t family) {
  // Asks about the substitute family, and finds slanted faces by their style names, "Bold Italic"
  // included.
  const QStringList styles = QFontDatabase::styles(qtFamily(family));
  for (const QString& style : styles)
    if (style.contains("Italic") || style.contains("Oblique")) return true;
  return false;
}

int mQtFontEngine::charClass(int16_t family, unsigned char c) {
  const QChar u(isSymbolEncoded(family) ? oSymbolToUnicode(c) : oMacRomanToUnicode(c));
  if (u.isLetter()) return kCharLetter;
  if (u.isNumber()) return kCharDigitLike;
  if (u.isSpace()) return kCharBlank;
  return kCharOther;
}
