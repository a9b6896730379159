// The program's first window on an X display: started in its specified order, it shows the
// grid document (menu bar, grid view, scroll bars, size box) as in the golden image.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/grid_document.h"
#include "platform/image_compare.h"
#include "platform/qt_shell.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"
#include "shell/windows/window.h"
#include "shell/loop/yield.h"

TEST(FirstWindow, MatchesTheGoldenImage) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (Xvfb is missing)";
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  mQtPlatform platform;
  mInstallPlatform(&platform);
  gNeighbours.OpenDefaultFiles = OpenStandInDocument;

  mStartUp({});
  // The window comes to the front once the splash has had its time, and passes draw it: the test
  // waits for that, with limits only a broken start reaches (a loaded machine is only slower).
  const auto drawn = [] {
    if (mSplashShown || !oActiveWindow) return false;
    for (oPlatformWindow* w : mThePlatform().windowsFrontToBack())
      if (w->hasPendingUpdate()) return false;
    return true;
  };
  QElapsedTimer waited;
  waited.start();
  while (!drawn() && waited.elapsed() < 60000) ProgramEvent();
  ASSERT_TRUE(drawn()) << "the window was not up and drawn after a minute";
  auto* window = static_cast<mQtWindow*>(oActiveWindow->platformWindow());
  QWidget* frame = window->frame();

  const QString golden = QString(ORVANTA_GOLDEN_DIR) + "/first_window.png";
  QImage expected(golden);
  ASSERT_TRUE(std::getenv("ORVANTA_WRITE_GOLDEN") || !expected.isNull()) << "missing " << golden.toStdString();
  const QImage b = expected.convertToFormat(QImage::Format_RGB32);
  // The drawn pixels reach the X server after the pass that drew them: the screen is read again
  // until it agrees with the golden image or some seconds have passed.
  QImage shot;
  int differing = 0;
  waited.restart();
  do {
    ProgramEvent();
    shot = frame->screen()->grabWindow(0, frame->x(), frame->y(), frame->width(), frame->height()).toImage();
    if (std::getenv("ORVANTA_WRITE_GOLDEN") || shot.size() != b.size()) break;
    differing = differingPixels(shot.convertToFormat(QImage::Format_RGB32), b);
  } while (differing >= shot.width() * shot.height() / 200 && waited.elapsed() < 20000);
  if (std::getenv("ORVANTA_WRITE_GOLDEN")) {
    shot.save(golden);
    expected = shot;
  }
  ASSERT_EQ(shot.size(), expected.size());
  EXPECT_LT(differing, shot.width() * shot.height() / 200);

  oDoQuit(0);
  mShutDown();
  mInstallPlatform(nullptr);
}
