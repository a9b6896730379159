// Program windows under real Qt events: the wheel, F10, the place kept on resizing, the zoom fitted
// to the screen, and pixels at the screen's device pixel ratio.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWheelEvent>

#include "cells_view.h"
#include "foundation/interaction/dialog_layouts.h"
#include "graphics/ports/font_engine.h"
#include "graphics/ports/pixel_map.h"
#include "platform/qt_shell.h"
#include "platform/surface.h"
#include "qt_test_app.h"
#include "shell/install.h"
#include "shell/loop/dispatch.h"
#include "shell/loop/events.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menu_resources.h"

namespace {

class QtWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    platform = std::make_unique<mQtPlatform>();
    platform->installMenuBar(mMenuBarMenus());
    mFlushEvents();
  }
  void TearDown() override {
    for (mQtWindow* w : windows) platform->disposeWindow(w);
    mFlushEvents();
  }
  mQtWindow* open(const oZone& z) {
    auto* w = static_cast<mQtWindow*>(platform->newWindow(z, 107, false, "Window", nullptr));
    w->show();
    QCoreApplication::processEvents();
    windows.push_back(w);
    return w;
  }
  std::unique_ptr<mQtPlatform> platform;
  std::vector<mQtWindow*> windows;
};

oZone sizeOf(const oZone& z) { return oZone{0, 0, z.right - z.left, z.bottom - z.top, 0, 0}; }

// A drawing with text and a slanted line, in points, on a surface over image.
void drawSample(QImage* image) {
  image->fill(Qt::white);
  mSurface surface(image);
  oTextSettings text;
  text.size = 14;
  surface.drawText(oPoint{4, 18}, text, "Hg", 2, oColor{0, 0, 0, 0xFF}, false);
  surface.strokeThin({oPoint{2, 2}, oPoint{37, 23}}, false, oInk{{0, 0, 0, 0xFF}, {255, 255, 255, 0xFF}, nullptr, kModeCopy});
  surface.finish();
}

// How many 2 by 2 blocks of device pixels are not of one colour (none in a doubled image).
int mixedBlocks(const QImage& image) {
  int mixed = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p) ++mixed;
    }
  return mixed;
}

}  // namespace

TEST_F(QtWindow, WheelAndTouchpadMovementsBecomeWheelEventsForTheView) {
  mQtWindow* w = open(oZone{40, 80, 340, 280, 0, 0});
  const int lines = QApplication::wheelScrollLines();
  struct Case {
    QPoint pixels, angle;
    Qt::KeyboardModifiers modifiers;
    int dx, dy;  // of the view, toward the end of the panorama
  } cases[] = {
      {{0, -7}, {0, -20}, Qt::NoModifier, 0, 7},                 // a touchpad: its pixels
      {{3, 0}, {10, 0}, Qt::NoModifier, -3, 0},
      {{}, {0, -120}, Qt::NoModifier, 0, lines * 16},            // a wheel notch down
      {{}, {0, 120}, Qt::NoModifier, 0, -lines * 16},
      {{}, {0, -120}, Qt::ShiftModifier, lines * 16, 0},         // Shift turns it sideways
      {{}, {0, -15}, Qt::NoModifier, 0, lines * 2},              // a fine wheel's eighth notch
  };
  mFlushEvents();
  for (const Case& c : cases) {
    const QPointF local(30, 40);
    QWheelEvent e(local, w->content()->mapToGlobal(local), c.pixels, c.angle, Qt::NoButton, c.modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->content(), &e);
    mEvent got;
    ASSERT_TRUE(mTakeMatching([](const mEvent& e) { return e.what == kWheelEvent; }, &got));
    EXPECT_EQ(got.window, w);
    const oPoint d = mWheelDelta(got.message);
    EXPECT_EQ(d.x, c.dx) << c.angle.x() << "," << c.angle.y();
    EXPECT_EQ(d.y, c.dy) << c.angle.x() << "," << c.angle.y();
    const oZone content = w->contentRect();
    EXPECT_EQ(got.where.x, content.left + 30);
    EXPECT_EQ(got.where.y, content.top + 40);
  }
}

TEST_F(QtWindow, F10OpensTheFirstMenuAndIsNoKeyForTheProgram) {
  mQtWindow* w = open(oZone{40, 80, 340, 280, 0, 0});
  auto* bar = w->frame()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  auto keys = [] { return mRemoveEvents([](const mEvent& e) { return e.what == kKeyDown; }); };
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(w->content(), &press);
  QCoreApplication::processEvents();
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction(), bar->actions().first());
  ASSERT_NE(bar->activeAction()->menu(), nullptr);
  EXPECT_TRUE(bar->activeAction()->menu()->isVisible());
  EXPECT_EQ(keys(), 0);
  bar->activeAction()->menu()->close();
  QCoreApplication::processEvents();

  // Alt stays a modifier for typing: Alt+F10 is the program's.
  QKeyEvent altF10(QEvent::KeyPress, Qt::Key_F10, Qt::AltModifier);
  QApplication::sendEvent(w->content(), &altF10);
  EXPECT_EQ(keys(), 1);
}

