// Embedded objects for the encoding tests: a payload string carried in a "p" component. While an
// instance lives, the embedded-object services write, read, copy and dispose of such objects and
// count the live ones; it restores the services it replaced.
#pragma once

#include <string>

#include "editor/embedded_object_services.h"
#include "editor/nodes/ufo.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/ufo_services.h"
#include "foundation/ufo_text_services.h"

class FakeEmbeddedObjects {
 public:
  static inline int live = 0;

  static mUFO* make(const std::string& payload) {
    ++live;
    return reinterpret_cast<mUFO*>(new std::string(payload));
  }
  static const std::string& payloadOf(const void* object) { return *static_cast<const std::string*>(object); }

  FakeEmbeddedObjects() {
    live = 0;
    gUFOTextServices.writeComponents = [](oOStream* s, const char* separator, mUFO* ufo) {
      const std::string& p = payloadOf(ufo);
      oWriteUFOBinary(s, separator, 'p', reinterpret_cast<const unsigned char*>(p.data()),
                      static_cast<long>(p.size()));
    };
    gUFOTextServices.getInfo = [](mUFO*, int32_t* w, int32_t* h) { *w = *h = 10; };
    gUFOTextServices.readPicture = [](mUFO** object, const unsigned char* p, long n) {
      if (!*object) *object = make(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
    };
    gUFOServices.oDisposeUFO = dispose;
    gEmbeddedObjectServices.dispose = [](void* o) { dispose(static_cast<mUFO*>(o)); };
  }
  ~FakeEmbeddedObjects() {
    gUFOTextServices = savedText_;
    gUFOServices = savedObjects_;
    gEmbeddedObjectServices = savedNodes_;
  }
  FakeEmbeddedObjects(const FakeEmbeddedObjects&) = delete;
  FakeEmbeddedObjects& operator=(const FakeEmbeddedObjects&) = delete;

 private:
  static void dispose(mUFO* ufo) {
    --live;
    delete reinterpret_cast<std::string*>(ufo);
  }
  oUFOTextServices savedText_ = gUFOTextServices;
  oUFOServices savedObjects_ = gUFOServices;
  eUFOServices savedNodes_ = gEmbeddedObjectServices;
};
