// Measuring and drawing math text with one walk over its bytes.
#include "display/math/math_text.h"

#include <cstring>
#include <string>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "graphics/fonts/fonts.h"

namespace {

// ':' plain, '*' special, 0xA2 prime, anything else the symbol-font byte drawn instead.
constexpr unsigned char kHighMap[128] = {
    // 0x80
    '*', 0xC0, '*', '*', '*', '*', '*', ':', ':', ':', ':', ':', 'a', 'c', ':', ':',
    '*', ':', '*', ':', 0xF3, 0xF5, ':', ':', ':', ':', ':', ':', ':', ':', ':', ':',
    // 0xA0
    't', 0xB0, 0xA2, ':', 0xB6, 0xB7, 0xB4, 's', 'r', 'g', ':', ':', ':', 0xB9, 0xAE, ':',
    0xA5, ':', 0xA3, 0xB3, 'y', 'm', 'd', 'w', 'P', 'p', 'b', ':', ':', 'z', ':', ':',
    // 0xC0
    0xA6, 0xC3, 'l', 'u', 'f', 'x', 'j', '#', ':', 0xBC, ':', ':', ':', ':', 'Q', 'q',
    ':', ':', ':', ':', '%', ':', ':', 0xA1, 0xD8, ':', ':', ':', ':', ':', ':', ':',
    // 0xE0
    ':', 0xD7, ':', 'W', 'e', 0xC2, ':', 'Y', ':', 0xC1, 'S', 'D', 'F', 'G', '*', 'J',
    0xF1, 'L', 0xF0, 0xD1, 'X', 0xE1, 'n', 0xD0, ':', ':', 'h', 'k', 0xD1, 0xA2, 'X', ':',
};

// These bytes are meant for the symbol font only. In the text font 0xA2 is one of the currency
// signs drawn below.
constexpr char kSymbolPrime[] = "\xA2";
constexpr char kSymbolCross[] = "\xB4";

// Measures on SizePort even while drawing, so both passes advance by the same amounts.
int32_t Width(const char* s, int font) { return SizePort->stringWidth(s, font); }

// One pass over the text: adds up the advance and, when drawing, draws each piece at its place.
class TxtWalk {
 public:
  TxtWalk(int level, const int* fonts, bool draw, int32_t x, int32_t y)
      : level_(level), fonts_(fonts), draw_(draw), x_(x), y_(y) {}

  // Plain bytes collect in run_ and go out as one string; any other byte flushes them first, so
  // pieces keep their order. For "a-b" with widths 6, 7 and 6 the pen ends at 6 + 7 + 1 + 6 = 20.
  // The result is the final pen position, a width only when the walk starts at 0.
  int32_t run(const char* text, int length) {
    bool lastPrime = false;
    for (int i = 0; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      unsigned char symbol = 0;
      const int kind = TxtClass(c, &symbol);
      if (kind == kTxtPlain) {
        run_ += static_cast<char>(c);
        lastPrime = false;
        continue;
      }
      flush();
      switch (kind) {
        case kTxtMinus: minus(); break;
        case kTxtPrime:
        case kTxtMappedPrime: prime(lastPrime); break;
        case kTxtSymbol: symbolByte(symbol); break;
        default: special(c); break;
      }
      lastPrime = kind == kTxtPrime || kind == kTxtMappedPrime;
    }
    flush();
    return x_;
  }

 private:
  int text() const { return fonts_[level_]; }
  int sym() const { return dSymbol[level_]; }

