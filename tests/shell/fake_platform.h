// A scripted window system for shell tests: a manual clock, a scripted mouse button, fake windows.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "shell/install.h"
#include "shell/windows/active_windows.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"
#include "shell/windows/platform.h"
#include "shell/windows/window.h"
#include "shell/loop/yield.h"

class FakeWindow : public oPlatformWindow {
 public:
  explicit FakeWindow(const oZone& r) : rect(r) {}
  oPlatformPort* port() override { return nullptr; }
  void setTitle(const std::string& t) override { title_ = t; }
  std::string title() override { return title_; }
  oZone contentRect() override { return rect; }
  void setContentRect(const oZone& r) override { rect = r; }
  void show() override { shown = true; }
  void select() override;
  void scrollPixels(const oZone& z, int32_t dh, int32_t dv) override { ++scrolls; }
  void feedbackFill(const oZone&, const oFeedbackInk& ink) override { feedback.push_back({"fill", ink, {}, {}}); }
  void feedbackFrame(const oZone&, int32_t, bool grey, const oFeedbackInk& ink) override {
    feedback.push_back({grey ? "grey frame" : "frame", ink, {}, {}});
  }
  void feedbackLine(oPoint from, oPoint to, int32_t, const oFeedbackInk& ink) override {
    feedback.push_back({"line", ink, from, to});
  }
  void feedbackPolygon(int n, const oPoint* p, const oFeedbackInk& ink) override {
    oPoint low = n > 0 ? p[0] : oPoint{0, 0}, high = low;
    for (int i = 1; i < n; ++i) {
      low = {std::min(low.x, p[i].x), std::min(low.y, p[i].y)};
      high = {std::max(high.x, p[i].x), std::max(high.y, p[i].y)};
    }
    feedback.push_back({"polygon", ink, low, high});
  }
  void feedbackString(const char*, int, int32_t, oPoint, const oFeedbackInk& ink) override {
    feedback.push_back({"string", ink, {}, {}});
  }
  void zoom(bool toStandard, const oZone& standard) override {
    zoomedTo = toStandard ? standard : oZone{0, 0, 0, 0, 0, 0};
  }
  double pixelRatio() const override { return ratio; }

  oZone rect;
  double ratio = 1.0;  // device pixels per point
  bool shown = false;
  int scrolls = 0;
  oZone zoomedTo{0, 0, 0, 0, 0, 0};
  struct Feedback {
    std::string what;
    oFeedbackInk ink;
    oPoint from{0, 0}, to{0, 0};  // a line's ends, a polygon's least and greatest corner (window coordinates)
  };
  std::vector<Feedback> feedback;  // feedback drawing asked for, in order  // the standard rectangle of the last zoom out (empty: zoomed in)
  std::string title_;
};

class FakePlatform : public mPlatform {
 public:
  uint32_t ticks() override {
    ++tickReads;
    return now;
  }
  void waitForEvents(uint32_t maxTicks) override {
    now += maxTicks;
    if (buttonHeldFor > 0) --buttonHeldFor;
    if (onWait) onWait();
  }
  void pumpEvents() override {
    ++pumps;
    if (onPump) onPump();
  }
  bool mouseButtonDown() override { return buttonHeldFor > 0; }
  oPoint mousePosition() override { return mouse; }
  void setCursor(int c) override { cursors.push_back(c); }
  void beep() override { ++beeps; }
  void hiliteMenu(short menu) override { hilites.push_back(menu); }
  void notifyUser(bool post) override { notified = post; }
  bool screenAreaAt(oPoint, oZone* area) override {
    *area = screen;
    return true;
  }
  oZone mainScreenArea() override { return screen; }
  std::vector<oPlatformWindow*> windowsFrontToBack() override { return front; }
  oPlatformWindow* newWindow(const oZone& content, int kind, bool floating, const std::string& title,
                             oWindow* owner) override {
    FakeWindow* w = new FakeWindow(content);
    w->setTitle(title);
    front.push_back(w);  // new windows open behind until brought to the front
    return w;
  }
  void disposeWindow(oPlatformWindow* w) override {
    front.erase(std::remove(front.begin(), front.end(), w), front.end());
    delete w;
  }
  void bringToFront(oPlatformWindow* w) {
    front.erase(std::remove(front.begin(), front.end(), w), front.end());
    front.insert(front.begin(), w);
  }

  bool popUpMenuSelect(short menu, short under, oPoint global, short* chosenMenu, short* chosenItem) override {
    popups.push_back({menu, under, global});
    *chosenMenu = popupChoice.menu;
    *chosenItem = popupChoice.item;
    return popupChoice.item > 0;
  }
  void menuChanged(short menu) override { changedMenus.push_back(menu); }
  std::vector<std::string> fontFamilies() override { return families; }

  struct Popup {
    short menu, under;
    oPoint global;
  };
  struct Choice {
    short menu = 0, item = 0;  // item 0: nothing chosen
  };
  std::vector<Popup> popups;
  Choice popupChoice;
  std::vector<short> changedMenus;
  std::vector<std::string> families;
  uint32_t now = 1000;
  int tickReads = 0, pumps = 0, beeps = 0;
  std::vector<short> hilites;  // title highlights shown, in order
  bool notified = false;
  int buttonHeldFor = 0;  // waits until the button is released
  oPoint mouse{0, 0};
  std::vector<int> cursors;
  oZone screen{0, 20, 1024, 768, 0, 0};
  std::vector<oPlatformWindow*> front;
  // What the window system calls back while it is pumped (a timer of the open dialog, say).
  std::function<void()> onPump;
  // What happens while the program waits (a signal arriving, the mouse moving).
  std::function<void()> onWait;
};

inline FakePlatform* gFake = nullptr;

inline void FakeWindow::select() { gFake->bringToFront(this); }

// Installs a fresh fake platform and a fresh desktop; restores the globals after each test.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = &fake;
    mInstallPlatform(&fake);
    mInstallShellHooks();
    mFlushEvents();
    oInitWindows();
    KeepRunning = 1;
    mInitiateQuit = 0;
    Lifeboats = 0;
    mWeAreInFront = 1;
    nextchecktime = 0;
    mSplashShown = false;
    mNextActiveWindow = nullptr;
    ThePaletteWin = nullptr;
  }
  void TearDown() override {
    oFreeWindows();
    mFlushEvents();
    mInstallPlatform(nullptr);
    gShellHooks = oShellHooks{};
    gFake = nullptr;
  }

  oWindow* newWindow(int flags = kDocumentWindowFlags, oZone z = {40, 60, 440, 360, 0, 0}) {
    oWindow* w = new oWindow;
    w->initWindow("Test", &z, flags);
    return w;
  }

  FakePlatform fake;
};
