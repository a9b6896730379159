// The tool palette's window: its state, repaint from the cache, click tracking on buttons and
// pop-ups, the help box, and showing, swapping and hiding it with the notebook's preference.
#include "shell/palette/palette.h"

#include <algorithm>
#include <cstdlib>

#include "editor/editing/font_commands.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/fonts/word_wrap.h"
#include "shell/windows/active_windows.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette_placement.h"
#include "shell/windows/platform.h"
#include "shell/windows/window.h"

// Keeps one palette window in step with the active notebook's preference number and turns presses
// on its buttons into commands. SetActivePalette and TogglePalette change the preference,
// ActualizePalette compares it with what is shown, and DoShowHidePalette removes an open window
// before RevealPalette builds the design, pop-ups and pane. The pane repaints from a purgeable
// pixel cache and follows a press with one pair of drag and release handlers for plain buttons and
// another for pop-ups. The globals outlive each window, so the pane's destructor clears the
// pointers that still name it.
std::unique_ptr<paldes> ThePaletteDesign;
std::vector<std::unique_ptr<paldes>> PalettePopups;
// Keeps the palette's place while it is closed; a zone without width means it was never placed.
oZone ThePaletteZone{};
int CurrentPalNum = 0;
unsigned char PaletteHasChanged = 0;
// The preference is clamped to 0..2, so -1 matches none of them and the first ActualizePalette
// with a notebook counts as a change.
int LastPaletteShown = -1;
unsigned char IsHelpOn = 0;
PalettePane* ThePalettePane = nullptr;

namespace {

// Where the palette first appears (screen coordinates), beside the first document window.
constexpr oPoint kFirstPlace{740, 80};
// The cursor method assigns this value outright instead of counting up to it, and draws the help
// box only when restCount_ equals it.
constexpr int kRestTicks = 40;

int32_t* PreferenceNumber() { return gNeighbours.ActivePaletteNumber ? gNeighbours.ActivePaletteNumber() : nullptr; }

void Issue(int32_t code) {
  if (gNeighbours.userCommand) gNeighbours.userCommand(code, 0);
}

// Entry i answers code 0x6800 + i and stays null where there is no design. Clearing destroys the
// old designs, so pointers obtained from PalettePopup do not survive this call.
void LoadPopups() {
  PalettePopups.clear();
  PalettePopups.resize(kPopupListLength);
  for (int i = 0; i < kPopupListLength; ++i) {
    PalettePopups[i] = BuiltInPopupDesign(0x6800 + i);
    if (PalettePopups[i]) InitPalette(PalettePopups[i].get());
  }
}

// The design is dereferenced untested, so number must name an existing one: callers pass 1 or a
// CurrentPalNum that is not 0.
std::unique_ptr<paldes> WorkingDesign(int number) {
  std::unique_ptr<paldes> design = BuiltInPaletteDesign(number);
  InitPalette(design.get());
  return CopyPalette(*design, design->rows, design->cols);
}

oZone Grown(oZone z, int32_t by) { return {z.left - by, z.top - by, z.right + by, z.bottom + by, 0, 0}; }

// Right and bottom edges are excluded, so two zones that touch never both contain a point.
bool Contains(const oZone& z, oPoint p) { return p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom; }

// Whether p lies on the cell of an open pop-up that the pressed button's face covers.
bool OnFace(const paldes& d, const oZone& bounds, oPoint p) {
  // The sign tests are needed because division truncates toward zero: with a spacing of 20, x = -5
  // would give column 0.
  const int32_t x = p.x - bounds.left, y = p.y - bounds.top;
  return x >= 0 && y >= 0 && y / ButtonYSpacing == d.faceRow && x / ButtonXSpacing == d.faceCol;
}

}  // namespace

const paldes* PalettePopup(int32_t code) {
  // The low byte is the index and the byte above must be 0x68, so 0x6803 gives entry 3; before
  // LoadPopups the list is empty and the answer is null.
  const int32_t index = code & 0xFF;
  if ((code & 0xFF00) != 0x6800 || index >= static_cast<int32_t>(PalettePopups.size())) return nullptr;
  return PalettePopups[static_cast<size_t>(index)].get();
}

