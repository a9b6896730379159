// The movie writer: the QuickTime box structure, its timing, ffmpeg's reading of the frames,
// cancelling, and the finished movie on the clipboard.
#include "graphics/animation/movie_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/objects/errors.h"
#include "foundation/objects/zone.h"
#include "frame_fixtures.h"

namespace {

std::string gChosenPath;
bool gCancelDialog = false;
std::string gDialogName, gDialogPrompt;

// The path is filled in even when the dialog is cancelled; the return value alone tells the caller
// whether to go on.
bool fakeSaveDialog(const char* name, const char* prompt, std::string* path) {
  gDialogName = name;
  gDialogPrompt = prompt;
  *path = gChosenPath;
  return !gCancelDialog;
}

// Boxes by path ("moov/trak/mdia/mdhd") with their contents, from a walk of the whole file.
void walkBoxes(const std::string& s, size_t from, size_t to, const std::string& prefix,
               std::multimap<std::string, std::string>* out) {
  // Only these boxes are walked into. Others, stsd among them, are kept as plain contents, since
  // they begin with fields of their own and not with a child box.
  static const std::set<std::string> kContainers = {"moov", "trak", "mdia", "minf", "dinf", "stbl", "edts"};
  // A box starts with a 32-bit size, which counts its own 8-byte header, and a four-character tag.
  // The loop condition keeps the header read inside the parent.
  for (size_t at = from; at + 8 <= to;) {
    const uint32_t size = bigEndian32(s, at);
    // A size below 8 would make the content length wrap around, and a size of 0 would never move
    // the walk forward.
    ASSERT_GE(size, 8u);
    ASSERT_LE(at + size, to) << "box " << s.substr(at + 4, 4) << " runs past its parent";
    const std::string path = prefix + s.substr(at + 4, 4);
    out->emplace(path, s.substr(at + 8, size - 8));
    // A container is stored whole under its own path as well as being split into its children. A
    // failed check inside the recursion ends only that inner walk.
    if (kContainers.count(s.substr(at + 4, 4))) walkBoxes(s, at + 8, at + size, path + "/", out);
    at += size;
  }
}

// A multimap keeps boxes that share a path, so the tests can use count to prove there is exactly
// one.
std::multimap<std::string, std::string> boxes(const std::string& path) {
  std::multimap<std::string, std::string> out;
  const std::string s = readAll(path);
  walkBoxes(s, 0, s.size(), "", &out);
  return out;
}

class MovieWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    gAnimationServices.askSavePath = fakeSaveDialog;
    gChosenPath = folder.file("Movie.mov").path;
    gCancelDialog = false;
    // The clipboard is shared by the whole process; without this a movie left by an earlier test
    // would satisfy or spoil the checks on its contents.
    oTheClipboard().clear();
  }
  // Closes as cancelled, so a movie left open by a failed assertion does not reach the next test.
  // After a normal run nothing is open, so the call has to be harmless then too.
  void TearDown() override { mCloseAnimationFile(true); }

  // Writes the frames as a movie of the zone's size at rate (sixtieths per frame).
  void writeMovie(const std::vector<FakeFrame*>& frames, double rate) {
    const oZone zone{0, 0, frames[0]->width, frames[0]->height, 0, 0};
    // The number of frames is announced at opening, and closing compares it with the frames
    // actually saved.
    ASSERT_EQ(mOpenAnimationFile(2, long(frames.size()), &zone, rate), 1);
    for (FakeFrame* f : frames) mSaveAnimationFrame(f);
    mCloseAnimationFile(false);
  }

  ScratchFolder folder;
};

}  // namespace

TEST(MovieTiming, TimeScaleIsSixtyOverTheWholeSixtieths) {
  struct Case {
    double rate;
    uint32_t scale, duration;
  };
  // The rate is cut to whole sixtieths, at least 1, and divides 60: 10.9 becomes 10 and gives 6,
  // while 7 gives 60 / 7 = 8. At 120 the division would give a scale of 0, so the scale stays 60
  // and the frame lasts 120 units.
  for (const Case c : {Case{10, 6, 1}, Case{10.9, 6, 1}, Case{0.5, 60, 1}, Case{0, 60, 1}, Case{-4, 60, 1},
                       Case{7, 8, 1}, Case{60, 1, 1}, Case{120, 60, 120}}) {
    uint32_t scale = 0, duration = 0;
    oMovieTiming(c.rate, &scale, &duration);
    EXPECT_EQ(scale, c.scale) << c.rate;
    EXPECT_EQ(duration, c.duration) << c.rate;
  }
}

