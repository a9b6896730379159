// Writing and reading the embedded-object text form: base-85 words, text slices, the size
// header and the pixel and PNG components.
#include "foundation/streams/embedded_objects.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/objects/errors.h"
#include "foundation/png_codec_services.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"

// Turns an embedded object into printable text and back. Writing puts out the native components, a
// size header, an optional PNG preview and the closing tag '9', with separators between runs of
// text. Reading looks up each tag in a table and hands the decoded payload to its handler, which
// may fill the one object slot. The header handler leaves the size in two shared variables that
// the pixel and PNG handlers depend on, so the header has to come before them. Once an object
// exists, the header, pixel and PNG handlers do nothing, so an earlier native component wins over
// the preview.
oUFOTextServices gUFOTextServices;
oPNGCodec gPNGCodec;
bool oufoWriteNative = true;
bool oufoWritePNG = true;

namespace {

// Twelve words of five digits make 60 characters, the same run between separators as kTextSlice
// gives for text.
constexpr int kWordsPerGroup = 12;
constexpr long kTextSlice = 60;
constexpr int kFirstDigit = '!';
// The separator's "|" lies above this range, so a base-85 digit can't be mistaken for the start of
// a separator.
constexpr int kLastDigit = '!' + 84;  // 'u'

// The size of the last "1" header read; 0 until one is read.
int32_t gHeaderWidth = 0;
int32_t gHeaderHeight = 0;

[[noreturn]] void badInput() { oError(kErrBadInput); }

// The 64-bit parameters keep the product from overflowing when 32-bit sizes are passed in.
bool sizeIsSane(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxUFODimension && height <= kMaxUFODimension &&
         width * height <= kMaxUFOPixels;
}

// Bars inside the name are dropped, because the reader ends a separator at the second "|": the
// name "a|b" gives "|ab|". A null name gives "||".
std::string separatorFor(const char* name) {
  std::string separator = "|";
  for (const char* p = name; p && *p; ++p) {
    if (*p != '|') separator += *p;
  }
  return separator + "|";
}

// Rounds up to whole four-byte words: 5 bytes take 2 words, thus 10 digits.
long wordCount(long length) { return (length + 3) / 4; }

// A component the reader would refuse is not written: the text would never open again.
void requireWritableLength(long length) {
  if (length < 0 || length > kMaxUFOComponentBytes) oError(oSystemErrorCode(EFBIG));
}

// ---- Reading characters ----

// Skips the rest of a separator whose opening "|" was read.
void skipSeparator(oIStream* s) {
  for (int ch; (ch = s->getChar()) != oEndOfStream;) {
    if (ch == '|') return;
  }
}

// The next character outside separators, or -1 at the end.
int nextOutsideSeparators(oIStream* s) {
  for (;;) {
    int ch = s->getChar();
    if (ch != '|') return ch;
    skipSeparator(s);
  }
}

bool isLineSpace(int ch) { return ch == '\n' || ch == '\r' || ch == ' ' || ch == '\t'; }

// The end of the stream (-1) lies below the first digit, so text that stops inside a word is
// refused here too.
int digitValue(int ch) {
  if (ch < kFirstDigit || ch > kLastDigit) badInput();
  return ch - kFirstDigit;
}

// One word of five digits; separators and line breaks may come before it, nothing inside it.
uint32_t readWord(oIStream* s) {
  int ch = nextOutsideSeparators(s);
  while (isLineSpace(ch)) ch = nextOutsideSeparators(s);
  uint64_t value = digitValue(ch);
  for (int i = 1; i < 5; ++i) value = value * 85 + digitValue(s->getChar());
  // Five digits reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the value is gathered in
  // 64 bits and the excess refused.
  if (value > UINT32_MAX) badInput();
  return static_cast<uint32_t>(value);
}

std::vector<unsigned char> readBinaryPayload(oIStream* s, long length) {
  std::vector<unsigned char> payload;
  // The stated length reserves at most 1 MiB ahead; beyond that, memory grows only as words really
  // arrive. The 4 leaves room for the padding of the last word.
  payload.reserve(static_cast<size_t>(std::min(length, 1L << 20)) + 4);
  for (long word = 0; word < wordCount(length); ++word) {
    uint32_t value = readWord(s);
    for (int shift = 24; shift >= 0; shift -= 8) payload.push_back(static_cast<unsigned char>(value >> shift));
  }
  // Cuts off the zero bytes that filled up the last word: a length of 5 decodes to 8 bytes and
  // keeps 5.
  payload.resize(static_cast<size_t>(length));
  return payload;
}

// Unlike readWord, this keeps spaces and line breaks as payload; only separators are left out of
// the count.
std::vector<unsigned char> readTextualPayload(oIStream* s, long length) {
  std::vector<unsigned char> payload;
  payload.reserve(static_cast<size_t>(std::min(length, 1L << 20)));
  for (long i = 0; i < length; ++i) {
    int ch = nextOutsideSeparators(s);
    if (ch == oEndOfStream) badInput();
    payload.push_back(static_cast<unsigned char>(ch));
  }
  return payload;
}

// Passes over an unknown component of E printable characters; false when the text ends first.
bool skipUnknownComponent(oIStream* s) {
  const int32_t digits = s->getInt();
  s->getInt();
  if (digits < 0) badInput();
  for (int32_t passed = 0; passed < digits;) {
    int ch = nextOutsideSeparators(s);
    if (ch == oEndOfStream) return false;
    // Spaces and line breaks don't count towards the stated number, so rewrapped text is still
    // passed over correctly.
    if (ch >= 33 && ch <= 126) ++passed;
  }
  return true;
}

// ---- Component handlers ----

void readHeader(mUFO** object, const unsigned char* payload, long length) {
  // With an object already made the size isn't needed, and the handlers that would use it return
  // early as well.
  if (*object) return;
  auto in = oNewIMemoryStream(reinterpret_cast<const char*>(payload), length);
  int32_t values[5];
  for (int32_t& v : values) v = in->getInt();
  if (!sizeIsSane(values[0], values[1])) badInput();
  gHeaderWidth = values[0];
  gHeaderHeight = values[1];
}

// Fails while the size is still 0, that is, when pixels or a PNG come before any header.
void requireHeader() {
  if (!sizeIsSane(gHeaderWidth, gHeaderHeight)) badInput();
}

void readBits(mUFO** object, const unsigned char* payload, long length) {
  if (*object || !gUFOTextServices.makeFromBits) return;
  requireHeader();
  // Rows are padded to 16-bit units: a width of 17 gives 32 / 16 * 2 = 4 bytes.
  const long rowBytes = (gHeaderWidth + 15L) / 16 * 2;
  if (length < rowBytes * gHeaderHeight) badInput();
  *object = gUFOTextServices.makeFromBits(payload, rowBytes, gHeaderWidth, gHeaderHeight, 16);
}

uint32_t bigEndianAt(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// A PNG whose header states exactly the given size.
void requirePNGOfSize(const unsigned char* png, long length, int32_t width, int32_t height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes cover the signature (8), the chunk's length (4), "IHDR" (4), and the width and height
  // (4 each) compared below.
  if (length < 24 || std::memcmp(png, kSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0)
    badInput();
  if (bigEndianAt(png + 16) != static_cast<uint32_t>(width) ||
      bigEndianAt(png + 20) != static_cast<uint32_t>(height))
    badInput();
}

void readPNG(mUFO** object, const unsigned char* payload, long length) {
  if (*object || !gPNGCodec.decode || !gUFOTextServices.makeFromImage) return;
  requireHeader();
  requirePNGOfSize(payload, length, gHeaderWidth, gHeaderHeight);
  oRGBImage image(gHeaderWidth, gHeaderHeight);
  gPNGCodec.decode(&image, payload, length);
  *object = gUFOTextServices.makeFromImage(image, (2 * gUFOTextServices.screenResolution + 4) / 9);
}

void readPicture(mUFO** object, const unsigned char* payload, long length) {
  if (gUFOTextServices.readPicture) gUFOTextServices.readPicture(object, payload, length);
}

void readMovie(mUFO** object, const unsigned char* payload, long length) {
  if (gUFOTextServices.readMovie) gUFOTextServices.readMovie(object, payload, length);
}

struct ComponentReader {
  char tag;
  bool binary;
  oUFOReadHandler handler;
};

// In the order of the format's readers: header, pixels, PNG, picture, movie.
constexpr ComponentReader oUFOReadHandlers[] = {
    {'1', false, readHeader}, {'2', false, readBits}, {'3', true, readPNG},
    {'p', true, readPicture}, {'q', true, readMovie},
};

const ComponentReader* findReader(int tag) {
  for (const ComponentReader& r : oUFOReadHandlers) {
    if (r.tag == tag) return &r;
  }
  return nullptr;
}

void readComponent(oIStream* s, const ComponentReader& reader, mUFO** object) {
  const int32_t digits = s->getInt();
  const int32_t length = s->getInt();
  if (length < 0 || length > kMaxUFOComponentBytes) badInput();
  // Both counts must agree before the payload is read: 10 binary bytes are 3 words and need 15
  // digits, while textual components state the same number twice.
  if (digits != (reader.binary ? 5 * wordCount(length) : length)) badInput();
  std::vector<unsigned char> payload =
      reader.binary ? readBinaryPayload(s, length) : readTextualPayload(s, length);
  reader.handler(object, payload.data(), length);
}

// Owns the object being read until it is handed to the caller.
class ReadObject {
 public:
  // Runs when an error leaves oReadUFO halfway, so a partly read object is disposed of; after
  // release() the slot is null and nothing happens.
  ~ReadObject() {
    if (object_ && gUFOServices.oDisposeUFO) gUFOServices.oDisposeUFO(object_);
  }
  mUFO** slot() { return &object_; }
  mUFO* release() { return std::exchange(object_, nullptr); }
  bool empty() const { return object_ == nullptr; }

 private:
  mUFO* object_ = nullptr;
};

// The PNG preview of an object, or empty when it cannot be made.
std::string makePreview(mUFO* ufo, int32_t width, int32_t height) {
  std::string png;
  if (!gUFOTextServices.draw || !gPNGCodec.encode || !sizeIsSane(width, height)) return png;
  short code = oCatchError([&] {
    oRGBImage image(width, height);
    gUFOTextServices.draw(ufo, &image);
    gPNGCodec.encode(&png, image, "");
  });
  // The error ends here and any partial PNG is discarded, so the caller sees an empty string and
  // writes the object without a preview.
  if (code != 0) {
    oDropError();
    png.clear();
  }
  return png;
}

}  // namespace

void oWriteUFOBinary(oOStream* s, const char* separator, char tag, const unsigned char* data,
                     long length) {
  requireWritableLength(length);
  const long words = wordCount(length);
  s->putString(separator);
  s->putChar(tag);
  s->putInt(static_cast<int32_t>(5 * words));
  s->putInt(static_cast<int32_t>(length));
  s->putString(separator);
  for (long word = 0; word < words; ++word) {
    uint32_t value = 0;
    // The first byte goes into the highest bits, and missing bytes of the last word count as 0. A
    // single byte 1 becomes 16777216, with digit values 0, 27, 27, 9, 1.
    for (long i = 4 * word; i < 4 * word + 4; ++i) value = value << 8 | (i < length ? data[i] : 0);
    char digits[5];
    // Division yields the lowest digit first, so the array is filled from its end.
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>(kFirstDigit + value % 85);
      value /= 85;
    }
    s->putText(digits, 5);
    if ((word + 1) % kWordsPerGroup == 0) s->putString(separator);
  }
}

void oWriteUFOTextual(oOStream* s, const char* separator, char tag, const char* text, long length) {
  requireWritableLength(length);
  s->putString(separator);
  s->putChar(tag);
  s->putInt(static_cast<int32_t>(length));
  s->putInt(static_cast<int32_t>(length));
  s->putString(separator);
  if (!text) return;
  // A length of 130 is cut into 60, 60 and 10 characters, with a separator before the second and
  // third slices.
  for (long at = 0; at < length; at += kTextSlice) {
    if (at > 0) s->putString(separator);
    s->putText(text + at, std::min(kTextSlice, length - at));
  }
}

void oWriteUFO(oOStream* s, const char* name, mUFO* ufo) {
  const std::string separator = separatorFor(name);
  // Native components go first so that the reader prefers them to the preview.
  if (oufoWriteNative && gUFOTextServices.writeComponents) {
    gUFOTextServices.writeComponents(s, separator.c_str(), ufo);
  }
  int32_t width = 0, height = 0;
  if (gUFOTextServices.getInfo) gUFOTextServices.getInfo(ufo, &width, &height);
  auto header = oNewOMemoryStream(30);
  // The reader checks and keeps only the first two numbers, but reads all five.
  for (int32_t v : {width, height, -1, -1, -1}) header->putInt(v);
  const std::string headerText = header->finish();
  oWriteUFOTextual(s, separator.c_str(), '1', headerText.data(), static_cast<long>(headerText.size()));
  // Only making the preview may fail quietly; failures of the stream itself go to the caller.
  if (oufoWritePNG) {
    const std::string png = makePreview(ufo, width, height);
    if (!png.empty()) {
      oWriteUFOBinary(s, separator.c_str(), '3', reinterpret_cast<const unsigned char*>(png.data()),
                      static_cast<long>(png.size()));
    }
  }
  s->putString(separator.c_str());
  s->putChar('9');
}

mUFO* oReadUFO(oIStream* s) {
  // Clears the size left by an earlier object, which would otherwise stand in for a header absent
  // from this text.
  gHeaderWidth = gHeaderHeight = 0;
  ReadObject object;
  for (;;) {
    const int tag = nextOutsideSeparators(s);
    if (tag == oEndOfStream) badInput();
    if (tag == '9') break;
    if (const ComponentReader* reader = findReader(tag)) {
      readComponent(s, *reader, object.slot());
    } else if (!skipUnknownComponent(s)) {
      // The text ended inside an unknown component; an object made before that point is still
      // returned.
      break;
    }
  }
  if (object.empty()) badInput();
  return object.release();
}