void StartPalette() {
  ThePaletteDesign = WorkingDesign(1);
  LoadPopups();
}

void InvalidatePalette() {
  if (!ThePalettePane) return;
  ThePalettePane->invalidate(nullptr);
  ThePalettePane->dropCache();
}

void DrawToggleModeButtons() {
  if (!ThePalettePane || !ThePaletteDesign) return;
  const paldes& d = *ThePaletteDesign;
  for (int32_t r = 0; r < d.rows; ++r)
    for (int32_t c = 0; c < d.cols; ++c) {
      const PaletteButton& b = d.at(r, c);
      const paldes* popup = PalettePopup(b.code);
      // A pop-up button is also treated as a toggle when the cell chosen as its face holds a
      // 0x62xx code.
      const bool toggleFace = popup && popup->holds(popup->faceRow, popup->faceCol) &&
                              (popup->at(popup->faceRow, popup->faceCol).code & 0xFF00) == 0x6200;
      if ((b.code & 0xFF00) != 0x6200 && !toggleFace) continue;
      oZone z{};
      if (PaletteSensitiveZone(d, r, c, &z)) continue;
      DrawButtonImage(ThePalettePane, b, z);
    }
}

// ---- Showing, swapping and hiding ----

void SetActivePalette(int n) {
  int32_t* number = PreferenceNumber();
  if (!number) return;
  // Choosing the stored number again turns the palette off: 2 over 2 stores 0, while 2 over 1
  // stores 2. CurrentPalNum moves along, so the comparison with it in ActualizePalette cannot
  // reveal a switch from 1 to 2.
  if (*number != n) *number = CurrentPalNum = n;
  else *number = CurrentPalNum = 0;
  PaletteHasChanged = 1;
  ActualizePalette();
  PaletteHasChanged = 0;
}

void TogglePalette() {
  int32_t* number = PreferenceNumber();
  if (!number) return;
  // Passing the stored number makes SetActivePalette see a repeat and store 0; from 0 it asks for
  // palette 1.
  SetActivePalette(*number ? *number : 1);
}

void ActualizePalette() {
  int32_t* number = PreferenceNumber();
  if (!number) return;
  const int wanted = std::clamp<int>(*number, 0, 2);
  if ((!ThePaletteWin && wanted > 0) || wanted != LastPaletteShown) PaletteHasChanged = 1;
  // Agreement means no window and none wanted, or a window whose number is the wanted one. A
  // notebook preferring 1 while palette 2 is up fails this and causes a rebuild.
  const bool agrees = (!ThePaletteWin && wanted == 0) || (ThePaletteWin && wanted != 0 && wanted == CurrentPalNum);
  if (!agrees || PaletteHasChanged) {
    CurrentPalNum = wanted;
    DoShowHidePalette();
    // Cleared after the rebuild, because the destructor of the old pane sets the flag again.
    PaletteHasChanged = 0;
  }
  LastPaletteShown = wanted;
}

void DoShowHidePalette() {
  if (!PaletteHasChanged) return;
  int32_t* number = PreferenceNumber();
  if (ThePaletteWin) {
    // Read while the window still exists: the next palette opens at this place, and hiding needs
    // the zone it uncovers.
    ThePaletteWin->getLocation(&ThePaletteZone);
    oWindow* old = ThePaletteWin;
    // Cleared before the window is torn down, so code run by deactivate or the destructors no
    // longer finds it through the global.
    ThePaletteWin = nullptr;
    old->deactivate();
    delete old;
    if (CurrentPalNum < 1) return FillInBehindPalette(&ThePaletteZone);
    if (number) *number = CurrentPalNum;
    RevealPalette();
  } else {
    if (number) CurrentPalNum = std::clamp<int>(*number, 0, 2);
    RevealPalette();
  }
}

