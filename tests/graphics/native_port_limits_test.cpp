// The native port given zones and points near the 32-bit limits: sums stay in 64 bits and what
// reaches the surface lies within reach of its pixels.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "foundation/objects/errors.h"
#include "graphics/ports/font_engine.h"
#include "graphics/ports/native_port.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/pict_player.h"

namespace {

// Records every rectangle and point it is asked to paint.
class RecordingSurface : public oNullSurface {
 public:
  // A small surface of 40 by 30 pixels, so that coordinates near the 32-bit limits lie far outside
  // it.
  oPixelRect drawable() const override { return {0, 0, 40, 30}; }
  void fillRect(const oPixelRect& r, const oInk&) override { rects.push_back(r); }
  // Lists of rectangles are flattened into the same vector as single ones, so the limits are
  // checked alike whichever call the port chooses.
  void fillRects(const std::vector<oPixelRect>& rs, const oInk&) override { rects.insert(rects.end(), rs.begin(), rs.end()); }
  void fillEllipse(const oPixelRect& r, const oInk&) override { rects.push_back(r); }
  void fillPolygon(const std::vector<oPoint>& ps, const oInk&) override { points.insert(points.end(), ps.begin(), ps.end()); }
  void strokeThin(const std::vector<oPoint>& ps, bool, const oInk&) override { points.insert(points.end(), ps.begin(), ps.end()); }
  void drawText(oPoint, const oTextSettings& t, const char*, size_t, const oColor&, bool) override { textSizes.push_back(t.size); }

  std::vector<oPixelRect> rects;
  std::vector<oPoint> points;
  std::vector<int32_t> textSizes;
};

class SurfacePort : public oNativePort {
 public:
  explicit SurfacePort(oRasterSurface* s) : surface_(s) {
    // The zone and its clip span the whole 32-bit range. Their width is 2^32 - 1, which no int32_t
    // can hold, so a port that subtracts edges in 32 bits overflows at once.
    zone = clipZone = {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0};
  }
  void setPort() override {
    // The surface is put in place before the base class sets the port, so that its set-up already
    // finds it.
    nativePort = surface_;
    oNativePort::setPort();
  }

 private:
  oRasterSurface* surface_;
};

TEST(NativePortLimits, HugeZonesAndPointsStayWithinReachOfTheSurface) {
  RecordingSurface surface;
  SurfacePort port(&surface);
  // As a pen width this takes an edge at INT_MAX well past 32 bits as soon as the two are added.
  const int32_t big = INT_MAX / 2;
  const oZone everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0};
  ASSERT_EQ(oCatchError([&] {
              port.paintZone(&everything, &oRed);
              // Guards the call to front below. Inside the lambda a failed ASSERT returns from the
              // lambda only; the failure is recorded and the test goes on after oCatchError.
              ASSERT_FALSE(surface.rects.empty());
              const oPixelRect r = surface.rects.front();
              // Limiting the coordinates must not shrink the shape within the visible part: the
              // rectangle may be cut down but still has to contain all 40 by 30 pixels.
              EXPECT_TRUE(r.left <= 0 && r.top <= 0 && r.right() >= 40 && r.bottom() >= 30)
                  << "the whole plane covers the surface: " << r.left << "," << r.top << " " << r.width << "x" << r.height;
              port.frameZone(&everything, big, &oBlue, 1, 0);
              port.paintCircle(&everything);
              for (int q : {1, 4}) port.paintHorn(&everything, 3, q, 0);
              for (int flags : {0, 3, 16}) port.integralSign(&everything, INT_MAX, 3, flags, INT_MAX, 0);
              for (int style : {0, 1}) {
                port.startDeluxeLine(big, &oBlack, style, 1);
                // Goes from one corner of the range to the opposite one, and then moves by
                // relative amounts that are themselves extreme, so both the differences and the
                // running position would overflow in 32 bits.
                port.moveTo(INT_MIN, INT_MIN);
                port.lineTo(INT_MAX, INT_MAX);
                port.line(INT_MAX, INT_MIN);
                port.move(INT_MIN, INT_MIN);
                port.dotAt(INT_MIN, INT_MAX);
                port.endLine();
              }
              const oPoint corners[] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
              port.paintPolygon(3, corners, &oRed, 0, big, 0);
            }),
            0);
  mResetThePort();
  // The shift is done in 64 bits because 2^31 does not fit an int32_t. Half of it, 2^30 =
  // 1073741824, is the bound on either side; rectangles may touch it, points must stay strictly
  // inside.
  const int64_t reach = int64_t(1) << 31;
  for (const oPixelRect& r : surface.rects) {
    EXPECT_GE(r.left, -reach / 2);
    EXPECT_LE(r.right(), reach / 2);
    EXPECT_LE(r.bottom(), reach / 2);
  }
  for (const oPoint& p : surface.points) EXPECT_TRUE(p.x > -reach / 2 && p.x < reach / 2 && p.y > -reach / 2 && p.y < reach / 2);
}

