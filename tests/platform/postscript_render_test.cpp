// Drawings through the PostScript port, rendered by Ghostscript, look like the same drawings
// through the pixel port: per pixel, after a one-pixel dilation, under a stated mismatch share.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "foundation/streams/streams.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/ps_services.h"
#include "platform/font_faces.h"
#include "drawings.h"
#include "illustration_prolog.h"
#include "loose_compare.h"
#include "qt_test_app.h"

namespace {

using namespace drawings;

constexpr int kW = 200, kH = 100;
// Share of inked pixels allowed to have no pixel of a like colour within one pixel in the other
// image (antialiasing and rounding at edges differ between the two rasterisers).
constexpr double kMaxMismatch = 0.06;
// The illustration dialect draws paths on the pen's centre line (the port's pen hangs right and
// down by half its width) and sets type one point larger: its lines and text land a little apart.
constexpr double kMaxIllustrationMismatch = 0.2;

class StringStream : public oOStream {
 public:
  void putText(const char* t, long n) override { text.append(t, size_t(n)); }
  std::string text;
};

QImage pixels(const Drawing& draw) {
  const oZone z{0, 0, kW, kH, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  pm->eraseZone(&z);
  draw(pm.get());
  mResetThePort();
  unsigned char* base = nullptr;
  int32_t rowBytes = 0;
  pm->get24Data(&base, &rowBytes, 0);
  return QImage(base, kW, kH, rowBytes, QImage::Format_RGB32).copy();
}

// The drawing as a graph EPS (or, in the illustration dialect, after our prolog), rendered at
// one pixel per point.
QImage rendered(const Drawing& draw, const std::string& name, const char* fontOptions) {
  StringStream out;
  const oZone z{0, 0, kW, kH, 0, 0};
  const oPoint origin{0, 0};
  auto* port = oNewPostScriptPort(&out, &z, nullptr, &origin, 16, 0, 1, 0, 1);
  draw(port);
  delete port;
  const std::string eps = ::testing::TempDir() + name + ".eps", png = eps + ".png";
  if (PSOutputType == 1)
    std::ofstream(eps, std::ios::binary) << kIllustrationProlog << out.text;
  else
    std::ofstream(eps, std::ios::binary) << out.text << "showpage\n";
  std::remove(png.c_str());
  const std::string command = std::string("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=png16m -r72 ") +
                              "-g" + std::to_string(kW) + "x" + std::to_string(kH) +
                              " -dTextAlphaBits=4 -dGraphicsAlphaBits=1 " + fontOptions +
                              " -sOutputFile='" + png + "' '" + eps + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  QImage image(QString::fromStdString(png));
  return image.convertToFormat(QImage::Format_RGB32);
}

class PostScriptRender : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnsureTestApp();
    saved_ = gPSServices;
    opsResetDocFonts();
    AllTheDocFonts.clear();
    PSOutputType = 0;
    makeEPSFile = 0;
  }
  void TearDown() override {
    gPSServices = saved_;
    AllTheDocFonts.clear();
  }
  oPSServices saved_;
};

TEST_F(PostScriptRender, EveryFamilyOfDrawingsMatchesThePixelPort) {
  struct Mode {
    const char* name;
    int embedding;
    const char* gsFonts;
  } modes[] = {
      // Fonts named only: Ghostscript finds the same TrueType files by their names.
      {"named", -1, "-sFONTPATH=/usr/share/fonts/truetype/liberation2"},
      // Fonts embedded as Type 42: system fonts hidden from Ghostscript.
      {"embedded", 1, "-dNOPLATFONTS -sFONTPATH=/nonexistent"},
  };
  for (const auto& mode : modes) {
    static int embedding;
    embedding = mode.embedding;
    gPSServices.fontEmbedding = [] { return embedding; };
    for (const auto& [name, draw] : kDrawings) {
      AllTheDocFonts.clear();
      opsResetDocFonts();
      for (int16_t family : {kTimesFamily, kHelveticaFamily, kCourierFamily})
        for (uint8_t style : {0, 1}) opsIncludeDocFont(fontOf(family, 18, style));
      const QImage want = pixels(draw);
      const QImage got = rendered(draw, std::string(name) + "-" + mode.name, mode.gsFonts);
      ASSERT_EQ(got.size(), want.size()) << name;
      const double share = mismatchShare(want, got);
      EXPECT_LT(share, kMaxMismatch) << name << " with fonts " << mode.name;
      if (share >= kMaxMismatch) {
        want.save(QString::fromStdString(::testing::TempDir() + name + "-pixels.png"));
      }
    }
  }
}

TEST_F(PostScriptRender, FacesComeFromTheFilesTheScreenUses) {
  const oFontFace bold = mFindFontFace("Times", true, false);
  EXPECT_EQ(bold.path, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf");
  EXPECT_EQ(bold.psName, "LiberationSerif-Bold");
  EXPECT_TRUE(bold.exact);
  EXPECT_EQ(mFindFontFace("Courier", false, true).psName, "LiberationMono-Italic");
  const oFontFace none = mFindFontFace("No Such Family Here", false, false);
  EXPECT_TRUE(none.path.empty());
  EXPECT_TRUE(none.psName.empty());
  EXPECT_EQ(mFindFontFace("Symbol", true, false).psName, "Symbol");
}

TEST_F(PostScriptRender, IllustrationDialectMatchesThePixelPort) {
  PSOutputType = 1;
  for (const auto& [name, draw] : kDrawings) {
    AllTheDocFonts.clear();
    const QImage want = pixels(draw);
    const QImage got = rendered(draw, std::string(name) + "-illustration",
                                "-sFONTPATH=/usr/share/fonts/truetype/liberation2");
    ASSERT_EQ(got.size(), want.size()) << name;
    EXPECT_LT(mismatchShare(want, got), kMaxIllustrationMismatch) << name;
  }
  PSOutputType = 0;
}

}  // namespace