TEST_F(QtWindow, ResizingKeepsThePlaceAndZoomFitsTheScreenAndTogglesBack) {
  mQtWindow* w = open(oZone{40, 80, 340, 280, 0, 0});
  const oZone before = w->contentRect();
  for (int grow : {30, -60, 10}) {
    const oZone now = w->contentRect();
    w->setContentRect(oZone{now.left, now.top, now.right + grow, now.bottom + grow, 0, 0});
    QCoreApplication::processEvents();
    const oZone after = w->contentRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, now.right - now.left + grow);
  }
  const oZone user = w->contentRect();

  // Far larger than the screen: the whole frame, menu bar included, fits the available area.
  w->zoom(true, oZone{-100, -100, 5000, 5000, 0, 0});
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->zoomed());
  const QRect area = w->frame()->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->frame()->frameGeometry())) << area.width() << "x" << area.height();
  EXPECT_EQ(w->frame()->frameGeometry().width(), area.width());

  w->zoom(false, oZone{-100, -100, 5000, 5000, 0, 0});
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->zoomed());
  const oZone back = w->contentRect();
  EXPECT_EQ(back.left, user.left);
  EXPECT_EQ(back.top, user.top);
  EXPECT_EQ(sizeOf(back).right, sizeOf(user).right);
  EXPECT_EQ(sizeOf(back).bottom, sizeOf(user).bottom);
}