// A picture's text scales with the destination over its frame: a one-unit frame drawn into a
// large zone asks for a size no font can draw, which is clamped; widths stay within 32 bits.
TEST(NativePortLimits, PictureTextSizesAreClampedAndWidthsDoNotOverflow) {
  RecordingSurface surface;
  SurfacePort port(&surface);
  std::vector<uint8_t> pict;
  // After the size word comes the frame as top, left, bottom, right: one unit high and ten wide.
  // The text size is 0x7FFF, and 0x0248, 0x6900 is the count 2, the letters "Hi" and a zero byte
  // that fills the word.
  for (int w : {0, 0, 0, 1, 10, int(kPictVersion), 0x02FF, int(kPictTxSize), 0x7FFF, int(kPictLongText), 1, 1, 0x0248, 0x6900, int(kPictEnd)})
    oPutWord(pict, w);
  for (int32_t height : {1, 1000, 1000000, INT_MAX / 2}) {
    // The surface serves all the heights, so earlier sizes must go before the count of one is
    // checked.
    surface.textSizes.clear();
    const oZone dest{0, 0, 10, height, 0, 0};
    ASSERT_EQ(mDrawPicture(&port, pict.data(), pict.size(), &dest), 0) << height;
    ASSERT_EQ(surface.textSizes.size(), 1u);
    // The expected size is multiplied out in 64 bits before clamping: 32767 times 1000000 is
    // already past 32 bits, and a wrapped product could land inside the allowed range unnoticed.
    EXPECT_EQ(surface.textSizes[0], std::clamp<int64_t>(int64_t(0x7FFF) * height, 1, kMaxTextSize)) << height;
  }
  mResetThePort();

  oHeadlessFontEngine engine;
  oTextSettings text;
  // Two codes above one byte, which count as full width, and one plain letter, which counts as
  // half.
  const unsigned short wide[3] = {0x8140, 0x8140, 'a'};
  struct Case {
    int32_t size;
    size_t n;
    int32_t width;    // of n bytes
    int32_t twoByte;  // of the three codes of wide
  } cases[] = {{12, 3, 18, 30}, {INT_MAX, 3, INT_MAX, INT_MAX}, {kMaxTextSize, 1 << 20, INT_MAX, 81917}};
  // At size 12 a byte is 6 wide, so three make 18, and the codes of wide make 12 + 12 + 6 = 30. At
  // INT_MAX both sums pass 32 bits and stop at INT_MAX. Halves round down: 81917 is 32767 + 32767
  // + 16383.
  for (const Case& c : cases) {
    text.size = c.size;
    EXPECT_EQ(engine.textWidth(text, "abc", c.n), c.width) << c.size;
    EXPECT_EQ(engine.twoByteWidth(text, wide, 3), c.twoByte) << c.size;
  }
}

}  // namespace
