// Windows: the pane at the top of a pane tree, owning a platform window; the root pane; bringing
// windows to the front with floating palettes above documents.
#pragma once

#include <string>

#include "shell/windows/active_windows.h"
#include "shell/windows/pane.h"

// Window flags.
enum : int {
  kWindowHasSizeBox = 4,
  kWindowFloating = 8,
  kWindowPopup = 16,  // borderless, over every window, transparent to the mouse (with kWindowFloating)
  kDocumentWindowFlags = 7,
  kPaletteWindowFlags = 13,
};

class oWindow : public oPane {
 public:
  ~oWindow() override;

  void birth() override;
  void focus() override;
  void getLocation(oZone* z) override;
  void setTitle(const std::string& s) override;
  void invalidate(const oZone* z) override;
  bool needsRepaint(const oZone* z) override;
  long close() override;
  long keystroke(int code) override;
  long asianKeystroke(unsigned short character) override;
  void repaint() override;
  void activate() override;
  void deactivate() override;
  bool blink() override;
  long background() override;
  virtual void initWindow(const std::string& title, const oZone* z, int flags);
  void getTitle(std::string* title) override;

  // Blinks the caret of the active window at most once per caret interval.
  void idle();
  // Idle work with the memory check (more than 40,000 bytes must be free).
  long work();

  // The content rectangle a zoom asks for: the window's top-left with room for the focus pane's
  // panorama and its scroll bars, fitted to the screen; false when the focus pane has no panorama.
  bool idealZoomRect(oZone* r) const;

  oPlatformWindow* platformWindow() const { return window; }
  bool isFloating() const { return (windowFlags & kWindowFloating) != 0; }

  oPane* focusPane = nullptr;
  unsigned char windowFlags = 0;
  unsigned char born = 0;
};

// The next caret-blink time, shared by all windows, and whether the active window's last blink
// showed or hid a caret (with none, a program at rest need not wake for the blink).
extern long mNextBlinkTime;
extern bool mCaretBlinks;

// Creates the root pane.
void oInitWindows();
// Deletes the root pane and so every window.
void oFreeWindows();
// Brings w to the front keeping floating windows above documents; 1 when it changed the front.
long mBringToFront(oPlatformWindow* w);
// Brings every floating window to the front.
void mExposePalettes();
// Zooms w in or out (out: to the ideal size, else the screen's area) and asks for it to be repainted whole.
void mMaximizeWindow(oPlatformWindow* w, short part);
// The own window of a platform window, or null for a foreign one.
oWindow* mOwnWindow(oPlatformWindow* w);
