// Graphics start-up and the screen checks: the raster services, the deepest screen, depth, grey
// levels, change seeds.
//
// Screens come from Qt; a run without any (a headless test) gets a synthetic 32-bit screen. Our
// pixel maps are 32-bit whatever the screens, so a change of screens only invalidates caches.
#include <QGuiApplication>
#include <QScreen>

#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/install.h"
#include "graphics/ports/patterns.h"
#include "graphics/ports/screen.h"
#include "graphics/ports/zone_ops.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"
#include "platform/qt_fonts.h"
#include "shell/menus/start_tables.h"
#include "shell/windows/window.h"

namespace {

constexpr int32_t kSyntheticDepth = 32;
const oZone kSyntheticScreen{0, 0, 1920, 1080, 0, 0};
int32_t gScreensSeed = 1;
bool gWatchingScreens = false;

// Screens added or removed change the seed that mCheckScreenDepth compares.
void watchScreens() {
  if (gWatchingScreens || !qGuiApp) return;
  gWatchingScreens = true;
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, [] { ++gScreensSeed; });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, [] { ++gScreensSeed; });
}

}  // namespace

void FixColorDepth() {
  int32_t depth = kSyntheticDepth;
  oZone bounds = kSyntheticScreen;
  if (qGuiApp) {
    int best = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
      const int rank = 2 * screen->depth() + 1;  // every Qt screen is a colour screen
      if (rank > best) {
        best = rank;
        const QRect g = screen->geometry();
        bounds = {g.left(), g.top(), g.right() + 1, g.bottom() + 1, 0, 0};
      }
    }
  }
  mMaxDeviceRect = bounds;
  // Drawing is always into 32-bit buffers: the screens' own depth does not limit it.
  oScreenDepth = depth;
  oScreenGrays = oScreenGraysFor(depth, true);
  TheColorTableSeed = gScreensSeed;
}

void mInitGraphics() {
  mInstallGraphicsServices();
  InstallGraphics();
  mColorQuickdraw = true;
  watchScreens();
  FixColorDepth();
  oScreenSixteenPoints = 16;
  oScreenOnePoint = 1;
  oTakeABreath();
  oInitWindows();
  if (qGuiApp) mInstallQtFonts();
  mInitFonts();
  mInitPatTables();
}

void mCheckScreenDepth() {
  if (!mColorQuickdraw || gScreensSeed == TheColorTableSeed) return;
  FixColorDepth();
  // Redraws every cached pixel map later (palette, graph and comment images).
  oInvalidatePixMaps();
}
