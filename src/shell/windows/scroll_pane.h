// The scroll pane (a view over a large panorama), its scroll bars and the window's size box.
//
// The bars and the size box are drawn by the program into the window's pixels and tracked by its
// own loop, so their parts (20 up/left arrow, 21 down/right arrow, 22 and 23 page areas, 129 the
// thumb) behave exactly the same on every desktop.
#pragma once

#include <string>

#include "shell/windows/pane.h"

// Units per scroll step.
constexpr int32_t kScrollStep = 16;
// Scroll-bar and size-box thickness.
constexpr int32_t kBarThickness = 15;

enum : short { kPartUpArrow = 20, kPartDownArrow = 21, kPartPageUp = 22, kPartPageDown = 23, kPartThumb = 129 };

class mScrollBar;

class oScrollPane : public oPane {
 public:
  void track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc& ghost, unsigned char flag) override;
  void cursor(oPoint* p, int* kind, long* help, oZone* zone) override;
  void repaint() override;
  // Draws the part z of the panorama; nothing here.
  virtual void drawPanorama(oZone* z);

  // This pane in a new window of its own, with a vertical and a horizontal bar.
  void initScrollPane(const std::string& title, const oZone* z, int flags);
  // Sets the panorama's size, keeping the relative scroll position when position is null.
  void setPanorama(int32_t w, int32_t h, const oPoint* position, unsigned char unused = 0);
  // Sets the panorama's size keeping what the view shows where it is (unless the panorama now ends
  // above it): for a panorama measured a part at a time.
  void growPanorama(int32_t w, int32_t h);
  // Scrolls by n steps (positive toward the end), drawing the uncovered area at once when now is set.
  void scroll(long n, unsigned char vertical, unsigned char now);
  // Draws the part of z inside the panorama and erases the rest of z.
  void drawZone(const oZone* z);
  // Steps to autoscroll for a mouse at p, and which bar (null: none); a vertical scroll wins.
  long autoscrollSteps(const oPoint* p, mScrollBar** bar) const;
  // Scrolls by a wheel or touchpad movement of the view (units toward the end of the panorama);
  // movements below one step add up.
  void wheel(int32_t dx, int32_t dy);
  // Page Up, Page Down, Home and End scroll the view vertically; 1 when the key was one of them.
  long pageKey(int code);

  mScrollBar* horizontalBar = nullptr;
  mScrollBar* verticalBar = nullptr;
  int32_t panoramaWidth = -1, panoramaHeight = -1;

 protected:
  oZone zoneForParent(const oZone* z) const override;

 private:
  // The part of the zone (the pane's coordinates) that the window's update under way repaints (all
  // of it when none is under way), so that a blinking caret redraws its few pixels, not the view;
  // false when the update leaves the pane alone.
  bool updatedPart(oZone* part) const;
  int32_t wheelRest_[2] = {0, 0};  // horizontal, vertical: units not yet scrolled
};

class mScrollBar : public oPane {
 public:
  void click(oPoint* p) override;
  void repaint() override;
  void activateAux() override;
  void deactivateAux() override;
  void setScroll(long value, long page, long total);

  // The part under p (pane coordinates), 0 when none or the bar is inactive.
  short partAt(const oPoint* p) const;
  // Moves to value (limited to 0 .. total - page) and scrolls the owner by the change at once.
  void scrollTo(long value);
  long maximum() const { return total > page ? total - page : 0; }
  bool active() const { return total - page > 0; }

  oScrollPane* owner = nullptr;
  unsigned char vertical = 0;
  // In scroll steps; a notebook of tens of thousands of rows passes 32,767 of them.
  int32_t value = 0, page = 0, total = 0;

 private:
  // The thumb's zone along the bar for a value (pane coordinates).
  oZone thumbZone(long forValue) const;
  long valueForThumbAt(int32_t along) const;
  int32_t length() const { return vertical ? zone.bottom - zone.top : zone.right - zone.left; }
  int32_t arrow() const;
};

class mGrowBox : public oPane {
 public:
  void click(oPoint* p) override;
  void repaint() override;
  void activateAux() override;
  void deactivateAux() override;
};

// The scroll pane under p (window coordinates) of window, the deepest one: a scroll bar stands for
// the pane it scrolls; elsewhere the window's focus pane when it is one; else null.
oScrollPane* oScrollPaneAt(oPane* window, oPoint p);

mScrollBar* mNewScrollBar(oPane* parent, const oZone* z, unsigned char vertical, oScrollPane* owner);
mGrowBox* mNewGrowBox(oPane* parent, const oZone* z);
// The size limits of the size box.
constexpr int32_t kMinWindowSide = 5, kMaxWindowSide = 4000;
