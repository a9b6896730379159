// ePseudo: spaces, tabs, ellipses, the h-bar and the script ell, sized and drawn by a one-byte code
// rather than taken from a font's glyph.
#pragma once

#include "editor/nodes/char.h"

class ePseudo : public eChar {
 public:
  char code = 's';

  oObject* dupBytes() const override;
  void encodeText() override;
  void size() override;
  void draw() override;
  void getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) override;
  bool isSpace() const override;
  int32_t whereChar(char ch) override;
  bool isTab() const override;
  bool alphabetic() override;
  void putText() override;

 private:
  // The letter an h-bar or script ell is measured as ("h" or "l"), else null.
  const char* letter() const;
};

ePseudo* eNewPseudo(char code, const tsts* style, unsigned char colour);
