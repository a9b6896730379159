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

// Until declarations exist a reference does not know its id, so nothing is the infinity yet.
bool IsInf(Obj** h) {
  static_cast<void>(h);
  return false;
}
