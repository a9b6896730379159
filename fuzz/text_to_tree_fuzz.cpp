// Fuzz target: the expression encoding reader on arbitrary text. The first byte chooses the
// entry: pasted text searched for an encoding (TextToTree), or the rest read straight after the
// start marker (ReadEncoding). Every outcome is a tree, null, or error 13136 or 13160, and no
// node or embedded object is left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/embedded_object_services.h"
#include "editor/encoding/encoding_format.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/nodes/expr.h"
#include "editor/nodes/type_style.h"
#include "editor/nodes/ufo.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"

namespace {

int gLive = 0;

mUFO* newObject() {
  ++gLive;
  return static_cast<mUFO*>(std::malloc(1));
}

void disposeObject(mUFO* ufo) {
  --gLive;
  std::free(ufo);
}

void install() {
  InitTypeStyles();
  gUFOTextServices.readPicture = [](mUFO** object, const unsigned char*, long) {
    if (!*object) *object = newObject();
  };
  gUFOTextServices.makeFromBits = [](const unsigned char*, long, int32_t, int32_t, int) { return newObject(); };
  gUFOServices.oDisposeUFO = disposeObject;
  gEmbeddedObjectServices.dispose = [](void* object) { disposeObject(static_cast<mUFO*>(object)); };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = (install(), true);
  (void)installed;
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const long length = static_cast<long>(size - 1);
  eExpr* tree = nullptr;
  short code = 0;
  if (data[0] & 1) {
    code = oCatchError([&] { tree = TextToTree(text, length); });
  } else {
    const std::string encoding = std::string(kEncStartMarker) + std::string(text, static_cast<size_t>(length));
    code = oCatchError([&] { tree = EncodingToTree(encoding.data(), static_cast<long>(encoding.size())); });
  }
  if (code != 0 && code != kEncErrMalformed && code != kEncErrTooManyFamilies) std::abort();
  if (code != 0) oDropError();
  delete tree;
  if (gLive != 0) std::abort();
  return 0;
}
