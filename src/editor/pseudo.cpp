// ePseudo: layout of spaces and tabs from the font's blank width and metrics.
#include "editor/pseudo.h"

#include <algorithm>

#include "editor/layout.h"
#include "graphics/fonts.h"
#include "graphics/ports.h"

// Gives a space, tab or other coded symbol its box, choosing the width by code and taking height
// and baseline from the font's metrics. Codes without a width rule of their own are as wide as
// fontSize, which also stands in for the measurements when there is no font.
oObject* ePseudo::dupBytes() const { return oDupBytes(*this); }

void ePseudo::size() {
  eChar::size();
  const oFontMetrics* m = font != kNoFont ? oGetMetrics(font, SizePort->scale) : nullptr;
  const int32_t ascent = m ? m->ascent : fontSize;
  const int32_t descent = m ? m->descent : 0;
  if (m) fontSize = m->height;
  const int32_t blank = font != kNoFont ? SizePort->stringWidth(" ", font) : fontSize / 4;
  int32_t width = fontSize;
  if (code == 's') width = blank;
  // A quarter of the blank, rounded and at least 1: a blank of 10 gives 3.
  if (code == 't') width = std::max(1, (blank + 2) / 4);
  if (code == 'T') width = font != kNoFont ? SizePort->stringWidth("\t    ", font) : 4 * blank;
  zone = oZone{0, 0, width, ascent + descent, ascent - (m ? m->quarterHeight : 0), ascent};
}

bool ePseudo::isSpace() const { return code == 's' || code == 't'; }
bool ePseudo::isTab() const { return code == 'T'; }
bool ePseudo::alphabetic() { return code == 'h' || code == 'l'; }

ePseudo* eNewPseudo(char code, const tsts* style, unsigned char colour) {
  auto* node = new ePseudo;
  node->code = code;
  node->colour = colour;
  PackTypeStyle(style ? style : &TheZeroTypeStyle, &node->style);
  return node;
}
