// Double clicks on embedded pictures (movie, nothing) and picture files.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "foundation/objects/errors.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/ports/ports.h"
#include "graphics/pictures/ufo.h"
#include "shell/loop/events.h"
#include "shell/files/file_names.h"
#include "shell/files/picture_file.h"
#include "shell/windows/ufo_click.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 40-byte version 2 picture of 10 x 8 points; with a tag, the editor 'ABCD' is named.
Bytes Picture(bool tagged) {
  Bytes p;
  // Seven words fill the first 14 bytes: the size 40, the frame as top 0, left 0, bottom 8, right
  // 10, then two more words.
  for (int v : {40, 0, 0, 8, 10, 0x0011, 0x02FF}) oPutWord(p, v);
  p.resize(38, 0);
  if (tagged) {
    const uint8_t named[22] = {'A', 'B', 'C', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0x47, 0x72, 0x89, 0x70, 0x68, 0xAF, 0x62, 0x6A};
    // The 22 bytes take up offsets 14 to 35, inside the zero filling, so the picture is 40 bytes
    // long with or without the tag.
    std::copy(named, named + 22, p.begin() + 14);
  }
  // The end word brings the 38 bytes to the 40 stated in the first word.
  oPutWord(p, kPictEnd);
  return p;
}

struct Played {
  int count = 0;
  oZone box{};
};
// The player's lambda captures nothing and leaves its record here for the tests to read.
Played gPlayed;

class PictureClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    gPlayed = {};
    oDoubleClick = 1;
  }
  void TearDown() override {
    oDoubleClick = 0;
    // Installing an empty player removes the fake one, so the next test starts without a player.
    mInstallMoviePlayer({});
  }
  static std::unique_ptr<mUFO> Object(bool tagged, bool movie) {
    const Bytes p = Picture(tagged);
    std::unique_ptr<mUFO> u(mGetUFOFromBin(p.data(), p.size()));
    // Four bytes of the picture stand in for movie data; the fake player ignores its data
    // argument.
    if (movie) mAttachQuickTime(u.get(), p.data(), 4);
    return u;
  }
  // The point (30, 40) is where the picture is taken to be drawn, and the expected playing box
  // starts from it.
  int Click(mUFO* u) { return oClickUFO(u, &pane, 30, 40); }
  static void InstallPlayer() {
    oMoviePlayer player;
    player.play = [](const std::vector<uint8_t>&, oGraphPort*, const oZone& box, bool (*)()) {
      ++gPlayed.count;
      gPlayed.box = box;
    };
    mInstallMoviePlayer(player);
  }
  oGraphPort pane;
};

TEST_F(PictureClicks, ADoubleClickPlaysTheMovie) {
  InstallPlayer();
  struct Case {
    const char* name;
    bool tagged, movie, doubleClick;
    int result, played;
  } cases[] = {
      {"single click", true, true, false, 0, 0},
      {"tagged, movie: played (no editor is addressed)", true, true, true, 1, 1},
      {"no tag, movie: played", false, true, true, 1, 1},
      {"no tag, no movie", false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count shows this click alone.
    gPlayed = {};
    oDoubleClick = c.doubleClick;
    auto u = Object(c.tagged, c.movie);
    EXPECT_EQ(Click(u.get()), c.result) << c.name;
    EXPECT_EQ(gPlayed.count, c.played) << c.name;
    if (c.played) {
      // In place: the picture's frame at the click's drawing position.
      EXPECT_EQ(gPlayed.box.left, 30);
      // The left edge 30 plus the width 10 gives 40, and the top 40 plus the height 8 gives a
      // bottom of 48.
      EXPECT_EQ(gPlayed.box.right, 40);
      EXPECT_EQ(gPlayed.box.bottom, 48);
    }
  }
}

TEST_F(PictureClicks, WithoutAPlayerAMovieIsKeptButNotPlayed) {
  EXPECT_EQ(mQuickTimeCapable(), 0);
  auto u = Object(false, true);
  // The result is 1 although nothing played: the click on a movie still counts as handled.
  EXPECT_EQ(Click(u.get()), 1);
  EXPECT_EQ(gPlayed.count, 0);
  // Nothing addresses a program by signature: a tagged picture falls through to its movie.
  InstallPlayer();
  EXPECT_EQ(mQuickTimeCapable(), 1);
  auto tagged = Object(true, true);
  EXPECT_EQ(Click(tagged.get()), 1);
  EXPECT_EQ(gPlayed.count, 1);
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvanta_pict_XXXXXX";
    // mkdtemp writes the chosen name into its argument, which is why pattern is a writable array.
    root = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::string Read(const std::string& name) {
    std::ifstream in(root / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path root;
};

TEST_F(PictureFiles, ZeroHeaderThenThePictureExactlyThroughATemporary) {
  Bytes big = Picture(false);
  // Inserted before the end word, which stays last. The picture is now 40040 bytes, so writes of
  // 16384 leave a third one of 7272. Its first word still says 40, so the file's expected length
  // follows the byte count passed in.
  big.insert(big.end() - 2, 40000, 0x5A);  // more than two writes of 16384
  std::ofstream(root / "old.pict") << "previous";
  oMakeUFOFile(oFilename(root, "old.pict"), mGetUFOFromBin(big.data(), big.size()));
  const std::string file = Read("old.pict");
  ASSERT_EQ(file.size(), 512 + big.size());
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  EXPECT_EQ(file.substr(512), std::string(big.begin(), big.end()));
  // One entry in the folder means that the old file was replaced and no temporary was left beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1);
}

TEST_F(PictureFiles, PictureUnder25BytesRaisesAndWritesNothing) {
  // One byte short of the limit of 25.
  const Bytes tiny(24, 0);
  // Making the object and writing the file both happen inside the catch, so an error raised by
  // either is seen here.
  EXPECT_EQ(oCatchError([&] { oMakeUFOFile(oFilename(root, "t.pict"), mGetUFOFromBin(tiny.data(), tiny.size())); }),
            kErrMemoryFull);
  oDropError();
  EXPECT_FALSE(std::filesystem::exists(root / "t.pict"));
}

}  // namespace
