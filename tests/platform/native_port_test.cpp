// Native ports and pixel maps: current port, clip, colours, line protocol, pixels, rotation.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/patterns.h"
#include "graphics/ports/raster_surface.h"
#include "graphics/ports/screen.h"
#include "platform/images.h"
#include "platform/pixel_map.h"
#include "qt_test_app.h"

namespace {

// Checks ports and pixel maps by drawing small shapes and reading the pixels back. newWorld makes
// an erased 32-bit map that the caller owns; pixelAt and inkBox reset the current port and then
// look at the map's image, the first at one pixel and the second for the bounds of what is not
// white. The fixture starts each test with no current port, so none inherits one from the test
// before. Later groups cover the maps' own geometry, size limits, rotation and images, a random
// comparison of two ways to draw a framed polygon, and the assertions that stop misuse.
std::unique_ptr<oPixMap> newWorld(int32_t w, int32_t h) {
  const oZone z{0, 0, w, h, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  pm->eraseZone(&z);
  return pm;
}

// Works only on a map of kind kPixMap32, because the cast to mGWorld is unchecked. The result has
// its alpha cleared, so white is 0xFFFFFF, and after the call no port is current.
QRgb pixelAt(oPixMap* pm, int x, int y) {
  mResetThePort();
  return static_cast<mGWorld*>(pm)->image.pixel(x, y) & 0xFFFFFF;
}

// Bounding box of the pixels that are not white.
QRect inkBox(oPixMap* pm) {
  mResetThePort();
  const QImage& img = static_cast<mGWorld*>(pm)->image;
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
  // Uniting with the empty starting rectangle yields the pixel's own, so the box grows from the
  // first ink found. A blank map returns an empty box, which callers rule out before they use its
  // edges.
  return box;
}

class NativePort : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    mResetThePort();
  }
};

TEST_F(NativePort, ClipToZoneUnsetsWhicheverPortIsCurrent) {
  auto p = newWorld(20, 20), q = newWorld(20, 20);
  // q is made current and p is clipped, which shows that the reset does not depend on the clipped
  // port being the current one.
  mSetThePort(q.get());
  EXPECT_EQ(currentport, q.get());
  const oZone narrow{5, 5, 10, 10, 1, 2};
  p->clipToZone(&narrow);
  EXPECT_EQ(currentport, nullptr);
  const oZone all{0, 0, 20, 20, 0, 0};
  // The paint covers the whole map, so only the clip from 5 to 10 can keep pixel (4, 4) white
  // while (7, 7) turns red.
  p->paintZone(&all, &oRed);
  EXPECT_EQ(pixelAt(p.get(), 4, 4), 0xFFFFFFu) << "outside the clip";
  EXPECT_EQ(pixelAt(p.get(), 7, 7), 0xFF0000u);
  p->zone.axis = 3;
  p->clipToZone(nullptr);
  EXPECT_EQ(p->clipZone.right, 20);
  EXPECT_EQ(p->clipZone.axis, 3) << "the whole zone, axis included";
}

TEST_F(NativePort, DeletingTheCurrentPortLeavesNone) {
  auto p = newWorld(4, 4);
  mSetThePort(p.get());
  // The destructor has to clear currentport, which would otherwise point at freed memory.
  p.reset();
  EXPECT_EQ(currentport, nullptr);
}

TEST_F(NativePort, SetColorsDefaultsToBlackOnWhite) {
  auto p = newWorld(60, 30);
  const int f = oGetDefaultFont('h');
  p->setColors(&oBlue, &oYellow);
  EXPECT_TRUE(oSameColor(p->back, oYellow));
  p->drawString("HHH", f, 2, 20);
  const QRect box = inkBox(p.get());
  ASSERT_FALSE(box.isEmpty());
  bool sawBlue = false, sawOther = false;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb c = pixelAt(p.get(), x, y);
      sawBlue |= qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
      // Smoothed edges of blue on white never have less blue than red. Yellow has, so any such
      // pixel would mean the back colour was painted.
      sawOther |= qBlue(c) < qRed(c);
    }
  EXPECT_TRUE(sawBlue);
  EXPECT_FALSE(sawOther) << "drawn in the fore colour, transparently";
  p->setColors(nullptr, nullptr);
  EXPECT_TRUE(oSameColor(p->fore, oBlack));
  EXPECT_TRUE(oSameColor(p->back, oWhite));
}

