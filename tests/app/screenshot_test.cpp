// The program's first window on an X display: started in its specified order, it shows the
// grid document (menu bar, grid view, scroll bars, size box) as in the golden image.
#include <QApplication>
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
  // The window comes to the front after the splash's 240 ticks; then a few passes draw it.
  const long start = oGetTicks();
  while (oGetTicks() - start < 330) ProgramEvent();
  ASSERT_NE(oActiveWindow, nullptr);
  auto* window = static_cast<mQtWindow*>(oActiveWindow->platformWindow());
  QWidget* frame = window->frame();
  const QImage shot = frame->screen()->grabWindow(0, frame->x(), frame->y(), frame->width(), frame->height()).toImage();

  const QString golden = QString(ORVANTA_GOLDEN_DIR) + "/first_window.png";
  if (std::getenv("ORVANTA_WRITE_GOLDEN")) shot.save(golden);
  QImage expected(golden);
  ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
  ASSERT_EQ(shot.size(), expected.size());
  const QImage a = shot.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
  EXPECT_LT(differingPixels(a, b), a.width() * a.height() / 200);

  oDoQuit(0);
  mShutDown();
  mInstallPlatform(nullptr);
}
