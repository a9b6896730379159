// Fuzz target: the PICT player on arbitrary bytes, reading every opcode without drawing and then
// drawing it through a native port; each picture is sound (0) or damaged (13136) both times, and
// nothing is read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/objects/errors.h"
#include "graphics/ports/native_port.h"
#include "graphics/pictures/pict_player.h"

namespace {

// A port over a surface that keeps nothing: the player's geometry runs in full.
struct NowherePort : oNativePort {
  NowherePort() {
    nativePort = &pixels;
    zone = clipZone = {0, 0, 300, 200, 0, 0};
    width = 300;
    height = 200;
  }
  oNullSurface pixels;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int result = oCheckPicture(data, size);
  if (result != 0 && result != kErrBadInput) std::abort();
  NowherePort port;
  const oZone dest{-20, 10, 280, 190, 0, 0};
  if (mDrawPicture(&port, data, size, &dest) != result) std::abort();
  mResetThePort();
  return 0;
}
