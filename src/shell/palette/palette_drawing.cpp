// Drawing the tool palette: colours, fonts, buttons by code group, character images, bevels.
#include <cstdio>
#include <cstring>

#include "editor/editing/font_commands.h"
#include "editor/nodes/type_style.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/screen.h"
#include "shell/menus/language.h"
#include "shell/menus/macros.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"

// Draws palette buttons, singly or as a whole design, by sending each code to the routine for its
// group: characters, colours, pop-up faces, title bars, toggles or plain icons. The routines share
// gPaletteColors and the font numbers, so kInitFonts and SetPaletteColors have to run before a
// button is drawn directly. DrawPalette and DrawPaletteIcon set the colours themselves. A pop-up
// button is drawn by passing its face cell back through DrawButtonImage.
oPaletteColors gPaletteColors;
int PaletteFont12pt = 0, PaletteFontBold = 0, TinyPaletteFont = 0, InfoWindowFont = 0, MouseOverPaletteFont = 0;
int32_t bPALSIZE = 0;

namespace {

// The blank face stretched under a character and under the 0x5500 and 0x5600 labels before they
// are drawn.
constexpr int32_t kButtonFace = 12992;

// A toggle button's images (off, on) by the low byte of its code; 0 where there is none.
struct ToggleImages {
  int entry;
  int32_t off, on;
};
// Entry 8 stands for code 0x6208. An entry missing here yields icon 0 and so a blank label.
constexpr ToggleImages kToggleImages[] = {{3, 13152, 13136}, {8, 15040, 15024}, {9, 15072, 15056}};

int MakeFont(const char* family, int32_t size, bool bold, bool condensed, bool extended) {
  oFontSpec spec{};
  std::snprintf(spec.name, sizeof spec.name, "%s", family);
  spec.size = size;
  spec.bold = bold;
  spec.condensed = condensed;
  spec.extended = extended;
  return oCreateFont(&spec);
}

int32_t ToggleIcon(int32_t code) {
  const int entry = code & 0xFF;
  for (const ToggleImages& t : kToggleImages)
    if (t.entry == entry) {
      // Without the ToggleModeState service every toggle shows its off image.
      const bool on = gNeighbours.ToggleModeState && gNeighbours.ToggleModeState(entry);
      return on ? t.on : t.off;
    }
  return 0;
}

// The icon stretched over the zone; a button without one shows a blank label.
void DrawIconSafely(oGraphPort* port, int32_t icon, const oZone& zone) {
  if (icon > 0) {
    port->stretchImage(icon, &zone);
    return;
  }
  // The baseline lies three quarters of the way down: for top 0 and bottom 20 it is 15.
  port->drawDeluxeString(" ", TinyPaletteFont, zone.left + 1, (3 * zone.bottom + zone.top) / 4,
                         &gPaletteColors.foreComp, 1);
}

// Draws the design's face cell with that cell's own icon, so icons must have been assigned to the
// pop-up beforehand. A face must not be a pop-up code that leads back to this one, or the drawing
// would never end.
void DrawPopupButton(oGraphPort* port, int32_t code, const oZone& zone) {
  const paldes* popup = PalettePopup(code);
  if (!popup || !popup->holds(popup->faceRow, popup->faceCol)) return;
  DrawButtonImage(port, popup->at(popup->faceRow, popup->faceCol), zone);
  // The corner mark of a pop-up button.
  port->startDeluxeLine(port->unit, &oOutsideButton, oLineStyle{}, 0);
  // Three strokes, each shorter than the one below, build a small triangle against the right edge.
  port->moveTo(zone.right - 3, zone.bottom - 3);
  port->lineTo(zone.right - 5, zone.bottom - 3);
  port->moveTo(zone.right - 3, zone.bottom - 4);
  port->lineTo(zone.right - 4, zone.bottom - 4);
  port->dotAt(zone.right - 3, zone.bottom - 5);
  port->endLine();
}

void DrawTitleBar(oGraphPort* port, int32_t code, const oZone& zone) {
  port->setColors(&oWhite, &oBlack);
  port->eraseZone(&zone);
  const std::string title = oGetString(PaletteTitleString(code));
  const int32_t width = port->stringWidth(title.c_str(), TinyPaletteFont);
  port->drawDeluxeString(title.c_str(), TinyPaletteFont, (zone.left + zone.right - width) / 2,
                         zone.bottom - port->unit, &oWhite, 1);
  // Undoes the white on black, which would otherwise carry over to whatever is drawn next.
  port->setColors(&oBlack, &oWhite);
}

}  // namespace

