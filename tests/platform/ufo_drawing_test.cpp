// Embedded pictures drawn into pixel maps (scaled by the port's unit) and into PostScript.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "foundation/streams/embedded_objects.h"
#include "foundation/streams/streams.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_drawing.h"
#include "qt_test_app.h"

namespace {

// Draws one small green picture twice, first into a 32-bit pixel map read back through get24Data,
// then into a PostScript port whose output a local stream collects as text. PSOutputType is
// global, so it is set just for the second drawing and put back to 0 afterwards.
TEST(UFODrawing, PixelPortsScaleThePictureAndPostScriptRasterisesIt) {
  mEnsureTestApp();
  oRGBImage green(3, 2);
  for (size_t i = 0; i < green.pixels.size(); i += 3) green.pixels[i] = green.pixels[i + 2] = 0;
  std::unique_ptr<mUFO> u(oMakeImageUFO(green, 16));
  const oZone z{0, 0, 20, 10, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 32, kPixMap32));  // 144 dpi: magnified twice
  pm->eraseZone(&z);
  oDrawUFO(u.get(), pm.get(), 4, 2);
  mResetThePort();
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  pm->get24Data(&base, &rowBytes, 0);
  const QImage px = QImage(base, 20, 10, rowBytes, QImage::Format_RGB32).copy();
  EXPECT_EQ(px.pixel(4, 2) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(px.pixel(9, 5) & 0xFFFFFF, 0x00FF00u);
  // Doubled to 6 by 4 from (4, 2), the picture ends at (9, 5), so this pixel keeps the erased
  // white.
  EXPECT_EQ(px.pixel(10, 6) & 0xFFFFFF, 0xFFFFFFu);

  struct Text : oOStream {
    void putText(const char* t, long n) override { text.append(t, size_t(n)); }
    std::string text;
  } out;
  const oZone page{0, 0, 200, 100, 0, 0};
  std::unique_ptr<oPostScriptPort> ps(oNewPostScriptPort(&out, &page, nullptr, nullptr, 16, 0, 0, 0, 0));
  PSOutputType = 2;
  out.text.clear();
  oDrawUFO(u.get(), ps.get(), 0, 0);
  PSOutputType = 0;
  // Four bits per channel give nine digits a row, padded with a 0 to ten.
  EXPECT_EQ(out.text, "0F00F00F00\n0F00F00F00\n");
}

}  // namespace
