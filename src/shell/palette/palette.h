// The tool palette: a floating window of buttons that issue command codes, pop-up palettes, the
// help box shown while Ctrl rests over a button, and showing, swapping and hiding it (menu 138).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ports/colors.h"
#include "shell/palette/palette_designs.h"
#include "shell/palette/palette_layout.h"
#include "shell/windows/pane.h"

class oGraphPort;
class oPixMap;
class oWindow;

// The colours of palette drawing (SetPaletteColors).
struct oPaletteColors {
  oColor foreChar, foreFont, foreCmd, foreMacro, foreComp, darkBevel, brightBevel, back, border;
};
extern oPaletteColors gPaletteColors;

extern std::unique_ptr<paldes> ThePaletteDesign;
// The pop-up designs by the low byte of their code (null where there is none).
extern std::vector<std::unique_ptr<paldes>> PalettePopups;
extern oZone ThePaletteZone;
// 0 none, 1 or 2: the design shown; the pending change of the shown palette; the number the
// active notebook's preference had when the palette was last brought in line with it.
extern int CurrentPalNum;
extern unsigned char PaletteHasChanged;
extern int LastPaletteShown;
extern unsigned char IsHelpOn;
// The palette's fonts (kInitFonts) and the size of character buttons (bPALSIZE when not 0).
extern int PaletteFont12pt, PaletteFontBold, TinyPaletteFont, InfoWindowFont, MouseOverPaletteFont;
constexpr int32_t PALSIZE = 18;
extern int32_t bPALSIZE;

// The pop-up design of a pop-up code, null for none (the index is checked).
const paldes* PalettePopup(int32_t code);

// The fonts of the palette, from the language category.
void kInitFonts();
// The palette's working design (a copy of design 1 with default icons), its pop-ups and metrics.
void StartPalette();
// Drops the drawing cache and asks for the whole palette to be repainted.
void InvalidatePalette();

// Drawing: colours for a port (mono: black and white), one button, a character image, the
// bevel, a whole design at zone's top-left, and the toggle buttons from the current modes.
void SetPaletteColors(oGraphPort* port, bool mono);
void DrawButtonImage(oGraphPort* port, const PaletteButton& button, const oZone& zone);
void DrawCharacterImage(oGraphPort* port, unsigned char ch, int style, const oColor& colour, const oZone& zone);
void DrawButtonBeveling(oGraphPort* port, const oZone& zone);
void DrawPalette(oGraphPort* port, const paldes& design, const oZone& zone);
void DrawToggleModeButtons();
// The icon of a code drawn over a zone (the quick-reference card's icons).
void DrawPaletteIcon(oGraphPort* port, const oZone* zone, int32_t code);

// Menu 138 and the command 0x7503 on the active notebook's palette preference (nothing without
// one): show palette n, or hide it when it is shown; show design 1 or hide.
void SetActivePalette(int n);
void TogglePalette();
// Brings the palette window in line with the active notebook's preference (shows, swaps, hides).
void ActualizePalette();
void DoShowHidePalette();
void RevealPalette();

// The palette's pane: draws from its cache, tracks clicks on buttons and pop-ups, shows help.
class PalettePane : public oPane {
 public:
  ~PalettePane() override;
  void repaint() override;
  void click(oPoint* p) override;
  void rclick(oPoint* p) override { click(p); }
  void cursor(oPoint* p, int* kind, long* help, oZone* zone) override;
  long confirmClose() override;

  // The tracking steps of a click (public for the tests): an ordinary button's drag and
  // release, and a pop-up's.
  void buttonDrag(oPoint p);
  void buttonRelease(oPoint p);
  void popupDrag(oPoint p);
  void popupRelease(oPoint p);
  // Opens the pop-up of the button hit over the palette (without tracking).
  void openPopup(const oPaletteHit& hit);
  // Drops the drawing cache (the next repaint draws every button).
  void dropCache();

  oPaletteHit clickHit;
  bool invertThere = false;
  const paldes* clickDesign = nullptr;
  oZone popupBounds{};

 private:
  void eraseOutside(const oZone& cacheZone);
  // The open pop-up's window, its zone in the pane's coordinates, and a button highlight on it.
  void closePopupWindow();
  void invertPopupZone(const oZone& z);
  std::unique_ptr<oPixMap> cache_;
  oWindow* popupWindow_ = nullptr;
  oPoint lastPoint_{-100, -100};
  int restCount_ = 0;
  bool redraw_ = false;
};

extern PalettePane* ThePalettePane;
