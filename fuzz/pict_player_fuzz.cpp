// Fuzz target: the PICT player on arbitrary bytes, reading every opcode without drawing; each
// picture is sound (0) or damaged (13136), and nothing is read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/errors.h"
#include "graphics/pict_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int result = oCheckPicture(data, size);
  if (result != 0 && result != kErrBadInput) std::abort();
  return 0;
}
