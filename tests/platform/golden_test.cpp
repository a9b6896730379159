// Golden images: one drawing per primitive family, compared with a small per-pixel tolerance.
//
// Run with ORVANTA_UPDATE_GOLDENS=1 to write the images afresh (look at each before committing).
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "graphics/fonts/fonts.h"
#include "graphics/ports/regions.h"
#include "platform/pixel_map.h"
#include "platform/image_compare.h"
#include "qt_test_app.h"

namespace {

// Draws fixed scenes on a 32-bit pixel map and compares the results with stored PNG files. A
// Drawing gives a scene's name, its map size and the function that draws it, and the parameterised
// test makes one case of each row. A case erases a map of that size, draws, resets the current
// port and then either saves the image, when the update variable is set, or compares it with the
// file of the same name. Scenes that change the port's colours or unit put them back afterwards.
struct Drawing {
  const char* name;
  int32_t width, height;
  std::function<void(oNativePort&)> draw;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Drawing& d, std::ostream* os) { *os << d.name; }

int font(int16_t family, int16_t size, uint8_t style = 0) {
  oFontID id{family, size, style};
  return oGetFontIndex(&id, size);
}

void drawLines(oNativePort& p) {
  const oColor teal{0, 128, 128, 0xFF};
  p.startLine(1);
  p.moveTo(10, 10);
  p.lineTo(110, 10);
  p.lineTo(110, 40);
  p.lineTo(10, 70);
  p.endLine();
  p.startDeluxeLine(3, &oRed, 0, kModeOr);
  p.moveTo(130, 10);
  p.lineTo(230, 60);
  p.endLine();
  // Styles 1 to 3 give y = 85, 100 and 115 for the flat lines. The moveTo calls start separate
  // segments under one pen, so a single endLine closes the three of them.
  for (oLineStyle style = 1; style <= 3; ++style) {
    p.startDeluxeLine(2, &oBlue, style, kModeOr);
    const int32_t y = 70 + style * 15;
    p.moveTo(10, y);
    p.line(120, 0);                      // horizontal pattern
    p.moveTo(140 + style * 20, 70);
    p.line(5, 60);                       // steep: vertical pattern
    p.moveTo(210, 70 + style * 10);
    p.line(25, 25);                      // exactly 45 degrees: horizontal pattern
    p.endLine();
  }
  p.startDeluxeLine(4, &teal, 0, kModeCopy);
  p.dotAt(20, 130);
  p.dotAt(30, 130);
  p.move(10, 0);
  p.line(0, 10);
  p.endLine();
}

void drawAreas(oNativePort& p) {
  const oZone stripe{0, 0, 240, 150, 0, 0};
  // The grey ground makes erased places visible, since white on white would not show in the image.
  p.paintZone(&stripe, &oLtGray);
  const oZone red{10, 10, 60, 50, 0, 0};
  p.paintZone(&red, &oRed);
  const oZone hole{20, 20, 40, 35, 0, 0};
  p.eraseZone(&hole);
  // An erase area: a frame left by cutting an inner zone out of an outer one.
  const oZone outer{70, 10, 130, 60, 0, 0}, inner{80, 20, 120, 50, 0, 0};
  oRegion* area = oNewEraseArea(&outer);
  // The inner zone lies wholly inside the outer one, so the exclusive-or takes it away and leaves
  // a frame 10 units wide on each side.
  oXorEraseArea(area, &inner);
  p.eraseArea(area);
  oDisposeEraseArea(area);
  const oZone framed{140, 10, 230, 60, 0, 0};
  p.frameZone(&framed, 3, &oDarkRed, 0, kModeCopy);
  const oZone dotted{145, 15, 225, 55, 0, 0};
  p.frameZone(&dotted, 1, &oBlue, 1, kModeOr);
  const oZone circle{10, 70, 70, 140, 0, 0};
  // paintCircle has no colour argument and uses the port's fore colour, which therefore has to be
  // set before each circle and reset after the last.
  p.setColors(&oDarkBlue, nullptr);
  p.paintCircle(&circle);
  const oZone small{80, 70, 95, 85, 0, 0};
  p.setColors(&oMagenta, nullptr);
  p.paintCircle(&small);
  p.setColors(nullptr, nullptr);
}

void drawPolygons(oNativePort& p) {
  // Bands 10 high at every 20 units put each shape partly on yellow and partly on white, so the
  // picture shows how a mode treats what lies below.
  for (int i = 0; i < 8; ++i) {
    const oZone band{0, i * 20, 240, i * 20 + 10, 0, 0};
    p.paintZone(&band, &oYellow);
  }
  const oColor fill{0, 160, 255, 0xFF};
  for (unsigned char mode = 0; mode < 4; ++mode) {
    // x takes the values 10, 68, 126 and 184; the shapes are 50 wide, so the last ends at 234,
    // inside the 240 of the map.
    const int32_t x = 10 + mode * 58;
    // The points are joined in an order that makes the edges cross, so the fill rule decides
    // whether the centre of the star is painted.
    const oPoint star[5] = {{x + 25, 10}, {x + 40, 60}, {x, 28}, {x + 50, 28}, {x + 10, 60}};
    p.paintPolygon(5, star, &fill, mode, 0, 0);
    const oPoint tri[3] = {{x, 80}, {x + 50, 90}, {x + 20, 140}};
    p.paintPolygon(3, tri, &oRed, mode, mode + 1, 0);
  }
  const oPoint nothing[3] = {{0, 0}, {200, 0}, {0, 100}};
  p.paintPolygon(3, nothing, nullptr, 0, 0, 0);  // no fill and no frame: nothing
}

void drawHornsAndIntegrals(oNativePort& p) {
  for (int q = 1; q <= 4; ++q) {
    const oZone z{10 + (q - 1) * 28, 10, 34 + (q - 1) * 28, 40, 0, 0};
    p.paintHorn(&z, 4, q, 0);
    const oZone v{10 + (q - 1) * 28, 50, 34 + (q - 1) * 28, 80, 0, 0};
    p.paintHorn(&v, 4, q, 1);
  }
  const int flags[] = {0, 1, 2, 3, 16};
  for (int i = 0; i < 5; ++i) {
    // Three signs to a row: i = 4 goes to column 1 of row 1, with its left edge at 183 and its top
    // at 80.
    const oZone z{125 + (i % 3) * 58, 6 + (i / 3) * 74, 145 + (i % 3) * 58, 66 + (i / 3) * 74, 0, 0};
    // The test reads as (flags & 3) ? 2 : 1, so flags 0 and 16 pass 1 and flags 1, 2 and 3 pass 2.
    p.integralSign(&z, 24, flags[i] & 3 ? 2 : 1, flags[i], 3, 0);
  }
  // The zone is 60 wide and 16 high, lying on its side to suit the quarter turn of 9000.
  const oZone turned{10, 95, 70, 111, 0, 0};
  p.setColors(&oDarkRed, nullptr);
  p.integralSign(&turned, 12, 1, 0, 3, 9000);
  p.setColors(nullptr, nullptr);
}

void drawText(oNativePort& p) {
  const int times = font(kTimesFamily, 14), helvetica = font(kHelveticaFamily, 12, kStyleBold);
  const int courier = font(kCourierFamily, 12), symbol = font(kSymbolFamily, 14);
  const int italic = font(kTimesFamily, 14, kStyleItalic);
  p.drawString("Times 14: x + y = 2", times, 8, 20);
  p.drawDeluxeString("Helvetica bold", helvetica, 8, 40, &oBlue, kModeOr);
  const oZone band{8, 48, 160, 62, 0, 0};
  p.paintZone(&band, &oLtGray);
  // Copy mode paints the text's own background over the grey band, where the Or mode of the other
  // strings lets the ground show through.
  p.drawDeluxeString("Courier opaque", courier, 8, 60, &oBlack, kModeCopy);
  p.drawDeluxeString("abgdpSW \xB6\xA5\xE5\xF2", symbol, 8, 82, &oDarkRed, kModeOr);
  p.drawString("italic f", italic, 8, 102);
  p.drawString("\x8A\x8E\x9A \xA5 \xB0", times, 8, 122);  // Mac Roman accents, bullet, infinity
  // Angles are in hundredths of a degree: 9000 reads upwards, -9000 downwards, and 18000 is upside
  // down.
  p.drawRotatedString("up", times, 200, 70, &oBlue, kModeOr, 9000);
  p.drawRotatedString("down", times, 220, 20, &oRed, kModeOr, -9000);
  p.drawRotatedString("turned", times, 230, 130, &oBlack, kModeOr, 18000);
}

void drawImages(oNativePort& p) {
  const oZone icon{10, 10, 42, 42, 0, 0};
  p.drawImage(0x1000, &icon, &oBlue, nullptr, 1);
  const oZone big{50, 10, 110, 70, 0, 0};  // larger than the icon: only its 32 x 32 bits
  p.drawImage(0x1000, &big, &oRed, &oYellow, 0);
  const oZone small1{120, 10, 136, 26, 0, 0}, small2{140, 10, 156, 26, 0, 0};
  p.drawImage(0x2000, &small1, &oBlack, nullptr, 1);
  p.drawImage(0x2001, &small2, &oDarkRed, nullptr, 1);
  const oZone pict{10, 80, 90, 140, 0, 0};
  p.drawImage(0x3010, &pict, nullptr, nullptr, 0);
  const oZone stretched{100, 80, 164, 144, 0, 0};
  p.stretchImage(0x1000, &stretched);
}

void drawPixelMaps(oNativePort& p) {
  // A one-bit map drawn into, shown in colour, enlarged, and saved back from the port.
  const oZone mz{0, 0, 24, 16, 0, 0};
  std::unique_ptr<oPixMap> bits(oNewPixMap(&mz, 16, kPixMapOneBit));
  bits->eraseZone(&mz);
  const oPoint tri[3] = {{2, 2}, {21, 8}, {2, 14}};
  bits->paintPolygon(3, tri, &oBlack, kModeCopy, 0, 0);
  p.restoreColorize(10, 10, bits.get(), &oBlue, nullptr);
  p.restoreColorize(40, 10, bits.get(), &oWhite, &oDarkRed);
  std::unique_ptr<oPixMap> fine(oNewPixMap(&mz, 64, kPixMapOneBit));
  fine->restoreData(bits->saveData().c_str());
  p.restorePix(70, 10, bits.get());
  p.unit = 4;  // a map of unit 1 onto a port of unit 4 covers four times its size
  // The 24 by 16 map covers 96 by 64 here, so it ends at (196, 74) and still fits the 200 by 110
  // scene.
  p.restorePix(100, 10, bits.get());
  p.unit = 1;
  const oZone stretch{10, 80, 90, 100, 0, 0};
  p.restoreStretch(&stretch, bits.get());
}

// The names serve as file names and as test name suffixes, so they must be unique and hold only
// letters, digits and underscores, as GoogleTest demands of parameter names.
const Drawing kDrawings[] = {
    {"lines", 240, 150, drawLines},
    {"areas", 240, 150, drawAreas},
    {"polygons", 240, 150, drawPolygons},
    {"horns_integrals", 300, 150, drawHornsAndIntegrals},
    {"text", 240, 150, drawText},
    {"images", 180, 150, drawImages},
    {"pixel_maps", 200, 110, drawPixelMaps},
};


class Golden : public ::testing::TestWithParam<Drawing> {
 protected:
  void SetUp() override { mEnsureTestApp(); }
};

TEST_P(Golden, MatchesItsImage) {
  const Drawing& d = GetParam();
  const oZone z{0, 0, d.width, d.height, 0, 0};
  std::unique_ptr<oPixMap> world(oNewPixMap(&z, 16, kPixMap32));
  world->eraseZone(&z);
  d.draw(*world);
  // The port is given up before its image is read, the same order the second pixel read in the
  // other port tests follows.
  mResetThePort();
  const QImage image = static_cast<mGWorld*>(world.get())->image.convertToFormat(QImage::Format_RGB32);
  const std::string path = std::string(ORVANTA_GOLDEN_DIR) + "/" + d.name + ".png";
  // With the variable set the case returns before any comparison, so it passes whenever the file
  // could be saved.
  if (std::getenv("ORVANTA_UPDATE_GOLDENS")) {
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    if (const char* view = std::getenv("ORVANTA_GOLDEN_VIEW"))  // enlarged copies to look at
      image.scaled(image.size() * 4).save(QString("%1/%2.png").arg(view).arg(d.name));
    return;
  }
  const QImage golden = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(golden.isNull()) << "missing " << path;
  // differingPixels walks both images by the size of the first, so unequal sizes must stop the
  // test here.
  ASSERT_EQ(golden.size(), image.size());
  // Half a percent of the pixels may differ: 180 for a 240 by 150 scene, 110 for the 200 by 110
  // one.
  const int allowed = image.width() * image.height() / 200;
  EXPECT_LE(differingPixels(image, golden), allowed) << d.name;
}

INSTANTIATE_TEST_SUITE_P(Drawings, Golden, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