TEST(HiDpi, ASurfaceAtRatio2DrawsAtDevicePixelsNotAnUpscaledCopy) {
  mEnsureTestApp();
  QImage one(40, 26, QImage::Format_ARGB32_Premultiplied);
  drawSample(&one);
  QImage two(80, 52, QImage::Format_ARGB32_Premultiplied);
  two.setDevicePixelRatio(2);
  drawSample(&two);
  // The doubled ratio-1 drawing has no mixed blocks; fonts and lines at ratio 2 do.
  const QImage doubled = one.scaled(80, 52, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_EQ(mixedBlocks(doubled), 0);
  EXPECT_GT(mixedBlocks(two), 20);
  // Yet it is the same drawing: the ink lies in the same points.
  const QImage down = two.scaled(40, 26, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int inkOne = 0, inkBoth = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 40; ++x)
      if (qGray(one.pixel(x, y)) < 128) {
        ++inkOne;
        if (qGray(down.pixel(x, y)) < 200) ++inkBoth;
      }
  EXPECT_GT(inkOne, 20);
  EXPECT_GT(inkBoth * 10, inkOne * 8);
  // Drawing bounds and the clip stay in points.
  mSurface surface(&two);
  const oPixelRect all = surface.drawable();
  EXPECT_EQ(all.width, 40);
  EXPECT_EQ(all.height, 26);
}

// Run at the screen's ratio (the test suite runs it again with QT_SCALE_FACTOR=2).
// A part of the window exposed again (a menu closed over it) shows the pixels last handed to the
// window system, not a drawing still going on: the next hand-over compares against what the screen
// holds, so none of its changes is left off the screen.
TEST_F(QtWindow, AnExposedPartShowsThePixelsLastHandedOver) {
  mQtWindow* w = open(oZone{40, 80, 240, 180, 0, 0});
  const auto shown = [w] {
    const QImage on = w->content()->grab().toImage();
    return on.pixel(on.width() / 2, on.height() / 2) & 0xFFFFFF;
  };
  w->pixels().fill(Qt::red);
  w->showChanges();
  EXPECT_EQ(shown(), 0xFF0000u);
  w->pixels().fill(Qt::blue);  // drawn, not yet handed over
  EXPECT_EQ(shown(), 0xFF0000u) << "an expose showed a drawing not handed over";
  w->showChanges();
  EXPECT_EQ(shown(), 0x0000FFu);
}

TEST_F(QtWindow, HiDpiWindowPixelsAreDevicePixelsAndPixelOperationsWorkOnThem) {
  mQtWindow* w = open(oZone{40, 80, 240, 180, 0, 0});
  const qreal ratio = w->content()->devicePixelRatioF();
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
  }
  EXPECT_EQ(w->pixelRatio(), ratio);
  EXPECT_EQ(w->pixels().width(), qRound(200 * ratio));
  EXPECT_EQ(w->pixels().height(), qRound(100 * ratio));

  // A block of one device pixel at (10, 10) points moves by 5 points: by 5 * ratio device pixels.
  QImage& pixels = w->pixels();
  pixels.fill(Qt::white);
  const int at = qRound(10 * ratio);
  pixels.setPixel(at, at, qRgb(255, 0, 0));
  w->scrollPixels(oZone{0, 0, 200, 100, 0, 0}, 5, 0);
  const int moved = qRound(15 * ratio);
  EXPECT_EQ(pixels.pixel(moved, at) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels.pixel(at, at) & 0xFFFFFF, 0xFFFFFFu);

  // Exclusive-or feedback over a zone in points covers its device pixels, and undoes itself.
  const QImage saved = pixels.copy();
  w->feedbackFill(oZone{20, 20, 30, 25, 0, 0}, oFeedbackInk{});
  int inverted = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) inverted += (pixels.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_EQ(inverted, qRound(10 * ratio) * qRound(5 * ratio));
  w->feedbackFill(oZone{20, 20, 30, 25, 0, 0}, oFeedbackInk{});
  EXPECT_EQ(pixels, saved);

  // Pixels saved into a pixel map and put back are the same device pixels.
  w->surface().fillRect(oPixelRect{8, 8, 30, 20}, oInk{{0, 0, 255, 0xFF}, {255, 255, 255, 0xFF}, nullptr, kModeCopy});
  w->surface().drawText(oPoint{9, 22}, oTextSettings{}, "Ag", 2, oColor{255, 255, 0, 0xFF}, false);
  w->surface().finish();
  const QImage drawn = pixels.copy();
  const oZone area{0, 0, 40, 30, 0, 0};
  std::unique_ptr<oPixMap> under(oNewPixMap(&area, 16, kPixMap32));
  w->surface().readPixels(oPixelRect{5, 5, 40, 30}, under.get());
  pixels.fill(Qt::white);
  w->surface().drawPixMap(oPixelRect{5, 5, 40, 30}, under.get());
  w->surface().finish();
  EXPECT_EQ(pixels, drawn);
  // A map drawn into since is put back as it is now, one pixel a point.
  under->eraseZone(&area);
  mResetThePort();
  w->surface().drawPixMap(oPixelRect{5, 5, 40, 30}, under.get());
  w->surface().finish();
  EXPECT_EQ(pixels.pixel(qRound(10 * ratio), qRound(10 * ratio)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ScrollDrawing, WhatAScrollUncoversIsDrawnOnce) {
  mEnsureTestApp();
  mQtPlatform platform;
  mInstallPlatform(&platform);
  mInstallShellHooks();
  oInitWindows();
  CellsView* view = CellsView::open(oZone{40, 80, 440, 380, 0, 0}, 2000, 3000);
  auto* w = static_cast<mQtWindow*>(view->parent->window);
  mUpdateEvent(w);
  // One step at a time, so every label is cut by the bands drawn.
  for (int i = 0; i < 9; ++i) view->wheel(16, 16);
  for (int i = 0; i < 4; ++i) view->wheel(-16, -16);
  mResetThePort();
  const QImage scrolled = w->pixels().copy();
  view->parent->invalidate(nullptr);
  mUpdateEvent(w);
  mResetThePort();
  ASSERT_EQ(view->verticalBar->value, 5);
  int differing = 0;
  for (int y = 0; y < scrolled.height(); ++y)
    for (int x = 0; x < scrolled.width(); ++x) differing += scrolled.pixel(x, y) != w->pixels().pixel(x, y);
  EXPECT_EQ(differing, 0);
  oFreeWindows();
  mInstallPlatform(nullptr);
}

TEST_F(QtWindow, AClickOrAKeyOnTheSplashAsksForItToEnd) {
  const oDialogLayout* layout = oFindDialogLayout(1046);
  ASSERT_NE(layout, nullptr);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::KeyPress}) {
    platform->showSplash(layout);
    QWidget* splash = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowType() == Qt::SplashScreen) splash = w;
    ASSERT_NE(splash, nullptr);
    mFlushEvents();
    if (type == QEvent::KeyPress) {
      QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, " ");
      QApplication::sendEvent(splash, &key);
    } else {
      QMouseEvent click(type, QPointF(10, 10), splash->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(splash, &click);
    }
    mEvent e;
    ASSERT_TRUE(mTakeEvent(-1, &e)) << type;
    EXPECT_EQ(e.what, type == QEvent::KeyPress ? kKeyDown : kMouseDown);
    EXPECT_EQ(e.window, nullptr);  // no window takes it
    platform->closeSplash();
  }
}
