// ePseudo: spaces, tabs and other characters sized by a one-byte code rather than drawn from a font.
//
// Only the spaces and the tab are laid out here; the shaped codes (ellipses, h-bar, script ell)
// are one font size wide until their drawing is added.
#pragma once

#include "editor/char.h"

class ePseudo : public eChar {
 public:
  char code = 's';

  oObject* dupBytes() const override;
  void size() override;
  bool isSpace() const override;
  bool isTab() const override;
  bool alphabetic() override;
};

ePseudo* eNewPseudo(char code, const tsts* style, unsigned char colour);
