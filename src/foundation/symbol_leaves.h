// Symbol and placeholder leaves for the declarations, until the leaf constructors are merged in.
#pragma once

#include <cstring>

#include "foundation/obj.h"

// A symbol leaf ''' holding the first 31 characters of name.
inline Obj** SymbolLeaf(const char* name) {
  Obj** h = NewObj('\'', kObjTextSize);
  std::strncpy(ObjText(h), name, kObjTextSize - 1);
  ObjText(h)[kObjTextSize - 1] = 0;
  return h;
}

// An empty placeholder '?'.
inline Obj** PlaceholderLeaf() { return NewObj('?', 0); }
