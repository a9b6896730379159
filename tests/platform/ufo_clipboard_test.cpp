// Embedded pictures through the system clipboard (our PICT beside a PNG), and drawn into pixels
// and PostScript.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>

#include "foundation/clipboard.h"
#include "foundation/embedded_objects.h"
#include "foundation/streams.h"
#include "graphics/movie_writer.h"
#include "graphics/pixel_map.h"
#include "graphics/ps_port.h"
#include "graphics/ufo.h"
#include "graphics/ufo_clipboard.h"
#include "graphics/ufo_drawing.h"
#include "platform/qt_clipboard.h"
#include "qt_test_app.h"

namespace {

// Checks embedded pictures going in and out of the system clipboard, and as drawn into pixels and
// PostScript. The fixture installs a Qt clipboard host, so pasting and copying go through the
// application's own QClipboard, which the tests fill and read directly with Qt calls. Incoming
// images are checked by drawing the pasted picture back to an image, outgoing ones by their PICT
// bytes and decoded PNG. The drawing test needs no clipboard host.
QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QByteArray PNG(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The picture drawn at its size, as an image.
QImage Drawn(mUFO* ufo) {
  int32_t w, h, a;
  oGetUFOInfo(ufo, &w, &h, &a, nullptr);
  oRGBImage rgb(w, h);
  oDrawUFOIntoImage(ufo, &rgb);
  // QImage only wraps the pixels of rgb, which die with this call, so copy() must detach the
  // result first.
  return QImage(rgb.pixels.data(), w, h, int(rgb.rowBytes), QImage::Format_RGB888).copy();
}

class UFOClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    // QClipboard needs the application object, so this comes first; the clear below keeps one
    // test's clipboard content out of the next.
    mEnsureTestApp();
    oSetClipboardHost(&host);
    host.clear();
  }
  // Runs before the fixture's members are destroyed, so the global host is dropped while host
  // still exists.
  void TearDown() override { oSetClipboardHost(nullptr); }
  mQtClipboard host;
};

TEST_F(UFOClipboard, ForeignImagesPasteAsPicturesOfTheirPixels) {
  struct Case {
    const char* name;
    void (*put)(const QImage&);
  } cases[] = {
      {"image/png", [](const QImage& i) {
         // The clipboard takes ownership of m in setMimeData, so nothing deletes it here.
         auto* m = new QMimeData;
         m->setData("image/png", PNG(i));
         QGuiApplication::clipboard()->setMimeData(m);
       }},
      {"Qt image", [](const QImage& i) { QGuiApplication::clipboard()->setImage(i); }},
  };
  for (const Case& c : cases) {
    c.put(Filled(5, 3, qRgb(0, 0, 255)));
    std::unique_ptr<mUFO> u(oGetClipboardUFO());
    ASSERT_NE(u, nullptr) << c.name;
    int32_t w, h, a;
    bool notVersion1 = false;
    oGetUFOInfo(u.get(), &w, &h, &a, &notVersion1);
    EXPECT_EQ(w, 5) << c.name;
    EXPECT_EQ(h, 3) << c.name;
    EXPECT_TRUE(notVersion1) << c.name;
    EXPECT_FALSE(u->hasMovie) << c.name;
    // (4, 2) is the last pixel of a 5 by 3 image, so a picture cut short shows up here.
    EXPECT_EQ(Drawn(u.get()).pixel(4, 2), qRgb(0, 0, 255)) << c.name;
  }
  host.clear();
  EXPECT_EQ(oGetClipboardUFO(), nullptr);
}

TEST_F(UFOClipboard, CopyPutsThePictureAndItsPNGButNotTheMovie) {
  oRGBImage red(4, 2);
  for (size_t i = 0; i < red.pixels.size(); i += 3) red.pixels[i + 1] = red.pixels[i + 2] = 0;
  std::unique_ptr<mUFO> u(oMakeImageUFO(red, 16));
  const std::vector<uint8_t> movie = {1, 2, 3};
  mAttachQuickTime(u.get(), movie.data(), movie.size());
  oSetClipboardUFO(u.get(), 0, 0);
  EXPECT_EQ(oFlushCopy(), 1);
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(m, nullptr);
  const QByteArray pict = m->data("image/x-pict");
  EXPECT_EQ(std::vector<uint8_t>(pict.begin(), pict.end()), u->picture);
  EXPECT_FALSE(m->hasFormat("video/quicktime"));
  const QImage png = QImage::fromData(m->data("image/png"), "PNG");
  ASSERT_EQ(png.size(), QSize(4, 2));
  EXPECT_EQ(png.pixel(3, 1) & 0xFFFFFF, 0xFF0000u);
  // Pasted back: the same picture; its movie stays behind (no player here).
  std::unique_ptr<mUFO> back(oGetClipboardUFO());
  EXPECT_EQ(back->picture, u->picture);
  EXPECT_FALSE(back->hasMovie);
}

TEST(UFODrawing, PixelPortsScaleThePictureAndPostScriptRasterisesIt) {
  mEnsureTestApp();
  oRGBImage green(3, 2);
  for (size_t i = 0; i < green.pixels.size(); i += 3) green.pixels[i] = green.pixels[i + 2] = 0;
  std::unique_ptr<mUFO> u(oMakeImageUFO(green, 16));
  const oZone z{0, 0, 20, 10, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 32, kPixMap32));  // 144 dpi: magnified twice
  pm->eraseZone(&z);
  // The 3 by 2 picture doubles to 6 by 4, covering x 4 to 9 and y 2 to 5: (9, 5) is its last
  // pixel, and (10, 6) lies diagonally outside, still white from the erase.
  oDrawUFO(u.get(), pm.get(), 4, 2);
  mResetThePort();
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  pm->get24Data(&base, &rowBytes, 0);
  const QImage px = QImage(base, 20, 10, rowBytes, QImage::Format_RGB32).copy();
  EXPECT_EQ(px.pixel(4, 2) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(px.pixel(9, 5) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(px.pixel(10, 6) & 0xFFFFFF, 0xFFFFFFu);

  struct Text : oOStream {
    void putText(const char* t, long n) override { text.append(t, size_t(n)); }
    std::string text;
  } out;
  const oZone page{0, 0, 200, 100, 0, 0};
  std::unique_ptr<oPostScriptPort> ps(oNewPostScriptPort(&out, &page, nullptr, nullptr, 16, 0, 0, 0, 0));
  PSOutputType = 2;
  // Drops anything written while the port was set up, so the comparison sees the drawing call
  // alone.
  out.text.clear();
  oDrawUFO(u.get(), ps.get(), 0, 0);
  PSOutputType = 0;
  // Each row is three green pixels of three hex digits, 0F0 0F0 0F0, plus a 0 that fills the nine
  // digits up to five whole bytes.
  EXPECT_EQ(out.text, "0F00F00F00\n0F00F00F00\n");
}

}  // namespace
