// The embedded-object text form, written and read with a fake editor object and a fake PNG coder.
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/png_codec_services.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"

namespace {

// The editor's object as far as these tests need one.
struct FakeObject {
  // picture and movie hold the raw component bytes. Only the makeFromImage and makeFromBits fakes
  // fill in width and height, so an object built by readPicture keeps 0 by 0 until a test sets
  // them.
  int32_t width = 0, height = 0;
  std::string picture, movie;
  std::string madeFrom;  // "picture", "png" or "bits"
};

// Counts objects made by newObject and not yet given to disposeObject. Objects a test declares as
// locals are not counted and must not be disposed.
int gLiveObjects = 0;

// The two casts are inverses. An mUFO pointer here is just a handle to a FakeObject and is never
// dereferenced as an mUFO.
FakeObject* fake(mUFO* ufo) { return reinterpret_cast<FakeObject*>(ufo); }
mUFO* ufoOf(FakeObject* o) { return reinterpret_cast<mUFO*>(o); }

FakeObject* newObject(const char* madeFrom) {
  ++gLiveObjects;
  auto* o = new FakeObject;
  o->madeFrom = madeFrom;
  return o;
}

void disposeObject(mUFO* ufo) {
  --gLiveObjects;
  delete fake(ufo);
}
void disposeObject(FakeObject* o) { disposeObject(ufoOf(o)); }

// The explicit length keeps zero bytes, which a plain C string conversion would cut at.
std::string bytes(const unsigned char* p, long n) { return std::string(reinterpret_cast<const char*>(p), n); }
const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// A PNG stand-in: signature, an IHDR with the size, then the raw pixels.
void fakeEncode(std::string* png, const oRGBImage& image, const char*) {
  // Most significant byte first, so 13 becomes 00 00 00 0D. With the 8-byte signature, length,
  // "IHDR", width and height, the pixels start at 8 + 4 + 4 + 4 + 4 = 24, the offset fakeDecode
  // uses.
  auto be = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  *png = std::string("\x89PNG\r\n\x1A\n", 8) + be(13) + "IHDR" + be(image.width) + be(image.height) +
         bytes(image.pixels.data(), static_cast<long>(image.pixels.size()));
}

void fakeDecode(oRGBImage* image, const unsigned char* png, long length) {
  // The image arrives already sized by the caller, so the pixel count must match exactly before
  // the copy. A length under 24 gives a negative difference that the cast turns into a huge
  // number, so it is refused as well.
  if (static_cast<size_t>(length - 24) != image->pixels.size()) oError(kErrBadInput);
  std::memcpy(image->pixels.data(), png + 24, image->pixels.size());
}

// Leaves some output behind before raising, so a caller that wrote the string regardless of the
// error would be noticed.
void failingEncode(std::string* png, const oRGBImage&, const char*) {
  png->assign("partial");
  oError(-108);
}

class EmbeddedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    gLiveObjects = 0;
    // Tests switch these globals off, so both must be set again before each test.
    oufoWriteNative = oufoWritePNG = true;
    gPNGCodec = {fakeEncode, fakeDecode};
    // Clearing the tables first leaves any service not assigned below empty.
    gUFOTextServices = {};
    gUFOServices = {};
    gUFOTextServices.getInfo = [](mUFO* u, int32_t* w, int32_t* h) {
      *w = fake(u)->width;
      *h = fake(u)->height;
    };
    gUFOTextServices.writeComponents = [](oOStream* s, const char* sep, mUFO* u) {
      // The picture is written even when empty, while a movie is written only when there is one.
      // The picture must come first because readMovie needs the object that readPicture makes.
      oWriteUFOBinary(s, sep, 'p', bytesOf(fake(u)->picture), static_cast<long>(fake(u)->picture.size()));
      if (!fake(u)->movie.empty())
        oWriteUFOBinary(s, sep, 'q', bytesOf(fake(u)->movie), static_cast<long>(fake(u)->movie.size()));
    };
    gUFOTextServices.draw = [](mUFO*, oRGBImage* image) {
      // A ramp in which byte i holds i modulo 256, so a test can check one byte to see that the
      // pixels kept their place.
      for (size_t i = 0; i < image->pixels.size(); ++i) image->pixels[i] = static_cast<unsigned char>(i);
    };
    gUFOTextServices.makeFromImage = [](const oRGBImage& image, int scale) -> mUFO* {
      FakeObject* o = newObject("png");
      o->width = image.width;
      o->height = image.height;
      o->picture = bytes(image.pixels.data(), static_cast<long>(image.pixels.size()));
      EXPECT_EQ(scale, 16);
      return ufoOf(o);
    };
    // The bits themselves are ignored. Tests learn from this fake just that the one-bit path was
    // taken.
    gUFOTextServices.makeFromBits = [](const unsigned char*, long, int32_t w, int32_t h, int) -> mUFO* {
      FakeObject* o = newObject("bits");
      o->width = w;
      o->height = h;
      return ufoOf(o);
    };
    gUFOServices.oDisposeUFO = [](mUFO* u) { disposeObject(u); };
    gUFOTextServices.readPicture = [](mUFO** object, const unsigned char* p, long n) {
      // An object already made is kept, so a second picture neither replaces nor leaks it.
      if (*object) return;
      FakeObject* o = newObject("picture");
      o->picture = bytes(p, n);
      *object = ufoOf(o);
    };
    gUFOTextServices.readMovie = [](mUFO** object, const unsigned char* p, long n) {
      if (!*object) oError(kErrBadInput);
      fake(*object)->movie = bytes(p, n);
    };
  }
  void TearDown() override {
    // The count is compared before the dispose service is removed. The globals are then emptied so
    // that later tests in the same process do not call these fakes.
    EXPECT_EQ(gLiveObjects, 0) << "objects leaked";
    gUFOTextServices = {};
    gUFOServices = {};
    gPNGCodec = {};
  }

  // Runs body on a memory stream inside an error frame and returns what was written. An error
  // fails the test through EXPECT, but the text so far is still returned.
  static std::string write(const std::function<void(oOStream*)>& body) {
    auto s = oNewOMemoryStream(0);
    EXPECT_EQ(oCatchError([&] { body(s.get()); }), 0);
    return s->finish();
  }

  // Reads text; the object (or null) and the error code.
  static std::pair<FakeObject*, short> read(const std::string& text) {
    auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
    mUFO* object = nullptr;
    // When oReadUFO raises, the assignment never happens and object stays null. On success the
    // caller owns the object and must pass it to disposeObject.
    short code = oCatchError([&] { object = oReadUFO(in.get()); });
    return {fake(object), code};
  }

  // The text reads back as a picture object holding payload.
  static void expectPicture(const std::string& text, const std::string& payload) {
    auto [object, code] = read(text);
    // ASSERT leaves this helper alone, not the calling test, and avoids dereferencing a null
    // object below.
    ASSERT_EQ(code, 0);
    EXPECT_EQ(object->picture, payload);
    disposeObject(object);
  }

  static std::string header(int32_t w, int32_t h) {
    // The inner write makes the payload of five compact integers, and the outer one wraps it as a
    // component with tag 1. No end tag is added, so callers append one.
    return write([&](oOStream* s) {
      auto text = write([&](oOStream* t) {
        for (int32_t v : {w, h, -1, -1, -1}) t->putInt(v);
      });
      oWriteUFOTextual(s, "|n|", '1', text.data(), static_cast<long>(text.size()));
    });
  }
};