TEST_F(NativePort, HighlightFollowsTheBackground) {
  // This colour is neither black nor white, so a result equal to it can only be the system colour
  // passed through.
  const QColor system(1, 2, 3);
  struct {
    oColor back;
    QColor highlight;
  } cases[] = {{{100, 100, 255, 0xFF}, Qt::white},
               {{101, 100, 0, 0xFF}, Qt::black},
               {{255, 255, 255, 0xFF}, system},
               {{0, 0, 0, 0xFF}, Qt::white}};
  for (auto& c : cases) EXPECT_EQ(mHighlightFor(c.back, system), c.highlight) << int(c.back.r);
}

TEST_F(NativePort, RectangleConversions) {
  const oZone z{-70000, 5, 70000, 9, 0, 0};
  const mRect* r = mZoneToRect(&z);
  EXPECT_EQ(r->left, -70000) << "32-bit coordinates: long notebooks do not wrap";
  // The fields run top, left, bottom, right. Fractions are cut towards zero, so 1.9 gives 1 and
  // -2.7 gives -2 rather than -3, and a NaN becomes the smallest 32-bit integer.
  const mPMRect pm{1.9, std::nan(""), -2.7, 1e12};
  const oZone* back = mPMRectToZone(&pm);
  EXPECT_EQ(back->top, 1);
  EXPECT_EQ(back->left, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(back->bottom, -2);
}

TEST_F(NativePort, LinesDrawWithAPenHangingRightAndBelow) {
  auto p = newWorld(30, 30);
  p->startLine(1);
  p->moveTo(2, 3);
  p->lineTo(12, 3);
  p->lineTo(12, 8);
  p->endLine();
  // Columns 2 to 12 make a width of 11 and rows 3 to 8 a height of 6.
  EXPECT_EQ(inkBox(p.get()), QRect(2, 3, 11, 6)) << "both ends included";
  auto q = newWorld(30, 30);
  q->startDeluxeLine(3, &oBlack, 0, kModeOr);
  q->moveTo(5, 5);
  q->dotAt(5, 5);
  q->endLine();
  // A pen of 3 at (5, 5) covers pixels 5 to 7 both ways: the point is its top left corner, not its
  // centre.
  EXPECT_EQ(inkBox(q.get()), QRect(5, 5, 3, 3));
}

TEST_F(NativePort, ModesCombineFillsWithWhatLiesBelow) {
  auto p = newWorld(10, 10);
  const oZone all{0, 0, 10, 10, 0, 0};
  const oColor grey{200, 100, 40, 0xFF};
  p->paintZone(&all, &grey);
  const oPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const oColor c{100, 200, 250, 0xFF};
  p->paintPolygon(4, square, &c, kModeSubtract, 0, 0);
  // Worked by channel: 200 - 155 = 45, 100 - 55 = 45 and 40 - 5 = 35.
  EXPECT_EQ(pixelAt(p.get(), 5, 5), qRgb(45, 45, 35) & 0xFFFFFF) << "d - (255 - c), pinned at 0";
  p->paintZone(&all, &oWhite);
  p->paintPolygon(4, square, &oBlack, kModeBlend, 0, 0);
  // A quarter of the white 255 remains under the black, 63.75, and is cut to 63.
  EXPECT_EQ(qRed(pixelAt(p.get(), 5, 5)), 63) << "75 % colour";
}

TEST_F(NativePort, HornIsAQuarterOfTheDoubledEllipse) {
  auto p = newWorld(30, 30);
  const oZone z{0, 0, 10, 10, 0, 0};
  // The 10 by 10 zone holds one quarter of a 20 by 20 ellipse. This quarter starts at the top left
  // corner and bends down to the right, which leaves the bottom left corner blank.
  p->paintHorn(&z, 2, 1, 0);
  const QRect box = inkBox(p.get());
  EXPECT_GE(box.left(), 0);
  EXPECT_LE(box.right(), 9);
  EXPECT_LE(box.bottom(), 9);
  EXPECT_NE(pixelAt(p.get(), 0, 0), 0xFFFFFFu) << "the arc starts at the top of the ellipse";
  EXPECT_EQ(pixelAt(p.get(), 0, 9), 0xFFFFFFu) << "nothing below the arc's start";
}

TEST_F(NativePort, RestoringAUnitOneMapOntoAUnitFourPortCoversFourTimes) {
  const oZone mz{0, 0, 5, 3, 0, 0};
  std::unique_ptr<oPixMap> bits(oNewPixMap(&mz, 16, kPixMapOneBit));
  bits->paintZone(&mz, &oBlack);
  auto p = newWorld(40, 40);
  p->unit = 4;
  p->restorePix(2, 2, bits.get());
  // Each of the 5 by 3 source pixels covers 4 by 4, giving 20 by 12 from the unscaled position (2,
  // 2).
  EXPECT_EQ(inkBox(p.get()), QRect(2, 2, 20, 12));
}

TEST_F(NativePort, StringZoneUsesTheRealFontsAndTheMetricFormula) {
  // A measuring port answers questions about text without a map to draw on; the test owns it and
  // deletes it at the end.
  oMeasurePort* port = oNewMeasurePort(16, 0);
  const int f = oGetDefaultFont('t');
  oZone ace{}, tall{};
  port->stringZone("ace", f, &ace);
  port->stringZone("Hp", f, &tall);
  EXPECT_GT(ace.right, 10);
  EXPECT_LT(ace.baseline, tall.baseline) << "no ascender: a lower baseline";
  EXPECT_GT(tall.bottom, tall.baseline) << "descender below the baseline";
  EXPECT_EQ(port->stringWidth("ab", f), port->stringWidth("a", f) + port->stringWidth("b", f));
  EXPECT_EQ(oGetCharOffset("ab", f, 0), 0);
  // A distance far beyond the text gives the offset after its last byte, 2 for two letters.
  EXPECT_EQ(oGetCharOffset("ab", f, 100), 2);
  delete port;
}

TEST_F(NativePort, LoneFInTheSymbolFamilyAtFourteenDrawsWithABlank) {
  auto drawn = [](const char* text, int16_t size) {
    auto p = newWorld(40, 30);
    oFontID id{kSymbolFamily, size, 0};
    const int f = oGetFontIndex(&id, size);
    p->setColors(nullptr, &oYellow);
    mResetThePort();  // the back colour reaches the platform at the next setPort
    p->drawDeluxeString(text, f, 2, 20, &oBlack, kModeCopy);  // opaque: the blank shows
    mResetThePort();
    // The map dies when the lambda returns, so the caller gets a copy of the pixels.
    return static_cast<mGWorld*>(p.get())->image.copy();
  };
  EXPECT_EQ(drawn("f", 14), drawn("f ", 14));
  EXPECT_NE(drawn("f", 12), drawn("f ", 12)) << "only at size 14";
}

class PixelMaps : public NativePort {};

TEST_F(PixelMaps, FactorySetsUnitOriginAndKind) {
  // The units fit the scale divided by 16 and rounded, but never below 1: 267 / 16 is about 16.7
  // and gives 17, while 4 / 16 still gives 1.
  struct {
    int32_t scale, unit;
  } units[] = {{4, 1}, {16, 1}, {267, 17}};
  const oZone z{10, 20, 50, 50, 0, 0};
  for (auto& u : units) {
    std::unique_ptr<oPixMap> pm(oNewPixMap(&z, u.scale, kPixMapOneBit));
    EXPECT_EQ(pm->unit, u.unit) << u.scale;
    // A one-bit map keeps its bits from (0, 0) and shifts coordinates by the negated corner of its
    // zone; its width is 50 - 10 = 40.
    EXPECT_EQ(pm->originX, -10);
    EXPECT_EQ(pm->width, 40);
  }
  std::unique_ptr<oPixMap> world(oNewPixMap(&z, 16, kPixMap32));
  EXPECT_EQ(world->originX, 0) << "a 32-bit map keeps its zone as platform bounds";
  const oZone dot{30, 30, 31, 31, 0, 0};
  world->paintZone(&dot, &oRed);
  // The image itself starts at (0, 0), so port position (30, 30) less the corner (10, 20) is image
  // pixel (20, 10).
  EXPECT_EQ(pixelAt(world.get(), 20, 10), 0xFF0000u);
  std::unique_ptr<oPixMap> screen(oNewPixMap(&z, 16, kPixMapScreen));
  // A row is 40 pixels of 4 bytes, 160, and the word carries its top bit as well.
  EXPECT_EQ(screen->block.rowBytesWord(), 0x8000 | 160);
}

TEST_F(PixelMaps, SetOriginMovesZoneClipAndOrigin) {
  const oZone z{0, 0, 40, 30, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMapOneBit));
  pm->eraseZone(&z);
  // The size stays 40 by 30, so the zone becomes 100 to 140 across and 50 to 80 down. The bits do
  // not move; only the coordinates that name them do.
  pm->setOrigin(100, 50);
  EXPECT_EQ(pm->zone.left, 100);
  EXPECT_EQ(pm->zone.bottom, 80);
  EXPECT_EQ(pm->clipZone.right, 140);
  EXPECT_EQ(pm->originX, -100);
  const oZone corner{100, 50, 101, 51, 0, 0};
  pm->paintZone(&corner, &oBlack);
  EXPECT_TRUE(pm->getPixel(100, 50));
  EXPECT_TRUE(pm->block.bit(0, 0)) << "lands on pixel (0, 0)";
  EXPECT_FALSE(pm->getPixel(101, 50));
  oPoint size{40, 30};
  // A piece of 40 by 30 at the new corner fills the map exactly; one column further left it sticks
  // out and is refused.
  EXPECT_TRUE(pm->saveIsOK(100, 50, &size));
  EXPECT_FALSE(pm->saveIsOK(99, 50, &size));
}