void RevealPalette() {
  if (CurrentPalNum == 0) return;
  kInitFonts();
  InvalidatePalette();
  ThePaletteDesign = WorkingDesign(CurrentPalNum);
  oCheckMenu((138 << 8) | 1, CurrentPalNum == 1);
  oCheckMenu((138 << 8) | 2, CurrentPalNum == 2);
  LoadPopups();
  // Only left and top carry over from the last palette; right and bottom are recomputed because
  // the new design may have other numbers of rows and columns.
  if (ThePaletteZone.right <= ThePaletteZone.left) ThePaletteZone.left = kFirstPlace.x, ThePaletteZone.top = kFirstPlace.y;
  ThePaletteZone.right = ThePaletteZone.left + ThePaletteDesign->cols * ButtonXSpacing;
  ThePaletteZone.bottom = ThePaletteZone.top + ThePaletteDesign->rows * ButtonYSpacing;
  MakeRoomForPalette(&ThePaletteZone);
  const std::string title = oGetString(623) + " " + oGetString(617);
  auto* pane = new PalettePane;
  // Set before the window is made, since DrawToggleModeButtons draws through this pointer and
  // would do nothing during a repaint without it.
  ThePalettePane = pane;
  const oZone place = ThePaletteZone;
  pane->initNormalPane(title, &place, kPaletteWindowFlags);
  ThePaletteWin = static_cast<oWindow*>(pane->parent);
  pane->birth();
  // The names pop-ups come from the active notebook's declarations.
  if (gDisplayServices.LayoutNamesInPalette) gDisplayServices.LayoutNamesInPalette();
}

// ---- Pop-ups ----

namespace {

// The area a pop-up covers around its buttons' bounds: the frame and the shadow at right and below.
oZone PopupExtent(const oZone& bounds) {
  // The frame takes 2b on every side and the shadow another 4b at right and below: with b = 1,
  // bounds 10..50 across become 8..56.
  const int32_t b = ButtonBeveling;
  return {bounds.left - 2 * b, bounds.top - 2 * b, bounds.right + 6 * b, bounds.bottom + 6 * b, 0, 0};
}

// The pop-up's buttons at bounds, framed, with a shadow at right and below.
void DrawPopup(oGraphPort* port, const paldes& d, const oZone& bounds) {
  const int32_t b = ButtonBeveling;
  DrawPalette(port, d, bounds);
  const oZone frame = Grown(bounds, 2 * b);
  port->frameZone(&frame, 2 * b, &oBlack, 0, 0);
  port->startDeluxeLine(4 * b, &gPaletteColors.darkBevel, 0, 0);
  port->moveTo(frame.left + 4 * b, frame.bottom);
  port->lineTo(frame.right, frame.bottom);
  port->lineTo(frame.right, frame.top + 4 * b);
  port->endLine();
}

// The global position of a pane's top-left corner.
oPoint GlobalOrigin(oPane* pane) {
  oZone window{};
  pane->getLocation(&window);
  return {window.left + pane->originX, window.top + pane->originY};
}

// A pop-up's own window: borderless, over every window, transparent to the mouse (the palette
// keeps tracking the press); it draws the pop-up with its buttons' bounds placed as in PopupExtent.
class PalettePopupWindow : public oWindow {
 public:
  // The design is held by reference, so it must outlive the window; LoadPopups must not run while
  // a pop-up is open.
  PalettePopupWindow(const paldes& design, const oZone& place) : design_(design) {
    initWindow("", &place, kWindowFloating | kWindowPopup);
    born = 1;
  }
  void repaint() override {
    // Equals the left and top margin of PopupExtent, so the buttons land in this window exactly
    // where popupBounds puts them over the palette.
    const int32_t inset = 2 * ButtonBeveling;
    SetPaletteColors(this, false);
    eraseZone(&zone);
    DrawPopup(this, design_, oZone{inset, inset, inset + design_.cols * ButtonXSpacing, inset + design_.rows * ButtonYSpacing, 0, 0});
  }

 private:
  const paldes& design_;
};

}  // namespace

