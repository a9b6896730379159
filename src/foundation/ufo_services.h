// What copying and disposing of objects need of embedded pictures and movies.
#pragma once

class mUFO;

// Embedded objects of picture statements (editor layer).
// An empty entry does nothing: nothing is copied or freed.
struct oUFOServices {
  // Filled by InstallGraphics with oDuplicateUFO (graphics/pictures/ufo.cpp).
  mUFO* (*oDuplicateUFO)(mUFO* ufo) = nullptr;
  // Filled by InstallGraphics with oDisposeUFO (graphics/pictures/ufo.cpp).
  void (*oDisposeUFO)(mUFO* ufo) = nullptr;
};

extern oUFOServices gUFOServices;
