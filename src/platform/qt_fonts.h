// The Qt font engine: the program's families drawn from Liberation and DejaVu through fontconfig.
//
// Times, Helvetica and Courier are Liberation Serif, Sans and Mono (metric-compatible); the
// Symbol family and the program's own symbol font Tessark are Symbol-encoded bytes drawn through
// the Unicode table from DejaVu Serif and DejaVu Sans.
#pragma once

#include <QFont>
#include <QString>

#include "graphics/ports/font_engine.h"

class mQtFontEngine : public oFontEngine {
 public:
  bool hasFamily(const std::string& name) override;
  int32_t textWidth(const oTextSettings& text, const char* s, size_t n) override;
  int32_t twoByteWidth(const oTextSettings& text, const unsigned short* codes, size_t n) override;
  bool glyphBoxes(const oTextSettings& text, const char* s, size_t n, oGlyphBox* out) override;
  bool hasItalicFace(int16_t family) override;
  bool hasOutlineFonts() override { return true; }
  int charClass(int16_t family, unsigned char c) override;
};

// Installs the Qt engine as gFontEngine (needs a QGuiApplication).
void mInstallQtFonts();
// The QFont of text settings (cached); one-bit surfaces ask for it without antialiasing.
const QFont& mQFont(const oTextSettings& text, bool antialiased = true);
// The bytes as Unicode in the family's encoding.
QString mToUnicode(int16_t family, const char* s, size_t n);