// ---- The pane ----

PalettePane::~PalettePane() {
  closePopupWindow();
  // The globals are cleared only if they still name this pane and its window, so a successor
  // already recorded there is left alone.
  if (ThePalettePane == this) ThePalettePane = nullptr;
  if (ThePaletteWin == parent) ThePaletteWin = nullptr;
  PaletteHasChanged = 1;
  oCheckMenu((138 << 8) | 1, 0);
  oCheckMenu((138 << 8) | 2, 0);
}

void PalettePane::dropCache() { cache_.reset(); }

void PalettePane::eraseOutside(const oZone& cacheZone) {
  // The strips cover what the cached picture leaves bare: with a pane 100 wide and a picture 80
  // wide, the right strip runs from 80 to 100. A pane no larger than the picture gives empty
  // strips, which are skipped.
  const oZone right{cacheZone.right, 0, std::max(zone.right, cacheZone.right), zone.bottom, 0, 0};
  const oZone below{0, cacheZone.bottom, zone.right, std::max(zone.bottom, cacheZone.bottom), 0, 0};
  if (right.right > right.left) eraseZone(&right);
  if (below.bottom > below.top) eraseZone(&below);
}

void PalettePane::repaint() {
  if (!ThePaletteDesign) return;
  const paldes& d = *ThePaletteDesign;
  const oZone cacheZone{0, 0, d.cols * ButtonXSpacing + ButtonBeveling, d.rows * ButtonYSpacing + ButtonBeveling, 0, 0};
  // A missing cache, or a purged one whose memory cannot be had again, is replaced by a new pixel
  // map. When realloc succeeds the memory is back but the picture is not, so the next branch draws
  // it again; an intact cache is used as it is.
  if (!cache_ || (cache_->isPurged() && !cache_->realloc())) {
    cache_.reset(oTryPixMap(&cacheZone));
    if (cache_) DrawPalette(cache_.get(), d, cacheZone);
  } else if (cache_->isPurged()) {
    DrawPalette(cache_.get(), d, cacheZone);
  }
  SetPaletteColors(this, false);
  // Without memory for a pixel map the palette is drawn straight into the window.
  if (!cache_) {
    DrawPalette(this, d, cacheZone);
    eraseOutside(cacheZone);
    return;
  }
  restorePix(0, 0, cache_.get());
  // Toggle buttons are drawn over the copied picture because a mode can change while the cache
  // stays the same.
  DrawToggleModeButtons();
  eraseOutside(cacheZone);
  // Between repaints the memory may be taken back, which is why isPurged is tested above.
  cache_->purgeable();
}

void PalettePane::click(oPoint* p) {
  if (!ThePaletteDesign || !oActiveWindow) return;
  oPaletteHit hit;
  if (!QualifyLocation(*p, *ThePaletteDesign, nullptr, &hit)) return;
  const int32_t shrink = ButtonBorder + ButtonBeveling;
  // Shrinking the zone keeps the highlight off the button's border and bevel.
  hit.zone = Grown(hit.zone, -shrink);
  clickHit = hit;
  if ((hit.code & 0xFF00) != 0x6800) {
    invertZone(&clickHit.zone);
    invertThere = true;
    track([this](oPoint* q) { buttonDrag(*q); }, [this](oPoint* q) { buttonRelease(*q); }, nullptr, 0);
    return;
  }
  openPopup(hit);
  // No design answers the code, so there is nothing to track and the press ends here.
  if (!clickDesign) return;
  track([this](oPoint* q) { popupDrag(*q); }, [this](oPoint* q) { popupRelease(*q); }, nullptr, 0);
}

void PalettePane::buttonDrag(oPoint p) {
  // Inverts only when the pointer crosses the edge; a second inversion restores the pixels, so
  // invertThere must always match what is on screen.
  if (Contains(clickHit.zone, p) == invertThere) return;
  invertZone(&clickHit.zone);
  invertThere = !invertThere;
}