TEST_F(EmbeddedObjects, FiveBytesAreTwoWordsOfTenDigitsAndReadBack) {
  const std::string payload = "\x01\x02\xFE\xFF\x80";
  std::string text = write([&](oOStream* s) { oWriteUFOBinary(s, "|n|", 'p', bytesOf(payload), 5); });
  // E = 10 is "*" and R = 5 is "%" as compact integers.
  ASSERT_EQ(text.substr(0, 7), "|n|p*%|");
  // The head is separator, tag, E, R and separator: 3 + 1 + 1 + 1 + 3 = 9. Each of the two words
  // then takes five base-85 digits counted from "!". The first word, 16973567, has digits 0, 27,
  // 54, 24, 2, which gives "!<W9#".
  EXPECT_EQ(text.size(), 9u + 10);
  // Big-endian words 0x0102FEFF and 0x80000000 (zero-padded), most significant digit first.
  EXPECT_EQ(text.substr(9), "!<W9#J,fQL");
  expectPicture(text + "|n|9", payload);
}

TEST_F(EmbeddedObjects, ThirteenWordsHaveASeparatorAfterTheTwelfth) {
  std::string payload(52, 'x');
  std::string text = write([&](oOStream* s) { oWriteUFOBinary(s, "|n|", 'p', bytesOf(payload), 52); });
  // Searching from 4 skips the opening separator and the tag, so the match is the one closing the
  // head.
  const size_t body = text.find("|n|", 4) + 3;  // after the head and its closing separator
  EXPECT_EQ(text.substr(body + 60, 3), "|n|");
  EXPECT_EQ(text.size(), body + 65 + 3);
  // The end tag carries an empty name here although the component is named n, so the reader must
  // accept a separator whose name differs.
  expectPicture(text + "||9", payload);
}

