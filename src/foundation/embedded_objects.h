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

#include "foundation/streams.h"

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

// What the equation editor supplies for writing and reading its embedded objects. Disposal goes
// through gUFOServices (object_services.h).
struct oUFOTextServices {
  // The picture frame's size.
  void (*getInfo)(mUFO* ufo, int32_t* width, int32_t* height) = nullptr;
  // Writes the native components "p" and "q" through oWriteUFOBinary.
  void (*writeComponents)(oOStream* s, const char* separator, mUFO* ufo) = nullptr;
  // Draws the object at its size (scale 16) into the image.
  void (*draw)(mUFO* ufo, oRGBImage* image) = nullptr;
  // Makes an object from deep-colour pixels, or from one-bit pixels (rows of rowBytes bytes,
  // most significant bit first), to be shown at the given scale (16 is one pixel per point).
  mUFO* (*makeFromImage)(const oRGBImage& image, int scale) = nullptr;
  mUFO* (*makeFromBits)(const unsigned char* bits, long rowBytes, int32_t width, int32_t height,
                        int scale) = nullptr;
  // The readers of "p" (picture) and "q" (movie data for the object "p" made).
  oUFOReadHandler readPicture = nullptr;
  oUFOReadHandler readMovie = nullptr;
  // The screen resolution in dots per inch.
  int screenResolution = 72;
};

// The PNG coder the graphics layer supplies.
struct oPNGCodec {
  // Encodes the image as PNG with one text chunk "ExprEncoding" holding text; raises on failure.
  void (*encode)(std::string* png, const oRGBImage& image, const char* text) = nullptr;
  // Decodes a PNG of exactly the image's size into its pixels; raises on failure.
  void (*decode)(oRGBImage* image, const unsigned char* png, long length) = nullptr;
};

extern oUFOTextServices gUFOTextServices;
extern oPNGCodec gPNGCodec;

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