void PalettePane::buttonRelease(oPoint p) {
  // The final position is applied first, so a release outside removes the highlight and issues
  // nothing.
  buttonDrag(p);
  if (!invertThere) return;
  invertZone(&clickHit.zone);
  invertThere = false;
  // Issued last, so nothing here touches the pane after the command has run.
  Issue(clickHit.code);
}

void PalettePane::openPopup(const oPaletteHit& hit) {
  SetFSSTypeStyle();
  closePopupWindow();
  clickDesign = PalettePopup(hit.code);
  if (!clickDesign) return;
  const paldes& d = *clickDesign;
  const int32_t b = ButtonBeveling;
  // Shifts the pop-up so that its face cell lies over the pressed button: with faceRow 1, a
  // spacing of 20, b = 1 and a zone top of 50, the top is 50 - 20 - 2 = 28.
  popupBounds.top = hit.zone.top - d.faceRow * ButtonYSpacing - 2 * b;
  popupBounds.left = hit.zone.left - d.faceCol * ButtonXSpacing - 2 * b;
  popupBounds.bottom = popupBounds.top + d.rows * ButtonYSpacing;
  popupBounds.right = popupBounds.left + d.cols * ButtonXSpacing;
  // The pop-up gets a window of its own over the palette, so that one longer than the palette
  // shows whole; without one (no window system) it is drawn over the palette itself.
  const oZone extent = PopupExtent(popupBounds);
  const oPoint global = GlobalOrigin(this);
  // The window needs global coordinates, while popupBounds and the tracked points stay in the
  // pane's own.
  const oZone place{extent.left + global.x, extent.top + global.y, extent.right + global.x, extent.bottom + global.y, 0, 0};
  auto* window = new PalettePopupWindow(d, place);
  if (window->platformWindow()) {
    popupWindow_ = window;
    window->repaint();
  } else {
    delete window;
    DrawPopup(this, d, popupBounds);
  }
  clickHit.zone = Grown(hit.zone, -unit);
  // No pop-up button is highlighted yet, so the first popupDrag has nothing to take off.
  clickHit.code = 0;
  invertThere = false;
}

void PalettePane::closePopupWindow() {
  delete popupWindow_;
  popupWindow_ = nullptr;
}

void PalettePane::invertPopupZone(const oZone& z) {
  if (!popupWindow_) {
    oZone here = z;
    return invertZone(&here);
  }
  // The pop-up window's origin is the corner of the extent, so pane coordinates are shifted by it:
  // an extent starting at 28 turns 32 into 4.
  const oZone extent = PopupExtent(popupBounds);
  oZone there{z.left - extent.left, z.top - extent.top, z.right - extent.left, z.bottom - extent.top, 0, 0};
  popupWindow_->invertZone(&there);
}

void PalettePane::popupDrag(oPoint p) {
  if (!clickDesign) return;
  oPaletteHit hit;
  const bool live = QualifyLocation(p, *clickDesign, &popupBounds, &hit);
  const bool moved = live != invertThere || hit.zone.left != clickHit.zone.left || hit.zone.top != clickHit.zone.top ||
                     hit.zone.right != clickHit.zone.right;
  if (!moved) return;
  // The old highlight is inverted back only if one was drawn; otherwise this would leave a dark
  // button behind.
  if (invertThere) invertPopupZone(clickHit.zone);
  if (live) invertPopupZone(hit.zone);
  clickHit = hit;
  invertThere = live;
}

void PalettePane::popupRelease(oPoint p) {
  closePopupWindow();
  // Repainting the pane also wipes a pop-up that was drawn over the palette for lack of its own
  // window.
  invalidate(nullptr);
  oPaletteHit hit;
  // The member is cleared before the command runs, so a repaint or cursor call it causes finds no
  // open pop-up; the local pointer still serves to find the command.
  const paldes* design = clickDesign;
  clickDesign = nullptr;
  invertThere = false;
  if (!design) return;
  int32_t command = 0;
  // A live button under the pointer wins; the face cell is tried only when no button qualifies,
  // and any other place leaves the command 0.
  if (QualifyLocation(p, *design, &popupBounds, &hit)) command = hit.code;
  else if (OnFace(*design, popupBounds, p)) command = design->at(design->faceRow, design->faceCol).code;
  // Released on the face (a click on the button) issues the command the face shows.
  if (PopupFaceCommand(command)) command = PopupFaceCommand(command);
  if (!command) return;
  // A command from a pop-up shows its own error; the palette stays usable.
  const short code = oCatchError([&] { Issue(command); });
  if (code) oErrorDialog(code);
}

