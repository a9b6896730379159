// Native ports and pixel maps given bad sizes, huge or negative values and empty strings.
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <functional>
#include <memory>

#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "platform/pixel_map.h"
#include "qt_test_app.h"

namespace {

// Throws empty, inverted, enormous and negative shapes at a port's drawing calls and expects no
// error to be raised. A Probe pairs a label with a callback that draws on the port it is handed;
// the first test runs the callbacks on a new one-bit map and a new 32-bit map, inside oCatchError,
// which must return 0. The second test looks at the pixels instead: pens of width 0 and -3 must
// leave a white map white.
struct Probe {
  const char* name;
  std::function<void(oNativePort&)> draw;
};

TEST(BadInput, DrawingNeverCrashesOrHangs) {
  mEnsureTestApp();
  // Twice big is 2147483646, so a zone from -big to big still has a width that fits 32 bits; the
  // zone from INT_MIN to huge does not.
  const int32_t big = INT_MAX / 2, huge = INT_MAX;
  const oZone zones[] = {{0, 0, 0, 0, 0, 0},          {10, 10, 0, 0, 0, 0},
                         {-big, -big, big, big, 0, 0}, {0, 0, 100000, 100000, 0, 0},
                         {INT_MIN, INT_MIN, huge, huge, 0, 0}, {5, 5, 6, 6, 0, 0}};
  const Probe probes[] = {
      {"paintZone", [&](oNativePort& p) { for (auto& z : zones) p.paintZone(&z, &oRed); }},
      {"eraseZone", [&](oNativePort& p) { for (auto& z : zones) p.eraseZone(&z); }},
      {"frameZone", [&](oNativePort& p) {
         for (auto& z : zones)
           for (int32_t w : {0, -3, 1, 5, big})
             for (int style : {0, 1}) p.frameZone(&z, w, &oBlue, style, 0);
       }},
      {"paintCircle", [&](oNativePort& p) { for (auto& z : zones) p.paintCircle(&z); }},
      {"paintHorn", [&](oNativePort& p) {
         for (auto& z : zones)
           for (int q : {0, 1, 4, 7})
             for (unsigned char v : {0, 1}) p.paintHorn(&z, 3, q, v);
       }},
      {"integralSign", [&](oNativePort& p) {
         for (auto& z : zones)
           for (int flags : {0, 3, 16}) p.integralSign(&z, 10, 2, flags, 3, 0);
       }},
      {"lines", [&](oNativePort& p) {
         for (int style : {0, 1, -1, 20}) {
           // A line must be closed by endLine before the next start, or the port stops with an
           // assertion; hence the two complete start and end pairs per style.
           p.startDeluxeLine(1, &oBlack, style, 1);
           p.moveTo(-big, -big);
           p.lineTo(big, big);
           p.lineTo(-huge, 3);
           p.dotAt(INT_MIN, INT_MIN);
           p.endLine();
           p.startDeluxeLine(-2, &oBlack, style, 3);
           p.moveTo(0, 0);
           p.lineTo(big, 0);
           p.endLine();
         }
       }},
      {"polygon", [&](oNativePort& p) {
         const oPoint pts[] = {{-big, -big}, {big, 0}, {0, big}, {INT_MIN, huge}};
         p.paintPolygon(4, pts, &oRed, 0, 3, 0);
         p.paintPolygon(4, pts, &oRed, 2, 1, 0);
         // The counts 0 and -5 come with a valid point array, so the count alone is the bad input
         // here.
         p.paintPolygon(0, pts, &oRed, 0, 1, 0);
         p.paintPolygon(-5, pts, &oRed, 0, 1, 0);
       }},
      {"text", [&](oNativePort& p) {
         const int f = oGetDefaultFont('t');
         p.drawString("", f, 0, 0);
         p.drawString("abc", f, big, -big);
         p.drawRotatedString("", f, 10, 10, &oBlack, 1, 9000);
         p.drawRotatedString("abc", f, huge, huge, &oBlack, 1, 4500);
         oZone z{};
         p.stringZone("", f, &z);
         EXPECT_EQ(oGetCharOffset("", f, -5), 0);
         EXPECT_EQ(oGetCharPosition("ab", 50, f), oGetCharPosition("ab", 2, f))
             << "an offset past the end is the caret after the last byte";
       }},
      {"images", [&](oNativePort& p) {
         for (auto& z : zones) p.drawImage(0x1000, &z, nullptr, nullptr, 0);
       }},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    const oZone z{0, 0, 40, 30, 0, 0};
    for (int kind : {kPixMapOneBit, kPixMap32}) {
      // A new map for each probe and kind keeps a clip, pen or colour left by one probe from
      // reaching the next.
      std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kind));
      pm->eraseZone(&z);
      EXPECT_EQ(oCatchError([&] { probe.draw(*pm); }), 0);
      mResetThePort();
    }
  }
}

TEST(BadInput, PensOfNoSizeDrawNothing) {
  mEnsureTestApp();
  const oZone z{0, 0, 20, 20, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  pm->eraseZone(&z);
  const oZone frame{5, 5, 15, 15, 0, 0};
  for (int32_t width : {0, -3}) {
    pm->frameZone(&frame, width, &oBlack, 0, kModeCopy);
    pm->startDeluxeLine(width, &oBlack, 0, kModeCopy);
    pm->moveTo(2, 2);
    pm->lineTo(18, 2);
    pm->dotAt(10, 10);
    pm->endLine();
  }
  mResetThePort();
  const QImage& image = static_cast<mGWorld*>(pm.get())->image;
  // The mask drops alpha, so only red, green and blue must be white. ASSERT stops at the first
  // marked pixel instead of reporting up to 400 of them.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

}  // namespace
