// Fuzz target: compact integers read from arbitrary bytes end in a value or error 13136.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto in = oNewIMemoryStream(reinterpret_cast<const char*>(data), static_cast<long>(size));
  for (;;) {
    int32_t value = 0;
    short code = oCatchError([&] { value = in->getInt(); });
    if (code != 0 && code != kErrBadInput) std::abort();
    if (code != 0 || in->getChar() == oEndOfStream) break;
  }
  return 0;
}
