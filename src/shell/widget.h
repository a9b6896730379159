// Widgets: drawing ports that live inside a platform window at an origin, with the mouse-tracking
// loop and the exclusive-or feedback drawing used while tracking.
//
// A widget draws through the platform's native port over its window's pixels: each drawing
// operation hands the widget's geometry (origin, zone, clip, colours, scale) to that port, makes
// it current and lets it draw. Widgets of a window with no pixels (headless) draw nothing.
#pragma once

#include <functional>
#include <memory>

#include "graphics/ports.h"

class oPlatformWindow;

using oTrackProc = std::function<void(oPoint*)>;

class oWidget : public oGraphPort {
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

  // ---- Drawing, forwarded to the platform's port over the window's pixels ----
  int32_t stringWidth(const char* s, int font) override;
  void stringZone(const char* s, int font, oZone* z) override;
  void getAccentLoc(const char* s, int font, int32_t* left, int32_t* right, int32_t* shift) override;
  void drawString(const char* s, int font, int32_t x, int32_t y) override;
  void drawDeluxeString(const char* s, int font, int32_t x, int32_t y, const oColor* colour,
                        unsigned char mode) override;
  void drawRotatedString(const char* s, int font, int32_t x, int32_t y, const oColor* colour, unsigned char mode,
                         int angle) override;
  void drawAsianString(const unsigned short* s, int font, int32_t x, int32_t y, const oColor* colour,
                       unsigned char mode, int angle) override;
  void startDeluxeLine(int32_t width, const oColor* colour, oLineStyle style, unsigned char mode) override;
  void startLine(int32_t width) override;
  void moveTo(int32_t x, int32_t y) override;
  void move(int32_t dx, int32_t dy) override;
  void lineTo(int32_t x, int32_t y) override;
  void line(int32_t dx, int32_t dy) override;
  void dotAt(int32_t x, int32_t y) override;
  void endLine() override;
  void paintZone(const oZone* z, const oColor* colour) override;
  void eraseZone(const oZone* z) override;
  void eraseArea(oRegion* area) override;
  void paintPolygon(int n, const oPoint* p, const oColor* fill, unsigned char mode, int32_t frame,
                    int flags) override;
  void frameZone(const oZone* z, int32_t width, const oColor* colour, oLineStyle style, unsigned char mode) override;
  void paintCircle(const oZone* z) override;
  void integralSign(const oZone* z, int32_t step, int count, int flags, int32_t thickness, int angle) override;
  void paintHorn(const oZone* z, int32_t thickness, int quadrant, unsigned char vertical) override;
  void savePix(int32_t x, int32_t y, oPixMap* pm) override;
  void restorePix(int32_t x, int32_t y, oPixMap* pm) override;
  void restoreStretch(const oZone* z, oPixMap* pm) override;
  void restoreColorize(int32_t x, int32_t y, oPixMap* pm, const oColor* fore, const oColor* back) override;
  void drawImage(int32_t id, const oZone* z, const oColor* fore, const oColor* back, unsigned char mode) override;
  void stretchImage(int32_t id, const oZone* z) override;
  void clipToZone(const oZone* z) override;
  void setColors(const oColor* fore, const oColor* back) override;

 protected:
  // Lets go of the platform's port (before the window's pixels go away).
  void releaseDrawing();

 private:
  // The platform's port, carrying this widget's geometry and current; null when there are no pixels.
  oGraphPort* drawing();

  std::unique_ptr<oGraphPort> drawing_;
  oPlatformWindow* drawingFor_ = nullptr;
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
