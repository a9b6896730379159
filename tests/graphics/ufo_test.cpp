// Embedded pictures: frame and baseline, the native components read back, and the PostScript image
// rows.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"
#include "frame_fixtures.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/install.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_drawing.h"
#include "ps_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A version 2 picture of the frame holding extra opcode bytes; its size word is its length.
Bytes Picture(int top, int left, int bottom, int right, const Bytes& body = {}) {
  Bytes p;
  oPutWord(p, 0);
  for (int v : {top, left, bottom, right, 0x0011, 0x02FF}) oPutWord(p, v);
  p.insert(p.end(), body.begin(), body.end());
  oPutWord(p, kPictEnd);
  p[0] = uint8_t(p.size() >> 8);
  p[1] = uint8_t(p.size());
  return p;
}

// The baseline comment: A1 0064 size '∑kvn' 0000 baseline.
Bytes BaselineComment(int baseline) {
  Bytes c = {0xA1, 0x00, 0x64, 0x00, 8, 0xB7, 'k', 'v', 'n', 0, 0};
  oPutWord(c, baseline);
  return c;
}

std::unique_ptr<mUFO> Make(const Bytes& pict) { return std::unique_ptr<mUFO>(mGetUFOFromBin(pict.data(), pict.size())); }

void Ascent(const mUFO& u, int32_t* width, int32_t* height, int32_t* ascent) {
  oGetUFOInfo(&u, width, height, ascent, nullptr);
}

TEST(EmbeddedPicture, AscentIsHeightLessTheFirstBaselineComment) {
  Bytes two = BaselineComment(7);
  const Bytes again = BaselineComment(2);
  two.insert(two.end(), again.begin(), again.end());
  Bytes cutShort = BaselineComment(7);
  cutShort.resize(cutShort.size() - 1);
  struct Case {
    const char* name;
    Bytes pict;
    int32_t ascent;
  } cases[] = {
      {"no comment: sits on the baseline", Picture(10, 20, 40, 70), 30},
      {"first comment counts", Picture(10, 20, 40, 70, two), 23},
      {"comment cut by the picture's end", Picture(10, 20, 40, 70, cutShort), 30},
  };
  for (const Case& c : cases) {
    auto u = Make(c.pict);
    int32_t w, h, a;
    Ascent(*u, &w, &h, &a);
    EXPECT_EQ(w, 50) << c.name;
    EXPECT_EQ(h, 30) << c.name;
    EXPECT_EQ(a, c.ascent) << c.name;
  }
  // The scan reads nothing past the bytes it is given (ASan sees the exact-size copy).
  const Bytes tail = Bytes(cutShort.begin(), cutShort.end());
  auto exact = std::make_unique<uint8_t[]>(tail.size());
  std::copy(tail.begin(), tail.end(), exact.get());
  EXPECT_EQ(oFindPictBaseline(exact.get(), tail.size()), 0);
}

class NativeComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallGraphics();
    oufoWritePNG = false;
  }
  void TearDown() override {
    gUFOTextServices = {};
    gUFOServices = {};
    oufoWritePNG = true;
  }
  static std::string Component(char tag, const Bytes& bytes) {
    auto s = oNewOMemoryStream(64);
    oWriteUFOBinary(s.get(), "||", tag, bytes.data(), long(bytes.size()));
    return s->finish();
  }
  static mUFO* Read(const std::string& text) {
    const std::string all = text + "||9";
    auto in = oNewIMemoryStream(all.data(), long(all.size()));
    return oReadUFO(in.get());
  }
};

TEST_F(NativeComponents, PictureAndMovieComeBackAsWritten) {
  auto u = Make(Picture(0, 0, 12, 9, BaselineComment(3)));
  const Bytes movie = {1, 2, 3, 4, 5};
  mAttachQuickTime(u.get(), movie.data(), movie.size());
  auto out = oNewOMemoryStream(64);
  oWriteUFO(out.get(), nullptr, u.get());
  const std::string text = out->finish();
  EXPECT_LT(text.find("|p"), text.find("|q"));
  auto in = oNewIMemoryStream(text.data(), long(text.size()));
  std::unique_ptr<mUFO> back(oReadUFO(in.get()));
  EXPECT_EQ(back->picture, u->picture);
  EXPECT_TRUE(back->hasMovie);
  EXPECT_EQ(back->movie, movie);
  EXPECT_EQ(back->baseline, 3);
}

