// ePseudo: sizing and drawing of the pseudo-characters by their code.
//
// Spaces and tabs are invisible except in ruler mode, where a space shows as a dot and a tab as a
// line; the ellipses are three dots across their box; the h-bar is an h with a rising stroke; the
// script ell is a polyline from a table of points.
#include "editor/nodes/pseudo.h"

#include <algorithm>
#include <cstring>

#include "editor/layout/layout.h"
#include "graphics/ports/colors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"

namespace {

bool isEllipsis(char code) { return code == '-' || code == '|' || code == '/' || code == '\\'; }

// Direction of the three dots of each ellipsis (x and y of one step).
struct DotDirection {
  char code;
  int kx, ky;
};
constexpr DotDirection kEllipses[] = {{'-', 1, 0}, {'|', 0, 1}, {'/', 1, -1}, {'\\', 1, 1}};

// The script ell, in 1/64 of its drawing box; the first point is a move, the others lines.
constexpr oPoint kScriptEll[32] = {
    {0, 55},  {32, 44}, {56, 31}, {64, 23}, {64, 14}, {60, 6},  {49, 1},  {40, 0},
    {28, 0},  {19, 2},  {12, 9},  {5, 23},  {7, 37},  {14, 50}, {29, 61}, {44, 64},
    {32, 61}, {20, 50}, {13, 37}, {11, 23}, {16, 9},  {22, 2},  {31, 0},  {25, 2},
    {20, 9},  {17, 23}, {19, 37}, {24, 50}, {38, 61}, {47, 64}, {56, 64}, {64, 60},
};

uint8_t fontStyle(int font) { return oFontTable[static_cast<size_t>(font)].id.style; }

// An h-bar in a symbol family is measured and drawn from the same font in Times.
int timesInsteadOfSymbol(int font) {
  oFontSpec spec{};
  oGetFontSpec(font, &spec);
  if (std::strcmp(spec.name, "Symbol") != 0 && std::strcmp(spec.name, "Tessark") != 0) return font;
  std::memset(spec.name, 0, sizeof spec.name);
  std::strcpy(spec.name, "Times");
  const int times = oCreateFont(&spec);
  return times >= 0 && times < kNoFont ? times : font;
}

// Three dots one step apart across the zone, centred, in direction (kx, ky).
void drawDots(const oZone& z, int kx, int ky, int32_t size) {
  const int32_t pen = (4 * size + 16) / 32;
  const int32_t x0 = z.left + pen, x1 = z.right - 2 * pen;
  const int32_t y0 = z.top + pen, y1 = z.bottom - 2 * pen;
  const int32_t stepX = (x1 - x0) / 2 * kx, stepY = (y1 - y0) / 2 * ky;
  DrawPort->startLine(pen);
  for (int i = -1; i <= 1; ++i) DrawPort->dotAt((x0 + x1) / 2 + i * stepX, (y0 + y1) / 2 + i * stepY);
  DrawPort->endLine();
}

void drawDot(const oZone& z, int32_t pen) {
  DrawPort->startLine(pen);
  DrawPort->dotAt((z.left + z.right - pen) / 2, z.top + z.axis);
  DrawPort->endLine();
}

void drawTabLine(const oZone& z) {
  const int32_t unit = (DrawPort->scale + 8) / 16;
  const oColor black{0, 0, 0, 0xFF};
  DrawPort->startDeluxeLine(unit, &black, 0, kModeCopy);
  DrawPort->moveTo(z.left + unit, z.top + z.axis);
  DrawPort->lineTo(z.right - 2 * unit, z.top + z.axis);
  DrawPort->endLine();
}

void drawScriptEll(const oZone& z, int font, int32_t size) {
  const bool italic = fontStyle(font) & kStyleItalic;
  int32_t pen = std::max<int32_t>(1, (3 * size + 64) / 128);
  if (fontStyle(font) & kStyleBold) pen *= 2;
  const int32_t dx = z.right - (italic ? (z.bottom - z.top) / 4 : 0) - pen - z.left;
  const int32_t dy = z.bottom - pen - z.top;
  DrawPort->startLine(pen);
  for (int i = 0; i < 32; ++i) {
    const oPoint& e = kScriptEll[i];
    int32_t x = z.left + (dx * e.x + 32) / 64;
    if (italic) x += dy * (64 - e.y) / 256;
    const int32_t y = z.top + (dy * e.y + 32) / 64;
    if (i == 0)
      DrawPort->moveTo(x, y);
    else
      DrawPort->lineTo(x, y);
  }
  DrawPort->endLine();
}

}  // namespace