void kInitFonts() {
  std::string family = "Helvetica";
  if (oGetLanguageCategory() != 'r') {
    // The application font's family replaces Helvetica only if it has a name and that name leads
    // back to a nonzero family number.
    const std::string byDefault = mFamilyName(mApplicationID);
    if (!byDefault.empty() && mFamilyNumber(byDefault)) family = byDefault;
  }
  PaletteFont12pt = MakeFont(family.c_str(), 16, false, false, false);
  PaletteFontBold = MakeFont(family.c_str(), 16, true, false, false);
  TinyPaletteFont = MakeFont(family.c_str(), 8, true, false, true);
  InfoWindowFont = MakeFont(family.c_str(), 8, false, true, false);
  MouseOverPaletteFont = MakeFont(family.c_str(), 10, false, false, false);
  RecalcFontSizes();
}

// The colours are global, so a call for one port changes them for later drawing on any other. A
// null port sets the table only.
void SetPaletteColors(oGraphPort* port, bool mono) {
  oPaletteColors& c = gPaletteColors;
  if (oScreenGrays > 3 && !mono) {
    c = {oBlack,
         {0x00, 0x32, 0x64, 0xFF},
         {0x00, 0x00, 0x7F, 0xFF},
         {0x64, 0x32, 0x00, 0xFF},
         {0x7F, 0x00, 0x1E, 0xFF},
         {0x33, 0x33, 0x33, 0xFF},
         oWhite,
         oWhite,
         {0xCC, 0xCC, 0xCC, 0xFF}};
    // The comma puts both assignments under the if: with oScreenGrays at 4 or 5 the macro and
    // composite colours turn black and the background light grey, while 6 keeps the full set.
    if (oScreenGrays <= 5) c.foreMacro = c.foreComp = oBlack, c.back = oLtGray;
  } else {
    c = {oBlack, oBlack, oBlack, oBlack, oBlack, oLtGray, oWhite, oWhite, oBlack};
  }
  if (port) port->setColors(&oBlack, &c.back);
}

void DrawCharacterImage(oGraphPort* port, unsigned char ch, int style, const oColor& colour, const oZone& zone) {
  tsts t = TheTypeStyles[0];
  // The mask acts as a remainder only while kStandardStyles is a power of two.
  ImposeTypeStyle(&t, &TheTypeStyles[style & (kStandardStyles - 1)]);
  t.size = bPALSIZE ? bPALSIZE : PALSIZE;
  if (style == 0) std::snprintf(t.family, sizeof t.family, "%s", "Times");
  oFontSpec spec{};
  std::snprintf(spec.name, sizeof spec.name, "%s", t.family[0] == '*' ? "Times" : t.family);
  spec.size = t.size;
  spec.bold = t.bold == 1;
  spec.italic = t.italic == 1 || t.variation() == kVariationItalic;
  const int font = oCreateFont(&spec);
  // A character too large for the button is clipped to it. Afterwards the clip becomes the whole
  // port, so a narrower one set by the caller is not kept.
  const bool clip = t.size > ButtonXSpacing - 2;
  if (clip) port->clipToZone(&zone);
  port->stretchImage(kButtonFace, &zone);
  const char text[2] = {static_cast<char>(ch), 0};
  const int32_t width = port->stringWidth(text, font);
  port->drawDeluxeString(text, font, (zone.left + zone.right - width) / 2 + ButtonBeveling,
                         ButtonBeveling + (3 * zone.bottom + zone.top) / 4, &colour, 1);
  if (clip) port->clipToZone(&port->zone);
}

