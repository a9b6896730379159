// Fuzz target: a text catalogue read from arbitrary bytes either loads, leaving every band with
// 256 strings inside its block, or ends in 13136 (13160 for a pattern with too many families)
// with the catalogue in use untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/encoding/text_catalogue.h"
#include "editor/nodes/type_style.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"

namespace {

bool bandIsSound(const Band& band) {
  if (band.offsets[kCatStrings] != band.used || band.used > band.allocated) return false;
  for (int i = 0; i < kCatStrings; ++i) {
    if (band.offsets[i] > band.offsets[i + 1]) return false;
    if (std::strlen(band.string(i)) + 1 != size_t(band.offsets[i + 1] - band.offsets[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    InitTypeStyles();
    eInitTextCatalogue();
    return true;
  }();
  (void)started;
  const int32_t before = CurrentCAT->bands[0].used;
  auto in = oNewIMemoryStream(reinterpret_cast<const char*>(data), static_cast<long>(size));
  const short code = oCatchError([&] { loadCATFile(in.get()); });
  if (code != 0 && code != kErrBadInput && code != 13160) std::abort();
  if (code != 0 && CurrentCAT->bands[0].used != before) std::abort();
  for (const Band& band : CurrentCAT->bands) {
    if (!bandIsSound(band)) std::abort();
  }
  return 0;
}
