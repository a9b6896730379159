// What the portable shell needs of the window system: the clock, input capture, the mouse,
// cursors, screens and platform windows. The Qt layer installs the real one; tests a fake one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/zone.h"
#include "graphics/ports/colors.h"

class oPlatformPort;
class oRasterSurface;
class oWindow;
struct oDialogLayout;

// How feedback drawing changes the pixels it covers; drawing the same again restores them.
struct oFeedbackInk {
  // false: exclusive-or (every colour turns to its opposite, black to white); true: the highlight
  // manner: pixels of the background colour take the highlight colour and pixels of the highlight
  // colour the background colour, the rest stay (when the highlight colour is the background
  // itself, the background swaps with the foreground instead).
  bool highlight = false;
  oColor back{255, 255, 255, 0xFF};
  oColor fore{0, 0, 0, 0xFF};
};

// A top-level platform window showing one oWindow. Kinds above 99 are the program's own
// (100 + window flags) and carry their oWindow as owner; 99 or less are foreign.
class oPlatformWindow {
 public:
  virtual ~oPlatformWindow() = default;

  // The window's pixel buffer, drawn into by every pane of the window.
  virtual oPlatformPort* port() = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual std::string title() = 0;
  // The content rectangle in global screen coordinates.
  virtual oZone contentRect() = 0;
  virtual void setContentRect(const oZone& global) = 0;
  // The widths of the frame the window system draws around the content (left, top with the
  // title bar and any menu bar, right, bottom); false when they are not known.
  virtual bool frameMargins(oZone* margins) { return false; }
  virtual void show() = 0;
  // Brings the window to the front and gives it the platform's active highlight.
  virtual void select() = 0;
  // Raises the window without activating it (floating windows over documents).
  virtual void raise() {}
  // Zooms the window to the standard content rectangle (global), or back to the size the user gave it.
  virtual void zoom(bool toStandard, const oZone& standard) {}
  // Moves the pixels of z (window coordinates) by (dh, dv) inside the buffer.
  virtual void scrollPixels(const oZone& z, int32_t dh, int32_t dv) = 0;
  // Whether z (window coordinates) meets what is visible of the window.
  virtual bool visibleIn(const oZone& z);
  // Feedback drawing straight on the pixels (window coordinates) with an ink, each undone by
  // doing it again: a filled zone, a frame (solid, or in the grey pattern), a line, a polygon, text
  // (font at the given scale, the left end of its baseline given).
  virtual void feedbackFill(const oZone& z, const oFeedbackInk& ink) {}
  virtual void feedbackFrame(const oZone& z, int32_t width, bool grey, const oFeedbackInk& ink) {}
  virtual void feedbackLine(oPoint from, oPoint to, int32_t width, const oFeedbackInk& ink) {}
  virtual void feedbackPolygon(int n, const oPoint* p, const oFeedbackInk& ink) {}
  virtual void feedbackString(const char* s, int font, int32_t scale, oPoint baselineLeft, const oFeedbackInk& ink) {}
  // Whether the program's active window is this one (its pixels may be saved and restored).
  virtual bool isFrontAndActive() { return true; }
  // Device pixels per point of the window's pixels (2 on a HiDPI screen).
  virtual double pixelRatio() const { return 1.0; }

  // The area waiting for an update event, in window coordinates; empty when its right <= left.
  // Invalidations add to it: two invalidations before an update repaint both areas.
  void invalidate(const oZone& z);
  bool hasPendingUpdate() const { return pending_.right > pending_.left && pending_.bottom > pending_.top; }
  // Takes the pending area for an update (it becomes the area being updated).
  oZone beginUpdate();
  void endUpdate();
  bool updating() const { return updating_; }
  const oZone& updateArea() const { return updateArea_; }

  int kind = 0;
  oWindow* owner = nullptr;
  bool floating = false;

 private:
  oZone pending_{0, 0, 0, 0, 0, 0};
  oZone updateArea_{0, 0, 0, 0, 0, 0};
  bool updating_ = false;
};

// The window system, as seen by the shell.
class mPlatform {
 public:
  virtual ~mPlatform() = default;

