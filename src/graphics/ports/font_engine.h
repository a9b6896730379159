// What the font code asks of the platform's fonts: families, advances, ink boxes, faces.
//
// The platform layer installs its engine at start-up (gFontEngine); until then a headless
// engine with fixed advances answers, so layout code works and tests without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The platform's current text settings, as made by mSetFontIX.
struct oTextSettings {
  int16_t family = 0;
  int32_t size = 12;  // device units
  uint8_t style = 0;
};

// The largest text size a font id holds; sizes from files and pictures are clamped to it.
constexpr int32_t kMaxTextSize = INT16_MAX;

// One glyph: its ink box relative to its pen position (y grows downward) and its advance.
struct oGlyphBox {
  double left, top, right, bottom;
  double advance;
};

// Character classes of oGetCharType.
enum : int { kCharLetter = 0, kCharDigitLike = 1, kCharOther = 2, kCharBlank = 3 };

class oFontEngine {
 public:
  virtual ~oFontEngine() = default;
  virtual bool hasFamily(const std::string& name) = 0;
  // Advance width of n bytes in device units.
  virtual int32_t textWidth(const oTextSettings& text, const char* s, size_t n) = 0;
  // Ink boxes of n bytes, one per byte; false when the font gives no outline metrics.
  virtual bool glyphBoxes(const oTextSettings& text, const char* s, size_t n, oGlyphBox* out) = 0;
  virtual bool hasItalicFace(int16_t family) = 0;
  virtual bool hasOutlineFonts() = 0;
  // Class of a byte above 127 in the named family.
  virtual int charClass(int16_t family, unsigned char c) = 0;
  // Advance width of n two-byte character codes (high byte first; a code below 256 is one
  // byte). Without the script's glyphs: a square per two-byte code and half of one per byte.
  virtual int32_t twoByteWidth(const oTextSettings& text, const unsigned short* codes, size_t n);
};

// Advances of size / 2 per byte, no outline metrics, the standard families only.
class oHeadlessFontEngine : public oFontEngine {
 public:
  bool hasFamily(const std::string& name) override;
  int32_t textWidth(const oTextSettings& text, const char* s, size_t n) override;
  bool glyphBoxes(const oTextSettings&, const char*, size_t, oGlyphBox*) override { return false; }
  bool hasItalicFace(int16_t) override { return true; }
  bool hasOutlineFonts() override { return false; }
  int charClass(int16_t, unsigned char) override { return kCharOther; }
};

extern oFontEngine* gFontEngine;
extern oTextSettings mTextSettings;