TEST_F(EmbeddedObjects, ComponentsTheReaderRefusesAreNotWritten) {
  // One byte over the limit, so the oversized length still describes memory that exists.
  const std::vector<unsigned char> big(static_cast<size_t>(kMaxUFOComponentBytes) + 1, 'x');
  for (long length : {kMaxUFOComponentBytes + 1, -1L}) {
    for (bool binary : {true, false}) {
      auto s = oNewOMemoryStream(0);
      const short code = oCatchError([&] {
        if (binary) oWriteUFOBinary(s.get(), "|n|", 'p', big.data(), length);
        else oWriteUFOTextual(s.get(), "|n|", 'p', reinterpret_cast<const char*>(big.data()), length);
      });
      // Clears what the refusal recorded before the next round.
      oDropError();
      EXPECT_EQ(code, EFBIG) << length << " " << binary;
      EXPECT_EQ(s->count, 0) << "nothing is written before the refusal";
    }
  }
}

TEST_F(EmbeddedObjects, TextIsSlicedBySixty) {
  std::string payload(121, 'a');
  std::string text = write([&](oOStream* s) {
    oWriteUFOTextual(s, "|n|", '7', payload.data(), 121);
  });
  const size_t body = text.find("|n|", 4) + 3;
  // 121 is 60 + 60 + 1: separators stand between slices, with none after the last.
  EXPECT_EQ(text.substr(body), std::string(60, 'a') + "|n|" + std::string(60, 'a') + "|n|a");
}

TEST_F(EmbeddedObjects, NativeComponentsWinAndRoundTripByteForByte) {
  FakeObject original;
  original.width = 3;
  original.height = 2;
  // The explicit length of 10 keeps the leading zero byte, which checks that the picture is not
  // treated as a C string.
  original.picture = std::string("\x00\x0C picture", 10);
  original.movie = "movie bytes kept as they are";
  std::string text = write([&](oOStream* s) { oWriteUFO(s, "id|7", ufoOf(&original)); });
  EXPECT_EQ(text.substr(0, 6), "|id7|p");  // a bar inside the name is left out
  auto [object, code] = read(text);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(object->madeFrom, "picture");
  EXPECT_EQ(object->picture, original.picture);
  EXPECT_EQ(object->movie, original.movie);
  // Written again (the editor knows the frame from its picture), the object gives the same text.
  object->width = original.width;
  object->height = original.height;
  // The init-capture copies the pointer into an ordinary variable, since language versions before
  // C++20 do not let a lambda capture a structured binding.
  std::string again = write([&, object = object](oOStream* s) { oWriteUFO(s, "id|7", ufoOf(object)); });
  EXPECT_EQ(again, text);
  disposeObject(object);
}

TEST_F(EmbeddedObjects, WithoutNativeDataThePreviewMakesTheObject) {
  FakeObject original;
  original.width = 4;
  original.height = 3;
  oufoWriteNative = false;
  std::string text = write([&](oOStream* s) { oWriteUFO(s, nullptr, ufoOf(&original)); });
  // A null name gives a separator with nothing between its bars.
  EXPECT_EQ(text.substr(0, 3), "||1");
  auto [object, code] = read(text);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(object->madeFrom, "png");
  EXPECT_EQ(object->width, 4);
  // 4 by 3 pixels at three bytes each make 36 bytes. The last one, index 35, holds 35 from the
  // ramp in draw.
  EXPECT_EQ(object->picture.size(), 36u);
  EXPECT_EQ(static_cast<unsigned char>(object->picture[35]), 35);
  disposeObject(object);
}

TEST_F(EmbeddedObjects, AFailedPreviewIsLeftOut) {
  FakeObject original;
  original.width = 2;
  original.height = 2;
  oufoWriteNative = false;
  gPNGCodec.encode = failingEncode;
  std::string text = write([&](oOStream* s) { oWriteUFO(s, "n", ufoOf(&original)); });
  // write also expects code 0, so the encoder's error must be swallowed by oWriteUFO, and
  // "partial" must not reach the text.
  EXPECT_EQ(text, header(2, 2) + "|n|9");
}

TEST_F(EmbeddedObjects, WithBothFlagsOffOnlyTheHeaderIsWrittenAndReadingFails) {
  FakeObject original;
  original.width = 5;
  original.height = 6;
  oufoWriteNative = oufoWritePNG = false;
  std::string text = write([&](oOStream* s) { oWriteUFO(s, "n", ufoOf(&original)); });
  EXPECT_EQ(text, header(5, 6) + "|n|9");
  // A header alone gives a size but nothing to build an object from.
  EXPECT_EQ(read(text).second, kErrBadInput);
}

