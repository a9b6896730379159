// PNG in memory: datastreams other readers accept, the round trip, and every failure as 13154.
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <random>
#include <zlib.h>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/png_codec_services.h"
#include "foundation/shell_services.h"
#include "frame_fixtures.h"
#include "graphics/install.h"
#include "graphics/pictures/png_memory.h"

// Checks the PNG encoder and decoder from three sides: a chunk walker that recomputes each CRC,
// libpng's simplified reader and writer as an independent party, and the decoder run on the
// encoder's own output. Pixels are four bytes with the filler first, so colour sits at offsets 1
// to 3 and packed rows take w * 4 bytes. Tests pass strings around: encode copies the result into
// one, pngChunks splits it, and decodeError turns a raised error into a code and its detail. The
// walker stops quietly at a chunk that runs past the end, so callers must check which chunks came
// back.
std::vector<Chunk> pngChunks(const std::string& bytes) {
  std::vector<Chunk> chunks;
  // A chunk is a 4-byte length, a 4-byte tag, n data bytes and a 4-byte CRC, so 12 + n in all. The
  // IHDR at offset 8 has n = 13, which puts the next chunk at 33.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t n = bigEndian32(bytes, at);
    if (at + 12 + n > bytes.size()) break;
    const std::string tagAndData = bytes.substr(at + 4, 4 + n);
    // The CRC covers the tag and the data but not the length field, which is why the substring
    // starts at at + 4.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(tagAndData.data()), uInt(tagAndData.size()));
    EXPECT_EQ(crc, bigEndian32(bytes, at + 8 + n)) << "CRC of " << tagAndData.substr(0, 4);
    chunks.push_back({tagAndData.substr(0, 4), tagAndData.substr(4)});
    at += 12 + n;
  }
  return chunks;
}

namespace {

// Filler-first pixels of a pseudo-random image.
std::vector<unsigned char> noise(int32_t w, int32_t h, unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so one seed gives the same image on
  // each platform.
  std::mt19937 rng(seed);
  std::vector<unsigned char> p(size_t(w) * size_t(h) * 4);
  // Filler bytes are zero because the decoder writes zero there; whole buffers can then be
  // compared after a round trip.
  for (size_t i = 0; i < p.size(); ++i) p[i] = (i % 4 == 0) ? 0 : static_cast<unsigned char>(rng());
  return p;
}

std::string encode(const std::vector<unsigned char>& pixels, int32_t w, int32_t h, const char* text = "") {
  unsigned char* data = nullptr;
  long length = 0;
  // The encoder allocates the buffer and the caller owns it, so it is copied before it goes back
  // through oDisposeMem.
  opngEncode(&data, &length, pixels.data(), w, h, w * 4, text);
  std::string out(reinterpret_cast<const char*>(data), size_t(length));
  _oDisposeMem(data);
  return out;
}

// libpng's own simplified reader, as another program would read the data: RGB bytes.
std::vector<unsigned char> readWithLibpng(const std::string& png, int32_t* w, int32_t* h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // Beginning the read fills in the file's own format. Replacing it asks libpng to convert, and
  // this must come before PNG_IMAGE_SIZE, which computes the buffer size from the format.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, so pixel i starts at byte i * 3.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  *w = int32_t(image.width);
  *h = int32_t(image.height);
  return rgb;
}

// A PNG of another layout, made by libpng's simplified writer.
std::string otherPNG(uint32_t format, int32_t w, int32_t h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = format;
  // PNG_IMAGE_SIZE counts bytes, not samples, so the buffer is also large enough for the 16-bit
  // linear format.
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image), 0x40);
  png_alloc_size_t size = 0;
  // This is a macro that takes its arguments' addresses itself, hence no & here. It runs the
  // writer without a destination just to learn the size.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// The code raised by a decode into a w x h buffer, with the detail line in *detail.
short decodeError(const std::string& png, int32_t w, int32_t h, std::string* detail) {
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  // An exact-size copy, so that a read past the end is a read past the allocation.
  std::unique_ptr<unsigned char[]> exact(new unsigned char[png.size() + 1]);
  std::memcpy(exact.get(), png.data(), png.size());
  oErrorAuxString(nullptr);
  // Code 0 stands for a decode that raised nothing; the byte-flip test relies on this.
  const short code = oCatchError([&] { opngDecodeOLD(pixels.data(), w, h, w * 4, exact.get(), long(png.size())); });
  const char* aux = oGetErrorAuxString();
  *detail = aux ? aux : "";
  return code;
}

}  // namespace