  // Ticks (1/60 s) from a monotonic clock.
  virtual uint32_t ticks() = 0;
  // Captures window-system input into the program's queue, waiting at most maxTicks for some.
  virtual void waitForEvents(uint32_t maxTicks) = 0;
  // Captures input for `ticks` ticks whether or not some is already queued, so timed waits do
  // not spin while an event waits in the queue.
  virtual void sleepTicks(uint32_t ticks) { waitForEvents(ticks); }
  // Captures pending input into the program's queue without waiting; runs no program handler.
  virtual void pumpEvents() = 0;
  virtual bool mouseButtonDown() = 0;
  virtual oPoint mousePosition() = 0;  // global
  // 0 the arrow, 1 the I-beam, 3 the plus, otherwise a cursor resource number.
  virtual void setCursor(int cursor) = 0;
  virtual void hideCursorUntilMoved() {}
  // Shows what lies under the mouse (MacRoman text) beside the pointer; empty text hides it.
  virtual void showHelp(const std::string& text) {}
  virtual void beep() = 0;
  // Asks for the user's attention (post true) or stops asking (false).
  virtual void notifyUser(bool post) {}
  virtual uint32_t caretTicks() { return 30; }
  // Usable window area of the screen that most covers the 32 by 32 square around p; false none.
  virtual bool screenAreaAt(oPoint p, oZone* area) = 0;
  // The main screen's usable window area.
  virtual oZone mainScreenArea() = 0;
  virtual int menuBarHeight() { return 20; }
  // Every platform window, front to back (foreign ones included).
  virtual std::vector<oPlatformWindow*> windowsFrontToBack() = 0;
  // A new hidden window with the given global content rectangle; floating windows stay above documents.
  virtual oPlatformWindow* newWindow(const oZone& content, int kind, bool floating, const std::string& title,
                                     oWindow* owner) = 0;
  virtual void disposeWindow(oPlatformWindow* w) = 0;
  // The raster surface over w's backing store (owned by w); null when w has no pixels.
  virtual oRasterSurface* windowSurface(oPlatformWindow* w) { return nullptr; }
  // The splash dialog: shown in front of every window and drawn at once; closed again.
  virtual void showSplash(const oDialogLayout* layout) {}
  virtual void closeSplash() {}
  // Installs the menu bar of the given menus (menu ids, in order).
  virtual void installMenuBar(const std::vector<short>& menus) {}
  // Appends items to a menu of the bar (the Help menu's own items).
  virtual void appendMenuItems(short menu, const std::vector<std::string>& texts) {}
  virtual void redrawMenuBar() {}
  // Shows the title of menu highlighted in the menu bar at once (0: no title highlighted).
  virtual void hiliteMenu(short menu) {}
  // A live menu changed (items, marks, enabling; shell/menus/menus.h): the shown menus follow.
  virtual void menuChanged(short menu) {}
  // Shows a live menu as a pop-up with item `under` at the global point; false when nothing was
  // chosen, else the chosen menu (a submenu's id when chosen there) and item.
  virtual bool popUpMenuSelect(short menu, short under, oPoint global, short* chosenMenu, short* chosenItem) {
    return false;
  }
  // The installed font families, in the order the font list shows them.
  virtual std::vector<std::string> fontFamilies() { return {}; }
  // The current modifier keys (event modifier bits).
  virtual unsigned short modifiers() { return 0; }
  // The decimal separator of the user's number format.
  virtual char decimalSeparator() { return '.'; }
  // Graphics start-up: scratch ports, screens, fonts (the root pane is made by the shell).
  virtual void initGraphics() {}
  // Notices a change of the screens' colours: the colour tables are rebuilt and every cached
  // image dropped (oInvalidatePixMaps).
  virtual void checkScreenDepth() {}
  // Whether the program can show windows at all.
  virtual bool hasDisplay() { return true; }
  // Lets the user drag a new size for w (the size box); false when the size did not change.
  virtual bool trackGrow(oPlatformWindow* w, oPoint start, oPoint* newSize) { return false; }
  // Ends the process at once after a fatal failure during start-up.
  [[noreturn]] virtual void fatalExit(short code);
};

// The installed platform; a headless default (no windows, a real clock) until one is installed.
mPlatform& mThePlatform();
// Ticks (1/60 s) of the system's coarse monotonic clock. The yield reads the time on every call,
// hundreds of thousands of times in one simplification; this clock costs a few nanoseconds to
// read where the precise one costs tens, and its millisecond steps are finer than a tick.
uint32_t mCoarseTicks();
void mInstallPlatform(mPlatform* platform);
