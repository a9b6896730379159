// References to predefined functions and constants by id.
//
// Until declarations exist, a reference is a 'v' leaf that refers to no declaration.
#include "foundation/predefined.h"

#include "foundation/obj.h"

Obj** NewPredef(int id) {
  static_cast<void>(id);
  Obj** h = NewObj('v', sizeof(Obj**));
  ObjDecl(h) = nullptr;
  return h;
}