TEST_F(MovieWriter, BoxStructureOfAThreeFrameMovie) {
  FakeFrame a(10, 4, 0x112233), b(10, 4, 0x445566), c(10, 4, 0x778899);
  writeMovie({&a, &b, &c}, 10);
  EXPECT_EQ(gDialogName, "Movie.mov");
  EXPECT_EQ(gDialogPrompt, "Save Movie");
  const auto box = boxes(gChosenPath);
  ASSERT_EQ(box.count("ftyp"), 1u);
  EXPECT_EQ(box.find("ftyp")->second.substr(0, 4), "qt  ");
  ASSERT_EQ(box.count("mdat"), 1u);
  const std::string mdhd = box.find("moov/trak/mdia/mdhd")->second;
  // The contents start with four bytes of version and flags and two 32-bit times, which puts the
  // time scale at 12 and the duration at 16. Rate 10 gives the scale 60 / 10 = 6.
  EXPECT_EQ(bigEndian32(mdhd, 12), 6u) << "time scale";
  EXPECT_EQ(bigEndian32(mdhd, 16), 3u) << "three frames of one unit";
  const std::string stsd = box.find("moov/trak/mdia/minf/stbl/stsd")->second;
  // The first sample entry begins at 8, after the version and the entry count; its own size takes
  // four bytes, so the format is at 12. The depth lies 82 bytes into the entry.
  EXPECT_EQ(stsd.substr(12, 4), "rle ");
  EXPECT_EQ(uint32_t(uint8_t(stsd[8 + 82]) << 8 | uint8_t(stsd[8 + 83])), 24u) << "depth";
  const std::string stts = box.find("moov/trak/mdia/minf/stbl/stts")->second;
  // One run: three samples of duration 1.
  EXPECT_EQ(stts.substr(4), std::string("\0\0\0\1\0\0\0\3\0\0\0\1", 12));
  const std::string stsz = box.find("moov/trak/mdia/minf/stbl/stsz")->second;
  EXPECT_EQ(bigEndian32(stsz, 8), 3u);
  const std::string stco = box.find("moov/trak/mdia/minf/stbl/stco")->second;
  // The chunk offset counts from the start of the file. The tag is the last part of a box header,
  // so the four bytes before the first sample must spell mdat.
  EXPECT_EQ(readAll(gChosenPath).substr(bigEndian32(stco, 8) - 4, 4), "mdat") << "samples start the mdat";
  EXPECT_EQ(box.find("moov/trak/mdia/hdlr")->second.substr(4, 8), "mhlrvide");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Movie.mov"});
}

TEST_F(MovieWriter, FfmpegReadsTheFramesPixelForPixel) {
  // Runs longer than 128 pixels, literal stretches longer than 127, and single pixels.
  const int32_t w = 300, h = 5;
  // The untouched rows are 300 equal pixels, which gives the long runs.
  FakeFrame first(w, h, 0xFFFFFF), second(w, h, 0x000000);
  for (int32_t x = 0; x < w; ++x) {
    // The product is unsigned, so it wraps with defined results, and neighbouring pixels always
    // differ. The row therefore has no runs and must be stored as literals.
    first.set(x, 1, uint32_t(x * 2654435761u) & 0xFFFFFF);
    // One blue pixel and then two orange ones, over and over, mixes singles with the shortest
    // runs.
    second.set(x, 2, x % 3 ? 0xFF8000 : 0x0080FF);
  }
  // Lone pixels at the very start and very end of a row test the edges of the row coding.
  first.set(0, 4, 0x123456);
  second.set(w - 1, 4, 0x654321);
  writeMovie({&first, &second}, 10);
  EXPECT_EQ(runTool("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                    "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" + gChosenPath + "'"),
            "qtrle,300,5,6/1,2\n");
  const std::string rgb = runTool("ffmpeg -v error -i '" + gChosenPath + "' -f rawvideo -pix_fmt rgb24 -");
  // Two frames of 300 by 5 at three bytes a pixel make 9000 bytes. The check must stop the test on
  // a mismatch, since the loop below indexes by this size.
  ASSERT_EQ(rgb.size(), size_t(2 * w * h * 3));
  const FakeFrame* frames[] = {&first, &second};
  for (int f = 0; f < 2; ++f)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Frames follow each other without gaps. The last pixel, frame 1 at 299,4, is at ((1 * 5 +
        // 4) * 300 + 299) * 3 = 8997.
        const size_t at = ((size_t(f) * h + size_t(y)) * w + size_t(x)) * 3;
        // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended into the other
        // channels.
        const uint32_t got = uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
        ASSERT_EQ(got, frames[f]->at(x, y)) << "frame " << f << " at " << x << "," << y;
      }
}

TEST_F(MovieWriter, TheFinishedMovieGoesOnTheClipboard) {
  FakeFrame a(4, 4, 0xABCDEF);
  // A rate of 0 still makes a movie, since it counts as one sixtieth.
  writeMovie({&a}, 0);
  EXPECT_TRUE(oTheClipboard().has(kMovieFlavour));
  EXPECT_EQ(oTheClipboard().data(kMovieFlavour), readAll(gChosenPath));
}

TEST_F(MovieWriter, CancelAndMiscountLeaveNoFileAndTheOldOneWhole) {
  writeAll(gChosenPath, "old movie");
  const oZone zone{0, 0, 4, 4, 0, 0};
  FakeFrame a(4, 4), wrongSize(6, 4);

  gCancelDialog = true;
  EXPECT_EQ(mOpenAnimationFile(2, 2, &zone, 10), 0) << "the dialog was cancelled";
  gCancelDialog = false;

  ASSERT_EQ(mOpenAnimationFile(2, 2, &zone, 10), 1);
  mSaveAnimationFrame(&a);
  mCloseAnimationFile(true);

  ASSERT_EQ(mOpenAnimationFile(2, 2, &zone, 10), 1);
  mSaveAnimationFrame(&a);
  // The refused frame is not counted, so the movie still has one frame of two when it is closed.
  EXPECT_EQ(oCatchError([&] { mSaveAnimationFrame(&wrongSize); }), 13154);
  EXPECT_EQ(oCatchError([&] { mCloseAnimationFile(false); }), 13154) << "one frame of the two announced";

  EXPECT_EQ(oCatchError([&] { mOpenAnimationFile(2, 0, &zone, 10); }), 13154) << "no frames in movie";
  // Neither the failed close nor the failed opening may leave a movie open behind it.
  EXPECT_EQ(oCatchError([&] { mSaveAnimationFrame(&a); }), 13154) << "no movie is open";
  EXPECT_EQ(readAll(gChosenPath), "old movie");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Movie.mov"});
  EXPECT_FALSE(oTheClipboard().has(kMovieFlavour));
}