TEST_F(NativeComponents, SecondPictureIsIgnoredAndLaterMovieReplacesEarlier) {
  const Bytes first = Picture(0, 0, 5, 5), second = Picture(0, 0, 9, 9);
  std::unique_ptr<mUFO> u(Read(Component('p', first) + Component('q', {7}) + Component('p', second) +
                               Component('q', {8, 9})));
  EXPECT_EQ(u->picture, first);
  EXPECT_EQ(u->movie, (Bytes{8, 9}));
}

TEST_F(NativeComponents, DamagedComponentsAreRefused) {
  Bytes wrongSize = Picture(0, 0, 5, 5);
  wrongSize[1] ^= 1;
  const Bytes sound = Picture(0, 0, 5, 5);
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"picture shorter than its header", Component('p', {0, 11, 0, 0, 0, 0, 0, 5, 0, 5, 0})},
      {"empty picture", Component('p', {})},
      {"size word differs from the length", Component('p', wrongSize)},
      {"movie without a picture", Component('q', {1, 2}) + Component('p', sound)},
  };
  for (const Case& c : cases) {
    mUFO* u = nullptr;
    EXPECT_EQ(oCatchError([&] { u = Read(c.text); }), kErrBadInput) << c.name;
    oDropError();
    EXPECT_EQ(u, nullptr) << c.name;
  }
  // The size word counts modulo 65536.
  Bytes big = Picture(0, 0, 5, 5, Bytes(70000, 0));
  big[0] = uint8_t((big.size() & 0xFFFF) >> 8);
  big[1] = uint8_t(big.size());
  mUFO* u = nullptr;
  PictHandle(&u, big.data(), long(big.size()));
  ASSERT_NE(u, nullptr);
  oDisposeUFO(u);
}

// ---- PostScript image rows ----

class UFOPostScript : public ::testing::Test {
 protected:
  std::string Image(int type, int32_t w, int32_t h) {
    PSOutputType = type;
    FakeFrame frame(w, h, 0xFF8010);
    const oZone z{0, 0, 400, 300, 0, 0};
    std::unique_ptr<oPostScriptPort> port(oNewPostScriptPort(&out, &z, nullptr, nullptr, 16, 0, 0, 0, 0));
    const size_t start = out.text.size();
    oWriteUFOPSImage(port.get(), oGetFramePixels(&frame), 10, 20);
    std::string text = out.text.substr(start);
    port.reset();
    PSOutputType = 0;
    return text;
  }
  PSScope scope;
  StringStream out;
};

TEST_F(UFOPostScript, RowsOfOddWidthGetOneMoreDigit) {
  const std::string text = Image(2, 3, 2);
  EXPECT_EQ(text, "F81F81F810\nF81F81F810\n");
  EXPECT_EQ(Image(2, 2, 1), "F81F81\n");
}

TEST_F(UFOPostScript, ColorImageAndPlacedImageForms) {
  const std::string colour = Image(0, 17, 1);
  EXPECT_NE(colour.find("gsave /mUFOpicstr 26 string def "), std::string::npos) << colour;
  EXPECT_NE(colour.find("translate\n17 1 4 [1 0 0 1 0 0]\n{currentfile mUFOpicstr readhexstring pop } false 3 colorimage\n"),
            std::string::npos) << colour;
  std::string row;
  for (int i = 0; i < 16; ++i) row += "F81";
  EXPECT_NE(colour.find("\n" + row + " F810\ngrestore\n"), std::string::npos) << colour;

  const std::string placed = Image(1, 3, 2);
  EXPECT_NE(placed.find("() 0 XG\n[1 0 0 1 10.00000 280.00000 ] 3.00000 2.00000 0 Xh\n"), std::string::npos) << placed;
  EXPECT_NE(placed.find("%%BeginData: 10\nXI\n%F81F81F810\n%F81F81F810\n%%EndData\nXH\n"), std::string::npos) << placed;
}

TEST_F(UFOPostScript, ByteCountsAboveSixteenBitsArePrintedWhole) {
  const std::string placed = Image(1, 200, 200);
  EXPECT_NE(placed.find("%%BeginData: 60000\n"), std::string::npos);
  const std::string colour = Image(0, 30000, 1);
  EXPECT_NE(colour.find("/mUFOpicstr 45000 string def"), std::string::npos);
  EXPECT_NE(colour.find("30000 1 4 [1 0 0 1 0 0]"), std::string::npos);
}

}  // namespace