TEST_F(PixelMaps, TryPixMapRefusesZonesLargerThanTheScreen) {
  // One unit wider than the largest device is enough for a null result, and no error is raised.
  const oZone huge{0, 0, mMaxDeviceRect.right + 1, 10, 0, 0};
  EXPECT_EQ(oTryPixMap(&huge), nullptr);
  const oZone fits{0, 0, 10, 10, 0, 0};
  std::unique_ptr<oPixMap> pm(oTryPixMap(&fits));
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->kind, kPixMapScreen);
}

TEST_F(PixelMaps, OversizedRequestsRaiseMemoryFull) {
  const oZone huge{0, 0, 200000, 200000, 0, 0};
  // At one bit per pixel this is already 5,000,000,000 bytes, more than 32 bits can count. Should
  // the map be made after all, the lambda deletes it.
  EXPECT_EQ(oCatchError([&] { delete oNewPixMap(&huge, 16, kPixMapOneBit); }), kErrMemoryFull);
  EXPECT_EQ(oCatchError([&] { delete oNewPixMap(&huge, 16, kPixMap32); }), kErrMemoryFull);
  // Small in bytes, but too wide for the 15-bit row bytes of the block header.
  const oZone wideOneBit{0, 0, 300000, 2, 0, 0}, wideScreen{0, 0, 9000, 2, 0, 0};
  // 300000 bits need 37500 bytes a row and 9000 pixels of 4 bytes need 36000; both exceed the
  // 32767 that 15 bits can hold.
  EXPECT_EQ(oCatchError([&] { delete oNewPixMap(&wideOneBit, 16, kPixMapOneBit); }),
            kErrMemoryFull);
  EXPECT_EQ(oCatchError([&] { delete oNewPixMap(&wideScreen, 16, kPixMapScreen); }),
            kErrMemoryFull);
  const oZone widest{0, 0, 262128, 1, 0, 0};  // 32766 row bytes: still fits
  std::unique_ptr<oPixMap> pm(oNewPixMap(&widest, 16, kPixMapOneBit));
  EXPECT_EQ(pm->block.rowBytesWord(), 32766);
}

