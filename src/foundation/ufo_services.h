// What copying and disposing of objects need of embedded pictures and movies.
#pragma once

class mUFO;

// Embedded objects of picture statements (editor layer).
struct oUFOServices {
  mUFO* (*oDuplicateUFO)(mUFO* ufo) = nullptr;
  void (*oDisposeUFO)(mUFO* ufo) = nullptr;
};

extern oUFOServices gUFOServices;
