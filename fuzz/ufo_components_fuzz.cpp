// Fuzz target: the native component readers of embedded objects (picture 'p', movie 'q') on
// arbitrary component sequences, then the object written and read back as text. Every outcome
// is an object that survives the round trip or error 13136.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/install.h"
#include "graphics/pictures/ufo.h"

namespace {

struct DisposeUFO {
  void operator()(mUFO* ufo) const { oDisposeUFO(ufo); }
};
using Owned = std::unique_ptr<mUFO, DisposeUFO>;

// Records of {tag bit, 16-bit length, bytes} handed to the readers in order.
void readComponents(const uint8_t* data, size_t size, mUFO** object) {
  for (size_t at = 0; at + 3 <= size;) {
    const bool movie = data[at] & 1;
    const size_t length = std::min<size_t>(size_t(data[at + 1]) << 8 | data[at + 2], size - at - 3);
    const uint8_t* bytes = data + at + 3;
    if (movie)
      MovieHandle(object, bytes, long(length));
    else
      PictHandle(object, bytes, long(length));
    at += 3 + length;
  }
}

void roundTrip(mUFO* ufo) {
  int32_t w, h, a;
  bool notVersion1;
  oGetUFOInfo(ufo, &w, &h, &a, &notVersion1);
  auto out = oNewOMemoryStream(256);
  oWriteUFO(out.get(), nullptr, ufo);
  const std::string text = out->finish();
  auto in = oNewIMemoryStream(text.data(), long(text.size()));
  Owned back(oReadUFO(in.get()));
  if (back->picture != ufo->picture || back->hasMovie != ufo->hasMovie || back->movie != ufo->movie) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = (InstallGraphics(), oufoWritePNG = false, true);
  (void)installed;
  mUFO* object = nullptr;
  short code = oCatchError([&] { readComponents(data, size, &object); });
  Owned owned(object);
  if (code != 0) {
    oDropError();
    if (code != kErrBadInput) std::abort();
    return 0;
  }
  if (owned && oCatchError([&] { roundTrip(owned.get()); }) != 0) std::abort();
  return 0;
}
