// The animated GIF writer: its exact blocks, delays with the carried fraction, and files that
// GIFLIB's decoder and ImageMagick read as written.
#include "graphics/animation/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>

#include "foundation/objects/errors.h"
#include "frame_fixtures.h"

namespace {

// Writes frames copies of frame at rate; step(i) runs after frame i is added.
void writeGIF(const oFilename* file, FakeFrame& frame, int frames, float rate,
              const std::function<void(oGifEncoder&, int)>& step = {}, const char* comment = "") {
  // Size, rate, colour count and comment are all set before Begin. A failed ASSERT returns from
  // this helper only, not from the calling test, and the encoder is then destroyed unfinished.
  oGifEncoder gif;
  gif.SetFilename(file);
  ASSERT_EQ(gif.SetSize(frame.width, frame.height), 1);
  gif.SetFramerate(rate);
  gif.SetTargetColorCount(256);
  gif.SetCopyrt(comment);
  ASSERT_EQ(gif.Begin(), 1);
  for (int i = 0; i < frames; ++i) {
    ASSERT_EQ(gif.AddFrame(&frame), 1);
    if (step) step(gif, i);
  }
  ASSERT_EQ(gif.Finish(), 1);
}

// Each frame's graphic control delay as GIFLIB's decoder reads it (-1: no block).
std::vector<int> delays(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr);
  // EXPECT records a failure and carries on, so a null decoder still has to be caught before it is
  // used.
  if (!gif) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  std::vector<int> out;
  for (int i = 0; i < gif->ImageCount; ++i) {
    // Stays -1 when the frame has no graphic control block. Otherwise bytes 1 and 2 of the block
    // hold the delay in hundredths of a second, low byte first; byte 0 holds flags.
    int delay = -1;
    const SavedImage& image = gif->SavedImages[i];
    for (int k = 0; k < image.ExtensionBlockCount; ++k)
      if (image.ExtensionBlocks[k].Function == GRAPHICS_EXT_FUNC_CODE)
        delay = image.ExtensionBlocks[k].Bytes[1] | image.ExtensionBlocks[k].Bytes[2] << 8;
    out.push_back(delay);
  }
  DGifCloseFile(gif, &error);
  return out;
}

}  // namespace

TEST(GifWriter, DelaysFollowTheRateWithTheFractionCarried) {
  struct Case {
    const char* name;
    float rate;
    int frames;
    std::function<void(oGifEncoder&, int)> step;
    std::vector<int> expected;
  };
  // The first frame has no delay block. At rate 6 a frame lasts 100 / 6 = 16.67 hundredths, so 16s
  // and 17s mix; six delays add up to 99, where cutting each one would give 96. A pause of 1000 ms
  // puts 100 on the next frame. One of 4 ms is under a hundredth, so that frame gets no block, and
  // at rate 10 neither does the one after.
  const Case cases[] = {
      {"rate 6", 6, 7, {}, {-1, 16, 16, 17, 16, 17, 17}},
      {"rate 10", 10, 4, {}, {-1, 10, 10, 10}},
      {"rate 0", 0, 3, {}, {-1, -1, -1}},
      {"pause of a second", 0, 3, [](oGifEncoder& g, int i) { if (i == 0) g.AddPause(1000); }, {-1, 100, -1}},
      {"pause of 4 ms", 10, 4, [](oGifEncoder& g, int i) { if (i == 1) g.AddPause(4); }, {-1, 10, -1, -1}},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const oFilename file = folder.file("delays.gif");
    FakeFrame frame(4, 4, 0x336699);
    writeGIF(&file, frame, c.frames, c.rate, c.step);
    EXPECT_EQ(delays(file.path), c.expected) << c.name;
  }
}