oObject* ePseudo::dupBytes() const { return oDupBytes(*this); }

const char* ePseudo::letter() const {
  if (code == 'h') return "h";
  if (code == 'l') return "l";
  return nullptr;
}

void ePseudo::size() {
  eChar::size();
  if (code == 'h' && font != kNoFont) font = static_cast<unsigned char>(timesInsteadOfSymbol(font));
  const oFontMetrics* m = font != kNoFont ? oGetMetrics(font, SizePort->scale) : nullptr;
  const int32_t ascent = m ? m->ascent : fontSize;
  const int32_t descent = m ? m->descent : 0;
  if (m) fontSize = m->height;
  zone = oZone{0, 0, fontSize, ascent + descent, ascent - (m ? m->quarterHeight : 0), ascent};
  if (font == kNoFont) return;
  const int32_t blank = SizePort->stringWidth(" ", font);
  switch (code) {
    case 's': zone.right = blank; break;
    case 't': zone.right = std::max(1, (blank + 2) / 4); break;
    case 'T': zone.right = SizePort->stringWidth("\t    ", font); break;
    case 'h':
      if (inkBox) {
        SizePort->stringZone("h", font, &zone);
        zone.right -= zone.left;
        zone.left = 0;
      } else {
        zone.right = SizePort->stringWidth("h", font);
        zone.bottom = ascent;
      }
      break;
    case 'l':
      zone.right = (ascent + descent) / 4 + (fontStyle(font) & kStyleItalic ? ascent / 4 : 0);
      zone.bottom = ascent;
      break;
    default: break;  // ellipses and unknown codes are one font size wide
  }
  if (inkBox && !isEllipsis(code) && !letter()) {
    // Spaces and unshaped codes keep only the part between the axis and the baseline.
    zone.bottom = zone.baseline = zone.baseline - zone.axis;
    zone.axis = 0;
  }
}

void ePseudo::draw() {
  if (font == kNoFont) return;
  const oZone z = eWhere;
  for (const DotDirection& d : kEllipses)
    if (code == d.code) return drawDots(z, d.kx, d.ky, fontSize);
  switch (code) {
    case 's':
      if (RulerMode) drawDot(z, std::max(1, DrawPort->scale / 16));
      break;
    case 't':
      if (RulerMode) drawDot(z, std::max(1, DrawPort->scale / 32));
      break;
    case 'T':
      if (RulerMode) drawTabLine(z);
      break;
    case 'h': {
      DrawPort->drawString("h", font, z.left, z.top + z.baseline);
      int32_t a = 0, b = 0, shift = 0;
      getAccentLoc(&a, &b, &shift);
      DrawPort->startLine(std::max(1, (fontSize + 16) / 32));
      DrawPort->moveTo(z.left + a / 4, z.top + z.axis / 2);
      DrawPort->lineTo(z.left + (a + b) / 2, z.top + z.axis / 4);
      DrawPort->endLine();
      break;
    }
    case 'l': drawScriptEll(z, font, fontSize); break;
    default: break;
  }
}

void ePseudo::getAccentLoc(int32_t* left, int32_t* right, int32_t* shift) {
  if (letter() && font != kNoFont) return SizePort->getAccentLoc(letter(), font, left, right, shift);
  eExpr::getAccentLoc(left, right, shift);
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
