// Fuzz target: the embedded-object reader on arbitrary text, with stand-in editor objects and PNG
// decoder; every outcome is an object or error 13136, and no object is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/png_codec_services.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"

namespace {

// Runs oReadUFO on each input against stub services that count objects instead of building them.
// newObject raises gLive and oDisposeUFO lowers it, so the count must be 0 again once the returned
// object is disposed of. The stubs have to be installed before the first read.
int gLive = 0;

mUFO* newObject() {
  ++gLive;
  return static_cast<mUFO*>(std::malloc(1));
}

void install() {
  gUFOTextServices.makeFromImage = [](const oRGBImage&, int) { return newObject(); };
  gUFOTextServices.makeFromBits = [](const unsigned char*, long, int32_t, int32_t, int) { return newObject(); };
  gUFOServices.oDisposeUFO = [](mUFO* ufo) {
    --gLive;
    std::free(ufo);
  };
  gUFOTextServices.readPicture = [](mUFO** object, const unsigned char* p, long n) {
    if (*object) return;
    // The first two bytes, high byte first, must equal the whole length: 01 02 fits only n = 258.
    // Testing n < 2 first keeps p[1] within the data.
    if (n < 2 || (p[0] << 8 | p[1]) != n) oError(kErrBadInput);
    *object = newObject();
  };
  gUFOTextServices.readMovie = [](mUFO** object, const unsigned char*, long) {
    if (!*object) oError(kErrBadInput);
  };
  gPNGCodec.decode = [](oRGBImage* image, const unsigned char* png, long length) {
    long n = std::min(length, static_cast<long>(image->pixels.size()));
    std::memcpy(image->pixels.data(), png, static_cast<size_t>(n));
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = (install(), true);
  (void)installed;
  auto in = oNewIMemoryStream(reinterpret_cast<const char*>(data), static_cast<long>(size));
  mUFO* object = nullptr;
  short code = oCatchError([&] { object = oReadUFO(in.get()); });
  if (code != 0 && code != kErrBadInput) std::abort();
  // After an error object is still null, so anything the reader made and did not free shows up in
  // gLive.
  if (object) gUFOServices.oDisposeUFO(object);
  if (gLive != 0) std::abort();
  return 0;
}