void PalettePane::cursor(oPoint* p, int* kind, long* help, oZone* zoneOut) {
  if (parent) parent->getLocation(&ThePaletteZone);
  // The keyboard as it is now: the event that asks (an update, say) may carry no modifiers.
  const bool command = (mThePlatform().modifiers() & kCommandKey) != 0;
  if (command) {
    restCount_ = kRestTicks;
    // Moves of up to 6 pixels keep the help box: from (50, 50), x = 56 leaves it and x = 57 wipes
    // it and takes the new point as its anchor.
    if (std::abs(p->x - lastPoint_.x) > 6 || std::abs(p->y - lastPoint_.y) > 6) {
      // Drawn again at once (not later), so that the new box drawn below stays.
      lastPoint_ = *p;
      repaint();
    }
    redraw_ = true;
  } else {
    // The first call after the key is let go wipes the box once.
    if (redraw_) {
      repaint();
      redraw_ = false;
    }
    if (!clickDesign && restCount_ > 0) invalidate(nullptr);
    restCount_ = 0;
    IsHelpOn = 0;
  }
  *kind = 0;
  oPaletteHit hit;
  bool live = false;
  if (clickDesign) {
    live = QualifyLocation(*p, *clickDesign, &popupBounds, &hit);
    // While a pop-up is open, help appears without the key being held.
    restCount_ = kRestTicks;
  } else if (ThePaletteDesign) {
    live = QualifyLocation(*p, *ThePaletteDesign, nullptr, &hit);
  }
  const int32_t helpString = live ? PaletteHelpString(hit.code, CurrentPalNum) : 0;
  if (restCount_ == kRestTicks && live && helpString) {
    IsHelpOn = 1;
    const oZone box = PaletteHelpBox(lastPoint_, clickDesign ? &popupBounds : nullptr, zone.right, zone.bottom);
    // The yellow ground reaches one pixel beyond the box and the text stays one pixel inside: a
    // box from 10 to 50 gives 9 to 51 and 11 to 49.
    const oZone ground = Grown(box, 1);
    paintZone(&ground, &oYellow);
    const std::string text = oGetString(helpString);
    const oZone inner = Grown(box, -1);
    oDrawWordWrapDeluxe(this, text.c_str(), MouseOverPaletteFont, &inner, &oBlack, 1);
    frameZone(&ground, 1, &oBlack, 0, 0);
    ++restCount_;
  }
  *help = live ? helpString : 0;
  *zoneOut = live || hit.inside ? hit.zone : oZone{p->x - 2, p->y - 2, p->x + 2, p->y + 2, 0, 0};
  // While Ctrl is held every move asks again, so the help box follows the pointer.
  if (command || IsHelpOn) *zoneOut = oZone{p->x, p->y, p->x + 1, p->y + 1, 0, 0};
}

long PalettePane::confirmClose() {
  // Closing the palette turns the active notebook's palette preference off, a change of the
  // notebook once; the palette reopens where it was.
  int32_t* number = PreferenceNumber();
  // A preference already 0 is left alone, so the notebook is not marked as changed again.
  if (number && *number != 0) {
    *number = 0;
    if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  }
  oCheckMenu((138 << 8) | 1, 0);
  if (parent) parent->getLocation(&ThePaletteZone);
  // Both numbers go to 0 to match a closed palette, so a later preference of 1 or 2 counts as a
  // change in ActualizePalette.
  CurrentPalNum = 0;
  LastPaletteShown = 0;
  return 1;
}