TEST_F(PixelMaps, TwoQuarterTurnsMakeAHalfTurn) {
  // Unequal sides and three pixels without symmetry make a turn in the wrong direction or a mix-up
  // of width and height show in the bits.
  const oZone z{0, 0, 7, 5, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMapOneBit));
  pm->eraseZone(&z);
  pm->setPixel(0, 0, 1);
  pm->setPixel(6, 1, 1);
  pm->setPixel(3, 4, 1);
  std::unique_ptr<oPixMap> once(oRotatePixMap(pm.get(), 9000));
  std::unique_ptr<oPixMap> twice(oRotatePixMap(once.get(), 9000));
  std::unique_ptr<oPixMap> half(oRotatePixMap(pm.get(), 18000));
  // The 7 columns become rows -7 to -1: column 6 goes to row -7 and column 0 to row -1.
  EXPECT_EQ(once->zone.top, -7);
  EXPECT_TRUE(once->getPixel(0, -1)) << "(x, y) goes to (y, -x - 1)";
  ASSERT_EQ(twice->width, half->width);
  // Applying the rule twice sends (x, y) to (-x - 1, -y - 1), which is the half turn.
  EXPECT_EQ(twice->saveData(), half->saveData());
}

TEST_F(PixelMaps, RotatedStringLandsWithItsTurnedAnchorOnThePoint) {
  auto p = newWorld(200, 200);
  const int f = oGetDefaultFont('t');
  oZone z{};
  p->stringZone("Hl", f, &z);
  p->drawRotatedString("Hl", f, 100, 100, &oBlack, kModeOr, 9000);
  // The turned zone's left edge is the baseline: text lies left of x = 100 and above y = 100.
  const QRect box = inkBox(p.get());
  ASSERT_FALSE(box.isEmpty());
  EXPECT_LE(box.right(), 100);
  // After the turn, the height above the baseline extends to the left and the width of the string
  // extends upwards, so z.baseline and z.right bound the ink on those sides.
  EXPECT_GE(box.left(), 100 - z.baseline - 1);
  EXPECT_LE(box.bottom(), 100);
  EXPECT_GE(box.top(), 100 - z.right);
}