void DrawButtonBeveling(oGraphPort* port, const oZone& zone) {
  const int32_t b = port->unit;
  oZone z = zone;
  port->startDeluxeLine(b, &gPaletteColors.brightBevel, oLineStyle{}, 0);
  port->moveTo(z.left, z.bottom - b);
  port->lineTo(z.left, z.top);
  port->lineTo(z.right - b, z.top);
  port->endLine();
  // The dark lines start one unit further in, so they leave the bright left and top edges
  // uncovered.
  z.left += b, z.top += b;
  port->startDeluxeLine(b, &gPaletteColors.darkBevel, oLineStyle{}, 0);
  port->moveTo(z.left, z.bottom - b);
  port->lineTo(z.right - b, z.bottom - b);
  port->lineTo(z.right - b, z.top);
  port->endLine();
  port->frameZone(&zone, b, &gPaletteColors.border, oLineStyle{}, 0);
}

void DrawButtonImage(oGraphPort* port, const PaletteButton& button, const oZone& zone) {
  const int32_t code = button.code, group = code & 0xFF00;
  const oPaletteColors& c = gPaletteColors;
  if (!(code & 0xC000)) {
    // 0x1261 gives 0x12 - 16 = style 2 and character 0x61; 0x0F61 has neither 0x3000 bit and takes
    // style 0.
    const int style = (code & 0x3000) ? ((code >> 8) - 16) & 31 : 0;
    DrawCharacterImage(port, static_cast<unsigned char>(code & 0xFF), style, c.foreChar, zone);
  } else if (group == 0x6000) {
    DrawCharacterImage(port, TheTypeStyles[code & 31].letter, 0, c.foreFont, zone);
  } else if (group == 0x5000) {
    DrawMacroButton(port, code, zone);
  } else if (group == 0x6700) {
    oColor colour{};
    ByteToColor(static_cast<unsigned char>(code & 0xFF), &colour);
    port->paintZone(&zone, &colour);
    DrawButtonBeveling(port, zone);
  } else if (group == 0x6800) {
    DrawPopupButton(port, code, zone);
  } else if (group == 0x6900) {
    DrawTitleBar(port, code, zone);
  } else if (code == 0x6400) {
    DrawFSSBox(port, &zone, &c.foreFont);
    DrawButtonBeveling(port, zone);
  } else if (group == 0x5600 || group == 0x5500) {
    port->stretchImage(kButtonFace, &zone);
    auto draw = group == 0x5600 ? gNeighbours.DrawVarRefBox : gNeighbours.DrawWildcardButton;
    // If the service is not set, the button keeps its blank face.
    if (draw) draw(port, &zone, &c.foreFont, code & 0xFF);
  } else if (group == 0x6200) {
    // Toggles ignore button.icon, because their picture depends on the current mode.
    DrawIconSafely(port, ToggleIcon(code), zone);
  } else {
    DrawIconSafely(port, button.icon, zone);
  }
}

void DrawPalette(oGraphPort* port, const paldes& design, const oZone& zone) {
  SetPaletteColors(port, false);
  port->clipToZone(&port->zone);
  port->eraseZone(&zone);
  for (int32_t r = 0; r < design.rows; ++r)
    for (int32_t c = 0; c < design.cols; ++c) {
      oZone z{};
      // A nonzero result means that nothing is drawn for this cell. Otherwise z is relative to the
      // design's corner and is moved to the zone's top-left below.
      if (PaletteSensitiveZone(design, r, c, &z)) continue;
      z.left += zone.left, z.right += zone.left, z.top += zone.top, z.bottom += zone.top;
      const PaletteButton& b = design.at(r, c);
      // Code 0 must not reach DrawButtonImage, which would treat it as a character. A negative
      // icon blanks a button of any group, while 0 passes, since characters and colours need no
      // icon.
      if (b.code && b.icon >= 0) DrawButtonImage(port, b, z);
      else port->eraseZone(&z);
    }
}

// Builds a temporary button, so no design is needed. The zone is dereferenced and must not be
// null.
void DrawPaletteIcon(oGraphPort* port, const oZone* zone, int32_t code) {
  PaletteButton b;
  b.code = code;
  SetDefaultIcon(&b);
  SetPaletteColors(port, false);
  DrawButtonImage(port, b, *zone);
}
