// The MNG writer: the exact chunk sequence, its header values, and files ImageMagick reads.
#include "graphics/animation/mng_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/objects/errors.h"
#include "frame_fixtures.h"

namespace {

// Writes an animation of the frames at rate to file; pauses are added after each frame.
void writeMNG(const oFilename* file, const std::vector<FakeFrame*>& frames, float rate, bool pauses = false) {
  // Name, size and rate are all set before Begin, then the frames are added, then Finish. The size
  // comes from the first frame only, so the list must not be empty and later frames should match
  // it. An ASSERT that fails here leaves this helper only; the calling test carries on with its
  // own checks.
  oMNGManager mng;
  mng.SetFilename(file);
  mng.SetSize(frames[0]->width, frames[0]->height);
  mng.SetFramerate(rate);
  ASSERT_EQ(mng.Begin(), 1);
  for (FakeFrame* f : frames) {
    ASSERT_EQ(mng.AddFrame(f), 1);
    if (pauses) {
      EXPECT_EQ(mng.AddPause(500), 1);
    }
  }
  ASSERT_EQ(mng.Finish(), 1);
  EXPECT_EQ(mng.getFilename(), nullptr) << "the stream is forgotten once written";
}

std::vector<std::string> tags(const std::vector<Chunk>& chunks) {
  std::vector<std::string> out;
  for (const Chunk& c : chunks) out.push_back(c.tag);
  return out;
}

}  // namespace

TEST(MNGWriter, TwoFramesGiveTheExactChunkSequence) {
  ScratchFolder folder;
  const oFilename file = folder.file("a.mng");
  FakeFrame red(5, 3, 0xFF0000), blue(5, 3, 0x0000FF);
  writeMNG(&file, {&red, &blue}, 12.7f);
  const std::string mng = readAll(file.path);
  // The explicit length 8 takes in the whole signature. The same form is used for the chunk
  // contents below, where zero bytes would otherwise end the string at once.
  ASSERT_EQ(mng.substr(0, 8), std::string("\x8aMNG\r\n\x1a\n", 8));
  const std::vector<Chunk> chunks = pngChunks(mng);
  // Each frame is embedded as a complete run from IHDR to its own IEND, so IEND occurs once per
  // frame and only MEND closes the animation.
  const std::vector<std::string> frame = {"IHDR", "tEXt", "IDAT", "IEND"};
  std::vector<std::string> expected = {"MHDR", "TERM"};
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.push_back("MEND");
  // This must pass before the contents are compared by index: MHDR is seven big-endian 32-bit
  // values, 28 bytes, and TERM is two single bytes and two 32-bit values, 10 bytes, the last being
  // 0x03e8 = 1000.
  EXPECT_EQ(tags(chunks), expected);
  // Width 5, height 3, 12 ticks per second (12.7 truncated), no counts, simplicity 1.
  EXPECT_EQ(chunks[0].data, std::string("\0\0\0\5\0\0\0\3\0\0\0\x0c\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1", 28));
  // Repeat the sequence, no action after it, no delay, at most 1000 times.
  EXPECT_EQ(chunks[1].data, std::string("\3\0\0\0\0\0\0\0\x03\xe8", 10));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"a.mng"}) << "no temporary left";
}

TEST(MNGWriter, RateAndPauseRules) {
  oMNGManager mng;
  EXPECT_FLOAT_EQ(mng.getFramerate(), 1.0f);
  // A rate of zero or below is refused with 0 and leaves the earlier rate standing, which the
  // unchanged 1.0 shows. A fraction such as 2.5 is kept in full by the manager; it is cut to whole
  // ticks only in the written header.
  EXPECT_EQ(mng.SetFramerate(0), 0);
  EXPECT_EQ(mng.SetFramerate(-3), 0);
  EXPECT_FLOAT_EQ(mng.getFramerate(), 1.0f);
  EXPECT_EQ(mng.SetFramerate(2.5f), 1);
  EXPECT_FLOAT_EQ(mng.getFramerate(), 2.5f);

  ScratchFolder folder;
  const oFilename plain = folder.file("plain.mng"), paused = folder.file("paused.mng");
  FakeFrame a(2, 2, 0x123456), b(2, 2, 0x654321);
  writeMNG(&plain, {&a, &b}, 10);
  writeMNG(&paused, {&a, &b}, 10, true);
  // AddPause reports success, yet the two files must match byte for byte.
  EXPECT_EQ(readAll(plain.path), readAll(paused.path)) << "a pause changes nothing";
}

TEST(MNGWriter, ImageMagickReadsTheFramesAndPixels) {
  ScratchFolder folder;
  const oFilename file = folder.file("anim.mng");
  FakeFrame first(6, 4, 0xFF0000), second(6, 4, 0x00FF00);
  // The odd pixel sits in the last column of the last row of a 6 by 4 frame, so swapped axes or a
  // row offset would show. 0x102030 reads back as 16, 32, 48.
  second.set(5, 3, 0x102030);
  writeMNG(&file, {&first, &second}, 4);
  EXPECT_EQ(runTool("identify -format '%w %h|' '" + file.path + "'"), "6 4|6 4|");
  // The index [1] counts from zero and so picks the second frame.
  EXPECT_EQ(runTool("convert '" + file.path + "[1]' -format '%[pixel:p{0,0}] %[pixel:p{5,3}]' info:"),
            "srgb(0,255,0) srgb(16,32,48)");
}

TEST(MNGWriter, UnfinishedAnimationLeavesTheOldFileWhole) {
  ScratchFolder folder;
  const oFilename file = folder.file("keep.mng");
  writeAll(file.path, "old contents");
  {
    // The inner block ends the manager's life without a call to Finish. Its destructor has to drop
    // the partial output: the old contents stay and no second file appears in the folder.
    oMNGManager mng;
    mng.SetFilename(&file);
    mng.SetSize(2, 2);
    mng.Begin();
    FakeFrame f(2, 2);
    mng.AddFrame(&f);
  }
  EXPECT_EQ(readAll(file.path), "old contents");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"keep.mng"});
}

TEST(MNGWriter, LibmngFailuresAre13154NotSuccess) {
  oMNGManager mng;  // no Begin: libmng refuses chunks outside a file being created
  FakeFrame f(2, 2);
  // Clears the auxiliary text first, so that the string checked below can only come from this
  // failure.
  oErrorAuxString(nullptr);
  EXPECT_EQ(oCatchError([&] { mng.AddFrame(&f); }), 13154);
  ASSERT_NE(oGetErrorAuxString(), nullptr);
  EXPECT_EQ(std::string(oGetErrorAuxString()).substr(0, 7), "libmng:");
}

TEST(MNGWriter, ChunksOfADamagedBufferAre13154) {
  oMNGManager mng;
  mng.SetSize(1, 1);
  mng.Begin();
  // A chunk that claims more bytes than the buffer holds.
  const unsigned char buffer[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 1, 0, 'I', 'H', 'D', 'R', 0, 0};
  // The length field 0, 0, 1, 0 announces 256 bytes, but only two follow the IHDR tag in this
  // 18-byte buffer. The reader has to compare the length with what is left before it touches the
  // data.
  EXPECT_EQ(oCatchError([&] { mng.AddChunkedBuffer(buffer, sizeof buffer, 8, 0x49454E44u); }), 13154);
}