TEST(PNGMemory, OnePixelIsACompletePNGAndComesBack) {
  // The filler is deliberately not zero: it must be dropped by the encoder and come back as 0.
  const std::vector<unsigned char> pixel = {0x77, 10, 200, 30};
  const std::string png = encode(pixel, 1, 1);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::vector<Chunk> chunks = pngChunks(png);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].tag, "IHDR");
  // Width 1, height 1, bit depth 8, colour type 2 (RGB), then zero for compression, filter and
  // interlace. The length 13 is spelled out because the literal contains NULs.
  EXPECT_EQ(chunks[0].data, std::string("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13));
  EXPECT_TRUE(chunks[1].tag == "tEXt" || chunks[1].tag == "zTXt");
  // The keyword has 12 letters and ends with a NUL, so 13 bytes are compared.
  EXPECT_EQ(chunks[1].data.substr(0, 13), std::string("ExprEncoding\0", 13));
  EXPECT_EQ(chunks[2].tag, "IDAT");
  EXPECT_EQ(chunks[3].tag, "IEND");

  // Prefilled with 0xEE so that a byte the decoder fails to write shows up in the comparison.
  std::vector<unsigned char> back(4, 0xEE);
  opngDecodeOLD(back.data(), 1, 1, 4, reinterpret_cast<const unsigned char*>(png.data()), long(png.size()));
  EXPECT_EQ(back, (std::vector<unsigned char>{0, 10, 200, 30}));
}

TEST(PNGMemory, TextGoesIntoACompressedExprEncodingChunk) {
  const std::string text(400, 'x');
  const std::string png = encode(noise(2, 2, 1), 2, 2, text.c_str());
  bool found = false;
  for (const Chunk& c : pngChunks(png)) {
    if (c.tag != "zTXt") continue;
    // In zTXt a compression method byte of 0 follows the keyword's NUL, so the zlib stream starts
    // at offset 14.
    ASSERT_EQ(c.data.substr(0, 14), std::string("ExprEncoding\0\0", 14));
    std::string inflated(1000, '\0');
    // Holds the buffer's capacity on the way in and the inflated length on the way out.
    uLongf n = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &n,
                         reinterpret_cast<const Bytef*>(c.data.data() + 14), uLong(c.data.size() - 14)), Z_OK);
    EXPECT_EQ(inflated.substr(0, n), text);
    found = true;
  }
  // Without this the test would pass when no zTXt chunk exists at all.
  EXPECT_TRUE(found);
}

TEST(PNGMemory, LargeImageSpansBlocksAndReadsBackInLibpngAndHere) {
  const int32_t w = 97, h = 61;  // random pixels: far more than the first 1024-byte block
  const std::vector<unsigned char> pixels = noise(w, h, 7);
  const std::string png = encode(pixels, w, h);
  // 97 * 61 pixels carry 17751 random colour bytes, which deflate cannot shrink noticeably.
  ASSERT_GT(png.size(), 5000u);
  EXPECT_EQ(pngChunks(png).back().tag, "IEND");

  int32_t rw = 0, rh = 0;
  const std::vector<unsigned char> rgb = readWithLibpng(png, &rw, &rh);
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
    ASSERT_EQ(0, std::memcmp(&rgb[i * 3], &pixels[i * 4 + 1], 3)) << "pixel " << i;

  std::vector<unsigned char> back(pixels.size(), 0xEE);
  opngDecodeOLD(back.data(), w, h, w * 4, reinterpret_cast<const unsigned char*>(png.data()), long(png.size()));
  EXPECT_EQ(back, pixels);
}