TEST_F(PixelMaps, ImagesAreNumberedAndSized) {
  struct {
    int32_t id, number;
  } numbers[] = {{0x3010, 801}, {0x3000, 800}, {0x4010, 1057}, {0x2001, 800}, {0x1010, 801}};
  // The two middle hex digits count up from 800: 0x3010 gives 801, and 0x2001 gives 800 because
  // its last digit does not count. 0x4010 comes out 256 higher, at 1057.
  for (auto& n : numbers) EXPECT_EQ(mImageResourceNumber(n.id), n.number) << std::hex << n.id;
  int32_t w = 0, h = 0;
  oGetImageSize(0x1000, &w, &h);
  EXPECT_EQ(w, 32);
  oGetImageSize(0x2001, &w, &h);
  EXPECT_EQ(h, 16);
  oGetImageSize(0x3010, &w, &h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
}

// An image the program lacks (or an id of no image kind) is a numbered message naming it, once;
// drawing it again draws nothing and raises nothing.
TEST_F(PixelMaps, AMissingImageIsAMessageNamingIt) {
  // The middle digits FF are 255, hence 1055 in the names. The last digit 3 of 0x2FF3 appears as
  // the index #3, and 0x5000, being of no known kind, is named by its id.
  struct {
    int32_t id;
    const char* name;
  } missing[] = {{0x1FF0, "ICON 1055"}, {0x2FF3, "SICN 1055 #3"}, {0x3FF0, "PICT 1055"}, {0x5000, "image 0x5000"}};
  std::unique_ptr<oPixMap> pm = newWorld(10, 10);
  const oZone z{0, 0, 10, 10, 0, 0};
  for (auto& m : missing) {
    EXPECT_EQ(oCatchError([&] { pm->drawImage(m.id, &z, nullptr, nullptr, 1); }), 13480) << m.name;
    ASSERT_NE(oGetErrorAuxString(), nullptr);
    EXPECT_STREQ(oGetErrorAuxString(), m.name);
    // The first error is dropped so that the 0 expected from the second draw speaks for that draw
    // alone.
    oDropError();
    EXPECT_EQ(oCatchError([&] { pm->drawImage(m.id, &z, nullptr, nullptr, 1); }), 0) << m.name;
  }
  EXPECT_NE(oErrorString(13480).find("missing"), std::string::npos);
}

// Random framed polygons with strings and fills between them, drawn by the surface's one-pass
// fill-and-frame and by a fill and a stroke: the same pixels, and no pen or brush left behind
// changes what is drawn next.
TEST_F(PixelMaps, OnePassFillAndFrameGivesThePixelsOfAFillAndAStroke) {
  // A fixed seed makes each run draw the same shapes, so a failing round can be repeated.
  std::mt19937 random(20261215);
  const oColor colours[] = {oRed, oBlack, {30, 120, 200, 0xFF}, oWhite};
  const oPattern* patterns[] = {&mBlackPat, &mBlackPat, &mGrayPat};
  const unsigned char modes[] = {kModeCopy, kModeOr, kModeCopy, kModeBlend};
  for (int round = 0; round < 40; ++round) {
    std::unique_ptr<oPixMap> maps[2] = {newWorld(60, 60), newWorld(60, 60)};
    // One seed per round serves both maps; each way starts its own generator from it and so
    // replays the same shapes, colours and modes.
    const uint32_t seed = random();
    for (int way = 0; way < 2; ++way) {
      std::mt19937 draw(seed);
      // Values run from -5 to 64 on a map of 60, so shapes also cross or miss its edges.
      auto coordinate = [&] { return static_cast<int32_t>(draw() % 70) - 5; };
      oPixMap* pm = maps[way].get();
      for (int shape = 0; shape < 6; ++shape) {
        // Two to seven points, so the degenerate polygon that is only a line is covered as well.
        std::vector<oPoint> points(2 + draw() % 6);
        for (oPoint& p : points) {
          p.x = coordinate();
          p.y = coordinate();
        }
        // Braced lists are evaluated left to right, so the random numbers are taken in a fixed
        // order.
        const oInk fill{colours[draw() % 4], oWhite, patterns[draw() % 3], modes[draw() % 4]};
        const oInk frame{colours[draw() % 4], oWhite, &mBlackPat, draw() % 2 ? kModeOr : kModeCopy};
        // The surface is called directly below, without a port method in between, so the map must
        // be made current here.
        mSetThePort(pm);
        // Neither branch may take a number from draw; if one did, the two sequences would part and
        // the later shapes would no longer match.
        if (way == 0) {
          pm->surface()->fillAndFramePolygon(points, fill, frame);
        } else {
          pm->surface()->fillPolygon(points, fill);
          pm->surface()->strokeThin(points, true, frame);
        }
        const oColor text = colours[draw() % 4];
        const int32_t x = coordinate(), y = coordinate();
        pm->drawDeluxeString("x + y", oGetDefaultFont('t'), x, y, &text, draw() % 2 ? kModeOr : kModeCopy);
        // The edges are independent, so right may lie left of left; such zones must also come out
        // the same on both maps.
        oZone z{};
        z.left = coordinate();
        z.top = coordinate();
        z.right = coordinate();
        z.bottom = coordinate();
        pm->paintZone(&z, &colours[draw() % 4]);
      }
      mResetThePort();
    }
    // The comparison is exact, with no tolerance, and a failure prints the round.
    ASSERT_EQ(static_cast<mGWorld*>(maps[0].get())->image, static_cast<mGWorld*>(maps[1].get())->image) << round;
  }
}

// GoogleTest runs suites whose names end in DeathTest before the others.
class NativePortDeathTest : public NativePort {};

TEST_F(NativePortDeathTest, MisuseStopsWithItsLabel) {
  auto p = newWorld(10, 10);
  const oZone z{0, 0, 10, 10, 0, 0};
  // Each statement runs in a child process and its error output is matched against the text, so p
  // here stays as it was made.
  EXPECT_DEATH(p->endLine(), "Orvanta assertion: endLine");
  EXPECT_DEATH(p->moveTo(1, 1), "Orvanta assertion: moveTo");
  EXPECT_DEATH(p->dotAt(1, 1), "Orvanta assertion: dotAt");
  // The outer parentheses keep the macro from splitting the statement at its comma. The second
  // start dies because the first line is still open.
  EXPECT_DEATH((p->startLine(1), p->startLine(1)), "Orvanta assertion: missing endLine");
  EXPECT_DEATH(p->saveData(), "Orvanta assertion: mGWorld::saveData");
  EXPECT_DEATH(p->isPurged(), "Orvanta assertion: mGWorld::isPurged");
  std::unique_ptr<oPixMap> bits(oNewPixMap(&z, 16, kPixMapOneBit));
  // Columns run from 0 to 9 in a map 10 wide, so 10 is the first one out of range.
  EXPECT_DEATH(bits->getPixel(10, 0), "Orvanta assertion: GetPixelOutOfBounds");
  EXPECT_DEATH(bits->setPixel(0, -1, 1), "Orvanta assertion: SetPixelOutOfBounds");
  EXPECT_DEATH(p->getPixel(0, 0), "Orvanta assertion: GetPixelOutOfBounds") << "no one-bit block";
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  EXPECT_DEATH(bits->get24Data(&base, &rowBytes, 0), "can't do a get24 on a non-color24 pm");
  const oZone negative{0, 0, -1, 5, 0, 0};
  EXPECT_DEATH(oNewPixMap(&negative, 16, kPixMapOneBit), "Orvanta assertion: oNewPixMap");
  EXPECT_DEATH(oNewPixMap(&negative, 16, kPixMap32), "Orvanta assertion: mNewGWorldPixMap");
}

}  // namespace
