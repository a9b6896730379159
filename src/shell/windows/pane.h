// Panes: rectangles of a window that draw themselves, take clicks, keys and cursor questions, and
// hold child panes in creation order. Every pane is a drawing port in its own coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "shell/windows/widget.h"

class oPlatformWindow;

// Edge flags: which edges follow the window when it is resized.
enum : uint32_t {
  kTopFollows = 1u << 31,
  kLeftFollows = 1u << 30,
  kBottomFollows = 1u << 29,
  kRightFollows = 1u << 28,
  kAllEdgesFollow = kTopFollows | kLeftFollows | kBottomFollows | kRightFollows,
};

class oPane : public oWidget {
 public:
  oPane() = default;
  // Deletes the children first to last, then leaves the parent's list.
  ~oPane() override;

  // Operations that climb the tree: by default forwarded to the parent (a window answers them).
  virtual void birth();
  virtual void focus();
  virtual void getLocation(oZone* z);
  virtual void setTitle(const std::string& s);
  virtual void getTitle(std::string* s);
  // Asks for z (null: the whole pane) to be repainted; moves it into the parent's coordinates.
  virtual void invalidate(const oZone* z);
  virtual bool needsRepaint(const oZone* z);
  virtual long close();
  virtual long keystroke(int code);
  virtual long asianKeystroke(unsigned short character);
  // The cursor kind, help code and the zone (this pane's coordinates) where the answer holds.
  virtual void cursor(oPoint* p, int* kind, long* help, oZone* zone);
  virtual void click(oPoint* p);
  virtual void rclick(oPoint* p);
  // 1 when every child agrees to close; stops at the first refusal.
  virtual long confirmClose();
  // Edge-following resize by the change d of the window's width and height.
  virtual void resize(const oPoint* d);
  virtual void repaint();
  virtual void repaintFrameGhost(unsigned char phase);
  virtual void activateAux();
  virtual void deactivateAux();
  virtual void activate();
  virtual void deactivate();
  // The caret blinks; true when something blinked (a caret shows or hides).
  virtual bool blink();
  virtual long background();

  // Places this pane in parent at z (parent's coordinates); o is the own point shown at z's top-left.
  void initPane(oPane* parent, const oZone* z, const oPoint* o);
  // Puts this pane, filling it, in a new window of its own.
  void initNormalPane(const std::string& title, const oZone* z, int flags);

  oPlatformWindow* hostWindow() const override { return window; }

  // The first child whose zone in parent contains p (this pane's coordinates), or null.
  oPane* childAt(const oPoint* p) const;
  // p (this pane's coordinates) in child's coordinates.
  static oPoint toChild(const oPane* child, const oPoint* p);
  // z (this pane's coordinates) in those of its top-level window; *top := that window's pane.
  oZone zoneInWindow(const oZone& z, const oPane** top) const;

  oPane* next = nullptr;
  oPane* firstChild = nullptr;
  oPane* parent = nullptr;
  oZone zoneInParent{};
  uint32_t edgeFlags = 0;
  oPlatformWindow* window = nullptr;

 protected:
  // z (null: the zone in parent) moved into the parent's coordinates.
  virtual oZone zoneForParent(const oZone* z) const;
};

// The root pane: its own parent, the top-level windows as its children. It answers the climbing
// operations itself, so a call forwarded up to it ends there.
class oDesktopPane : public oPane {
 public:
  void birth() override {}
  void focus() override {}
  void getLocation(oZone* z) override;
  void setTitle(const std::string&) override {}
  void getTitle(std::string* s) override;
  void invalidate(const oZone*) override {}
  bool needsRepaint(const oZone*) override { return true; }
  long close() override { return 0; }
};

extern oPane* oDesktop;
