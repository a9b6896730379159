// The printable text form of embedded objects (pictures and movies inside expressions and
// comments): tagged components of raw text or base-85 words, ended by the tag "9".
//
// One component: separator, tag, compact integers E and R, separator, payload. A textual payload
// is R bytes in slices of 60 (E = R); a binary payload is ceil(R / 4) big-endian 32-bit words of
// five base-85 digits "!".."u" each, a separator after every 12th word (E = 5 * words). The
// separator is "|" name "|"; readers skip everything from a "|" to the next one.
//
// Tags: "1" size header (width, height, -1, -1, -1), "2" one-bit pixels, "3" PNG preview, and
// the editor's "p" picture and "q" movie. The reader rebuilds the object from the first component
// that can make one. The objects themselves, their drawing and the PNG coding live in the layers
// above, which install the hooks below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/streams/streams.h"
#include "foundation/ufo_services.h"

class mUFO;

// 8-bit RGB pixels, three bytes per pixel, rows of rowBytes bytes.
struct oRGBImage {
  int32_t width = 0;
  int32_t height = 0;
  long rowBytes = 0;
  std::vector<unsigned char> pixels;

  oRGBImage() = default;
  oRGBImage(int32_t w, int32_t h)
      : width(w), height(h), rowBytes(3L * w), pixels(static_cast<size_t>(3L * w * h), 0xFF) {}
};

// A component reader: builds the object into *object, as a rule only when none exists yet.
using oUFOReadHandler = void (*)(mUFO** object, const unsigned char* payload, long length);

// Whether oWriteUFO writes the native components and the PNG preview (both set at start).
extern bool oufoWriteNative;
extern bool oufoWritePNG;

// Limits a reader holds outside input to.
constexpr long kMaxUFOComponentBytes = 64L << 20;
constexpr int32_t kMaxUFODimension = 8192;
constexpr int64_t kMaxUFOPixels = 16L << 20;

// Writes the whole text form of an object. A "|" inside name is left out of the separator.
void oWriteUFO(oOStream* s, const char* name, mUFO* ufo);
// One binary component of length bytes. Both writers raise 27 (too large), writing nothing, for
// a length the reader refuses (above kMaxUFOComponentBytes).
void oWriteUFOBinary(oOStream* s, const char* separator, char tag, const unsigned char* data,
                     long length);
// One textual component; a null text writes the component's head only.
void oWriteUFOTextual(oOStream* s, const char* separator, char tag, const char* text, long length);
// Reads one text form and returns the object it describes. Damaged or unusable text raises
// 13136; an object built before the error is disposed of.
mUFO* oReadUFO(oIStream* s);
