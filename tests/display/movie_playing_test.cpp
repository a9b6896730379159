// Embedded movies: a picture with a movie pasted as a comment plays its frames in order over the
// picture on a double click, a click stops it, and the picture is drawn again; a damaged movie ends
// in 13136.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "editor/nodes/ufo.h"
#include "foundation/interaction/clipboard.h"
#include "graphics/animation/movie_file.h"
#include "graphics/animation/movie_writer.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_clipboard.h"
#include "notebook/comments/comments.h"
#include "shell/fake_platform.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"
#include "shell/windows/ufo_click.h"
#include "typing_fixture.h"

namespace typingtest {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kWidth = 16, kHeight = 12;

struct Colour {
  uint8_t r, g, b;
  bool operator==(const Colour&) const = default;
};
constexpr Colour kRed{220, 30, 30}, kGreen{30, 200, 60}, kBlue{40, 60, 210};

// A movie of solid frames, a thirtieth of a second each, by our own movie writer.
Bytes Movie(const std::vector<Colour>& frames) {
  const std::string path = testing::TempDir() + "orvanta_movie_playing.mov";
  {
    oMovieFile movie(path, oMovieFormat{kWidth, kHeight, 60, 2});
    std::vector<unsigned char> pixels(size_t(kWidth * kHeight * 4));
    for (const Colour& c : frames) {
      for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 0;
        pixels[i + 1] = c.r;
        pixels[i + 2] = c.g;
        pixels[i + 3] = c.b;
      }
      movie.addFrame(pixels.data(), kWidth * 4);
    }
    movie.finish();
  }
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

// A version 2 picture of the movie's size with nothing in it.
Bytes Picture() {
  Bytes p;
  for (int v : {40, 0, 0, kHeight, kWidth, 0x0011, 0x02FF}) oPutWord(p, v);
  p.resize(38, 0);
  oPutWord(p, kPictEnd);
  return p;
}

// A pane in a fake window that keeps the colour of every frame drawn on it, and what it was
// asked to draw again; after `clickAfter` frames (0: never) the user clicks.
struct MoviePane : oPane {
  mutable FakeWindow window{oZone{0, 0, 400, 300, 0, 0}};
  std::vector<Colour> frames;
  std::vector<oZone> boxes, redrawn;
  size_t clickAfter = 0;
  MoviePane() {
    const oZone z{0, 0, 400, 300, 0, 0};
    initWidget(&z);
  }
  oPlatformWindow* hostWindow() const override { return &window; }
  void invalidate(const oZone* z) override { redrawn.push_back(*z); }
  void restoreStretch(const oZone* z, oPixMap* pm) override {
    unsigned char* base = nullptr;
    int32_t rowBytes = 0;
    pm->get24Data(&base, &rowBytes, 0);
    const unsigned char* px = base + (pm->height / 2) * rowBytes + (pm->width / 2) * 4;  // B G R A
    frames.push_back({px[2], px[1], px[0]});
    pm->set24Data(base, 0, 0);
    boxes.push_back(*z);
    if (frames.size() == clickAfter) {
      mEvent click;
      click.what = kMouseDown;
      mPostEvent(click);
    }
  }
};

class Movies : public TypingTest {
 protected:
  MoviePane pane;
  void SetUp() override {
    TypingTest::SetUp();
    oDoubleClick = 1;
    mWeAreInFront = 1;
  }
  void TearDown() override {
    oDoubleClick = 0;
    mUserAnxious = 0;
    mFlushEvents();
    TypingTest::TearDown();
  }
  // The picture and its movie pasted into the notebook; the pasted comment's object.
  mUFO* Paste(const Bytes& movie) {
    const Bytes picture = Picture();
    oClipboardHost& clipboard = oTheClipboard();
    clipboard.clear();
    clipboard.put(kPictFlavour, std::string(picture.begin(), picture.end()));
    clipboard.put(kMovieFlavour, std::string(movie.begin(), movie.end()));
    RunCommandAction("PasteSel");
    Obj** comment = lastStatement();
    EXPECT_EQ((*comment)->type, 'Q');
    return FindObject(CommentRoot(comment));
  }
  static mUFO* FindObject(eExpr* e) {
    if (!e) return nullptr;
    if (e->isUFO()) return static_cast<mUFO*>(static_cast<eUFO*>(e)->object);
    for (int i = 0; i < e->count; ++i)
      if (mUFO* u = FindObject(e->get(i))) return u;
    return nullptr;
  }
  short DoubleClick(mUFO* u) {
    mUserAnxious = 0;
    mFlushEvents();
    return oCatchError([&] { oClickUFO(u, &pane, 30, 40); });
  }
};

TEST_F(Movies, APastedMoviePlaysItsFramesInOrderUntilAClick) {
  ASSERT_TRUE(mQuickTimeCapable());
  const Bytes movie = Movie({kRed, kGreen, kBlue});
  mUFO* u = Paste(movie);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(u->hasMovie) << "the movie came along with the picture";
  EXPECT_EQ(u->movie, movie);
  struct Case {
    size_t clickAfter;
    std::vector<Colour> shown;
  } cases[] = {{0, {kRed, kGreen, kBlue}}, {2, {kRed, kGreen}}, {1, {kRed}}};
  const oZone box{30, 40, 30 + kWidth, 40 + kHeight, 0, 0};
  for (const Case& c : cases) {
    pane.frames.clear();
    pane.boxes.clear();
    pane.redrawn.clear();
    pane.clickAfter = c.clickAfter;
    ASSERT_EQ(DoubleClick(u), 0) << c.clickAfter;
    EXPECT_EQ(pane.frames, c.shown) << "click after " << c.clickAfter;
    for (const oZone& b : pane.boxes) EXPECT_TRUE(b.left == box.left && b.top == box.top && b.right == box.right && b.bottom == box.bottom);
    ASSERT_EQ(pane.redrawn.size(), 1u) << "the picture is drawn again";
    EXPECT_EQ(pane.redrawn[0].left, box.left);
    EXPECT_EQ(pane.redrawn[0].bottom, box.bottom);
  }
}

TEST_F(Movies, ADamagedMovieEndsIn13136AndThePictureIsDrawnAgain) {
  Bytes movie = Movie({kRed, kGreen, kBlue});
  Bytes frames = movie;  // the frames' bytes (inside 'mdat', after the 'ftyp' box) overwritten
  for (size_t i = 40; i < frames.size() / 2; ++i) frames[i] = 0xFF;
  struct Case {
    const char* name;
    Bytes bytes;
    bool mustFail;
  } cases[] = {
      {"not a movie", Bytes(600, 0x5A), true},
      {"cut short", Bytes(movie.begin(), movie.begin() + long(movie.size() / 2)), true},
      {"empty", Bytes{}, true},
      {"frames overwritten", frames, false},
  };
  const Bytes picture = Picture();
  for (const Case& c : cases) {
    mUFO* u = mGetUFOFromBin(picture.data(), picture.size());
    mAttachQuickTime(u, c.bytes.data(), c.bytes.size());
    pane.redrawn.clear();
    const short code = DoubleClick(u);
    if (c.mustFail) EXPECT_EQ(code, kErrBadInput) << c.name;
    else EXPECT_TRUE(code == 0 || code == kErrBadInput) << c.name << ": " << code;
    EXPECT_EQ(pane.redrawn.size(), 1u) << c.name;
    oDisposeUFO(u);
  }
}

}  // namespace
}  // namespace typingtest