TEST_F(EmbeddedObjects, UnknownComponentsAreSkipped) {
  // Twelve one-bit pixels fit in two bytes, so two rows take exactly these four. The length is
  // passed because the data contains zero bytes.
  std::string pixels = write([](oOStream* s) { oWriteUFOTextual(s, "|n|", '2', "\xF0\x00\xF0\x00", 4); });
  std::string unknown = write([](oOStream* s) { oWriteUFOBinary(s, "|n|", 'z', bytesOf("12345678"), 8); });
  // The unknown component stands both before the header and between header and pixels, so skipping
  // it must not lose the size already read.
  auto [object, code] = read(unknown + header(12, 2) + unknown + pixels + "|n|9");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(object->madeFrom, "bits");
  disposeObject(object);
  EXPECT_EQ(read(unknown + "|n|9").second, kErrBadInput);
}

TEST_F(EmbeddedObjects, DamagedTextEndsIn13136WithNothingLeaked) {
  const std::string picture =
      write([](oOStream* s) { oWriteUFOBinary(s, "|n|", 'p', bytesOf("abcdefgh"), 8); });
  const std::string png = [] {
    std::string p;
    fakeEncode(&p, oRGBImage(2, 2), "");
    return p;
  }();
  // Builds a component by hand, so E, R and the body can contradict one another in ways the real
  // writers would not produce.
  auto component = [](char tag, int32_t e, int32_t r, const std::string& body) {
    return write([&](oOStream* s) {
      s->putString("|n|");
      s->putChar(tag);
      s->putInt(e);
      s->putInt(r);
      s->putString("|n|");
      s->putString(body.c_str());
    });
  };
  // Uses the real writer, so the framing is valid and the damage lies in the PNG bytes or in their
  // mismatch with the header.
  auto pngComponent = [&](const std::string& p) {
    return write([&](oOStream* s) { oWriteUFOBinary(s, "|n|", '3', bytesOf(p), static_cast<long>(p.size())); });
  };
  // Digits run from "!" for 0 to "u" for 84, so "v" is the first character past them. "uuuuu" is
  // 85^5 - 1 = 4437053124, above the 32-bit maximum of 4294967295. Eight bytes are two words and
  // need E = 10, so 9 is refused.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no end tag", picture},
      {"empty text", ""},
      {"textual E beyond R", component('1', 40, 2, std::string(40, ' ')) + "|n|9"},
      {"negative R", component('p', 0, -5, "") + "|n|9"},
      {"R beyond the limit", component('p', 5, 100 << 20, "!!!!!") + "|n|9"},
      {"binary E not 5 per word", component('p', 9, 8, std::string(10, '!')) + "|n|9"},
      {"a non-digit inside a word", component('p', 5, 4, "!!v!!") + "|n|9"},
      {"a separator inside a word", component('p', 5, 4, "!!|x|!!!") + "|n|9"},
      {"a word beyond 32 bits", component('p', 5, 4, "uuuuu") + "|n|9"},
      {"the text ends inside a word", component('p', 5, 4, "!!!")},
      {"the text ends inside a textual payload", component('1', 5, 5, "  ")},
      {"a malformed compact integer", "|n|1g"},
      {"a PNG before any header", pngComponent(png) + "|n|9"},
      {"a header of zero width", header(0, 5) + pngComponent(png) + "|n|9"},
      {"a header of absurd size", header(100000, 100000) + pngComponent(png) + "|n|9"},
      {"a PNG of another size", header(3, 2) + pngComponent(png) + "|n|9"},
      {"a PNG cut short", header(2, 2) + pngComponent(png.substr(0, 20)) + "|n|9"},
      {"not a PNG", header(2, 2) + pngComponent(std::string(40, 'x')) + "|n|9"},
      {"short one-bit pixels", header(40, 3) + component('2', 2, 2, "ab") + "|n|9"},
      {"an object then damage", picture + component('q', 5, 4, "!!~!!") + "|n|9"},
      {"a movie without picture", write([](oOStream* s) { oWriteUFOBinary(s, "|n|", 'q', bytesOf("m"), 1); }) + "|n|9"},
  };
  for (const Case& c : cases) {
    auto [object, code] = read(c.text);
    EXPECT_EQ(code, kErrBadInput) << c.what;
    EXPECT_EQ(object, nullptr) << c.what;
    // Checked per case, so a leak is reported under the case that caused it. The case with a
    // picture before the damage needs the reader to dispose of an object it has already made.
    EXPECT_EQ(gLiveObjects, 0) << c.what;
  }
}

}  // namespace
