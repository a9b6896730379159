// Ownership of a detached object for the length of a scope, so that an error raised meanwhile
// never leaks it.
#pragma once

#include "foundation/objects/tree.h"

struct OwnedObj {
  Obj** h;
  OwnedObj(Obj** object) : h(object) {}
  OwnedObj(const OwnedObj&) = delete;
  OwnedObj& operator=(const OwnedObj&) = delete;
  ~OwnedObj() { DisposeObjSilently(h); }
  // Gives up ownership and returns the object.
  Obj** release() {
    Obj** r = h;
    h = nullptr;
    return r;
  }
};
