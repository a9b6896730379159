// Pictures play back like their direct drawing: each family of drawings recorded through a
// picture port and played into a pixel map, against the same drawing made directly.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <vector>

#include "drawings.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/pictures/pict_port.h"
#include "platform/pixel_map.h"
#include "qt_test_app.h"

namespace {

using namespace drawings;

// Each drawing is made twice on an erased map of 200 by 100 pixels: once directly, and once
// through a port whose finished bytes are checked and then played. The two snapshots are compared
// in both directions, because the comparison is one-sided. A second test records a single black
// box, plays it at double size and probes pixels on either side of the expected edges.
constexpr int kW = 200, kH = 100;

QImage Pixels(oPixMap* pm) {
  mResetThePort();
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  pm->get24Data(&base, &rowBytes, 0);
  // The QImage constructor only wraps the map's own memory; copy() makes the result outlive the
  // map.
  return QImage(base, pm->width, pm->height, rowBytes, QImage::Format_RGB32).copy();
}

std::unique_ptr<oPixMap> Blank(int w, int h) {
  const oZone z{0, 0, w, h, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  pm->eraseZone(&z);
  return pm;
}

// Share of pixels that differ by more than a grey step, with a one-pixel allowance.
double Mismatch(const QImage& a, const QImage& b) {
  int bad = 0, inked = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      // Ink in either image counts, so blank paper does not dilute the share. Reading b at the
      // same x and y needs b to be at least as large as a.
      const bool ink = qGray(p) < 230 || qGray(b.pixel(x, y)) < 230;
      if (!ink) continue;
      ++inked;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          if (!b.valid(u, v)) continue;
          const QRgb q = b.pixel(u, v);
          // A channel may differ by up to 63: black matches a grey of 63 but not one of 64.
          found = std::abs(qRed(p) - qRed(q)) < 64 && std::abs(qGreen(p) - qGreen(q)) < 64 &&
                  std::abs(qBlue(p) - qBlue(q)) < 64;
        }
      bad += !found;
    }
  // With no ink in either image the share is 0, which also avoids dividing by zero.
  return inked ? double(bad) / inked : 0;
}

class PictPlayback : public ::testing::Test {
 protected:
  void SetUp() override { mEnsureTestApp(); }
};

TEST_F(PictPlayback, EveryFamilyPlaysBackLikeItsDirectDrawing) {
  const oZone frame{0, 0, kW, kH, 0, 0};
  for (const auto& [name, draw] : kDrawings) {
    std::unique_ptr<oPixMap> direct = Blank(kW, kH);
    draw(direct.get());
    const QImage want = Pixels(direct.get());

    oPictPort* port = oNewPictPort(&frame, 1, false, 0, 72);
    draw(port);
    const std::vector<uint8_t> pict = port->finish();
    ASSERT_EQ(oCheckPicture(pict.data(), pict.size()), 0) << name;

    std::unique_ptr<oPixMap> played = Blank(kW, kH);
    ASSERT_EQ(mDrawPicture(played.get(), pict.data(), pict.size(), &frame), 0) << name;
    const QImage got = Pixels(played.get());
    if (std::getenv("ORVANTA_PICT_SHOTS")) { want.save(QString("/tmp/gfx3/want-%1.png").arg(name)); got.save(QString("/tmp/gfx3/got-%1.png").arg(name)); }
    EXPECT_LT(Mismatch(want, got), 0.03) << name;
    // A stray black dot in got passes the first check, since the white pixel of want finds white
    // beside the dot. Here the dot itself finds no black in want and counts as bad.
    EXPECT_LT(Mismatch(got, want), 0.03) << name;
  }
}

TEST_F(PictPlayback, PlaysScaledIntoAnotherZone) {
  const oZone frame{0, 0, kW, kH, 0, 0};
  oPictPort* port = oNewPictPort(&frame, 1, false, 0, 72);
  const oZone box{20, 10, 80, 50, 0, 0};
  port->paintZone(&box, &oBlack);
  const std::vector<uint8_t> pict = port->finish();
  std::unique_ptr<oPixMap> played = Blank(2 * kW, 2 * kH);
  const oZone twice{0, 0, 2 * kW, 2 * kH, 0, 0};
  ASSERT_EQ(mDrawPicture(played.get(), pict.data(), pict.size(), &twice), 0);
  const QImage got = Pixels(played.get());
  // The box 20,10 to 80,50 doubles to 40,20 to 160,100. The probes stay a pixel or two away from
  // those edges, so rounding there does not matter.
  EXPECT_EQ(qGray(got.pixel(41, 21)), 0);
  EXPECT_EQ(qGray(got.pixel(158, 98)), 0);
  EXPECT_EQ(qGray(got.pixel(162, 102)), 255);
  EXPECT_EQ(qGray(got.pixel(38, 18)), 255);
}

}  // namespace