  // Draws without moving the pen. Callers advance x_ themselves, outside any test of draw_, or
  // measured and drawn text would drift apart.
  void piece(const char* s, int font, int32_t dx) {
    if (draw_) DrawPort->drawString(s, font, x_ + dx, y_);
  }
  void flush() {
    if (run_.empty()) return;
    piece(run_.c_str(), text(), 0);
    x_ += Width(run_.c_str(), text());
    run_.clear();
  }
  void minus() {
    const int32_t w = Width("-", sym());
    piece("-", sym(), 0);
    const int32_t points = UpdateSize[level_];
    // At these two sizes on the screen's port a line is drawn over the minus glyph; the advance is
    // the same with or without it.
    if (draw_ && oUseTessark && (points == 12 || points == 16) && !ScaledOffsets()) {
      oZone z{};
      SizePort->stringZone("-", sym(), &z);
      const int32_t m = y_ - (z.bottom - z.top) / 2 - 2;
      DrawPort->startLine(1);
      DrawPort->moveTo(x_ + 1, m);
      DrawPort->lineTo(x_ + w - 1, m);
      DrawPort->endLine();
    }
    x_ += w + 1;
  }
  // Both primes take the symbol font's prime width, doubled after a non-prime, drawn centred.
  void prime(bool lastPrime) {
    // With a prime 4 wide, the first advances 8 and is drawn 2 in, and one right after it advances
    // 4 with no offset, so a double prime takes 12.
    int32_t w = Width(kSymbolPrime, sym());
    if (!lastPrime) w *= 2;
    piece(kSymbolPrime, sym(), w / 2 - Width(kSymbolPrime, sym()) / 2);
    x_ += w;
  }
  void symbolByte(unsigned char b) {
    const char s[2] = {static_cast<char>(b), 0};
    piece(s, sym(), 0);
    x_ += Width(s, sym()) + 1;
  }
  // Currency signs advance their own width + 1 both when measured and when drawn.
  void currency(const char* s) {
    piece(s, text(), 0);
    x_ += Width(s, text()) + 1;
  }
  // Bytes that match no case neither draw nor advance.
  void special(unsigned char c) {
    switch (c) {
      case 0x80: currency("$"); break;
      case 0x82: currency("\xA3"); break;
      case 0x85: currency("\xA2"); break;
      case 0x90:
        piece(kSymbolCross, sym(), 0);
        x_ += Width(kSymbolCross, sym());
        piece("10", text(), 0);
        x_ += Width("10", text());
        break;
      case 0x92:
        piece("?", dWild[level_], 0);
        x_ += Width("?", dWild[level_]);
        break;
      case 0xEE: hBar(); break;
      default: break;  // 0x83, 0x84, 0x86: invisible
    }
  }
  void hBar() {
    const int32_t w = Width("h", text());
    piece("h", text(), 0);
    if (draw_) {
      // At size 12 the bar is 1 thick and rises from 6 to 9 above the baseline, across the left
      // half of the h.
      const int32_t s = dSize[level_];
      DrawPort->startLine(s / 32 + 1);
      DrawPort->moveTo(x_, y_ - s / 2);
      DrawPort->lineTo(x_ + w / 2, y_ - 3 * s / 4);
      DrawPort->endLine();
    }
    x_ += w;
  }

  int level_;
  const int* fonts_;
  bool draw_;
  int32_t x_, y_;
  std::string run_;
};

}  // namespace

int TxtClass(unsigned char c, unsigned char* symbolByte) {
  // Minus and apostrophe are below 0x80 too, so they must be tested before the plain range.
  if (c == '-') return kTxtMinus;
  if (c == '\'') return kTxtPrime;
  if (c < 0x80) return kTxtPlain;
  const unsigned char v = kHighMap[c - 0x80];
  // The map's marker values are taken out first and so cannot serve as symbol bytes. symbolByte is
  // written only for kTxtSymbol and may be null.
  if (v == ':') return kTxtPlain;
  if (v == '*') return kTxtSpecial;
  if (v == 0xA2) return kTxtMappedPrime;
  if (symbolByte) *symbolByte = v;
  return kTxtSymbol;
}

int32_t TxtWidth(int level, const int* fonts, const char* text, int length) {
  return TxtWalk(level, fonts, false, 0, 0).run(text, length);
}

void DrawTxt(int level, const int* fonts, const char* text, const oZone* zone) {
  // The baseline lies a quarter of the font size below the axis: top 0, axis 6 and size 12 give y
  // = 9.
  const int32_t y = zone->top + zone->axis + dQuarterSize[level];
  TxtWalk(level, fonts, true, zone->left, y).run(text, static_cast<int>(std::strlen(text)));
}

// Expects left, top and axis to be set and SizePort not to be null. The height comes from the
// font's metrics, not from the letters, so texts in one font and level are equally tall.
void SizeTxt(int level, const int* fonts, const char* text, oZone* zone) {
  zone->right = zone->left + TxtWidth(level, fonts, text, static_cast<int>(std::strlen(text)));
  const oFontMetrics* m = oGetMetrics(fonts[level], SizePort->scale);
  const int32_t q = dQuarterSize[level];
  // Taken before top changes, which keeps the axis line in place: top 0, axis 0, q = 3 and ascent
  // 10 give top -7 and axis 7, still at 0.
  const int32_t line = zone->top + zone->axis + q;  // the baseline
  zone->top = line - m->ascent;
  zone->bottom = line + m->descent;
  zone->baseline = m->ascent;
  zone->axis = m->ascent - q;
}