TEST(PNGMemory, EveryDecodeFailureIs13154WithItsDetail) {
  const std::string good = encode(noise(8, 6, 3), 8, 6);
  struct Case {
    const char* name;
    std::string png;
    int32_t w, h;
    const char* detail;  // null: libpng's own message
  };
  // Buffers of 6 x 8 and 8 x 6 both take 192 bytes, so the first case can be caught only by
  // comparing the dimensions themselves. The otherPNG cases have the right size and fail on their
  // layout alone. The 20-byte cut ends inside IHDR, just after the width, and the last cut removes
  // a single byte of IEND's CRC.
  const Case cases[] = {
      {"other size", good, 6, 8, "height or width don't conform to other clues"},
      {"alpha", otherPNG(PNG_FORMAT_RGBA, 8, 6), 8, 6, "bit depth or color type unusable"},
      {"16-bit", otherPNG(PNG_FORMAT_LINEAR_RGB, 8, 6), 8, 6, "bit depth or color type unusable"},
      {"grey", otherPNG(PNG_FORMAT_GRAY, 8, 6), 8, 6, "bit depth or color type unusable"},
      {"empty", "", 8, 6, nullptr},
      {"signature only", good.substr(0, 8), 8, 6, nullptr},
      {"header cut", good.substr(0, 20), 8, 6, nullptr},
      {"data cut", good.substr(0, good.size() / 2), 8, 6, nullptr},
      {"end cut", good.substr(0, good.size() - 1), 8, 6, nullptr},
      {"not a PNG", std::string(100, 'z'), 8, 6, nullptr},
  };
  for (const Case& c : cases) {
    std::string detail;
    EXPECT_EQ(decodeError(c.png, c.w, c.h, &detail), kErrPNG) << c.name;
    if (c.detail) EXPECT_EQ(detail, c.detail) << c.name;
    else
      EXPECT_FALSE(detail.empty()) << c.name;
  }
}

TEST(PNGMemory, EveryTruncationAndByteFlipEndsCleanly) {
  const std::string good = encode(noise(5, 4, 9), 5, 4, "text");
  std::string detail;
  // IEND is 12 bytes long with no data. The longest prefix tried has size - 13 bytes, so it also
  // lacks the final byte of the chunk before IEND.
  for (size_t n = 0; n < good.size() - 12; ++n)  // everything short of the IEND chunk
    ASSERT_EQ(decodeError(good.substr(0, n), 5, 4, &detail), kErrPNG) << n << " bytes";
  std::mt19937 rng(17);
  for (int i = 0; i < 300; ++i) {
    std::string damaged = good;
    // The mask lies between 1 and 255, so the XOR changes the byte each time.
    damaged[rng() % damaged.size()] ^= static_cast<char>(1 + rng() % 255);
    const short code = decodeError(damaged, 5, 4, &detail);
    // Some damage is harmless to the picture, for example inside the text chunk, so success is
    // accepted as well; a code other than these two is not.
    ASSERT_TRUE(code == 0 || code == kErrPNG) << code;
  }
}

TEST(PNGMemory, UnusableEncodeSizesAre13154) {
  const std::vector<unsigned char> pixels(64, 0);
  unsigned char* data = nullptr;
  long length = 0;
  EXPECT_EQ(oCatchError([&] { opngEncode(&data, &length, pixels.data(), 0, 1, 4, ""); }), kErrPNG);
  // Four pixels need 16 bytes, but the row stride given is 8.
  EXPECT_EQ(oCatchError([&] { opngEncode(&data, &length, pixels.data(), 4, 2, 8, ""); }), kErrPNG)
      << "rows shorter than their pixels";
  // A refused encode must leave the caller's pointer alone, so there is nothing to dispose of.
  EXPECT_EQ(data, nullptr);
}

TEST(PNGMemory, AnAbortDuringTheRowsStopsTheConversion) {
  // Static so that the lambda can count without a capture. It is set to zero separately because
  // the initialisation would not happen again if the test were repeated.
  static int rows;
  rows = 0;
  gShellHooks.takeABreath = [] {
    if (++rows == 3) oError(kErrUserAbort);
  };
  const std::vector<unsigned char> pixels = noise(4, 10, 5);
  unsigned char* data = nullptr;
  long length = 0;
  EXPECT_EQ(oCatchError([&] { opngEncode(&data, &length, pixels.data(), 4, 10, 16, ""); }), kErrUserAbort);
  // The hook is global and would otherwise keep running in later conversions and tests.
  gShellHooks.takeABreath = nullptr;
  EXPECT_EQ(data, nullptr);
  const std::string png = encode(pixels, 4, 10);  // the next conversion starts clean
  EXPECT_EQ(pngChunks(png).back().tag, "IEND");
}

TEST(PNGMemory, EmbeddedObjectCoderKeepsThreeByteRows) {
  InstallGraphics();
  oRGBImage image(3, 2);
  // Multiples of 13 stay distinct modulo 256 for the first 256 bytes, so swapped channels or
  // shifted rows cannot go unnoticed.
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<unsigned char>(i * 13);
  std::string png;
  gPNGCodec.encode(&png, image, "");
  oRGBImage back(3, 2);
  gPNGCodec.decode(&back, reinterpret_cast<const unsigned char*>(png.data()), long(png.size()));
  EXPECT_EQ(back.pixels, image.pixels);
  // Empties the global codec table so that the installation does not carry over into other tests.
  gPNGCodec = {};
}