TEST(GifWriter, ScreenLoopingBlockLocalMapsAndComment) {
  ScratchFolder folder;
  const oFilename file = folder.file("blocks.gif");
  FakeFrame frame(3, 2, 0x00FF00);
  writeGIF(&file, frame, 2, 5, {}, "made by the tests");
  const std::string gif = readAll(file.path);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  // 3 x 2, a global map of 256 entries with 8-bit colour resolution, background 0.
  EXPECT_EQ(gif.substr(6, 7), std::string("\3\0\2\0\xf7\0\0", 7));
  // The looping block follows the 6-byte signature, the 7-byte screen descriptor and 256 * 3 = 768
  // bytes of map. Its count is 0xFFFF, and the final zero ends the block, hence the explicit
  // string length.
  EXPECT_EQ(gif.substr(13 + 768, 19), std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\xff\xff\x00", 19));
  EXPECT_EQ(gif.back(), ';');

  int error = 0;
  GifFileType* d = DGifOpenFileName(file.path.c_str(), &error);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(DGifSlurp(d), GIF_OK);
  ASSERT_EQ(d->ImageCount, 2);
  for (int i = 0; i < 2; ++i) {
    const SavedImage& image = d->SavedImages[i];
    ASSERT_NE(image.ImageDesc.ColorMap, nullptr) << "every frame has its own map";
    // The raster holds indices, so the pixel's colour has to be looked up in the frame's own map.
    const GifColorType c = image.ImageDesc.ColorMap->Colors[image.RasterBits[0]];
    EXPECT_EQ(std::vector<int>({c.Red, c.Green, c.Blue}), std::vector<int>({0, 255, 0}));
  }
  ASSERT_EQ(d->ExtensionBlockCount, 1);  // the comment after the last frame
  EXPECT_EQ(d->ExtensionBlocks[0].Function, COMMENT_EXT_FUNC_CODE);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d->ExtensionBlocks[0].Bytes), size_t(d->ExtensionBlocks[0].ByteCount)),
            "made by the tests");
  DGifCloseFile(d, &error);
}

TEST(GifWriter, ImageMagickReadsFramesDelaysAndPixels) {
  ScratchFolder folder;
  const oFilename file = folder.file("anim.gif");
  FakeFrame frame(8, 6, 0xFF0000);
  // The left half stays red; the right half is blue above and white below, giving one region for
  // each pixel read back later.
  for (int y = 0; y < 6; ++y)
    for (int x = 4; x < 8; ++x) frame.set(x, y, y < 3 ? 0x2040C0 : 0xFFFFFF);
  writeGIF(&file, frame, 3, 6);
  // ImageMagick prints delays in hundredths, with 0 for the first frame that has none; 16 and 16
  // are the first two delays at rate 6.
  EXPECT_EQ(runTool("identify -format '%w %h %T|' '" + file.path + "'"), "8 6 0|8 6 16|8 6 16|");
  EXPECT_EQ(runTool("convert '" + file.path + "[2]' -format '%[pixel:p{0,0}] %[pixel:p{5,1}] %[pixel:p{7,5}]' info:"),
            "srgb(255,0,0) srgb(32,64,192) srgb(255,255,255)");
}

TEST(GifWriter, FailuresLeaveNoFileAndTheOldOneWhole) {
  ScratchFolder folder;
  const oFilename file = folder.file("old.gif");
  writeAll(file.path, "old contents");
  FakeFrame frame(4, 4), wrongSize(5, 4);
  {
    oGifEncoder gif;  // deleted before Finish: the export was cancelled
    gif.SetFilename(&file);
    gif.SetSize(4, 4);
    gif.Begin();
    gif.AddFrame(&frame);
  }
  {
    oGifEncoder gif;
    gif.SetFilename(&file);
    gif.SetSize(4, 4);
    gif.Begin();
    // The frame is 5 wide where 4 was set. It is refused and not counted, so Finish then fails
    // because no frame was added.
    EXPECT_EQ(oCatchError([&] { gif.AddFrame(&wrongSize); }), 13154);
    EXPECT_EQ(oCatchError([&] { gif.Finish(); }), 13154) << "no frames";
  }
  EXPECT_EQ(readAll(file.path), "old contents");
  // Both encoders are destroyed at the ends of their blocks, before this check, so a working file
  // left in the folder would appear in the list.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.gif"});
  oGifEncoder gif;
  // A width of 0 is refused through the return value, where a good size gives 1, and not through
  // an error.
  EXPECT_EQ(gif.SetSize(0, 4), 0);
}
