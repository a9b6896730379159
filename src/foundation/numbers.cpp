// Number leaves: integers and the small constants.
#include "foundation/numbers.h"

#include "foundation/constructors.h"
#include "foundation/obj.h"

namespace {

Obj** NewIntLeaf(uint32_t magnitude) {
  Obj** h = NewObj('i', sizeof(uint32_t));
  ObjInt(h) = magnitude;
  return h;
}

}  // namespace

Obj** NewInt(int32_t n) {
  if (n >= 0) return NewIntLeaf(static_cast<uint32_t>(n));
  return nNegate(NewIntLeaf(0u - static_cast<uint32_t>(n)));
}

Obj** nZero() { return NewInt(0); }
Obj** nOne() { return NewInt(1); }
Obj** nTwo() { return NewInt(2); }
Obj** nThree() { return NewInt(3); }
Obj** nMOne() { return NewInt(-1); }
