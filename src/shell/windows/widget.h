// Widgets: drawing ports that live inside a platform window at an origin, with the mouse-tracking
// loop and the exclusive-or feedback drawing used while tracking.
//
// A widget is a native port over its window's raster surface (asked of the platform when the
// widget becomes current), so it draws with the same code as every other device. Widgets of a
// window with no pixels (headless) draw into a surface that keeps nothing.
#pragma once

#include <functional>

#include "graphics/ports/native_port.h"

class oPlatformWindow;

using oTrackProc = std::function<void(oPoint*)>;

class oWidget : public oNativePort {
 public:
  oWidget() = default;
  ~oWidget() override;

  // zone := z; size from it; clip := z; black on white at the screen's scale; origin left as it is.
  void initWidget(const oZone* z);

  void setPort() override;
  void unsetPort() override;
  bool saveIsOK(int32_t x, int32_t y, const oPoint* size) override;

  // Calls drag(p) every 3 ticks while the button is held, then release(p) (widget coordinates).
  virtual void track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc& ghost, unsigned char flag);
  // A line run drawn exclusive-or in black with pen width `width` (moveTo/lineTo/endLine).
  virtual void startGhostLine(int32_t width);
  virtual void drawGhostString(const char* s, int font, int32_t x, int32_t y);
  virtual void invertPolygon(int n, const oPoint* p, int flag);

  // Feedback drawing, each undone by drawing it again. On a white background lines, frames, text
  // and inversion use exclusive-or; on any other background the background colour and the
  // highlight colour swap under them. highlightZone always swaps with the highlight colour.
  void invertZone(const oZone* z, int unused = 0);
  void highlightZone(const oZone* z, int unused = 0);
  // A frame of z in the grey pattern, width by width pixels.
  void outlineZone(const oZone* z, int32_t width);
  // Moves the pixels of z by (dh, dv); the uncovered area is left for the caller to draw.
  void scrollZone(const oZone* z, int32_t dh, int32_t dv);

  // The platform window the widget draws in (null: none).
  virtual oPlatformWindow* hostWindow() const = 0;
  // z (widget coordinates) in window coordinates.
  oZone toWindow(const oZone& z) const;

  // ---- Line runs: ghost runs (startGhostLine) go to the feedback drawing ----
  void startDeluxeLine(int32_t width, const oColor* colour, oLineStyle style, unsigned char mode) override;
  void moveTo(int32_t x, int32_t y) override;
  void move(int32_t dx, int32_t dy) override;
  void lineTo(int32_t x, int32_t y) override;
  void line(int32_t dx, int32_t dy) override;
  void endLine() override;

 protected:
  // Lets go of the window's surface (before the window's pixels go away).
  void releaseDrawing();

 private:
  // A ghost line run: the pen position in widget coordinates and its width (0: no run).
  int32_t ghostWidth_ = 0;
  oPoint ghostPen_{0, 0};
};

// A drawing area on a dialog item.
class oDlgWidget : public oWidget {
 public:
  // The mouse position in the widget's coordinates.
  virtual void getMouse(long* x, long* y);
  oPlatformWindow* hostWindow() const override { return host; }

  long item = 0;
  oPlatformWindow* host = nullptr;
};
