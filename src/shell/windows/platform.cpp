// The pending-update bookkeeping of platform windows and the headless default platform.
#include "shell/windows/platform.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <algorithm>

namespace {

// No windows and no input: what runs before the window system is installed.
class HeadlessPlatform : public mPlatform {
 public:
  uint32_t ticks() override { return mCoarseTicks(); }
  void waitForEvents(uint32_t maxTicks) override {
    // Nothing can arrive to end the wait early, so it sleeps the whole time: 30 ticks give 500 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(maxTicks * 1000 / 60));
  }
  void pumpEvents() override {}
  bool mouseButtonDown() override { return false; }
  oPoint mousePosition() override { return {0, 0}; }
  void setCursor(int) override {}
  void beep() override {}
  bool screenAreaAt(oPoint, oZone* area) override {
    *area = mainScreenArea();
    return true;
  }
  oZone mainScreenArea() override { return {0, 20, 1024, 768, 0, 0}; }
  std::vector<oPlatformWindow*> windowsFrontToBack() override { return {}; }
  oPlatformWindow* newWindow(const oZone&, int, bool, const std::string&, oWindow*) override { return nullptr; }
  void disposeWindow(oPlatformWindow*) override {}
  bool hasDisplay() override { return false; }
};

HeadlessPlatform gHeadless;
mPlatform* gPlatform = &gHeadless;

bool isEmpty(const oZone& z) { return z.right <= z.left || z.bottom <= z.top; }

}  // namespace

bool oPlatformWindow::visibleIn(const oZone& z) {
  oZone all = contentRect();
  // The content rectangle is global and z is not, so it is moved to start at 0,0.
  oZone local{0, 0, all.right - all.left, all.bottom - all.top, 0, 0};
  return z.left < local.right && z.right > local.left && z.top < local.bottom && z.bottom > local.top;
}

void oPlatformWindow::invalidate(const oZone& z) {
  if (isEmpty(z)) return;
  // An empty pending area must not join the union, or its zeros would stretch the result to the
  // window's corner.
  if (!hasPendingUpdate()) {
    pending_ = z;
    return;
  }
  // Keeps one enclosing rectangle: 0 to 10 and 50 to 60 become 0 to 60, the gap included.
  pending_.left = std::min(pending_.left, z.left);
  pending_.top = std::min(pending_.top, z.top);
  pending_.right = std::max(pending_.right, z.right);
  pending_.bottom = std::max(pending_.bottom, z.bottom);
}

oZone oPlatformWindow::beginUpdate() {
  updateArea_ = pending_;
  // Emptied before the drawing starts, so an invalidation made during the update waits for the
  // next one.
  pending_ = oZone{0, 0, 0, 0, 0, 0};
  updating_ = true;
  return updateArea_;
}

void oPlatformWindow::endUpdate() {
  updating_ = false;
  updateArea_ = oZone{0, 0, 0, 0, 0, 0};
}

void mPlatform::fatalExit(short code) {
  std::fprintf(stderr, "Orvanta could not start (error %d).\n", code);
  std::fflush(stderr);
  // Skips destructors and exit handlers, which may rely on parts that never started.
  std::_Exit(70);
}

mPlatform& mThePlatform() { return *gPlatform; }

uint32_t mCoarseTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const int64_t ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  // Multiplies in 64 bits before dividing, so 1250 ms gives 75 ticks; the result wraps at 32 bits.
  return static_cast<uint32_t>(ms * 60 / 1000);
}

// Null goes back to the headless platform, so mThePlatform has an object to return.
void mInstallPlatform(mPlatform* platform) { gPlatform = platform ? platform : &gHeadless; }
